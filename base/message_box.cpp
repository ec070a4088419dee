#include "base/message_box.h"

#include "base/memory_reserve.h"
#include "base/string_table.h"

#include <cstring>
#include <new>

namespace {

constexpr int kOutOfMemoryMessage = 15003;
constexpr int kDialogFailedMessage = 15004;

// Loaded once and kept: when memory has run out there may be none left to load it with.
const std::u16string& KeptOutOfMemoryText() {
    static const std::u16string text = strings::LoadWide(kOutOfMemoryMessage);
    return text;
}

bool IsOutOfMemory(const std::exception& error) {
    return dynamic_cast<const std::bad_alloc*>(&error) ||
           std::strcmp(error.what(), std::bad_alloc().what()) == 0;
}

void BeepSevenTimes() noexcept {
    for (int i = 0; i < 7; ++i)
        platform::Platform().Beep();
}

// Shows the box with the reserve given back. Never throws: a box that cannot be shown (also
// for want of memory) is replaced by seven beeps.
platform::MessageAnswer Show(const std::u16string& text, platform::MessageKind kind,
                             platform::MessageButtons buttons) noexcept {
    const TReserveReleased released;
    platform::MessageAnswer answer = platform::MessageAnswer::None;
    try {
        answer = platform::Platform().ShowMessage(text, kind, buttons);
    } catch (...) {
        answer = platform::MessageAnswer::None;
    }
    if (answer == platform::MessageAnswer::None)
        BeepSevenTimes();
    return answer;
}

// The out-of-memory message; seven beeps if it was never kept and cannot be loaded now.
platform::MessageAnswer ShowOutOfMemory(platform::MessageKind kind,
                                        platform::MessageButtons buttons) noexcept {
    try {
        return Show(KeptOutOfMemoryText(), kind, buttons);
    } catch (...) {
        BeepSevenTimes();
        return platform::MessageAnswer::None;
    }
}

// Shows the text `make` builds, or the out-of-memory text when building it fails.
template <class Make>
platform::MessageAnswer ShowMade(Make make, platform::MessageKind kind,
                                 platform::MessageButtons buttons) noexcept {
    const TReserveReleased released; // memory to build the text in
    std::u16string text;
    try {
        text = make();
    } catch (...) {
        return ShowOutOfMemory(kind, buttons);
    }
    return Show(text, kind, buttons);
}

} // namespace

void KeepOutOfMemoryText() {
    KeptOutOfMemoryText();
}

void ShowMessageBox(const std::string& text, platform::MessageKind kind) noexcept {
    ShowMade([&] { return platform::Widen(text); }, kind, platform::MessageButtons::Ok);
}

void ShowStringMessage(int id, platform::MessageKind kind) noexcept {
    ShowMade([&] { return strings::LoadWide(id); }, kind, platform::MessageButtons::Ok);
}

platform::MessageAnswer AskStringMessage(int id, platform::MessageKind kind,
                                         platform::MessageButtons buttons) noexcept {
    return ShowMade([&] { return strings::LoadWide(id); }, kind, buttons);
}

std::string ExceptionText(const std::exception& error) {
    // The out-of-memory text is the standard allocation failure's own; any exception carrying
    // that text is reported as running out of memory.
    if (IsOutOfMemory(error))
        return strings::Load(kOutOfMemoryMessage);
    if (dynamic_cast<const platform::XDialogFailed*>(&error))
        return strings::Load(kDialogFailedMessage) + " " + error.what();
    return error.what();
}

void ReportException(const std::exception& error, platform::MessageKind kind) noexcept {
    if (IsOutOfMemory(error)) {
        ShowOutOfMemory(kind, platform::MessageButtons::Ok);
        return;
    }
    ShowMade([&] { return platform::Widen(ExceptionText(error)); }, kind,
             platform::MessageButtons::Ok);
}
