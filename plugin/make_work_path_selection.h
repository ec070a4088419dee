#pragma once
// The make-work-path plug-in (MAKEWORKPATHSELECTION): traces the selection or the target mask
// channel into a work path. It runs no session.
//
// DoExecute: the processor check; message 1010 when the document has neither a target mask
// channel nor a selection; the settings from the preferences file (record 226), with the
// source moved to the one that exists; the create-path dialog (Cancel gives -128); after OK the
// settings are written back, and the path is built: the chosen channel is traced at the
// choke's level and the tolerance (paths/work_path_trace.h) with progress and Escape, turned
// into path records (paths/path_records.h) in a host handle, and handed to the host as the new
// path with treatment 1 (make a work path). Escape during the trace gives -128 and no path;
// any other failure of the build shows message 1002 and passes on to the entry, which reports
// it. The handle is disposed whenever the build fails before handing it over.

#include "paths/work_path_trace.h"
#include "plugin/plugin.h"

class IOfflineImage;

class TMakeWorkPathSelection final : public TSelection {
public:
    bool HostIsInsufficient() override;
    int16_t DoExecute() override;
};

// Traces a one-plane image strip by strip (about 200000 pixels per strip, one lock at a time),
// with a progress report over its rows (caption 1213); Escape raises XCancel.
TTraceResult TraceMaskImage(IOfflineImage& image, const TTraceSettings& settings);
