/*
 * Starts the plug-in's message loop with the memory reserve held.
 */
#include "plugin/plug_in_application.h"

#include "base/memory_reserve.h"
#include "plugin/session_backend.h"

int TPlugInApplication::RunMessageLoop() {
    TMemoryReserve::Instance().Take();
    return SessionBackend().RunLoop(*this);
}
