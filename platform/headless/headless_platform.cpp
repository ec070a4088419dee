/*
 * Implements the headless platform. HeadlessDialogControls keeps plain per-id values and tells the
 * model about simulated user input. HeadlessPlatform records what callers ask for and answers from
 * queues filled by tests or session scripts: RunDialog drives a model through OnOpen, an optional
 * queued script and OnEnd, while ShowMessage and AskFile take their queues front first. The clock,
 * cursor and key state live in fields, and user values live in a text file. Pointer samples pass
 * through a lock-free ring between the queueing thread and SamplePointer.
 */
#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace platform {

// ---------------------------------------------------------------------------------------------
// HeadlessDialogControls

std::u16string HeadlessDialogControls::GetText(int id) const {
    const auto it = texts_.find(id);
    // An id never set reads as empty text rather than failing.
    return it == texts_.end() ? std::u16string() : it->second;
}

bool HeadlessDialogControls::GetCheck(int id) const {
    const auto it = checks_.find(id);
    return it != checks_.end() && it->second;
}

void HeadlessDialogControls::Enable(int id, bool enabled) {
    if (enabled)
        disabled_.erase(id);
    else
        disabled_.insert(id);
}

void HeadlessDialogControls::SetSliderRange(int id, int low, int high, int page) {
    // operator[] creates a slider with the defaults 0..100, page 10, when the id is new.
    Slider& slider = sliders_[id];
    slider.low = low;
    slider.high = high;
    slider.page = page;
}

void HeadlessDialogControls::SetSliderPos(int id, int pos) {
    Slider& slider = sliders_[id];
    // A slider with no range set clamps to the default 0..100, so position 150 becomes 100.
    slider.pos = std::clamp(pos, slider.low, slider.high);
}

int HeadlessDialogControls::GetSliderPos(int id) const {
    const auto it = sliders_.find(id);
    return it == sliders_.end() ? 0 : it->second.pos;
}

int HeadlessDialogControls::Picture(int id) const {
    const auto it = pictures_.find(id);
    return it == pictures_.end() ? 0 : it->second;
}

void HeadlessDialogControls::Type(IDialogModel& model, int id, const std::u16string& text) {
    if (!IsEnabled(id))
        return;
    const auto limit = limits_.find(id);
    // The limit counts UTF-16 code units: a limit of 3 turns "12345" into "123".
    texts_[id] = limit == limits_.end() ? text : text.substr(0, size_t(limit->second));
    // Typing replaces the text, so an earlier SelectAllText mark for this id no longer holds.
    selectedAll_.erase(id);
    model.OnControl(*this, id, ControlEvent::EditChanged);
}

void HeadlessDialogControls::Click(IDialogModel& model, int id) {
    // A disabled control changes nothing and the model is not told.
    if (!IsEnabled(id))
        return;
    // Only ids given a check value toggle; a plain button just reports Clicked.
    if (checks_.contains(id))
        checks_[id] = !checks_[id];
    model.OnControl(*this, id, ControlEvent::Clicked);
}

void HeadlessDialogControls::Slide(IDialogModel& model, int id, int pos) {
    // Unlike Type and Click, sliding ignores the enabled state; the model sees the clamped
    // position, first as moved, then as tracking ended.
    SetSliderPos(id, pos);
    model.OnControl(*this, id, ControlEvent::SliderMoved);
    model.OnControl(*this, id, ControlEvent::SliderEndTracking);
}

// ---------------------------------------------------------------------------------------------
// HeadlessPlatform

namespace {

std::filesystem::path DefaultConfigFolder() {
    // XDG_CONFIG_HOME comes first, then HOME/.config, then the temporary folder.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return xdg;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config";
    return std::filesystem::temp_directory_path();
}

const char* KindName(MessageKind kind) {
    switch (kind) {
    case MessageKind::Stop:
        return "stop";
    case MessageKind::Warning:
        return "warning";
    case MessageKind::Information:
        return "information";
    }
    // Reached only for a value outside the listed kinds.
    return "?";
}

MessageAnswer FirstButton(MessageButtons buttons) {
    // Ok and OkCancel answer Ok; YesNo and YesNoCancel answer Yes.
    return buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel
               ? MessageAnswer::Ok
               : MessageAnswer::Yes;
}

bool Offers(MessageButtons buttons, MessageAnswer answer) {
    switch (buttons) {
    case MessageButtons::Ok:
        return answer == MessageAnswer::Ok;
    case MessageButtons::OkCancel:
        return answer == MessageAnswer::Ok || answer == MessageAnswer::Cancel;
    case MessageButtons::YesNo:
        return answer == MessageAnswer::Yes || answer == MessageAnswer::No;
    case MessageButtons::YesNoCancel:
        return answer == MessageAnswer::Yes || answer == MessageAnswer::No ||
               answer == MessageAnswer::Cancel;
    }
    return false;
}

} // namespace

