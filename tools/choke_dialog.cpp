/*
 * Implements the Choke dialog's model and its command. The slider moves in steps of 10 percent
 * while the edit field holds the exact percentage, and each accepted change writes straight
 * through the referenced int32_t. RunChokeCommand hands that reference, the preference's own
 * value, to the dialog, then reads the preference again to build a whole-mask TChokeAction.
 */
#include "tools/choke_dialog.h"

#include "hostdoc/host_doc.h"
#include "tools/actions/choke_action.h"
#include "tools/choke_prefs.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

// Slider positions, not percent; the value range is ten times this, −500..500.
constexpr int kLow = -50, kHigh = 50;

} // namespace

void CChokeDialog::ShowValue(platform::IDialogControls& controls, bool select) {
    controls.SetText(kEdit, platform::Widen(std::to_string(value_)));
    if (select)
        controls.SelectAllText(kEdit);
}

void CChokeDialog::OnOpen(platform::IDialogControls& controls) {
    controls.SetPicture(kIcon, kQuestionIcon);
    controls.SetSliderRange(kTrackbar, kLow, kHigh, 10);
    // Integer division truncates toward zero, so 57 shows at position 5 and −57 at −5.
    controls.SetSliderPos(kTrackbar, value_ / 10);
    controls.SetTextLimit(kEdit, 4);
    ShowValue(controls, false);
}

void CChokeDialog::OnControl(platform::IDialogControls& controls, int id,
                             platform::ControlEvent event) {
    if (id == kTrackbar && (event == platform::ControlEvent::SliderMoved ||
                            event == platform::ControlEvent::SliderEndTracking)) {
        // Position −3 gives −30; a typed value between the tens is lost once the slider moves.
        value_ = controls.GetSliderPos(kTrackbar) * 10;
        ShowValue(controls, false);
        return;
    }
    if (id != kEdit || event != platform::ControlEvent::EditChanged)
        return;
    const std::string text = platform::Narrow(controls.GetText(kEdit));
    // A partial entry counts as 0 but the field is left as typed, so the user can keep typing.
    if (text.empty() || text == "-") {
        value_ = 0;
        controls.SetSliderPos(kTrackbar, 0);
        return;
    }
    int typed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), typed);
    // The whole text must parse; "12a", a leading space or a leading '+' fails here, and value_
    // keeps its previous value.
    if (error != std::errc() || end != text.data() + text.size()) {
        platform::Platform().Beep();
        ShowValue(controls, true);
        return;
    }
    // For example, 999 becomes 500, and the field is rewritten to 500, selected.
    value_ = std::clamp(typed, kLow * 10, kHigh * 10);
    if (value_ != typed) {
        platform::Platform().Beep();
        ShowValue(controls, true);
    }
    controls.SetSliderPos(kTrackbar, value_ / 10);
}

void RunChokeCommand() {
    CChokeDialog dialog(ChokePrefs().Edited());
    // Only a result of 1 makes an action; any other ending still keeps the edited value, since it
    // was written in place.
    if (platform::Platform().RunDialog(dialog) != 1)
        return;
    // Percent to pixels: 50 gives 0.5.
    auto action = std::make_unique<TChokeAction>(ChokePrefs().Value() * 0.01);
    if (!action->IsNoChange())
        THostDoc::Instance().DoAction(std::move(action));
}
