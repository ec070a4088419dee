#pragma once
// IScriptedInput: what a session script may do to the system beneath the session. A script
// answers the message boxes, dialogs and file dialogs that will open, in the order they open,
// and moves the clock; it never reaches the system any other way.
//
// Offered by the headless platform (IPlatform::ScriptedInput), where nothing else answers and the
// clock moves only when told. Where a real system answers, there is no scripted input and a
// script's answers and waits are left to it.
//
// Host thread only.

#include "platform/platform.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// The answer to the next dialog: each field (control id, text) typed in order, then OK or Cancel.
struct ScriptedDialogAnswer {
    bool ok = true;
    std::vector<std::pair<int, std::u16string>> fields;
};

class IScriptedInput {
public:
    // The button the next message box gets.
    virtual void QueueMessageAnswer(MessageAnswer answer) = 0;
    virtual void QueueDialogAnswer(ScriptedDialogAnswer answer) = 0;
    // The file the next file dialog chooses; nullopt cancels it.
    virtual void QueueFileAnswer(std::optional<std::filesystem::path> file) = 0;
    // Time passes: the clock moves on by `milliseconds`.
    virtual void AdvanceMilliseconds(uint32_t milliseconds) = 0;

protected:
    ~IScriptedInput() = default;
};

} // namespace platform
