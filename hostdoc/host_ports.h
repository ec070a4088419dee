#pragma once
// The host ports behind the host images: which of the host's channels a host image reads or
// writes, in plane order.
//
// The port lists are taken from the current call's document description and output channel
// each time an image is built, so they always belong to the call that uses them:
//  - the target composite channels, in list order (read ports, or write ports);
//  - the output channel (hostdoc/output_channel.h);
//  - the host-port table of the colour-and-mask images: every target composite channel in list
//    order, then the output channel;
//  - the target transparency, the selection, and the channels of the layer below
//    (hostdoc/target_layer.h).
// Reading "what has been written" reads the write ports themselves: the host reads a write port
// as what has been written to it, and no extra port is asked for.
//
// A port that the current host does not offer raises XPlugInError -30900 (the host is
// insufficient for what was asked). Host thread only.

#include "hostapi/host_api.h"
#include "image/image_mode.h"

#include <vector>

namespace host_ports {

using Ports = std::vector<ChannelPort>;

// The image mode of the current call (the document's mode).
IImageMode DocumentMode();

Ports CompositeReadPorts();
Ports CompositeWritePorts();
ChannelPort OutputReadPort();
ChannelPort OutputWritePort();
// The colour-and-mask table: composite ports, then the output channel's.
Ports HostPortTable(bool write);
ChannelPort TransparencyReadPort();
ChannelPort SelectionReadPort();
Ports BackgroundCompositeReadPorts();
ChannelPort BackgroundTransparencyReadPort();

// Whether the output channel can be read (a built new-selection description cannot).
bool OutputIsReadable();

} // namespace host_ports
