#pragma once
// The selector protocol a host runs, and what it does with the outcome.
//
// Filter: parameters, prepare, start, then continue while the plug-in asks for any rectangle
// (serving the classic buffers before each call), then finish. The run stops at the first
// non-zero result; finish is called only when everything before it succeeded.
// Selection: one execute call.
// About: one call with the about record; the plug-in does not set a result.
//
// Pixels written through write ports are kept (committed) only when every call returned 0;
// otherwise they are discarded and the document is as before. After a successful selection
// call the host applies the treatment: with a new path handle the path records become the
// document's work path (and pixels written to the new selection are ignored); with treatment 0
// the new selection becomes the document's selection.
//
// The plug-in's private `data` value starts at 0 and is kept from call to call of one run.
// Host thread only; the document and the host must outlive the run.

#include "host/model/document.h"
#include "host/services/host.h"
#include "hostapi/host_api.h"

#include <optional>
#include <vector>

namespace hostapp {

struct SelectorCall {
    int16_t selector;
    int16_t result;
};

struct RunResult {
    int16_t result = 0;              // the first non-zero result, else 0
    std::vector<SelectorCall> calls; // in order
    bool committed = false;          // the written pixels were kept
    int continueCalls = 0;
    // Selection runs: the treatment the plug-in chose and the path records it returned.
    int32_t treatment = 0;
    std::optional<std::vector<uint8_t>> pathRecords;
    // What the plug-in left behind when the run ended.
    int leakedHandles = 0;
    int leakedBuffers = 0;
    int leakedScratchPorts = 0;
};

// A plug-in that keeps asking for rectangles is stopped after this many continue calls and the
// run fails with -30100.
constexpr int kMaxContinueCalls = 1 << 20;

RunResult RunFilter(PluginEntryProc entry, Document& document, Host& host);
// Parameters and prepare only (a host that stops after asking what the filter needs); written
// pixels are discarded.
RunResult RunFilterPrepare(PluginEntryProc entry, Document& document, Host& host);
RunResult RunSelection(PluginEntryProc entry, Document& document, Host& host);
// Calls selector 0 with an about record; returns the result value, which the plug-in leaves
// alone (it starts at 0).
int16_t RunAbout(PluginEntryProc entry, Host& host);

} // namespace hostapp
