#include "platform/dialog_script.h"
#include "platform/headless/headless_platform.h"

#include <cstdlib>

namespace platform {

namespace {

// The native platform of a batch run: messages go to standard error, questions get their first
// button, and a dialog for which SELVAGE_DIALOGS (dialog_script.h) has an entry is answered by
// it; any other dialog runs as on the headless platform (queued answers, else OK, as a user
// pressing Enter would).
class BatchPlatform final : public HeadlessPlatform {
public:
    int RunDialog(IDialogModel& model) override {
        const char* text = std::getenv("SELVAGE_DIALOGS");
        std::optional<std::vector<DialogAction>> actions;
        if (text && *text) {
            try {
                actions = FindDialogScript(text, model.DialogId());
            } catch (const std::invalid_argument&) {
                actions.reset(); // a malformed script answers nothing: OK as usual
            }
        }
        if (!actions)
            return HeadlessPlatform::RunDialog(model);
        HeadlessDialogControls controls;
        model.OnOpen(controls);
        if (controls.EndButton())
            return *controls.EndButton();
        int button = 1;
        for (const DialogAction& action : *actions) {
            if (action.kind == DialogAction::Kind::End) {
                button = action.id;
                break;
            }
            if (action.kind == DialogAction::Kind::Click)
                controls.Click(model, action.id);
            else if (action.kind == DialogAction::Kind::Type)
                controls.Type(model, action.id, Widen(action.text));
            else
                controls.Slide(model, action.id, action.position);
        }
        model.OnEnd(controls, button);
        return button;
    }
};

} // namespace

IPlatform& DefaultPlatform() {
    static BatchPlatform instance;
    static const bool configured = (instance.SetEchoMessages(true), true);
    (void)configured;
    return instance;
}

} // namespace platform
