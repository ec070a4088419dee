#include "plugin/application.h"

#include "base/memory_reserve.h"
#include "base/message_box.h"
#include "base/os_error.h"
#include "framework/tool.h"
#include "plugin/script_replay.h"
#include "plugin/session_backend.h"

#include <exception>
#include <variant>

namespace {

constexpr double kWheelDeltaPerNotch = 120.0;

// One visitor from several lambdas.
template <class... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };

} // namespace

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
    // A disabled command's accelerator does nothing, as its greyed menu item would.
    TCommandState state;
    if (UpdateCommand(command, state) && !state.enabled)
        return;
    DoCommand(command);
}

void FApplication::OnEvent(const ui::SessionEvent& event) {
    // A command or a stroke that fails is reported and the session goes on, so the user keeps
    // the work done so far; a cancel was the user's own wish and is not reported.
    try {
        if (!FrameworkPreTranslate(event))
            Dispatch(event);
    } catch (const XCancel&) {
    } catch (const std::exception& error) {
        ReportException(error, platform::MessageKind::Warning);
    }
    // A handler may have used the reserve up; take it again for the next message box.
    TMemoryReserve::Instance().Take();
}

void FApplication::Dispatch(const ui::SessionEvent& event) {
    std::visit(Overloaded{
                   [this](const ui::KeyEvent& key) { Key(key); },
                   [this](const ui::WheelEvent& wheel) {
                       MouseWheel(wheel.delta / kWheelDeltaPerNotch, wheel.modifiers);
                   },
                   // Named commands are resolved to their numbers before the session starts.
                   [this](const ui::CommandEvent& command) {
                       if (command.number)
                           RunCommand(command.number);
                   },
                   [this](const ui::ViewSizeEvent& size) { ViewSized(size); },
                   [this](const ui::MouseEvent& mouse) { RouteMouse(mouse); },
                   [this](const ui::ScrollEvent& scroll) { ScrollBarRequest(scroll); },
                   [this](const ui::ActivationEvent& activation) { ViewActivation(activation); },
                   [this](const ui::TabletPacket& packet) { PenPacket(packet); },
                   [this](const auto& scriptOnly) {
                       if (replay_)
                           replay_->Replay(scriptOnly);
                   },
               },
               event);
}

void FApplication::Key(const ui::KeyEvent& key) {
    if (key.down) {
        if (const int command = AcceleratorCommand(key.key, key.modifiers)) {
            RunCommand(command);
            return;
        }
        KeyDown(key.key, key.modifiers, key.repeat);
    } else {
        KeyUp(key.key, key.modifiers);
    }
    // A tool key, Space, Alt or Caps Lock changes the cursor at once, where the pointer is.
    const FToolContext& context = ToolContext();
    ToolAdjustCursor(context.view, context.point, FModifiers(key.modifiers));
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
