/*
 * Resolves the host's channel ports from the current call's document description and output
 * channel, rebuilding each list on every call by walking the channel descriptions through next.
 * Each lookup runs through a check that throws XPlugInError(errPlugInHostInsufficient) for a null
 * description, channel or port, so callers get either a full list or an exception. Write ports are
 * taken only from descriptions whose maxVersion is at least 1.
 */
#include "hostdoc/host_ports.h"

#include "hostapi/call_state.h"
#include "hostapi/host_services.h"
#include "hostapi/plugin_error.h"
#include "hostdoc/output_channel.h"
#include "hostdoc/target_layer.h"

namespace host_ports {

namespace {

ChannelPort Require(ChannelPort port) {
    if (!port)
        throw XPlugInError(host::errPlugInHostInsufficient);
    return port;
}

const ReadChannelDesc& RequireChannel(const ReadChannelDesc* channel) {
    if (!channel)
        throw XPlugInError(host::errPlugInHostInsufficient);
    return *channel;
}

const ReadImageDocumentDesc& Document() {
    const ReadImageDocumentDesc* document = HostServices().documentInfo;
    if (!document)
        throw XPlugInError(host::errPlugInHostInsufficient);
    return *document;
}

// A description below version 1 counts as having no write port, whatever its writePort field
// holds.
ChannelPort WritePortOf(const ReadChannelDesc& channel) {
    return Require(channel.maxVersion >= 1 ? channel.writePort : nullptr);
}

// A null list throws; otherwise the list has at least one port, and one missing port fails the
// whole list.
Ports ReadPortsOf(const ReadChannelDesc* list) {
    Ports ports;
    for (const ReadChannelDesc* c = &RequireChannel(list); c; c = c->next)
        ports.push_back(Require(c->port));
    return ports;
}

} // namespace

IImageMode DocumentMode() {
    return IImageMode(CallState().imageMode);
}

Ports CompositeReadPorts() {
    return ReadPortsOf(Document().targetCompositeChannels);
}

Ports CompositeWritePorts() {
    Ports ports;
    for (const ReadChannelDesc* c = &RequireChannel(Document().targetCompositeChannels); c;
         c = c->next)
        ports.push_back(WritePortOf(*c));
    return ports;
}

// For a selection call with a built new-selection description the read port is null, so this
// throws; OutputIsReadable tells callers beforehand.
ChannelPort OutputReadPort() {
    return Require(RequireChannel(OutputChannel()).port);
}
ChannelPort OutputWritePort() {
    return WritePortOf(RequireChannel(OutputChannel()));
}

// Unlike the other lookups this never throws.
bool OutputIsReadable() {
    const ReadChannelDesc* output = OutputChannel();
    return output && output->port;
}

// A three-channel document gives four ports, the last being the output channel.
Ports HostPortTable(bool write) {
    Ports ports = write ? CompositeWritePorts() : CompositeReadPorts();
    ports.push_back(write ? OutputWritePort() : OutputReadPort());
    return ports;
}

ChannelPort TransparencyReadPort() {
    return Require(RequireChannel(Document().targetTransparency).port);
}

ChannelPort SelectionReadPort() {
    return Require(RequireChannel(Document().selection).port);
}

// LayerBelow is null when there is no target layer or no pixel-based layer before it.
Ports BackgroundCompositeReadPorts() {
    const ReadLayerDesc* below = LayerBelow();
    if (!below)
        throw XPlugInError(host::errPlugInHostInsufficient);
    return ReadPortsOf(below->compositeChannelsList);
}

ChannelPort BackgroundTransparencyReadPort() {
    const ReadLayerDesc* below = LayerBelow();
    if (!below)
        throw XPlugInError(host::errPlugInHostInsufficient);
    return Require(RequireChannel(below->transparency).port);
}

} // namespace host_ports
