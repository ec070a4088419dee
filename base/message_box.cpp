#include "base/message_box.h"

#include "base/memory_reserve.h"
#include "base/string_table.h"

#include <cstring>
#include <new>

namespace {

constexpr int kOutOfMemoryMessage = 15003;
constexpr int kDialogFailedMessage = 15004;

platform::MessageAnswer Show(const std::u16string& text, platform::MessageKind kind,
                             platform::MessageButtons buttons) {
    const TReserveReleased released;
    const platform::MessageAnswer answer = platform::Platform().ShowMessage(text, kind, buttons);
    if (answer == platform::MessageAnswer::None)
        for (int i = 0; i < 7; ++i)
            platform::Platform().Beep();
    return answer;
}

} // namespace

void ShowMessageBox(const std::string& text, platform::MessageKind kind) {
    Show(platform::Widen(text), kind, platform::MessageButtons::Ok);
}

void ShowStringMessage(int id, platform::MessageKind kind) {
    Show(strings::LoadWide(id), kind, platform::MessageButtons::Ok);
}

platform::MessageAnswer AskStringMessage(int id, platform::MessageKind kind,
                                         platform::MessageButtons buttons) {
    return Show(strings::LoadWide(id), kind, buttons);
}

std::string ExceptionText(const std::exception& error) {
    // The out-of-memory text is the standard allocation failure's own; any exception carrying
    // that text is reported as running out of memory.
    static const std::string outOfMemoryText = std::bad_alloc().what();
    if (outOfMemoryText == error.what() || dynamic_cast<const std::bad_alloc*>(&error))
        return strings::Load(kOutOfMemoryMessage);
    if (dynamic_cast<const platform::XDialogFailed*>(&error))
        return strings::Load(kDialogFailedMessage) + " " + error.what();
    return error.what();
}

void ReportException(const std::exception& error, platform::MessageKind kind) {
    ShowMessageBox(ExceptionText(error), kind);
}
