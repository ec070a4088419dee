#pragma once
// TProgressStrip: the progress display of long work, over the work window's child control 127
// where it has one, else a strip along its bottom edge one scroll bar high, with the work's
// caption on the left and a progress bar filling the rest. The report
// asks for it only after the first second (base/progress_report.h), so short work never shows
// it. Without a work window there is nowhere to show it and CreateBar answers null.
//
// Host thread only.

#include "base/progress_display.h"

#include <windows.h>

namespace ui::win32 {

class TProgressStrip final : public framework::IProgressUi {
public:
    void SetWorkWindow(HWND window) { workWindow_ = window; }
    // The bar shown now, or null.
    HWND Shown() const { return shown_; }

    std::unique_ptr<framework::IProgressBar> CreateBar(int captionId,
                                                       const std::u16string& caption) override;

private:
    class Bar;
    HWND workWindow_ = nullptr;
    HWND shown_ = nullptr;
};

} // namespace ui::win32
