/*
 * Collects the facts of the current call that choose a draw's images: plug-in kind and image mode
 * from the call state, the output channel's readability, then, only when the host gives document
 * info or a layer below, the port-based flags. A flag whose source is missing stays false.
 */
#include "render/render_inputs.h"

#include "hostapi/host_services.h"
#include "hostdoc/host_ports.h"
#include "hostdoc/target_layer.h"
#include "image/image_mode.h"

namespace {

bool HasPort(const ReadChannelDesc* channel) {
    return channel && channel->port;
}

// Every target colour channel has a write port.
bool CompositeWritable(const ReadChannelDesc* list) {
    // An empty channel list counts as not writable; otherwise one channel below version 1 or
    // without a write port is enough to refuse.
    if (!list)
        return false;
    for (const ReadChannelDesc* c = list; c; c = c->next)
        if (c->maxVersion < 1 || !c->writePort)
            return false;
    return true;
}

} // namespace

TRenderInputs TRenderInputs::Current() {
    TRenderInputs in;
    in.kind = CallState().pluginKind;
    in.imageMode = CallState().imageMode;
    in.colourChannels =
        IImageMode::IsKnown(in.imageMode) ? IImageMode(in.imageMode).BytesPerPixel() : 0;
    in.outputReadable = host_ports::OutputIsReadable();
    if (const ReadImageDocumentDesc* document = HostServices().documentInfo) {
        in.colourOutputWritable =
            in.kind == PluginKind::Filter && CompositeWritable(document->targetCompositeChannels);
        in.hasSelection = HasPort(document->selection);
        in.targetTransparency = HasPort(document->targetTransparency);
    }
    if (const ReadLayerDesc* below = LayerBelow()) {
        in.layerBelow = true;
        in.layerBelowTransparency = HasPort(below->transparency);
    }
    return in;
}
