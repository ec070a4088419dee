/*
 * Scopes environment variables around a plug-in call and, on Windows, answers the plug-in's
 * dialogs through a thread-local CBT hook. ScopedEnvironment and the native DialogAnswerer both
 * save any existing value when built and restore or unset it when destroyed. On Windows the
 * constructor looks up the actions for dialogId, publishes its Watcher through one static pointer
 * and installs the hook. The hook reads that pointer on every activation, so only one answerer may
 * live at a time, and it must be destroyed on the constructing thread.
 */
#include "host/cli/dialog_answerer.h"

#include <cstdlib>

#if defined(_WIN32)
#include "platform/dialog_script.h"

#include <windows.h>

#include <commctrl.h>

#include <set>
#include <vector>
#endif

namespace hostapp {

namespace {

void SetVariable(const std::string& name, const std::string* value) {
#if defined(_WIN32)
    // _putenv_s with an empty value removes the variable, so a null value unsets it on both
    // platforms.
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
    // The old value is copied before SetVariable runs, since the pointer getenv returns may not
    // survive a change to the environment.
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

// A hook on the host thread sees every window the plug-in activates there; the dialog the
// script is for is answered the moment it becomes active, before any user (or anything that
// stands in for one) can touch it.
struct DialogAnswerer::Watcher {
    std::vector<platform::DialogAction> actions;
    bool answerOthers = false;
    std::set<HWND> answered;
    HHOOK hook = nullptr;

    // The hook callback carries no user data, so the live Watcher is reached through this single
    // slot.
    static Watcher*& Current() {
        static Watcher* current = nullptr;
        return current;
    }

    bool IsDialogBox(HWND window) const {
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        // "#32770" is the standard dialog box class; windows already answered are skipped so a
        // re-activated dialog is not answered twice.
        return lstrcmpW(name, L"#32770") == 0 && !answered.count(window);
    }

    bool IsTheDialog(HWND window) const {
        // An End action names the closing button, not a required control. With no actions, every
        // dialog box matches and Answer just presses OK.
        for (const platform::DialogAction& action : actions)
            if (action.kind != platform::DialogAction::Kind::End && !GetDlgItem(window, action.id))
                return false;
        return true;
    }

    void Answer(HWND window) {
        answered.insert(window);
        // With no End action, the dialog is closed with OK.
        int button = IDOK;
        for (const platform::DialogAction& action : actions) {
            HWND control = GetDlgItem(window, action.id);
            if (action.kind == platform::DialogAction::Kind::End) {
                button = action.id;
                break;
            }
            if (action.kind == platform::DialogAction::Kind::Click) {
                SendMessageW(control, BM_CLICK, 0, 0);
            } else if (action.kind == platform::DialogAction::Kind::Type) {
                const std::wstring text(action.text.begin(), action.text.end());
                SetWindowTextW(control, text.c_str());
            } else {
                SendMessageW(control, TBM_SETPOS, TRUE, action.position);
                // The WM_HSCROLL tells the dialog procedure about the new position, as a user's
                // drag would.
                SendMessageW(window, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, action.position),
                             LPARAM(control));
            }
        }
        // Posted, so the press is handled from the dialog's own message loop after activation
        // completes rather than inside the hook.
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                     LPARAM(GetDlgItem(window, button)));
    }

    void PressEnter(HWND window) {
        answered.insert(window);
        for (int button : {IDOK, IDYES})
            if (HWND control = GetDlgItem(window, button)) {
                PostMessageW(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(control));
                return;
            }
        // With neither OK nor Yes, the box is closed as its close button would.
        PostMessageW(window, WM_CLOSE, 0, 0);
    }

    static LRESULT CALLBACK Hook(int code, WPARAM wparam, LPARAM lparam) {
        Watcher* self = Current();
        if (code == HCBT_ACTIVATE && self) {
            HWND window = reinterpret_cast<HWND>(wparam);
            if (self->IsDialogBox(window)) {
                if (self->IsTheDialog(window))
                    self->Answer(window);
                else if (self->answerOthers)
                    self->PressEnter(window);
            }
        }
        return CallNextHookEx(nullptr, code, wparam, lparam);
    }
};

DialogAnswerer::DialogAnswerer(int dialogId, const std::string& script, bool answerOthers) {
    const std::string text = std::to_string(dialogId) + ":" + script;
    auto actions = platform::FindDialogScript(text, dialogId);
    watcher_ = std::make_unique<Watcher>();
    watcher_->answerOthers = answerOthers;
    watcher_->actions = actions ? *actions : std::vector<platform::DialogAction>{};
    Watcher::Current() = watcher_.get();
    // Bound to this thread only, so the module handle is null.
    watcher_->hook = SetWindowsHookExW(WH_CBT, Watcher::Hook, nullptr, GetCurrentThreadId());
}

DialogAnswerer::~DialogAnswerer() {
    if (watcher_->hook)
        UnhookWindowsHookEx(watcher_->hook);
    Watcher::Current() = nullptr;
}

#else

struct DialogAnswerer::Watcher {};

DialogAnswerer::DialogAnswerer(int dialogId, const std::string& script, bool) {
    if (const char* old = std::getenv("SELVAGE_DIALOGS")) {
        previous_ = old;
        hadPrevious_ = true;
    }
    // For dialogId 7 and script "click 1943,ok" the variable holds "7:click 1943,ok"; answerOthers
    // is ignored here.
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
