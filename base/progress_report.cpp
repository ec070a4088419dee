/*
 * Update stores the value first, then throttles cancel tests and redraws against the platform
 * clock, and Redraw creates the display on its first call.
 */
#include "base/progress_report.h"

#include "base/os_error.h"
#include "base/string_table.h"
#include "platform/platform.h"

namespace framework {

TProgressReport::TProgressReport(int captionIndex, int64_t start, int64_t end)
    : captionIndex_(captionIndex), start_(start), end_(end), current_(start),
      startTime_(platform::Platform().Milliseconds()), lastCancelTest_(startTime_),
      lastRedraw_(startTime_) {}

TProgressReport::~TProgressReport() = default;

TProgressReport::Result TProgressReport::Update(int64_t current) {
    // Stored even during the quiet second, so Advance keeps accumulating.
    current_ = current;
    platform::IPlatform& system = platform::Platform();
    const uint32_t now = system.Milliseconds();
    // Unsigned subtraction survives a clock wrap: with startTime_ 4294967000 and now 704 the
    // difference is 1000, so the report is still quiet.
    if (now - startTime_ <= kQuietMilliseconds)
        return Result::Continue;
    if (now - lastCancelTest_ > kCancelTestMilliseconds) {
        lastCancelTest_ = now;
        // A cancel returns before the redraw; lastCancelTest_ is already moved on, so the next
        // test waits another 50 ms.
        if (system.IsEscapeNext())
            return Result::Cancel;
    }
    if (now - lastRedraw_ > kRedrawMilliseconds) {
        lastRedraw_ = now;
        Redraw();
    }
    return Result::Continue;
}

void TProgressReport::UpdateOrThrow(int64_t current) {
    if (Update(current) == Result::Cancel)
        throw XCancel();
}

void TProgressReport::Redraw() {
    if (!barRequested_) {
        // Asked once: a UI without a main window answers null and stays without a display.
        barRequested_ = true;
        if (IProgressUi* ui = ProgressUi())
            bar_ = ui->CreateBar(CaptionId(), strings::LoadWide(CaptionId()));
    }
    if (!bar_)
        return;
    // With start 0, end 400 and current 150, the bar gets 15000 / 400 = 37 percent; an empty or
    // reversed range redraws with nullopt.
    if (end_ > start_)
        bar_->Redraw(int((current_ - start_) * 100 / (end_ - start_)));
    else
        bar_->Redraw(std::nullopt);
}

} // namespace framework
