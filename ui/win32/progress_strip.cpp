#include "ui/win32/progress_strip.h"

#include "ui/win32/window_dpi.h"

#include <commctrl.h>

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
        RECT client{};
        GetClientRect(workWindow, &client);
        const int dpi = int(WindowDpi(workWindow));
        const int height = Height(dpi);
        const int margin = MulDiv(kMargin, dpi, 96);
        strip_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_CLIPSIBLINGS, 0,
                                 client.bottom - height, client.right, height, workWindow, nullptr,
                                 nullptr, nullptr);
        if (!strip_)
            return;
        const int captionWidth = MulDiv(kCaptionWidth, dpi, 96);
        const HWND text =
            CreateWindowExW(0, L"STATIC", reinterpret_cast<const wchar_t*>(caption.c_str()),
                            WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE | SS_ENDELLIPSIS,
                            margin, 0, captionWidth, height, strip_, nullptr, nullptr, nullptr);
        SendMessageW(text, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        bar_ =
            CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, margin + captionWidth,
                            margin, client.right - captionWidth - 3 * margin, height - 2 * margin,
                            strip_, nullptr, nullptr, nullptr);
        SendMessageW(bar_, PBM_SETRANGE32, 0, 100);
        SetWindowPos(strip_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        owner_.shown_ = strip_;
        UpdateWindow(strip_);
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
