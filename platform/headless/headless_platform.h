#pragma once
// A deterministic platform for tests and the native command-line host.
//
// - Message boxes are recorded (text, kind, buttons) and answered from a queue; with the queue
//   empty the answer is the box's first button (OK or Yes), as a user pressing Enter would.
// - The clock only moves when told to (SetMilliseconds, AdvanceMilliseconds, or an automatic
//   step per reading, which lets progress logic see time pass).
// - Key presses wait in a queue that IsEscapeNext peeks at; live key state is set by hand.
// - Dialogs are answered by queued scripts that act on the dialog's controls like a user.
// - The per-user value lives in a small text file under the configuration folder.
// - The pointer is a queue of scripted samples; once it is empty the last sample repeats with
//   the button up. (Tests of the pointer thread use it; session scripts never read the pointer.)
// - Session scripts answer and move the clock through its scripted input (ScriptedInput).
//
// One instance per test (or per process for the CLI host); not thread-safe, except that
// SamplePointer may run on the sampler's thread while the host thread queues samples.

#include "platform/platform.h"
#include "platform/scripted_input.h"

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <set>

namespace platform {

struct RecordedMessage {
    std::u16string text;
    MessageKind kind;
    MessageButtons buttons;
    MessageAnswer answer;
};

// The controls of a dialog run headless: plain values keyed by control id.
class HeadlessDialogControls final : public IDialogControls {
public:
    void SetText(int id, const std::u16string& text) override { texts_[id] = text; }
    std::u16string GetText(int id) const override;
    void SetCheck(int id, bool checked) override { checks_[id] = checked; }
    bool GetCheck(int id) const override;
    void Enable(int id, bool enabled) override;
    bool IsEnabled(int id) const override { return !disabled_.contains(id); }
    void SetSliderRange(int id, int low, int high, int page) override;
    void SetSliderPos(int id, int pos) override;
    int GetSliderPos(int id) const override;
    void SetTextLimit(int id, int characters) override { limits_[id] = characters; }
    void SelectAllText(int id) override { selectedAll_.insert(id); }
    void SetPicture(int id, int bitmapResource) override { pictures_[id] = bitmapResource; }
    void End(int button) override { endButton_ = button; }

    // What a user does: type into an edit (the model is told), click, drag a slider.
    void Type(IDialogModel& model, int id, const std::u16string& text);
    void Click(IDialogModel& model, int id);
    void Slide(IDialogModel& model, int id, int pos);

    int Picture(int id) const;
    bool WasTextSelected(int id) const { return selectedAll_.contains(id); }
    std::optional<int> EndButton() const { return endButton_; }

private:
    struct Slider {
        int low = 0, high = 100, page = 10, pos = 0;
    };
    std::map<int, std::u16string> texts_;
    std::map<int, bool> checks_;
    std::set<int> disabled_;
    std::map<int, Slider> sliders_;
    std::map<int, int> limits_;
    std::map<int, int> pictures_;
    std::set<int> selectedAll_;
    std::optional<int> endButton_;
};

class HeadlessPlatform : public IPlatform, private IScriptedInput {
public:
    // A dialog script acts on the open dialog and returns the button that ends it (1 OK,
    // 2 Cancel); it is not called when the model ended the dialog itself on opening.
    using DialogScript = std::function<int(HeadlessDialogControls&, IDialogModel&)>;

    // configFolder stands for the user's application-data folder; empty means the usual one
    // ($XDG_CONFIG_HOME, else ~/.config).
    explicit HeadlessPlatform(std::filesystem::path configFolder = {});

    // Scripting.
    void QueueMessageAnswer(MessageAnswer answer) override { messageAnswers_.push_back(answer); }
    void QueueKey(int virtualKey) { keys_.push_back(virtualKey); }
    void SetKeyDown(int virtualKey, bool down);
    void SetKeyToggled(int virtualKey, bool toggled);
    void SetMilliseconds(uint32_t now) { now_ = now; }
    void AdvanceMilliseconds(uint32_t delta) override { now_ += delta; }
    // Every reading of the clock moves it on by this much afterwards (0: a still clock).
    void SetClockStep(uint32_t step) { clockStep_ = step; }
    void SetProcessor(ProcessorId id) { processor_ = id; }
    void SetDisplayBitsPerPixel(int bits) { displayBits_ = bits; }
    void QueueDialog(DialogScript script) { dialogs_.push_back(std::move(script)); }
    // The dialog answer of a session script: its fields typed, then OK or Cancel.
    void QueueDialogAnswer(ScriptedDialogAnswer answer) override;
    void QueueFileAnswer(std::optional<std::filesystem::path> file) override {
        fileAnswers_.push_back(std::move(file));
    }
    void SetModuleFolder(std::filesystem::path folder) { moduleFolder_ = std::move(folder); }
    // A reading for SamplePointer (screen coordinates; the headless views sit at the screen's
    // origin). Samples are taken in order.
    void QueuePointerSample(PointerSample sample);
    // How many times SamplePointer has been called.
    int PointerSamplesTaken() const { return pointerReads_.load(); }
    // How many queued samples are still waiting.
    size_t PendingPointerSamples() const;
    // When set, every message is also printed to standard error (the CLI host).
    void SetEchoMessages(bool echo) { echo_ = echo; }

