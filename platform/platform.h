#pragma once
// What the plug-in takes from the operating system, behind one small interface.
//
// The plug-in never includes a system header: it asks Platform() for message boxes, the clock,
// key state, folders, the one per-user setting and the like. Two implementations exist:
//  - platform/win32: the real thing inside a host on Windows;
//  - platform/headless: deterministic and scriptable, for tests and for the native command-line
//    host. Answers to message boxes and dialogs are queued by the caller, the clock is set by
//    hand, key presses come from a queue, and every message shown is recorded.
//
// Platform() is process-wide, like the operating system it stands for. Everything here is
// called on the thread that called the plug-in's entry point, except where a method says
// otherwise.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

class IScriptedInput;

// Icon of a message box; the numbers are the kinds the error reporting uses.
enum class MessageKind : int { Stop = 0, Warning = 1, Information = 2 };

enum class MessageButtons : int { Ok, OkCancel, YesNo, YesNoCancel };

// The button that closed a message box (the values are the system's dialog command ids).
enum class MessageAnswer : int { Ok = 1, Cancel = 2, Yes = 6, No = 7, None = 0 };

// Virtual-key codes the plug-in tests for.
namespace vk {
constexpr int Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11, Menu = 0x12,
              Capital = 0x14, Escape = 0x1B, Space = 0x20, LButton = 0x01, RButton = 0x02;
}

// Identification of the processor (family and model as the identification instruction
// reports them, with the extended fields folded in).
struct ProcessorId {
    int family = 0;
    int model = 0;
};

// The controls of a modal dialog, as a dialog model sees them. Ids are the dialog's control
// ids; the Win32 backend maps them onto real controls, the headless one keeps values.
class IDialogControls {
public:
    virtual ~IDialogControls() = default;
    virtual void SetText(int id, const std::u16string& text) = 0;
    virtual std::u16string GetText(int id) const = 0;
    virtual void SetCheck(int id, bool checked) = 0;
    virtual bool GetCheck(int id) const = 0;
    virtual void Enable(int id, bool enabled) = 0;
    virtual bool IsEnabled(int id) const = 0;
    virtual void SetSliderRange(int id, int low, int high, int page) = 0;
    virtual void SetSliderPos(int id, int pos) = 0;
    virtual int GetSliderPos(int id) const = 0;
    virtual void SetTextLimit(int id, int characters) = 0;
    virtual void SelectAllText(int id) = 0;
    virtual void SetPicture(int id, int bitmapResource) = 0;
    // Ends the dialog with a button id (1 OK, 2 Cancel).
    virtual void End(int button) = 0;
};

// Notifications a dialog model receives from its controls.
enum class ControlEvent : int { Clicked, EditChanged, SliderMoved, SliderEndTracking };

// The portable behaviour of a modal dialog. The platform runs it; the model owns the rules.
class IDialogModel {
public:
    virtual ~IDialogModel() = default;
    virtual int DialogId() const = 0;
    // Called once the controls exist. The model may end the dialog from here.
    virtual void OnOpen(IDialogControls& controls) = 0;
    virtual void OnControl(IDialogControls& controls, int id, ControlEvent event) = 0;
    // Called with the button that ends the dialog, before it closes; controls are still live.
    virtual void OnEnd(IDialogControls& controls, int button) = 0;
};

// A file dialog request.
struct FileDialog {
    bool save = false;
    std::u16string title;
    std::u16string filter; // description and pattern pairs separated by '|'
    std::u16string defaultExtension;
    std::filesystem::path initialFolder;
    std::filesystem::path initialName;
};

// What the guarded host window says when it refuses shutdown and when the host asks it to open
// a document during a session (texts of the plug-in's string table).
// A modal dialog could not be created (a missing resource, no memory for its window...).
// what() is the system's reason; the caller reports it to the user: a dialog that never opened
// must not pass for one the user cancelled.
class XDialogFailed : public std::runtime_error {
public:
    XDialogFailed(uint32_t code, const std::string& reason)
        : std::runtime_error(reason), code_(code) {}
    uint32_t Code() const noexcept { return code_; }

private:
    uint32_t code_;
};

struct HostWindowWarnings {
    std::u16string refuseShutdown;
    std::u16string refuseOpenDocument;
};

// One reading of the pointer for the brush tools' sampler: the position in screen
// coordinates, the primary button (the right one when the system swaps the buttons) and Shift.
struct PointerSample {
    int32_t v = 0;
    int32_t h = 0;
    bool primaryDown = false;
    bool shift = false;

    friend constexpr bool operator==(const PointerSample&, const PointerSample&) = default;
};

class IPlatform {
public:
    virtual ~IPlatform() = default;

    // Messages and sounds.
    virtual MessageAnswer ShowMessage(const std::u16string& text, MessageKind kind,
                                      MessageButtons buttons) = 0;
    virtual void Beep() = 0;

