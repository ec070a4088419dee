#pragma once
// The options palette: the settings of the current tool, under the tool's name. The controls
// are rebuilt whenever the current tool changes (noticed in Refresh):
//
//   eyedroppers        automatic new colours (check box)
//   magic brush        size, edge, threshold/transition band, decontaminate (check box 522)
//   brush              size, edge
//   airbrush           size, edge, intensity
//   blur, chisel       size, edge, amount
//   magic fill         largest speck
//   wand               threshold/transition band, decontaminate (check box 522)
//   highlighters       size
//   pen                mask edge
//   magic pen          search width, edge attraction, mask edge
//   others             a line saying the tool has none
//
// The decontaminate check box is enabled only while decontamination is possible; the test
// belongs to the session, which hands it over with SetDecontaminationProbe (without one the
// box is always enabled).
//
// Lives as long as its palette; host thread only.

#include "ui/win32/palette_control.h"
#include "ui/win32/palette_pane.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui::win32 {

// The control id of the decontaminate check box.
constexpr int kDecontaminateCheck = 522;

// Sets the test of whether decontamination is possible now (empty: always).
void SetDecontaminationProbe(std::function<bool()> probe);

class CParameterSlider;
class CParameterCheck;

class TOptionsPane final : public IPalettePane {
public:
    TOptionsPane(HWND palette, HWND commandTarget);
    ~TOptionsPane() override;

    SIZE ClientSize(int dpi) const override;
    void Layout(SIZE size, int dpi) override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void Refresh() override;

private:
    void Rebuild(int tool);
    void Place();
    int LineHeight() const;

    HWND palette_;
    HWND title_ = nullptr;
    HWND note_ = nullptr; // "no options"
    std::vector<std::unique_ptr<CParameterSlider>> sliders_;
    std::vector<std::unique_ptr<CParameterCheck>> checks_;
    CParameterCheck* decontaminate_ = nullptr;
    int tool_ = -1;
    SIZE size_{};
    int dpi_ = 96;
    TFont font_;
    TFont bold_;
};

} // namespace ui::win32
