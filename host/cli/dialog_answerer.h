#pragma once
// DialogAnswerer: answers the plug-in's dialogs from a dialog script (the text format of
// platform/dialog_script.h) while it lives.
//
// Natively the plug-in's batch platform reads the script from SELVAGE_DIALOGS itself, so this
// only sets that variable for its lifetime. On Windows the plug-in shows real dialogs; a window
// hook on the host thread catches each dialog box that becomes active there and has every
// control the script names, and acts on it like a user: clicks, types, moves sliders, then
// presses OK or Cancel.
//
// Construct on the thread that calls the plug-in, before the call; destroy after it returns.
// One at a time.

#include <memory>
#include <string>

namespace hostapp {

class DialogAnswerer {
public:
    // `dialogId` is the dialog the script is for; `script` its actions ("click 1943,ok").
    // With `answerOthers`, every other dialog or message box that opens meanwhile is answered
    // with its OK (or Yes) button, as a user pressing Enter would (natively the batch platform
    // already does this).
    DialogAnswerer(int dialogId, const std::string& script, bool answerOthers = false);
    ~DialogAnswerer();
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

private:
    struct Watcher;
    std::string previous_;
    bool hadPrevious_ = false;
    std::unique_ptr<Watcher> watcher_;
};

// Sets an environment variable for a scope and restores it afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(const std::string& name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::string previous_;
    bool hadPrevious_ = false;
};

} // namespace hostapp
