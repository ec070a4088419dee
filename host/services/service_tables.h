#pragma once
// What the Host needs from its service files (internal to host/services/): the procedure tables
// and procedures each file builds, every entry already guarded (host/services/callback_guard.h),
// and the one way a callback finds the host it serves.

#include "host/services/host.h"
#include "hostapi/host_api.h"

namespace hostapp {

// The current host for a callback of `service`, or null with none; throws the fault injected
// for the service (FaultInjection::throws).
Host* ServingHost(Service service);

// handle_buffer_services.cpp
HandleProcs MakeHandleProcs();
BufferProcs MakeBufferProcs();
// The host's own handles: like the plug-in's, but neither counted nor failed by injection.
Handle MakeHostHandle(Host& host, int32_t size);

// property_services.cpp
PropertyProcs MakePropertyProcs();
GetPropertyProc GetPropertyCallback();

// colour_services.cpp
ColorServicesProc ColourServicesCallback();

// display_services.cpp
DisplayPixelsProc DisplayPixelsCallback();

// channel_port_services.cpp
PSChannelPortsSuite3 MakeChannelPortsSuite();
ChannelPortProcs MakeChannelPortProcs();

// suite_services.cpp
SPBasicSuite MakeBasicSuite();
TestAbortProc AbortCallback();
ProgressProc ProgressCallback();
AdvanceStateProc AdvanceStateCallback();
ProcessEventProc ProcessEventCallback();

} // namespace hostapp
