// libFuzzer target: arbitrary text as a session script.
//
// The reader either gives the events or one SessionScriptError naming the line; nothing else
// may leave it (no crash, hang, other exception or unbounded allocation). A script it reads is
// read again identically: reading has no state.

#include "ui/session_script.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const std::vector<ui::ScriptEvent> events = ui::ParseSessionScript(text);
        if (ui::ParseSessionScript(text).size() != events.size())
            std::abort();
    } catch (const ui::SessionScriptError&) {
    }
    return 0;
}
