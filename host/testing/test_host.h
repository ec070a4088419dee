#pragma once
// Test support for everything that talks to the host: our host's document, services and
// protocol runner in a few lines. Link selvage_hostlib.
//
//   hostapp::Document doc = hostapp::MakeDocument(host::modeRGBColor, 300, 200, {64, 64},
//                                                 {.transparency = true});
//   doc.TargetLayer()->composite[0]->Fill([](int32_t v, int32_t h) { return uint8_t(v + h); });
//   hostapp::ScopedHostServices services(doc);       // THostServices now talks to our host
//   ... use TChannelPorts, THostServices, host images ...
//   std::vector<uint8_t> written = doc.TargetLayer()->transparency->Bytes();
//
// Documents: Document (host/model/document.h) has layers (bottom first; AddLayer makes the new one
// the target), alpha channels (AddAlpha), a selection (AddSelection) and per-channel Fill,
// SetBytes, SetUniform, Bytes and At (host/model/channel.h). Bytes() reads what was written through
// write ports; Bytes(ChannelView::Original) what read ports still see.
//
// Services: ScopedHostServices fills a filter record (or a selection block) for a document,
// installs it in the plug-in's THostServices for its scope, and clears THostServices at the end
// (before the records go away). By default it owns a Host; pass your own Host to set faults or
// the signature first:
//   host.faults.handles = {.at = 3};                   // the 3rd handle allocation fails
//   host.faults.buffers = {.at = 1, .count = -1};      // every buffer allocation fails
//   host.faults.reads = {.at = 2, .code = hostapp::kCancel};   // 2nd port read: user cancel
//   host.faults.writes = {.at = 1, .code = host::errUnsupportedDepth};
//   host.signature = host::signaturePSAd;
//   host.Omit(hostapp::Service::AdvanceState);         // leave a service out of the records
//   host.QueuePickerAnswer(std::array<int16_t, 4>{255, 0, 0, 0});  // the colour picker's answer
//
// Runner: RunFilter / RunSelection / RunAbout (host/protocol/protocol.h) drive a plug-in entry
// point (e.g. SELVAGEFILTER linked into the test) through the selector protocol and keep written
// pixels only when every result was 0.
//
// Host thread only. One ScopedHostServices at a time.

#include "host/model/channel.h"
#include "host/model/document.h"
#include "host/protocol/protocol.h"
#include "host/protocol/records.h"
#include "host/services/host.h"
#include "hostapi/host_api.h"

#include <memory>
#include <unordered_map>

namespace hostapp {

struct LayerOptions {
    bool transparency = false;
    bool mask = false;
};

// A document of the mode and size with one layer, "Layer 1", which is the target. Colour
// channels start at 0, a transparency and a layer mask at 255.
Document MakeDocument(int32_t mode, int32_t width, int32_t height, VPoint tileSize = {128, 128},
                      LayerOptions layer = {});

enum class RecordKind { Filter, Selection };

class ScopedHostServices {
public:
    explicit ScopedHostServices(Document& document, RecordKind kind = RecordKind::Filter);
    ScopedHostServices(Document& document, Host& host, RecordKind kind = RecordKind::Filter);
    ~ScopedHostServices();
    ScopedHostServices(const ScopedHostServices&) = delete;
    ScopedHostServices& operator=(const ScopedHostServices&) = delete;

    Host& GetHost() { return *host_; }
    // The filter record (RecordKind::Filter) or selection block (RecordKind::Selection).
    FilterRecord& Record();
    PISelectionParams& Params();
    ReadImageDocumentDesc* DocumentInfo();

    // Ports onto any channel of the document, opened on first use and closed with the scope: a
    // read port sees the original contents, a write port writes (and reads) the pending ones.
    ChannelPort ReadPort(Channel& channel);
    ChannelPort WritePort(Channel& channel);

    // Keeps or throws away what was written so far, as the end of a call would.
    void Commit();
    void Discard();

private:
    void Install(RecordKind kind);

    Document& document_;
    std::unique_ptr<Host> ownHost_;
    Host* host_;
    std::unique_ptr<FilterCall> filter_;
    std::unique_ptr<SelectionCall> selection_;
    std::unordered_map<Channel*, ChannelPort> readPorts_, writePorts_;
};

} // namespace hostapp
