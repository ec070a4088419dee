#pragma once
// One line of progress on standard error, redrawn in place while standard error is a terminal,
// and nothing otherwise (Active() tells which). Finish() ends the line so that what follows
// starts on a line of its own; the destructor does too.
//
// Host thread only.

#include <string>

namespace hostapp {

class ProgressLine {
public:
    ProgressLine();
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    bool Active() const { return active_; }
    // Draws the text over the line, cut to the terminal's width.
    void Show(const std::string& text);
    void Finish();

    // "[#####     ] 42%" in `width` characters of bar.
    static std::string Bar(double fraction, int width);

private:
    bool active_ = false;
    bool shown_ = false;
    std::string last_;
};

} // namespace hostapp
