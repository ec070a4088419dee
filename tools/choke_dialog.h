#pragma once
// CChokeDialog: the Choke command's dialog (resource 191): a trackbar (1924, −50..50, ticks
// every 10) and an edit field (1908, at most 4 characters) that show one value in percent of a
// pixel, −500 % spread on the left to 500 % choke on the right, and the system question icon
// (1906).
//
// Moving the trackbar sets value = position × 10 and shows it in the field. Typing: an empty
// text or a lone "-" means 0; other text that is not an integer beeps and puts the previous
// value back, selected; an integer is clamped to [−500, 500], and if that changed it, beep and
// show the clamped value, selected. The trackbar then moves to value / 10.
//
// The model edits the value it is given in place at every accepted change, so the value is
// remembered whatever button ends the dialog. Host thread only.

#include "platform/platform.h"

#include <cstdint>

class CChokeDialog final : public platform::IDialogModel {
public:
    static constexpr int kDialog = 191, kTrackbar = 1924, kEdit = 1908, kIcon = 1906;
    static constexpr int kQuestionIcon = 32514; // the system's question icon

    explicit CChokeDialog(int32_t& value) : value_(value) {}

    int DialogId() const override { return kDialog; }
    void OnOpen(platform::IDialogControls& controls) override;
    void OnControl(platform::IDialogControls& controls, int id,
                   platform::ControlEvent event) override;
    void OnEnd(platform::IDialogControls&, int) override {}

private:
    void ShowValue(platform::IDialogControls& controls, bool select);

    int32_t& value_;
};

// The Choke command (32790): runs the dialog on the remembered value and, when it ends with OK,
// chokes the whole mask by value × 0.01 pixels unless that changes nothing.
void RunChokeCommand();
