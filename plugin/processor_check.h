#pragma once
// The processor check made before a session and before make-work-path.
//
// Processors older than family 6 model 6 get the unsupported-processor dialog (131): a notice,
// a "do not remind me again" check box (580) and OK (2). The dialog closes unseen when the
// user's DontWarnAboutBadCpu value is 1; OK with the box checked writes 1 to it. The check never
// stops the plug-in.

#include "platform/platform.h"

class TUnsupportedProcessorDialog final : public platform::IDialogModel {
public:
    static constexpr int kDialogId = 131;
    static constexpr int kDontRemindCheckBox = 580;

    int DialogId() const override { return kDialogId; }
    void OnOpen(platform::IDialogControls& controls) override;
    void OnControl(platform::IDialogControls&, int, platform::ControlEvent) override {}
    void OnEnd(platform::IDialogControls& controls, int button) override;
};

// True when the processor is older than the plug-in was made for.
bool IsUnsupportedProcessor(platform::ProcessorId processor);

void CheckProcessor();

// The name of the per-user value that suppresses the dialog.
inline constexpr char16_t kDontWarnAboutBadCpu[] = u"DontWarnAboutBadCpu";
