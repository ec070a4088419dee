#include "ui/win32/progress_strip.h"

#include "ui/win32/window_dpi.h"

#include <commctrl.h>

#include <algorithm>

namespace ui::win32 {

namespace {
constexpr int kCaptionWidth = 260; // at 96 dots per inch
constexpr int kMargin = 4;
} // namespace

// One display: a child strip over the bottom of the work window holding a caption and a bar.
// The strip is a plain static control, so it needs no window class of its own.
class TProgressStrip::Bar final : public framework::IProgressBar {
public:
    Bar(TProgressStrip& owner, HWND workWindow, const std::u16string& caption) : owner_(owner) {
        const RECT place = Place(workWindow);
        const int dpi = int(WindowDpi(workWindow));
        const int height = place.bottom - place.top;
        const int width = place.right - place.left;
        const int margin = std::min(MulDiv(kMargin, dpi, 96), height / 4);
        strip_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_CLIPSIBLINGS, place.left,
                                 place.top, width, height, workWindow, nullptr, nullptr, nullptr);
        if (!strip_)
            return;
        const int captionWidth = std::min(MulDiv(kCaptionWidth, dpi, 96), width / 3);
        const HWND text =
            CreateWindowExW(0, L"STATIC", reinterpret_cast<const wchar_t*>(caption.c_str()),
                            WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE | SS_ENDELLIPSIS,
                            margin, 0, captionWidth, height, strip_, nullptr, nullptr, nullptr);
        SendMessageW(text, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        bar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE,
                               margin + captionWidth, margin, width - captionWidth - 3 * margin,
                               height - 2 * margin, strip_, nullptr, nullptr, nullptr);
        SendMessageW(bar_, PBM_SETRANGE32, 0, 100);
        SetWindowPos(strip_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        owner_.shown_ = strip_;
        UpdateWindow(strip_);
    }
    // Over the window's child control 127 where it has one, else a strip along its bottom one
    // scroll bar high; in the window's client coordinates.
    static RECT Place(HWND workWindow) {
        constexpr int kProgressSlot = 127;
        RECT place{};
        if (const HWND slot = GetDlgItem(workWindow, kProgressSlot)) {
            GetWindowRect(slot, &place);
            MapWindowPoints(nullptr, workWindow, reinterpret_cast<POINT*>(&place), 2);
            return place;
        }
        GetClientRect(workWindow, &place);
        place.top = place.bottom - GetSystemMetrics(SM_CYHSCROLL);
        return place;
    }

    ~Bar() override {
        if (!strip_)
            return;
        if (owner_.shown_ == strip_)
            owner_.shown_ = nullptr;
        DestroyWindow(strip_);
    }
    Bar(const Bar&) = delete;
    Bar& operator=(const Bar&) = delete;

    bool Created() const { return strip_ != nullptr; }

    void Redraw(std::optional<int> percent) override {
        if (percent)
            SendMessageW(bar_, PBM_SETPOS, WPARAM(*percent), 0);
        // The work runs on this thread: the strip is painted now, not when the queue empties.
        UpdateWindow(strip_);
    }

private:
    TProgressStrip& owner_;
    HWND strip_ = nullptr;
    HWND bar_ = nullptr;
};

std::unique_ptr<framework::IProgressBar> TProgressStrip::CreateBar(int /*captionId*/,
                                                                   const std::u16string& caption) {
    if (!workWindow_ || !IsWindow(workWindow_))
        return nullptr;
    auto bar = std::make_unique<Bar>(*this, workWindow_, caption);
    if (!bar->Created())
        return nullptr;
    return bar;
}

} // namespace ui::win32
