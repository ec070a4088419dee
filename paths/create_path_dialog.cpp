/*
 * Runs a dialog that edits path-creation settings: a source radio pair plus choke and tolerance,
 * each a slider paired with a numeric edit. kFields drives both fields through the same code via
 * pointers to Settings members. A slider move or edit change stores a clamped value, mirrors it to
 * the other control and refreshes a preview chosen by the nearest stops of both values.
 */
#include "paths/create_path_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

std::u16string NumberText(int32_t value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// The edit's integer: optional blanks, an optional sign, decimal digits, optional blanks.
// Values far out of any range saturate rather than overflow.
std::optional<int64_t> ParseNumber(const std::u16string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    const size_t digitsStart = i;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - u'0'), 1'000'000'000);
    if (i == digitsStart)
        return std::nullopt;
    while (i < text.size() && text[i] == u' ')
        ++i;
    if (i != text.size())
        return std::nullopt;
    // E.g. "  -12 " gives -12; "+", "1 2" and "12a" give no value.
    return negative ? -value : value;
}

// Index of the stop nearest value; the lower index on equal distance.
int NearestStop(int32_t value, int32_t spacing, int stops) {
    int best = 0;
    int32_t bestDistance = INT32_MAX;
    for (int k = 0; k < stops; ++k) {
        // Stops lie at 0, spacing, 2 × spacing and so on; the strict < keeps the lower index on a
        // tie.
        const int32_t distance = std::abs(value - k * spacing);
        if (distance < bestDistance) {
            best = k;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

const CCreatePathDlg::Field CCreatePathDlg::kFields[2] = {
    {kChokeSlider, kChokeEdit, kMaxChoke, &Settings::choke},
    {kToleranceSlider, kToleranceEdit, kMaxTolerance, &Settings::tolerance},
};

CCreatePathDlg::CCreatePathDlg(const Settings& settings, bool hasChannel, bool hasSelection)
    : settings_(settings), hasChannel_(hasChannel), hasSelection_(hasSelection) {
    // Any source other than the channel becomes the selection.
    settings_.source = settings_.source == kSourceChannel ? kSourceChannel : kSourceSelection;
    settings_.choke = std::clamp(settings_.choke, 0, kMaxChoke);
    settings_.tolerance = std::clamp(settings_.tolerance, 0, kMaxTolerance);
}

int CCreatePathDlg::PreviewBitmap(int32_t choke, int32_t tolerance) {
    // Choke has 5 stops (0 to 100) and tolerance 9 (0 to 200), 25 apart. The tolerance index stays
    // below 10, so each pair names its own bitmap. E.g. choke 37 and tolerance 190 give stops 1
    // and 8, so the bitmap is kFirstPreviewBitmap + 18.
    return kFirstPreviewBitmap + 10 * NearestStop(choke, 25, 5) + NearestStop(tolerance, 25, 9);
}

void CCreatePathDlg::OnOpen(platform::IDialogControls& controls) {
    controls.Enable(kChannelRadio, hasChannel_);
    controls.Enable(kSelectionRadio, hasSelection_);
    ShowSource(controls);
    // Each field's slider gets the range 0..maximum and its edit the stored value, written through
    // WriteEdit so the echo is ignored.
    for (const Field& field : kFields) {
        controls.SetSliderRange(field.slider, 0, field.maximum, kSliderPage);
        controls.SetSliderPos(field.slider, settings_.*field.value);
        controls.SetTextLimit(field.edit, kEditCharacters);
        WriteEdit(controls, field);
    }
    UpdatePreview(controls);
}

void CCreatePathDlg::OnControl(platform::IDialogControls& controls, int id,
                               platform::ControlEvent event) {
    using platform::ControlEvent;
    if (event == ControlEvent::Clicked && (id == kChannelRadio || id == kSelectionRadio)) {
        settings_.source = id == kChannelRadio ? kSourceChannel : kSourceSelection;
        ShowSource(controls);
        return;
    }
    for (const Field& field : kFields) {
        if (id == field.slider && event == ControlEvent::SliderMoved) {
            settings_.*field.value =
                std::clamp(controls.GetSliderPos(field.slider), 0, field.maximum);
            WriteEdit(controls, field);
            UpdatePreview(controls);
        } else if (id == field.edit && event == ControlEvent::EditChanged && !writing_) {
            EditChanged(controls, field);
            UpdatePreview(controls);
        }
    }
}

void CCreatePathDlg::OnEnd(platform::IDialogControls&, int) {}

void CCreatePathDlg::ShowSource(platform::IDialogControls& controls) const {
    controls.SetCheck(kChannelRadio, settings_.source == kSourceChannel);
    controls.SetCheck(kSelectionRadio, settings_.source == kSourceSelection);
}

void CCreatePathDlg::WriteEdit(platform::IDialogControls& controls, const Field& field) {
    // Writing an edit notifies its change again on a real dialog; that echo is not the user's.
    writing_ = true;
    controls.SetText(field.edit, NumberText(settings_.*field.value));
    writing_ = false;
}

void CCreatePathDlg::EditChanged(platform::IDialogControls& controls, const Field& field) {
    const std::u16string text = controls.GetText(field.edit);
    // An empty edit is left alone, so the user can clear it before typing; the stored value stays
    // as it was.
    if (text.empty())
        return;
    const std::optional<int64_t> typed = ParseNumber(text);
    // Text that is not a number keeps the stored value; a number is clamped, e.g. 150 with a
    // maximum of 100 stores 100.
    const int32_t stored =
        typed ? int32_t(std::clamp<int64_t>(*typed, 0, field.maximum)) : settings_.*field.value;
    settings_.*field.value = stored;
    // Either case beeps and rewrites the edit with the stored value, selected so the next
    // keystroke replaces it.
    if (!typed || *typed != stored) {
        platform::Platform().Beep();
        WriteEdit(controls, field);
        controls.SelectAllText(field.edit);
    }
    if (controls.GetSliderPos(field.slider) != stored)
        controls.SetSliderPos(field.slider, stored);
}

void CCreatePathDlg::UpdatePreview(platform::IDialogControls& controls) {
    const int bitmap = PreviewBitmap(settings_.choke, settings_.tolerance);
    if (bitmap != shownPreview_) {
        controls.SetPicture(kPreview, bitmap);
        shownPreview_ = bitmap;
    }
}
