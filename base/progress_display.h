#pragma once
// The display of a progress report, as the user-interface backend provides it.
//
// A progress report (base/progress_report.h) asks the installed IProgressUi for a bar the
// first time it redraws, updates it at most every 200 ms and destroys it when the report ends.
// The Win32 backend shows a progress control along the bottom of the work window; with no UI
// installed (or no main window, CreateBar returning null) nothing is shown and the report still
// tests for cancel. TRecordingProgressUi is the headless backend: it records what would be
// shown.
//
// The installed UI is process-wide and not owned; host thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace framework {

class IProgressBar {
public:
    virtual ~IProgressBar() = default; // removes the display
    // Redraws; `percent` is the position when the report has a range, else nullopt (repaint).
    virtual void Redraw(std::optional<int> percent) = 0;
};

class IProgressUi {
public:
    virtual ~IProgressUi() = default;
    // A new display showing `caption`, or null when there is nowhere to show it.
    virtual std::unique_ptr<IProgressBar> CreateBar(int captionId,
                                                    const std::u16string& caption) = 0;
};

// Installs a UI (null: none) and returns the previous one.
IProgressUi* SetProgressUi(IProgressUi* ui);
IProgressUi* ProgressUi();

class ScopedProgressUi {
public:
    explicit ScopedProgressUi(IProgressUi& ui) : previous_(SetProgressUi(&ui)) {}
    ~ScopedProgressUi() { SetProgressUi(previous_); }
    ScopedProgressUi(const ScopedProgressUi&) = delete;
    ScopedProgressUi& operator=(const ScopedProgressUi&) = delete;

private:
    IProgressUi* previous_;
};

// Headless: every display shown, redrawn and removed, in order.
class TRecordingProgressUi final : public IProgressUi {
public:
    struct Event {
        enum Kind { Shown, Redrawn, Removed } kind;
        int captionId = 0;
        std::optional<int> percent; // Redrawn only
    };

    std::unique_ptr<IProgressBar> CreateBar(int captionId, const std::u16string& caption) override;

    const std::vector<Event>& Events() const { return events_; }
    const std::u16string& LastCaption() const { return lastCaption_; }
    void Clear() { events_.clear(); }

private:
    class Bar;
    std::vector<Event> events_;
    std::u16string lastCaption_;
};

} // namespace framework
