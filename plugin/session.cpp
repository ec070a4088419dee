/*
 * Chooses the UI backend a session runs over and hands the session to the process's application
 * object. An installed backend is used as it is. Without a script, the window shell is made for
 * the current call, falling back to the empty headless backend when none is made. With a script,
 * the events are loaded and checked in full, then queued on a headless backend installed for the
 * session's length.
 */
#include "plugin/session.h"

#include "base/message_box.h"
#include "hostapi/call_state.h"
#include "hostapi/session_result.h"
#include "hostdoc/host_doc.h"
#include "plugin/engine_inputs.h"
#include "plugin/script_loader.h"
#include "plugin/selvage_application.h"
#include "plugin/session_backend.h"
#include "render/rendering.h"
#include "ui/headless/headless_ui_backend.h"
#include "ui/window_shell.h"

#include <cstdlib>

int RunSession() {
    TSelvageApplication& application = TSelvageApplication::Instance();
    const char* script = std::getenv(host::kSessionScriptVariable);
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
        // The scope ends when RunSession returns or throws, putting back whatever backend was
        // installed before.
        const TScopedSessionBackend installed(*shell);
        return application.RunSession();
    }

    std::vector<ui::ScriptEvent> events;
    try {
        events = LoadSessionScript(script);
        const VRect document = THostDoc::Instance().Bounds();
        // Area pictures are sized to the document, height first and then width.
        LoadScriptAreaPictures(events,
                               {document.bottom - document.top, document.right - document.left});
    } catch (const ui::SessionScriptError& error) {
        ShowMessageBox(error.what(), platform::MessageKind::Stop);
        // No session runs: the error shows in a message box and the host gets the rejected result
        // instead of 1110.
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
