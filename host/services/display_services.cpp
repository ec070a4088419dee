// Display pixels: composes what the plug-in shows into the framebuffer of its platform context
// (host/services/display.h) and, on Windows, blits it there.

#include "host/services/callback_guard.h"
#include "host/services/service_tables.h"
#include "host/services/system_services.h"

namespace hostapp {

struct DisplayCallbacks {
    static OSErr Display(const PSPixelMap* source, const VRect* area, int32_t row, int32_t column,
                         void* context) {
        Host* h = ServingHost(Service::DisplayPixels);
        if (!h)
            return host::errPlugInHostInsufficient;
        ++h->displayCalls_;
        Framebuffer& screen = h->screens_[context];
        const OSErr result = ComposeDisplayPixels(source, area, row, column, screen, true);
        if (result == 0 && context) {
            const VRect drawn{row, column, row + (area->bottom - area->top),
                              column + (area->right - area->left)};
            system::Blit(screen, drawn, context);
        }
        return result;
    }
};

DisplayPixelsProc DisplayPixelsCallback() {
    return Guarded<&DisplayCallbacks::Display>::Call;
}

} // namespace hostapp
