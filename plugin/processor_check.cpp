#include "plugin/processor_check.h"

bool IsUnsupportedProcessor(platform::ProcessorId processor) {
    return processor.family < 6 || (processor.family == 6 && processor.model < 6);
}

void TUnsupportedProcessorDialog::OnOpen(platform::IDialogControls& controls) {
    if (platform::Platform().ReadUserValue(kDontWarnAboutBadCpu) == 1u)
        controls.End(1);
}

void TUnsupportedProcessorDialog::OnEnd(platform::IDialogControls& controls, int button) {
    // The dialog has only OK (its id is 2 in the dialog template, but any end is OK).
    (void)button;
    if (controls.GetCheck(kDontRemindCheckBox))
        platform::Platform().WriteUserValue(kDontWarnAboutBadCpu, 1);
}

void CheckProcessor() {
    if (!IsUnsupportedProcessor(platform::Platform().Processor()))
        return;
    TUnsupportedProcessorDialog dialog;
    platform::Platform().RunDialog(dialog);
}