HeadlessPlatform::HeadlessPlatform(std::filesystem::path configFolder)
    : configFolder_(configFolder.empty() ? DefaultConfigFolder() : std::move(configFolder)),
      moduleFolder_(std::filesystem::current_path()) {}

void HeadlessPlatform::SetKeyDown(int virtualKey, bool down) {
    if (down)
        down_.insert(virtualKey);
    else
        down_.erase(virtualKey);
}

void HeadlessPlatform::SetKeyToggled(int virtualKey, bool toggled) {
    if (toggled)
        toggled_.insert(virtualKey);
    else
        toggled_.erase(virtualKey);
}

MessageAnswer HeadlessPlatform::ShowMessage(const std::u16string& text, MessageKind kind,
                                            MessageButtons buttons) {
    // With no queued answer the box gets its first button.
    MessageAnswer answer = FirstButton(buttons);
    if (!messageAnswers_.empty()) {
        answer = messageAnswers_.front();
        messageAnswers_.pop_front();
        // A closed box (Escape, the close button) answers Cancel where there is one, else the
        // only button; an answer the box does not offer is passed on as it is, so tests can
        // check how callers treat "any other answer".
        if (answer == MessageAnswer::None)
            answer = Offers(buttons, MessageAnswer::Cancel) ? MessageAnswer::Cancel
                                                            : FirstButton(buttons);
    }
    messages_.push_back({text, kind, buttons, answer});
    if (echo_)
        std::fprintf(stderr, "[%s] %s\n", KindName(kind), Narrow(text).c_str());
    return answer;
}

uint32_t HeadlessPlatform::Milliseconds() {
    // The reading is taken before the step, so with step 10 the readings are 0, 10, 20; the
    // unsigned counter wraps past its maximum.
    const uint32_t now = now_;
    now_ += clockStep_;
    return now;
}

bool HeadlessPlatform::IsEscapeNext() {
    // Only peeks: the key stays queued.
    return !keys_.empty() && keys_.front() == vk::Escape;
}

void HeadlessPlatform::BeginWaitCursor() {
    constexpr int kSystemWaitCursor = 32514;
    // Only the outermost call saves the cursor and shows the wait cursor; nested calls only deepen
    // the count, while WaitCursorUses counts every call.
    if (waitDepth_++ == 0)
        replacedCursor_ = std::exchange(cursor_, kSystemWaitCursor);
    ++waitUses_;
}

void HeadlessPlatform::EndWaitCursor() {
    // An End without a matching Begin is ignored at depth 0; the saved cursor comes back only when
    // the depth returns to 0.
    if (waitDepth_ > 0 && --waitDepth_ == 0)
        cursor_ = replacedCursor_;
}

void HeadlessPlatform::SetCursor(int cursorResource) {
    (waitDepth_ > 0 ? replacedCursor_ : cursor_) = cursorResource;
}

std::filesystem::path HeadlessPlatform::UserValuesFile() const {
    return configFolder_ / "Selvage" / "user-values.txt";
}

// The file holds one "name=value" line per value, value in decimal.
std::optional<uint32_t> HeadlessPlatform::ReadUserValue(const std::u16string& name) {
    std::ifstream in(UserValuesFile());
    const std::string key = Narrow(name);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        // The first '=' must sit right after the whole name: for name "ab", the line "abc=5" is
        // skipped because '=' is at 3, not 2.
        if (eq == std::string::npos || line.compare(0, eq, key) != 0 || eq != key.size())
            continue;
        char* end = nullptr;
        const unsigned long value = std::strtoul(line.c_str() + eq + 1, &end, 10);
        // A line with no digits after '=' is skipped and the search goes on; the first readable
        // line wins.
        if (end != line.c_str() + eq + 1)
            return uint32_t(value);
    }
    return std::nullopt;
}

void HeadlessPlatform::WriteUserValue(const std::u16string& name, uint32_t value) {
    const std::filesystem::path file = UserValuesFile();
    std::error_code ignored;
    // Errors from creating the folder or writing the file are not reported.
    std::filesystem::create_directories(file.parent_path(), ignored);
    const std::string key = Narrow(name);
    std::vector<std::string> lines;
    {
        std::ifstream in(file);
        std::string line;
        // Every line for this name is dropped, duplicates included; other lines keep their order.
        while (std::getline(in, line))
            if (line.compare(0, key.size() + 1, key + "=") != 0)
                lines.push_back(line);
    }
    // The new value goes last; with no file yet it is the only line.
    lines.push_back(key + "=" + std::to_string(value));
    std::ofstream out(file, std::ios::trunc);
    for (const std::string& line : lines)
        out << line << '\n';
}

