#include "plugin/session.h"

#include "base/message_box.h"
#include "hostapi/session_result.h"
#include "hostdoc/host_doc.h"
#include "plugin/script_replay.h"
#include "plugin/selvage_application.h"
#include "plugin/session_backend.h"
#include "ui/headless/headless_ui_backend.h"

#include <cstdlib>

int RunSession() {
    TSelvageApplication& application = TSelvageApplication::Instance();
    const char* script = std::getenv("SELVAGE_SESSION_SCRIPT");
    if (SessionBackendInstalled() || !script || !*script)
        return application.RunSession();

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
