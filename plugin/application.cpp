#include "plugin/application.h"

#include "base/memory_reserve.h"
#include "base/message_box.h"
#include "base/os_error.h"
#include "plugin/script_replay.h"
#include "plugin/session_backend.h"

#include <exception>

namespace {
constexpr double kWheelDeltaPerNotch = 120.0;
}

void FApplication::Quit(int exitCode) {
    SessionBackend().QuitLoop(exitCode);
}

int FApplication::RunSession() {
    // Long work shows its progress in this session's windows.
    const framework::ScopedProgressUi progress(SessionBackend().Progress());
    return RunMessageLoop();
}

std::optional<ui::CommandStatus> FApplication::StatusOf(int command) {
    TCommandState state;
    if (!UpdateCommand(command, state))
        return std::nullopt;
    return ui::CommandStatus{state.enabled, state.checked, state.textId};
}

void FApplication::RunCommand(int command) {
    TCommandState state;
    if (UpdateCommand(command, state) && !state.enabled) {
        platform::Platform().Beep();
        return;
    }
    DoCommand(command);
}

void FApplication::OnEvent(const ui::SessionEvent& event) {
    // A command or a stroke that fails is reported and the session goes on, so the user keeps
    // the work done so far; a cancel was the user's own wish and is not reported.
    try {
        if (!FrameworkPreTranslate(event)) {
            PreTranslate(event);
            Dispatch(event);
        }
    } catch (const XCancel&) {
    } catch (const std::exception& error) {
        ReportException(error, platform::MessageKind::Warning);
    }
    // A handler may have used the reserve up; take it again for the next message box.
    TMemoryReserve::Instance().Take();
}

void FApplication::PreTranslate(const ui::SessionEvent& event) {
    if (const auto* key = std::get_if<ui::KeyEvent>(&event)) {
        if (key->down) {
            if (const int command = AcceleratorCommand(key->key, key->modifiers)) {
                RunCommand(command);
                return;
            }
            KeyDown(key->key, key->modifiers, key->repeat);
        } else
            KeyUp(key->key, key->modifiers);
    } else if (const auto* wheel = std::get_if<ui::WheelEvent>(&event)) {
        MouseWheel(wheel->delta / kWheelDeltaPerNotch, wheel->modifiers);
    }
}

void FApplication::Dispatch(const ui::SessionEvent& event) {
    // Named commands are resolved to their numbers by the replay before they get here.
    if (const auto* command = std::get_if<ui::CommandEvent>(&event)) {
        if (command->number)
            RunCommand(command->number);
    } else if (std::holds_alternative<ui::ViewSizeEvent>(event) ||
               std::holds_alternative<ui::MouseEvent>(event) ||
               std::holds_alternative<ui::ScrollEvent>(event) ||
               std::holds_alternative<ui::ActivationEvent>(event) ||
               std::holds_alternative<ui::PointerSample>(event) ||
               std::holds_alternative<ui::TabletPacket>(event) ||
               std::holds_alternative<ui::SnapshotEvent>(event) ||
               std::holds_alternative<ui::AreaEvent>(event)) {
        RouteViewEvent(event);
    } else {
        ReplayPlatformEvent(event);
    }
}

bool FApplication::OnIdle(int idleCount) {
    if (FrameworkIdle(idleCount))
        return true;
    try {
        return IdleHook();
    } catch (const std::exception& error) {
        ReportException(error, platform::MessageKind::Warning);
    } catch (...) {
        ShowMessageBox("Unknown exception caught in FApplication::OnIdle()!",
                       platform::MessageKind::Warning);
    }
    return false;
}
