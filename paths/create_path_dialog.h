#pragma once
// CCreatePathDlg: the make-work-path dialog (226), as a portable dialog model.
//
// The user picks the source (the target mask channel or the selection), a choke (0 to 100 %,
// how tight the outline sits on a soft edge) and a tolerance (0 to 200 %, how far the path may
// leave the outline to save points). Each setting has a slider and an edit beside it; a
// preview picture shows the stop of the choke and tolerance scales nearest the current values.
//
// Rules the model owns:
// - Opening: a source radio is enabled only when that source exists; the radio of the current
//   source is checked; sliders and edits show the stored values (edits hold 3 characters).
// - A radio click sets the source (channel 1, selection 0).
// - Moving a slider stores its position and writes it into its edit.
// - Typing into an edit stores its value clamped to the slider's range. When clamping changed
//   the value (or the text is not a number) the dialog beeps, writes the stored value back and
//   selects the whole text. An empty edit stores nothing: the user is typing. The slider
//   follows the stored value.
// - Preview: bitmap 4000 + 10 i + j, where i is the index of the choke stop {0, 25, 50, 75,
//   100} and j that of the tolerance stop {0, 25, ..., 200} nearest the value (the lower index
//   on a tie), set only when the number changes.
//
// The model works on its own copy of the settings; the caller reads them back after OK. It
// lives on the caller's stack for one run of the dialog; host thread only.

#include "platform/platform.h"

#include <cstdint>
#include <string>

class CCreatePathDlg final : public platform::IDialogModel {
public:
    static constexpr int kDialogId = 226;
    // Control ids.
    static constexpr int kChannelRadio = 1943;
    static constexpr int kSelectionRadio = 1944;
    static constexpr int kChokeSlider = 1920;
    static constexpr int kChokeEdit = 1908;
    static constexpr int kToleranceSlider = 1921;
    static constexpr int kToleranceEdit = 1919;
    static constexpr int kIcon = 1923;
    static constexpr int kPreview = 1905;
    static constexpr int kFirstPreviewBitmap = 4000;

    static constexpr int32_t kMaxChoke = 100;
    static constexpr int32_t kMaxTolerance = 200;
    static constexpr int kEditCharacters = 3;
    static constexpr int kSliderPage = 10;

    // Source values as the preference stores them.
    static constexpr int32_t kSourceSelection = 0;
    static constexpr int32_t kSourceChannel = 1;

    struct Settings {
        int32_t source = kSourceSelection;
        int32_t tolerance = 30; // percent
        int32_t choke = 50;     // percent
    };

    // Values out of range are brought into it.
    CCreatePathDlg(const Settings& settings, bool hasChannel, bool hasSelection);

    const Settings& Values() const { return settings_; }

    // The preview bitmap for a choke and a tolerance.
    static int PreviewBitmap(int32_t choke, int32_t tolerance);

    // IDialogModel
    int DialogId() const override { return kDialogId; }
    void OnOpen(platform::IDialogControls& controls) override;
    void OnControl(platform::IDialogControls& controls, int id,
                   platform::ControlEvent event) override;
    void OnEnd(platform::IDialogControls& controls, int button) override;

private:
    struct Field {
        int slider;
        int edit;
        int32_t maximum;
        int32_t Settings::*value;
    };
    static const Field kFields[2];

    void ShowSource(platform::IDialogControls& controls) const;
    void WriteEdit(platform::IDialogControls& controls, const Field& field);
    void EditChanged(platform::IDialogControls& controls, const Field& field);
    void UpdatePreview(platform::IDialogControls& controls);

    Settings settings_;
    bool hasChannel_;
    bool hasSelection_;
    int shownPreview_ = 0;
    bool writing_ = false; // the model itself is changing an edit
};
