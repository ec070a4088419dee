/*
 * Chooses the output channel by the running plug-in kind. For a selection call with no document
 * selection it builds a ReadChannelDesc from the new-selection WriteChannelDesc. That description
 * lives in a function-local static, so the returned pointer stays valid across calls. It is built
 * only once and is returned until ResetBuiltNewSelection, whatever new-selection description later
 * calls pass.
 */
#include "hostdoc/output_channel.h"

#include "hostapi/call_state.h"
#include "hostapi/host_services.h"

#include <algorithm>
#include <optional>

namespace {

std::optional<ReadChannelDesc>& BuiltNewSelection() {
    static std::optional<ReadChannelDesc> built;
    return built;
}

// A null new-selection description gives no output channel.
const ReadChannelDesc* NewSelectionChannel(const WriteChannelDesc* newSelection) {
    if (!newSelection)
        return nullptr;
    auto& built = BuiltNewSelection();
    // Once built, a different newSelection is ignored until the reset.
    if (!built) {
        ReadChannelDesc desc{};
        // The description is ours: its write port is the new selection's port, valid whatever
        // version the host gives the new-selection record, so it always carries a write port
        // (version 1 and up).
        desc.minVersion = newSelection->minVersion;
        // Raising version 0 to 1 makes WritePortOf accept the description.
        desc.maxVersion = std::max<int32_t>(newSelection->maxVersion, 1);
        desc.bounds = newSelection->bounds;
        desc.depth = newSelection->depth;
        desc.tileSize = newSelection->tileSize;
        desc.tileOrigin = newSelection->tileOrigin;
        desc.contextInfo = newSelection->contextInfo;
        desc.name = newSelection->name;
        // The null read port is what OutputIsReadable detects.
        desc.port = nullptr;
        desc.writePort = newSelection->port;
        built = desc;
    }
    return &*built;
}

} // namespace

const ReadChannelDesc* TargetMaskChannel(const ReadImageDocumentDesc* document) {
    if (!document)
        return nullptr;
    // A layer mask that is present but not targeted falls through to the transparency.
    if (document->targetLayerMask && document->targetLayerMask->target)
        return document->targetLayerMask;
    if (document->targetTransparency)
        return document->targetTransparency;
    for (const ReadChannelDesc* alpha = document->alphaChannels; alpha; alpha = alpha->next)
        if (alpha->target)
            return alpha;
    return nullptr;
}

const ReadChannelDesc* OutputChannel() {
    const ReadImageDocumentDesc* document = HostServices().documentInfo;
    switch (CallState().pluginKind) {
    case PluginKind::Filter:
        return TargetMaskChannel(document);
    case PluginKind::Selection:
        if (document && document->selection)
            return document->selection;
        return CallState().selectionParams
                   ? NewSelectionChannel(CallState().selectionParams->newSelection)
                   : nullptr;
    default:
        return nullptr;
    }
}

// The next selection call without a document selection builds the description afresh.
void ResetBuiltNewSelection() {
    BuiltNewSelection().reset();
}
