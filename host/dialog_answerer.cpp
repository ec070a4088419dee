/*
 * Answers the plug-in's dialogs from a script while a DialogAnswerer lives, and ScopedEnvironment
 * sets a variable that it restores or removes when destroyed. On Windows a background thread polls
 * this process's top-level windows every 50 ms and drives each matching dialog through the
 * script's actions. Elsewhere the script is published as SELVAGE_DIALOGS in the form "id:script",
 * and the earlier value comes back afterwards.
 */
#include "host/dialog_answerer.h"

#include <cstdlib>

#if defined(_WIN32)
#include "platform/headless/dialog_script.h"

#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <set>
#include <vector>
#endif

namespace hostapp {

namespace {

void SetVariable(const std::string& name, const std::string* value) {
#if defined(_WIN32)
    // An empty value makes _putenv_s remove the variable, which is how a null value unsets it
    // here.
    _putenv_s(name.c_str(), value ? value->c_str() : "");
#else
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
#endif
}

} // namespace

ScopedEnvironment::ScopedEnvironment(const std::string& name, const std::string& value)
    : name_(name) {
    // The old value is copied before setting, since the pointer from getenv may not survive the
    // change.
    if (const char* old = std::getenv(name.c_str())) {
        previous_ = old;
        hadPrevious_ = true;
    }
    SetVariable(name, &value);
}

ScopedEnvironment::~ScopedEnvironment() {
    SetVariable(name_, hadPrevious_ ? &previous_ : nullptr);
}

#if defined(_WIN32)

struct DialogAnswerer::Watcher {
    std::vector<platform::DialogAction> actions;
    std::atomic<bool> stop{false};
    std::set<HWND> answered;
    HANDLE thread = nullptr;

    static BOOL CALLBACK Visit(HWND window, LPARAM param) {
        auto& self = *reinterpret_cast<Watcher*>(param);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        // Only visible, not yet answered standard dialog windows of this process qualify; the
        // answered set keeps the next poll from replaying the script on the same dialog.
        if (process != GetCurrentProcessId() || lstrcmpW(name, L"#32770") != 0 ||
            !IsWindowVisible(window) || self.answered.count(window))
            return TRUE;
        // Every non-End action's control must exist in the window; with no actions, any such
        // dialog qualifies and gets IDOK.
        for (const platform::DialogAction& action : self.actions)
            if (action.kind != platform::DialogAction::Kind::End && !GetDlgItem(window, action.id))
                return TRUE; // not the dialog the script is for
        self.answered.insert(window);
        int button = IDOK;
        for (const platform::DialogAction& action : self.actions) {
            HWND control = GetDlgItem(window, action.id);
            switch (action.kind) {
            case platform::DialogAction::Kind::Click:
                SendMessageW(control, BM_CLICK, 0, 0);
                break;
            case platform::DialogAction::Kind::Type: {
                std::wstring text(action.text.begin(), action.text.end());
                SetWindowTextW(control, text.c_str());
                break;
            }
            // Moving the trackbar alone does not notify the dialog, so a WM_HSCROLL with the thumb
            // position follows to let it react.
            case platform::DialogAction::Kind::Slide:
                SendMessageW(control, TBM_SETPOS, TRUE, action.position);
                SendMessageW(window, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, action.position),
                             LPARAM(control));
                break;
            // End names the button to press and stops the actions; without it the dialog is closed
            // with IDOK.
            case platform::DialogAction::Kind::End:
                button = action.id;
                break;
            }
            if (action.kind == platform::DialogAction::Kind::End)
                break;
        }
        // Posted rather than sent, so the watcher thread does not wait for the dialog's handler.
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                     LPARAM(GetDlgItem(window, button)));
        return TRUE;
    }

    static DWORD WINAPI Run(LPVOID param) {
        auto& self = *static_cast<Watcher*>(param);
        while (!self.stop) {
            EnumWindows(Visit, LPARAM(&self));
            Sleep(50);
        }
        return 0;
    }
};

DialogAnswerer::DialogAnswerer(int dialogId, const std::string& script) {
    const std::string text = std::to_string(dialogId) + ":" + script;
    // The dialog id is prefixed so FindDialogScript picks out this dialog's actions; none found
    // leaves an empty list.
    auto actions = platform::FindDialogScript(text, dialogId);
    watcher_ = std::make_unique<Watcher>();
    watcher_->actions = actions ? *actions : std::vector<platform::DialogAction>{};
    watcher_->thread = CreateThread(nullptr, 0, Watcher::Run, watcher_.get(), 0, nullptr);
}

DialogAnswerer::~DialogAnswerer() {
    // The thread checks stop before each poll, so the wait lasts about one poll at most.
    watcher_->stop = true;
    if (watcher_->thread) {
        WaitForSingleObject(watcher_->thread, INFINITE);
        CloseHandle(watcher_->thread);
    }
}

#else

struct DialogAnswerer::Watcher {};

DialogAnswerer::DialogAnswerer(int dialogId, const std::string& script) {
    if (const char* old = std::getenv("SELVAGE_DIALOGS")) {
        previous_ = old;
        hadPrevious_ = true;
    }
    const std::string text = std::to_string(dialogId) + ":" + script;
    setenv("SELVAGE_DIALOGS", text.c_str(), 1);
}

DialogAnswerer::~DialogAnswerer() {
    if (hadPrevious_)
        setenv("SELVAGE_DIALOGS", previous_.c_str(), 1);
    else
        unsetenv("SELVAGE_DIALOGS");
}

#endif

} // namespace hostapp
