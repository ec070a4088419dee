#pragma once
// TProgressReport: progress and cancel for long operations.
//
// A report starts with a caption index (the caption is string 1210 + index), a start and an end
// value, and the time. Each update stores the current value; then, once more than 1000 ms have
// passed since the start, it tests for a cancel when more than 50 ms have passed since the last
// test (the user pressed Escape: the next waiting key press is Escape, left in the queue) and
// redraws the display when more than 200 ms have passed since the last redraw. Nothing is shown
// during the first second, so short operations never flash a bar. Times come from the
// platform's millisecond clock and are compared by unsigned difference, so the clock may wrap.
//
// A cancel is only reported; the caller stops, normally through UpdateOrThrow, which raises
// XCancel (code 1223). The display (base/progress_display.h) is created on the first
// redraw and removed when the report is destroyed.
//
// A report lives on the stack of the operation it measures; host thread only.

#include "base/progress_display.h"

#include <cstdint>
#include <memory>

namespace framework {

class TProgressReport {
public:
    static constexpr int kCaptionBase = 1210;
    static constexpr uint32_t kQuietMilliseconds = 1000;
    static constexpr uint32_t kCancelTestMilliseconds = 50;
    static constexpr uint32_t kRedrawMilliseconds = 200;

    enum class Result { Continue, Cancel };

    TProgressReport(int captionIndex, int64_t start, int64_t end);
    ~TProgressReport();
    TProgressReport(const TProgressReport&) = delete;
    TProgressReport& operator=(const TProgressReport&) = delete;

    // Stores the current value; Cancel when the user asked to stop.
    [[nodiscard]] Result Update(int64_t current);
    [[nodiscard]] Result Advance(int64_t delta) { return Update(current_ + delta); }
    // The same, raising XCancel on a cancel.
    void UpdateOrThrow(int64_t current);
    void AdvanceOrThrow(int64_t delta) { UpdateOrThrow(current_ + delta); }

    int64_t Current() const { return current_; }
    int CaptionId() const { return kCaptionBase + captionIndex_; }

private:
    void Redraw();

    int captionIndex_;
    int64_t start_;
    int64_t end_;
    int64_t current_;
    uint32_t startTime_;
    uint32_t lastCancelTest_;
    uint32_t lastRedraw_;
    std::unique_ptr<IProgressBar> bar_;
    bool barRequested_ = false;
};

} // namespace framework
