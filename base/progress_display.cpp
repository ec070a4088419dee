/*
 * Keeps the installed progress UI in one unowned pointer and implements the recording backend,
 * whose bars append their redraws and removal to the owning UI's event list.
 */
#include "base/progress_display.h"

#include <utility>

namespace framework {

namespace {
IProgressUi* installedUi = nullptr;
} // namespace

IProgressUi* SetProgressUi(IProgressUi* ui) {
    return std::exchange(installedUi, ui);
}
IProgressUi* ProgressUi() {
    return installedUi;
}

class TRecordingProgressUi::Bar final : public IProgressBar {
public:
    Bar(TRecordingProgressUi& ui, int captionId) : ui_(ui), captionId_(captionId) {}
    // Each bar holds a reference to its UI, so the UI must outlive every bar it created.
    ~Bar() override { ui_.events_.push_back({Event::Removed, captionId_, std::nullopt}); }
    void Redraw(std::optional<int> percent) override {
        ui_.events_.push_back({Event::Redrawn, captionId_, percent});
    }

private:
    TRecordingProgressUi& ui_;
    int captionId_;
};

// Shown is recorded before the bar exists, and only the newest caption is kept.
std::unique_ptr<IProgressBar> TRecordingProgressUi::CreateBar(int captionId,
                                                              const std::u16string& caption) {
    events_.push_back({Event::Shown, captionId, std::nullopt});
    lastCaption_ = caption;
    return std::make_unique<Bar>(*this, captionId);
}

} // namespace framework
