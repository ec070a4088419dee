/*
 * Drives a plug-in entry point through the filter, filter-prepare, selection and about selector
 * sequences and turns each run into a RunResult. Each run first snapshots the host's live handles,
 * buffers and scratch ports. It then builds a FilterCall or SelectionCall in an inner scope and
 * calls the entry with a data value that starts at 0 and is shared by that run's calls. The call
 * object closes its ports at the end of that scope, before the channel writes are committed or
 * discarded and leaks are reported.
 */
#include "host/protocol/protocol.h"

#include "host/protocol/records.h"

namespace hostapp {

namespace {

// run.result holds the run's first error, so one failing call discards every write of the run.
void Finish(Document& document, RunResult& run) {
    run.committed = run.result == 0;
    for (Channel* channel : document.AllChannels()) {
        if (run.committed)
            channel->Commit();
        else
            channel->Discard();
    }
}

// Counts what the plug-in still holds, beyond what the host had before the run.
struct Leaks {
    // The snapshot is taken before the call object exists, so ports that object opens and closes
    // itself never count as leaks.
    explicit Leaks(const Host& host)
        : handles(host.LiveHandles()), buffers(host.LiveBuffers()), ports(host.ScratchPorts()) {}
    void Report(const Host& host, RunResult& run) const {
        run.leakedHandles = host.LiveHandles() - handles;
        run.leakedBuffers = host.LiveBuffers() - buffers;
        run.leakedScratchPorts = host.ScratchPorts() - ports;
    }
    int handles, buffers, ports;
};

} // namespace

RunResult RunFilter(PluginEntryProc entry, Document& document, Host& host) {
    RunResult run;
    const Leaks before(host);
    {
        FilterCall call(document, host);
        FilterRecord& record = call.Record();
        intptr_t data = 0;
        // Records every call in order and keeps only the first non-zero result; returning true on
        // 0 lets the && chain below stop at the first failure.
        auto invoke = [&](int16_t selector) {
            int16_t result = 0;
            const Host::PluginCall inCall(host);
            entry(selector, &record, &data, &result);
            run.calls.push_back({selector, result});
            if (result != 0 && run.result == 0)
                run.result = result;
            return result == 0;
        };
        if (invoke(host::filterSelectorParameters) && invoke(host::filterSelectorPrepare) &&
            invoke(host::filterSelectorStart)) {
            bool ok = true;
            while (ok && call.WantsData()) {
                // The cap is checked before Advance, so at most kMaxContinueCalls (1048576)
                // continue calls are made.
                if (run.continueCalls == kMaxContinueCalls) {
                    run.result = host::filterBadParameters;
                    ok = false;
                    break;
                }
                if (const OSErr e = call.Advance()) {
                    run.result = e;
                    ok = false;
                    break;
                }
                ++run.continueCalls;
                ok = invoke(host::filterSelectorContinue);
            }
            // Advance only flushes the previous round's output before serving the next one, so the
            // last round's output is flushed here; finish's result is recorded, but nothing
            // follows it.
            if (ok) {
                call.FlushOutput();
                invoke(host::filterSelectorFinish);
            }
        }
        // Disposed inside the scope and before Report, so the handle is not counted as leaked.
        if (record.parameters && host.IsHandle(record.parameters))
            host.DisposeHandle(record.parameters); // the run is over; nobody keeps them
    }
    // Runs after the scope, once the FilterCall has closed its ports and cleared the host's
    // advance-state hook.
    Finish(document, run);
    before.Report(host, run);
    return run;
}

RunResult RunFilterPrepare(PluginEntryProc entry, Document& document, Host& host) {
    RunResult run;
    const Leaks before(host);
    {
        FilterCall call(document, host);
        intptr_t data = 0;
        for (int16_t selector : {host::filterSelectorParameters, host::filterSelectorPrepare}) {
            int16_t result = 0;
            const Host::PluginCall inCall(host);
            entry(selector, &call.Record(), &data, &result);
            run.calls.push_back({selector, result});
            if (result != 0) {
                run.result = result;
                break;
            }
        }
    }
    // Prepare runs never commit, so committed stays false whatever the result.
    for (Channel* channel : document.AllChannels())
        channel->Discard();
    before.Report(host, run);
    return run;
}

RunResult RunSelection(PluginEntryProc entry, Document& document, Host& host) {
    RunResult run;
    const Leaks before(host);
    {
        SelectionCall call(document, host);
        PISelectionParams& params = call.Params();
        intptr_t data = 0;
        int16_t result = 0;
        {
            const Host::PluginCall inCall(host);
            // The inner scope ends the PluginCall as soon as the entry returns, before the outcome
            // is read.
            entry(host::selectionSelectorExecute, &params, &data, &result);
        }
        run.calls.push_back({host::selectionSelectorExecute, result});
        run.result = result;
        run.treatment = params.treatment;
        Handle path = params.newPath;
        // The handle is disposed whatever the result, but its bytes are kept only on success.
        if (path && host.IsHandle(path)) {
            if (result == 0)
                run.pathRecords = host.HandleBytes(path);
            host.DisposeHandle(path); // the host takes the path handle over
        }
    }
    Channel* fresh = document.CurrentNewSelection();
    // A returned path wins over pixels, and the new selection's writes are dropped. Otherwise, for
    // the mask treatment, the written new-selection bytes replace the selection, and a selection
    // channel is created if there is none.
    if (run.result == 0 && run.pathRecords) {
        document.workPath = run.pathRecords;
        if (fresh)
            fresh->Discard();
    } else if (run.result == 0 && run.treatment == host::treatmentMask && fresh &&
               fresh->HasPendingWrites()) {
        const std::vector<uint8_t> bytes = fresh->Bytes(ChannelView::Written);
        Channel& selection = document.Selection() ? *document.Selection() : document.AddSelection();
        selection.SetBytes(bytes);
    }
    Finish(document, run);
    before.Report(host, run);
    return run;
}

int16_t RunAbout(PluginEntryProc entry, Host& host) {
    PlatformData platform{HostWindow()};
    AboutRecord about{};
    about.platformData = &platform;
    about.sSPBasic = host.BasicSuite();
    // Unlike the filter and selection records, plugInRef here is the host itself.
    about.plugInRef = &host;
    intptr_t data = 0;
    int16_t result = 0;
    const Host::PluginCall inCall(host);
    entry(host::filterSelectorAbout, &about, &data, &result);
    return result;
}

} // namespace hostapp
