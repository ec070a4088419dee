#include "plugin/session.h"

#include "base/message_box.h"
#include "hostapi/call_state.h"
#include "hostapi/host_services.h"
#include "hostapi/session_result.h"
#include "hostdoc/host_doc.h"
#include "plugin/script_replay.h"
#include "plugin/selvage_application.h"
#include "plugin/session_backend.h"
#include "render/rendering.h"
#include "ui/headless/headless_ui_backend.h"
#include "ui/window_shell.h"

#include <cstdlib>

namespace {

// How a list colour of a document in `mode` looks on the screen: RGB as it is, gray spread to
// the three channels, other modes converted by the host (the first three bytes when it cannot).
std::function<uint32_t(uint32_t)> ScreenColourConverter(int32_t mode) {
    if (mode == host::modeRGBColor)
        return [](uint32_t colour) { return colour & 0xFFFFFF; };
    if (mode == host::modeGrayScale || mode == host::modeDuotone)
        return [](uint32_t colour) { return (colour & 0xFF) * 0x010101u; };
    int16_t space = 0;
    if (mode == host::modeCMYKColor)
        space = host::colorSpaceCMYK;
    else if (mode == host::modeLabColor)
        space = host::colorSpaceLab;
    else
        return {};
    return [space](uint32_t colour) {
        int16_t components[4];
        for (int i = 0; i < 4; ++i)
            components[i] = int16_t((colour >> (8 * i)) & 0xFF);
        try {
            HostServices().ConvertColour(space, host::colorSpaceRGB, components);
        } catch (const std::exception&) {
            return colour & 0xFFFFFF;
        }
        return uint32_t(uint8_t(components[0])) | uint32_t(uint8_t(components[1])) << 8 |
               uint32_t(uint8_t(components[2])) << 16;
    };
}

} // namespace

int RunSession() {
    TSelvageApplication& application = TSelvageApplication::Instance();
    const char* script = std::getenv("SELVAGE_SESSION_SCRIPT");
    if (SessionBackendInstalled())
        return application.RunSession();
    if (!script || !*script) {
        // The user's session: the work window where there are windows, else the empty
        // headless backend, whose loop ends at once without applying.
        const TRenderingSetup rendering = TRenderingSetup::ForCurrentCall();
        const std::unique_ptr<ui::IUiBackend> shell = ui::MakeWindowShell(
            {CallState().pluginKind == PluginKind::Filter, rendering.compositePossible,
             rendering.imageMode, &TSelvageApplication::DecontaminationPossible,
             ScreenColourConverter(rendering.imageMode)});
        if (!shell)
            return application.RunSession();
        const TScopedSessionBackend installed(*shell);
        return application.RunSession();
    }

    std::vector<ui::ScriptEvent> events;
    try {
        events = LoadSessionScript(script);
        const VRect document = THostDoc::Instance().Bounds();
        LoadScriptAreaPictures(events,
                               {document.bottom - document.top, document.right - document.left});
    } catch (const ui::SessionScriptError& error) {
        ShowMessageBox(error.what(), platform::MessageKind::Stop);
        return host::kSessionScriptRejected;
    }
    ui::HeadlessUiBackend backend;
    // A script that runs out leaves without applying, as a user closing the window would.
    backend.SetDrainedExitCode(kSessionNotApplied);
    for (ui::ScriptEvent& scripted : events)
        backend.QueueEvent(std::move(scripted.event));
    const TScopedSessionBackend installed(backend);
    return application.RunSession();
}
