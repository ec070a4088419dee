/*
 * Runs each host call for a filter or selection plug-in. Main binds the host's parameter block
 * into the shared call state and services table, refuses hosts that lack required services, then
 * runs the subclass's selector handler inside handlers that turn every exception into a message
 * and a nonzero result code. Selector handlers set releaseAtEnd to say whether this call ends the
 * invocation. When it does, or when the call failed, the kept selection, the target layer and the
 * framework state are dropped. ClearCall then empties the per-call state, so nothing refers to the
 * host's block after Main returns.
 */
#include "plugin/plugin.h"
#include "plugin/engine_inputs.h"

#include "base/memory_reserve.h"
#include "base/message_box.h"
#include "base/string_table.h"
#include "hostapi/call_state.h"
#include "hostapi/document_geometry.h"
#include "hostapi/host_services.h"
#include "hostapi/plugin_error.h"
#include "hostdoc/document_change.h"
#include "hostdoc/output_channel.h"
#include "hostdoc/target_layer.h"
#include "plugin/framework_state.h"

#include <exception>

namespace {

// String-table id of the message shown when a selector throws something that is neither an
// XPlugInError nor a std::exception.
constexpr int kUnknownExceptionMessage = 15002;

// The end of a plug-in invocation: what was kept from its first call to its last is dropped.
void EndInvocation() {
    // Main calls this only after the memory reserve has been given back.
    ResetBuiltNewSelection();
    ResetTargetLayer();
    framework_state::TearDown();
}

// Prefers the mode in the host's document description; when the host gives none, the propImageMode
// property is asked for, with 0 as the second argument.
int32_t DetermineImageMode() {
    if (const ReadImageDocumentDesc* document = HostServices().documentInfo)
        return document->imageMode;
    return int32_t(HostServices().GetSimpleProperty(host::propImageMode, 0));
}

} // namespace

// Runs at the end of every Main past the about selector, including refused calls, so the services
// table and the filterRecord and selectionParams pointers are cleared after each call and
// pluginKind returns to None.
void TPlugIn::ClearCall() {
    HostServices().Clear();
    TCallState& state = CallState();
    state.pluginKind = PluginKind::None;
    state.filterRecord = nullptr;
    state.selectionParams = nullptr;
}

// Selector 0 is the about box and needs no parameter block. Every other selector goes through
// binding, the host check, the reserve and the handler. code starts at 0 (success) and is written
// to *result only when the host passed a result word.
void TPlugIn::Main(int16_t selector, void* block, intptr_t* data, int16_t* result) {
    (void)data; // the host keeps it for us between calls; we keep nothing there

    if (selector == 0) {
        try {
            // Exceptions from the about box are swallowed so that none reaches the host.
            DoAbout();
        } catch (...) {
            // The about box has nothing to report and no result to set.
        }
        return;
    }

    int16_t code = 0;
    if (!block) {
        // Without its parameter block the host offers no service at all.
        code = host::errPlugInHostInsufficient;
    } else {
        // Binding must come before the check, because HostIsInsufficient reads the services table
        // and, for selections, the params that SetParameterBlock stores.
        SetParameterBlock(block);
        if (HostIsInsufficient()) {
            code = host::errPlugInHostInsufficient;
        } else {
            framework_state::Attach();
            // The reserve is taken before any work, so an out-of-memory failure inside the try can
            // still be reported. It is given back after the handlers whatever the outcome.
            TMemoryReserve::Instance().Take();
            try {
                KeepOutOfMemoryText();
                CallState().imageMode = DetermineImageMode();
                // Another document than last time: forget what belonged to the old one.
                NoteCallDocument();
                ConnectEngineInputs();
                code = DoSelector(selector);
            } catch (const XPlugInError& error) {
                // A nonzero error code goes back to the host after an information box. Code 0
                // would read as success, so it becomes 1 with a warning box instead.
                if (error.Code() != 0) {
                    ShowMessageBox(ExceptionText(error), platform::MessageKind::Information);
                    code = int16_t(error.Code());
                } else {
                    ShowMessageBox(ExceptionText(error), platform::MessageKind::Warning);
                    code = 1;
                }
            } catch (const std::exception& error) {
                ReportException(error, platform::MessageKind::Warning);
                code = 1;
            } catch (...) {
                ShowStringMessage(kUnknownExceptionMessage, platform::MessageKind::Information);
                code = 1;
            }
            // A failing call ends the invocation even when its handler had set releaseAtEnd to
            // false. For example, a start that throws drops the state kept since parameters.
            if (code != 0)
                CallState().releaseAtEnd = true;
            TMemoryReserve::Instance().Give();
            if (CallState().releaseAtEnd)
                EndInvocation();
        }
    }
    ClearCall();
    if (result)
        *result = code;
}

// ---------------------------------------------------------------------------------------------
// TFilter

