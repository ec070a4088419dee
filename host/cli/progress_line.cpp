/*
 * Draws one progress line on standard error only when it is a terminal, redrawing it in place, and
 * ends it with a newline on Finish or destruction; Bar builds the text of the bar itself.
 */
#include "host/cli/progress_line.h"

#include <algorithm>
#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace hostapp {

namespace {

bool StandardErrorIsTerminal() {
#if defined(_WIN32)
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

size_t TerminalWidth() {
#if !defined(_WIN32)
    winsize size{};
    // Leaves one column spare; without a readable size, or on Windows, the width is 79.
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1)
        return size.ws_col - 1;
#endif
    return 79;
}

} // namespace

ProgressLine::ProgressLine() : active_(StandardErrorIsTerminal()) {}

ProgressLine::~ProgressLine() {
    Finish();
}

void ProgressLine::Show(const std::string& text) {
    if (!active_)
        return;
    std::string line = text.substr(0, std::min(text.size(), TerminalWidth()));
    // An unchanged line is not written again, so repeated calls with the same counts cost nothing.
    if (shown_ && line == last_)
        return;
    // Carriage return, the text, then erase what an earlier longer line left.
    std::fprintf(stderr, "\r%s\x1b[K", line.c_str());
    std::fflush(stderr);
    last_ = std::move(line);
    shown_ = true;
}

void ProgressLine::Finish() {
    if (!shown_)
        return;
    std::fputs("\n", stderr);
    std::fflush(stderr);
    shown_ = false;
    last_.clear();
}

std::string ProgressLine::Bar(double fraction, int width) {
    fraction = std::clamp(fraction, 0.0, 1.0);
    // The bar rounds to the nearest cell while the percentage truncates: 0.25 over 30 cells gives
    // 8 filled and 25%.
    const int filled = int(fraction * width + 0.5);
    return "[" + std::string(size_t(filled), '#') + std::string(size_t(width - filled), ' ') +
           "] " + std::to_string(int(fraction * 100)) + "%";
}

} // namespace hostapp