    // Observation.
    const std::vector<RecordedMessage>& Messages() const { return messages_; }
    void ClearMessages() { messages_.clear(); }
    int Beeps() const { return beeps_; }
    int WaitCursorDepth() const { return waitDepth_; }
    int WaitCursorUses() const { return waitUses_; }
    int LastCursor() const { return cursor_; }
    const std::vector<std::filesystem::path>& OpenedFiles() const { return opened_; }
    const std::vector<int>& DialogsRun() const { return dialogsRun_; }
    const std::vector<FileDialog>& FileDialogs() const { return fileDialogs_; }
    bool HostWindowGuarded() const { return guarded_; }
    // The warnings the guarded window was given.
    const HostWindowWarnings& GuardedWindowWarnings() const { return hostWindowWarnings_; }
    int KeyboardRepeatSpeed() const { return repeatSpeed_; }
    void SetKeyboardRepeatSpeed(int speed) { repeatSpeed_ = speed; }

    // IPlatform
    MessageAnswer ShowMessage(const std::u16string& text, MessageKind kind,
                              MessageButtons buttons) override;
    void Beep() override { ++beeps_; }
    uint32_t Milliseconds() override;
    bool IsEscapeNext() override;
    bool IsKeyDown(int virtualKey) override { return down_.contains(virtualKey); }
    bool IsKeyToggled(int virtualKey) override { return toggled_.contains(virtualKey); }
    // A US layout unless set otherwise: the key left of 1 is VK_OEM_3.
    std::optional<uint16_t> KeyLeftOfOne() override { return keyLeftOfOne_; }
    void SetKeyLeftOfOne(std::optional<uint16_t> key) { keyLeftOfOne_ = key; }
    // A US layout unless set otherwise: Shift with the =/+ key (VK_OEM_PLUS) gives "+".
    char16_t ShiftedCharacter(uint16_t virtualKey) override {
        return virtualKey == plusKey_ ? u'+' : 0;
    }
    void SetKeyGivingPlus(uint16_t key) { plusKey_ = key; }
    uint32_t DoubleClickMilliseconds() override { return 500; }
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    // The wait cursor is shown as the system's (32514) and gives back the cursor it replaced,
    // or the one set while it was shown.
    void SetCursor(int cursorResource) override;
    ProcessorId Processor() override { return processor_; }
    int DisplayBitsPerPixel() override { return displayBits_; }
    std::optional<uint32_t> ReadUserValue(const std::u16string& name) override;
    void WriteUserValue(const std::u16string& name, uint32_t value) override;
    std::filesystem::path ApplicationDataFolder() override { return configFolder_; }
    std::filesystem::path ModuleFolder() override { return moduleFolder_; }
    bool OpenWithShell(const std::filesystem::path& file) override;
    int RunDialog(IDialogModel& model) override;
    std::optional<std::filesystem::path> AskFile(const FileDialog& request) override;
    std::string SystemErrorText(uint32_t code) override;
    void GuardHostWindow(const HostWindowWarnings& warnings) override;
    void ReleaseHostWindow() override;
    PointerSample SamplePointer() override;
    IScriptedInput* ScriptedInput() override { return this; }

private:
    std::optional<uint16_t> keyLeftOfOne_ = uint16_t(0xC0);
    uint16_t plusKey_ = 0xBB;
    std::filesystem::path UserValuesFile() const;

    std::filesystem::path configFolder_;
    std::filesystem::path moduleFolder_;
    std::deque<MessageAnswer> messageAnswers_;
    std::vector<RecordedMessage> messages_;
    std::deque<int> keys_;
    std::set<int> down_;
    std::set<int> toggled_;
    std::deque<DialogScript> dialogs_;
    std::vector<int> dialogsRun_;
    std::deque<std::optional<std::filesystem::path>> fileAnswers_;
    std::vector<FileDialog> fileDialogs_;
    std::vector<std::filesystem::path> opened_;
    uint32_t now_ = 0;
    uint32_t clockStep_ = 0;
    ProcessorId processor_{6, 15};
    int displayBits_ = 32;
    int beeps_ = 0;
    int waitDepth_ = 0;
    int waitUses_ = 0;
    int cursor_ = 0;
    int replacedCursor_ = 0;
    bool echo_ = false;
    bool guarded_ = false;
    HostWindowWarnings hostWindowWarnings_;
    int repeatSpeed_ = 31;
    int savedRepeatSpeed_ = 31;
    // The scripted pointer: a single-producer (host thread), single-consumer (sampler thread)
    // ring without locks; a full ring drops the newest sample. lastPointer_ is the sampler's.
    static constexpr size_t kPointerQueue = 4096;
    std::array<PointerSample, kPointerQueue> pointerSamples_{};
    std::atomic<size_t> pointerHead_{0}; // next to take (sampler thread)
    std::atomic<size_t> pointerTail_{0}; // next to fill (host thread)
    PointerSample lastPointer_;
    std::atomic<int> pointerReads_{0};
};

} // namespace platform
