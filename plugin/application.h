#pragma once
// FApplication: the application object's part that every session shares.
//
// It is the message loop's client: each input event (ui/session_event.h) is dispatched by its
// type: a key press that is an accelerator runs its command, other key presses and releases go
// to KeyDown and KeyUp, the wheel to MouseWheel in notches, commands to RunCommand, the views'
// events (size, mouse, scroll bars, activation, pen packets) to their handlers below, and a
// script's own events (answers, pointer samples, waits, snapshots, areas) to the session's
// script replay (plugin/script_replay.h) while one is attached. When no event waits, the idle
// step runs the framework's idle work and then IdleHook. An exception from handling an event is
// reported and the session goes on (a cancel silently). The virtual operations below are what
// derived applications refine; the defaults do nothing and return false.
//
// The backend is the process's session backend (plugin/session_backend.h), fetched when the
// session needs it. Host thread only.

#include "ui/ui_backend.h"

#include <cstdint>

class TScriptReplay;

// What UpdateCommand reports about one command.
struct TCommandState {
    bool enabled = true;
    bool checked = false;
    int textId = 0; // a string to show instead of the menu's own text, or 0
};

class FApplication : public ui::ILoopClient {
public:
    FApplication() = default;
    FApplication(const FApplication&) = delete;
    FApplication& operator=(const FApplication&) = delete;

    // Ends the message loop; `exitCode` becomes RunSession's result.
    virtual void Quit(int exitCode);
    // Runs the message loop and returns its exit code.
    virtual int RunSession();
    // `flags` is the modifier word; `repeat` marks an auto-repeated key down.
    virtual bool KeyDown(int /*key*/, uint32_t /*flags*/, bool /*repeat*/) { return false; }
    virtual bool KeyUp(int /*key*/, uint32_t /*flags*/) { return false; }
    // Idle work of the application; true when it wants to be called again.
    virtual bool IdleHook() { return false; }
    // `notches` is the wheel delta over 120.
    virtual bool MouseWheel(double /*notches*/, uint32_t /*flags*/) { return false; }
    virtual bool UpdateCommand(int /*command*/, TCommandState& /*state*/) { return false; }
    virtual bool DoCommand(int /*command*/) { return false; }
    // A command chosen by the user (menu, accelerator, script): carried out when UpdateCommand
    // does not report it disabled; a disabled command only beeps.
    void RunCommand(int command);
    // The command of an accelerator for a key press (`flags`: the modifier word), or 0.
    virtual int AcceleratorCommand(int /*key*/, uint32_t /*flags*/) const { return 0; }
    // The views' events; the defaults drop them.
    virtual void ViewSized(const ui::ViewSizeEvent& /*size*/) {}
    virtual void RouteMouse(const ui::MouseEvent& /*mouse*/) {}
    virtual void ScrollBarRequest(const ui::ScrollEvent& /*scroll*/) {}
    virtual void ViewActivation(const ui::ActivationEvent& /*activation*/) {}
    virtual void PenPacket(const ui::TabletPacket& /*packet*/) {}

    // The replay that takes the script-only events (null: none, and they are dropped). The
    // replay attaches itself for its lifetime.
    void AttachScriptReplay(TScriptReplay* replay) { replay_ = replay; }

    // ui::ILoopClient
    void OnEvent(const ui::SessionEvent& event) override;
    // The idle step: never throws; an exception from IdleHook is reported and ends idle work.
    bool OnIdle(int idleCount) override;
    // UpdateCommand's answer for a menu item.
    std::optional<ui::CommandStatus> StatusOf(int command) override;

protected:
    // The message loop itself: delivers events and idle calls to this object until Quit.
    virtual int RunMessageLoop() = 0;
    // The framework's own idle work (none today); true when it wants more.
    virtual bool FrameworkIdle(int /*idleCount*/) { return false; }
    // The framework's own pre-translation; true when it consumed the event (nothing else is
    // done with it then).
    virtual bool FrameworkPreTranslate(const ui::SessionEvent& /*event*/) { return false; }

private:
    void Dispatch(const ui::SessionEvent& event);
    void Key(const ui::KeyEvent& key);

    TScriptReplay* replay_ = nullptr;
};