bool HeadlessPlatform::OpenWithShell(const std::filesystem::path& file) {
    // The file is only recorded, never opened, and the call reports success.
    opened_.push_back(file);
    return true;
}

int HeadlessPlatform::RunDialog(IDialogModel& model) {
    // Recorded even when the model ends the dialog itself on opening.
    dialogsRun_.push_back(model.DialogId());
    HeadlessDialogControls controls;
    model.OnOpen(controls);
    int button = controls.EndButton().value_or(0);
    // When OnOpen already called End, no script is used, OnEnd is not called and that button is
    // returned.
    if (!controls.EndButton()) {
        if (dialogs_.empty()) {
            button = 1; // nobody scripted it: the user presses OK
        } else {
            DialogScript script = std::move(dialogs_.front());
            dialogs_.pop_front();
            // Scripts are taken in queue order, one per dialog run, whatever the dialog id.
            button = script(controls, model);
        }
        model.OnEnd(controls, button);
    }
    return button;
}

void HeadlessPlatform::QueueDialogAnswer(ScriptedDialogAnswer answer) {
    constexpr int kOk = 1, kCancel = 2;
    QueueDialog(
        [answer = std::move(answer)](HeadlessDialogControls& controls, IDialogModel& model) {
            // Fields go through Type in order, so disabled fields are skipped and the model hears
            // each change.
            for (const auto& [id, text] : answer.fields)
                controls.Type(model, id, text);
            return answer.ok ? kOk : kCancel;
        });
}

std::optional<std::filesystem::path> HeadlessPlatform::AskFile(const FileDialog& request) {
    fileDialogs_.push_back(request);
    // The request is recorded first; an empty queue, like a queued nullopt, answers as a cancelled
    // dialog.
    if (fileAnswers_.empty())
        return std::nullopt;
    auto answer = std::move(fileAnswers_.front());
    fileAnswers_.pop_front();
    return answer;
}

std::string HeadlessPlatform::SystemErrorText(uint32_t code) {
    switch (code) {
    case 2:
        return "The system cannot find the file specified.";
    case 6:
        return "The handle is invalid.";
    case 8:
        return "Not enough memory resources are available to process this command.";
    case 29:
        return "The system cannot write to the specified device.";
    case 30:
        return "The system cannot read from the specified device.";
    case 39:
        return "The disk is full.";
    case 87:
        return "The parameter is incorrect.";
    case 108:
        return "The disk is in use or locked by another process.";
    case 110:
        return "The system cannot open the device or file specified.";
    case 1117:
        return "The request could not be performed because of an I/O device error.";
    case 1223:
        return "The operation was canceled by the user.";
    case 6009:
        return "The specified file is read only.";
    default: {
        std::ostringstream text;
        // Any other code reads as, for example, "System error 5.".
        text << "System error " << code << ".";
        return text.str();
    }
    }
}

void HeadlessPlatform::GuardHostWindow(const HostWindowWarnings& warnings) {
    guarded_ = true;
    hostWindowWarnings_ = warnings;
    savedRepeatSpeed_ = repeatSpeed_;
    // The current speed is saved and 16 is used while the window is guarded; ReleaseHostWindow
    // puts the saved speed back.
    repeatSpeed_ = 16;
}

void HeadlessPlatform::ReleaseHostWindow() {
    repeatSpeed_ = savedRepeatSpeed_;
    guarded_ = false;
}

void HeadlessPlatform::QueuePointerSample(PointerSample sample) {
    const size_t tail = pointerTail_.load(std::memory_order_relaxed);
    // The indices grow without wrapping at the ring size, so a difference of 4096 means full and
    // the new sample is dropped; the acquire pairs with the sampler's release, so the slot is free
    // before it is rewritten.
    if (tail - pointerHead_.load(std::memory_order_acquire) == kPointerQueue)
        return;
    pointerSamples_[tail % kPointerQueue] = sample;
    // The release store publishes the sample before the sampler can see the new tail.
    pointerTail_.store(tail + 1, std::memory_order_release);
}

size_t HeadlessPlatform::PendingPointerSamples() const {
    // With both threads active the count can be stale by the time it is used.
    return pointerTail_.load(std::memory_order_acquire) -
           pointerHead_.load(std::memory_order_acquire);
}

PointerSample HeadlessPlatform::SamplePointer() {
    const size_t head = pointerHead_.load(std::memory_order_relaxed);
    if (head == pointerTail_.load(std::memory_order_acquire)) {
        // An empty queue repeats the last sample with the button released.
        lastPointer_.primaryDown = false;
    } else {
        lastPointer_ = pointerSamples_[head % kPointerQueue];
        // This release store hands the slot back to the producer.
        pointerHead_.store(head + 1, std::memory_order_release);
    }
    // Every call counts, including those that found the queue empty.
    pointerReads_.fetch_add(1, std::memory_order_release);
    return lastPointer_;
}

} // namespace platform