    // Time and keys.
    virtual uint32_t Milliseconds() = 0;
    // True when the next waiting key press is Escape; the key stays waiting.
    virtual bool IsEscapeNext() = 0;
    // Live state of a key or mouse button (virtual-key code).
    virtual bool IsKeyDown(int virtualKey) = 0;
    virtual bool IsKeyToggled(int virtualKey) = 0;
    virtual uint32_t DoubleClickMilliseconds() = 0;
    // The virtual key of the key left of 1 (scan code 0x29) on the current keyboard layout, or
    // nullopt when the layout has none.
    virtual std::optional<uint16_t> KeyLeftOfOne() = 0;
    // The character a key gives with Shift alone on the current keyboard layout, or 0 when it
    // gives none (or a dead key).
    virtual char16_t ShiftedCharacter(uint16_t virtualKey) = 0;

    // Cursors: the wait cursor is counted (each Begin is matched by one End).
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    virtual void SetCursor(int cursorResource) = 0;

    // Machine and user facts.
    virtual ProcessorId Processor() = 0;
    virtual int DisplayBitsPerPixel() = 0;
    // The one per-user value the plug-in keeps outside its preferences file.
    virtual std::optional<uint32_t> ReadUserValue(const std::u16string& name) = 0;
    virtual void WriteUserValue(const std::u16string& name, uint32_t value) = 0;
    virtual std::filesystem::path ApplicationDataFolder() = 0;
    virtual std::filesystem::path ModuleFolder() = 0;
    // Opens a document with the shell; false when that failed.
    virtual bool OpenWithShell(const std::filesystem::path& file) = 0;

    // Dialogs. RunDialog returns the button that ended it; it throws XDialogFailed when the
    // dialog cannot be created.
    virtual int RunDialog(IDialogModel& model) = 0;
    // The language of the user's interface as a tag such as "zh-CN" or "en-US"; empty when
    // the system does not say.
    virtual std::string InterfaceLanguage() { return {}; }
    // Makes the common controls (sliders, progress bars, tool tips) ready for the dialogs and
    // palettes of this call. Nothing to do where there are no windows.
    virtual void PrepareControls() {}
    virtual std::optional<std::filesystem::path> AskFile(const FileDialog& request) = 0;

    // Text of a system error code in the default language.
    virtual std::string SystemErrorText(uint32_t code) = 0;

    // The host window guard of a session: hide and disable the host's main window, set the
    // keyboard repeat speed to 16 and route the window's messages through the plug-in's window
    // procedure, which answers shutdown and the host's open-document request with the given
    // warnings; Release undoes all of it. Neither ever fails the call.
    virtual void GuardHostWindow(const HostWindowWarnings& warnings) = 0;
    virtual void ReleaseHostWindow() = 0;

    // The pointer now. Unlike the rest of this interface it is called from the pointer
    // sampler's thread (one at a time) while the host thread goes on.
    virtual PointerSample SamplePointer() = 0;

    // Where session scripts answer for the user (platform/scripted_input.h): the headless
    // platform; null where a real system answers.
    virtual IScriptedInput* ScriptedInput() { return nullptr; }
};

// The process-wide platform. Until one is installed, the build's default is used (the Win32
// platform in the DLLs, a headless one natively).
IPlatform& Platform();

// Installs a platform (or the default again with null) and returns the previous one. Tests use
// it through ScopedPlatform.
IPlatform* SetPlatform(IPlatform* platform);

class ScopedPlatform {
public:
    explicit ScopedPlatform(IPlatform& platform) : previous_(SetPlatform(&platform)) {}
    ~ScopedPlatform() { SetPlatform(previous_); }
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;

private:
    IPlatform* previous_;
};

// Holds the wait cursor for a scope.
class WaitCursor {
public:
    WaitCursor() { Platform().BeginWaitCursor(); }
    ~WaitCursor() { Platform().EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// How a worker thread is scheduled against the host's own thread.
enum class ThreadPriority : int {
    Normal,     // compute that shares the processors with the host thread
    AboveNormal // the pointer sampler, which must not miss the pointer's moves
};

// A thread of its own that runs `body` once. The destructor waits until the body has returned,
// so whatever the body uses must outlive the object. The body must not throw. The pointer
// sampler runs one above normal priority; the piece passes (base/piece_pass.h) run their
// workers at normal priority. Throws std::runtime_error (std::system_error natively) when the
// system cannot start the thread.
class WorkerThread {
public:
    explicit WorkerThread(std::function<void()> body,
                          ThreadPriority priority = ThreadPriority::AboveNormal);
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// The number of processors the system runs threads on (at least 1). Any thread.
uint32_t ProcessorCount();

// Suspends the calling thread (any thread).
void SleepMilliseconds(uint32_t milliseconds);

// UTF-8 <-> UTF-16 for messages and file names.
std::u16string Widen(std::string_view utf8);
std::string Narrow(std::u16string_view utf16);

} // namespace platform