FilterRecord& TFilter::Record() const {
    // Precondition: only valid between TFilter::SetParameterBlock and ClearCall, since the stored
    // pointer is dereferenced as is.
    return *CallState().filterRecord;
}

void TFilter::SetParameterBlock(void* block) {
    auto& record = *static_cast<FilterRecord*>(block);
    CallState().filterRecord = &record;
    HostServices().SetFromFilterRecord(record);
    CallState().pluginKind = PluginKind::Filter;
    // The geometry is derived from the record's whole size, its float-coordinate flag and the
    // filter rectangle.
    DocumentGeometry() =
        TDocumentGeometry::ForFilter(record.wholeSize, record.floatCoord, record.filterRect);
    // Edge replication is requested for the input, the output and the mask padding alike.
    record.inputPadding = host::plugInWantsEdgeReplication;
    record.outputPadding = host::plugInWantsEdgeReplication;
    record.maskPadding = host::plugInWantsEdgeReplication;
}

// Refused when any of the four services (progress, advance-state, display pixels or buffers) is
// missing; Main then answers errPlugInHostInsufficient.
bool TFilter::HostIsInsufficient() {
    const THostServices& services = HostServices();
    return !services.progressProc || !services.advanceState || !services.displayPixels ||
           !services.bufferProcs;
}

// Parameters, start and continue keep the invocation's state for a later call. Finish and unknown
// selectors end it. Prepare leaves releaseAtEnd as the previous call set it.
int16_t TFilter::DoSelector(int16_t selector) {
    TCallState& state = CallState();
    switch (selector) {
    case host::filterSelectorParameters:
        state.releaseAtEnd = false;
        return DoParameters();
    case host::filterSelectorPrepare:
        return DoPrepare();
    case host::filterSelectorStart:
        state.releaseAtEnd = false;
        return DoStart();
    case host::filterSelectorContinue:
        state.releaseAtEnd = false;
        return DoContinue();
    case host::filterSelectorFinish:
        state.releaseAtEnd = true;
        return DoFinish();
    default:
        state.releaseAtEnd = true;
        return host::filterBadParameters;
    }
}

int16_t TFilter::DoPrepare() {
    Record().bufferSpace = kBufferSpace;
    return 0;
}

// Each right edge is set to its left, so all three widths become 0; tops and bottoms are left
// unchanged.
void TFilter::EmptyRectangles() const {
    FilterRecord& record = Record();
    record.inRect.right = record.inRect.left;
    record.outRect.right = record.outRect.left;
    record.maskRect.right = record.maskRect.left;
}

// Start and continue both empty the rectangles at once, so the filter requests no pixel data from
// the host.
int16_t TFilter::DoStart() {
    EmptyRectangles();
    return 0;
}

int16_t TFilter::DoContinue() {
    EmptyRectangles();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// TSelection

PISelectionParams& TSelection::Params() const {
    // Same precondition as Record: only valid between TSelection::SetParameterBlock and ClearCall.
    return *CallState().selectionParams;
}

void TSelection::SetParameterBlock(void* block) {
    auto& params = *static_cast<PISelectionParams*>(block);
    CallState().selectionParams = &params;
    HostServices().SetFromSelectionParams(params);
    CallState().pluginKind = PluginKind::Selection;
    ReadImageDocumentDesc* document = params.documentInfo;
    if (!document)
        return; // the host check refuses the call
    // The geometry is set only when the params carry a document description.
    DocumentGeometry() = TDocumentGeometry::ForSelection(document->bounds);
    // Writing the selection must write the new selection: a selection channel that could have a
    // write port but has none gets the new selection's port as its write port.
    ReadChannelDesc* selection = document->selection;
    // Nothing changes when the channel already has a write port, has a maxVersion of 0, or when
    // there is no new selection.
    if (selection && selection->maxVersion > 0 && !selection->writePort && params.newSelection)
        selection->writePort = params.newSelection->port;
}

bool TSelection::HostIsInsufficient() {
    const THostServices& services = HostServices();
    // Reads Params(), so this must run after SetParameterBlock. A missing newSelection refuses the
    // call just as a missing service does.
    return !services.propertyProcs || !services.progressProc || !services.displayPixels ||
           !services.bufferProcs || !Params().newSelection;
}

// The qualified call at the end skips virtual dispatch, so a subclass override of
// HostIsInsufficient that calls this function does not recurse into itself.
bool TSelection::DocumentHostIsInsufficient() {
    if (!HostServices().documentInfo || HostServices().hostSig == host::signaturePSAd)
        return true;
    return TSelection::HostIsInsufficient();
}

int16_t TSelection::DoSelector(int16_t selector) {
    // Every selection call ends the invocation, since the flag is set before the selector is
    // looked at. Only execute runs; any other selector returns selectionBadParameters.
    CallState().releaseAtEnd = true;
    if (selector == host::selectionSelectorExecute)
        return DoExecute();
    return host::selectionBadParameters;
}
