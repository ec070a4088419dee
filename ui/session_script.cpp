/*
 * Turns the text of a session script into a list of events, each tagged with its 1-based line
 * number. Each line is split into Words, and its first word picks a Parse function. That function
 * reads fixed arguments with Need, Integer and RestFrom and optional trailing words with Flags.
 * Any of them may call Fail, which throws a LineError holding only the reason. ParseSessionScript
 * catches that error and rethrows it as a SessionScriptError carrying the line number, so the
 * first bad line stops the whole parse. ReadSessionScriptFile only reads the bytes and hands them
 * to ParseSessionScript.
 */
#include "ui/session_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>

namespace ui {

// A line of 0 stands for an error about the whole script or file: then the message is the bare
// reason, with no "line N: " prefix.
SessionScriptError::SessionScriptError(int line, const std::string& reason)
    : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + reason : reason),
      line_(line), reason_(reason) {}

namespace {

// A reason for the current line; ParseSessionScript adds the line number.
struct LineError {
    // The reason alone, without the line number, which only ParseSessionScript knows.
    std::string reason;
};

// The LineError is caught only in ParseSessionScript, so every parse helper can bail out from any
// depth without returning a status.
[[noreturn]] void Fail(std::string reason) {
    throw LineError{std::move(reason)};
}

// Wraps the word in double quotes without escaping anything inside it.
std::string Quoted(std::string_view word) {
    return "\"" + std::string(word) + "\"";
}

// Only space and tab separate words. A trailing CR is stripped before splitting, and every other
// control character is refused before a line gets here.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// ASCII-only lowering that does not depend on the locale; bytes outside A to Z pass through
// unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

// The words of one line, with the position of each so that an argument can also be taken as
// "the rest of the line" (paths may contain spaces).
class Words {
public:
    // Each word is a view into `line`, so the text must outlive this object. Runs of blanks
    // collapse, and no word is ever empty: "mouse  down 3 4" gives four words.
    explicit Words(std::string_view line) : line_(line) {
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && IsBlank(line[i]))
                ++i;
            const size_t start = i;
            while (i < line.size() && !IsBlank(line[i]))
                ++i;
            if (i > start)
                words_.push_back(line.substr(start, i - start));
        }
    }

    size_t size() const { return words_.size(); }
    // No bounds check. Callers test size() or call Need for the same index first, as the colour
    // answer does before reading w[2].
    std::string_view operator[](size_t i) const { return words_[i]; }

    // The word at `i`, or a "missing" error naming what was expected.
    std::string_view Need(size_t i, std::string_view what) const {
        // The message repeats every word before `i`: "key down" with no third word fails as
        // missing key name after "key down".
        if (i >= words_.size())
            Fail("missing " + std::string(what) + " after " + Quoted(Joined(0, i)));
        return words_[i];
    }

    // Everything from word `i` to the end of the line, trailing blanks removed.
    std::string_view RestFrom(size_t i, std::string_view what) const {
        const std::string_view first = Need(i, what);
        // The word is a substring of line_, so the difference of the two data pointers is its
        // offset in the line. The rest therefore keeps inner spaces, and its leading blanks were
        // already skipped.
        std::string_view rest = line_.substr(size_t(first.data() - line_.data()));
        while (!rest.empty() && IsBlank(rest.back()))
            rest.remove_suffix(1);
        return rest;
    }

    // `count` includes the verb: NoMoreAfter(3) allows exactly three words.
    void NoMoreAfter(size_t count) const {
        if (words_.size() > count)
            Fail("extra argument " + Quoted(words_[count]));
    }

private:
    // Rebuilds words from..to with single spaces, so the quoted text in a message may differ from
    // the line's own spacing.
    std::string Joined(size_t from, size_t to) const {
        std::string text;
        for (size_t i = from; i < to && i < words_.size(); ++i)
            text += (i > from ? " " : "") + std::string(words_[i]);
        return text;
    }

    std::string_view line_;
    std::vector<std::string_view> words_;
};

// A leading '+' is skipped by hand because from_chars does not accept one; a lone "+" then leaves
// an empty range and fails as not a number. A value too big even for long long is reported as out
// of range, not as malformed. For example, "+12" gives 12, "12px" fails as not a whole number, and
// a twenty-digit number fails as out of range.
int Integer(std::string_view word, std::string_view what, int low, int high) {
    long long value = 0;
    const char* begin = word.data();
    const char* end = word.data() + word.size();
    if (begin != end && *begin == '+')
        ++begin;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (begin == end || stop != end ||
        (error != std::errc() && error != std::errc::result_out_of_range))
        Fail(std::string(what) + " needs a whole number, not " + Quoted(word));
    if (error == std::errc::result_out_of_range || value < low || value > high)
        Fail(std::string(what) + " " + std::string(word) + " out of range (" + std::to_string(low) +
             " to " + std::to_string(high) + ")");
    return int(value);
}

int Coordinate(std::string_view word, std::string_view what) {
    // The range is symmetric around 0, so negative coordinates off the view's top or left are
    // accepted.
    return Integer(word, what, -kMaxScriptCoordinate, kMaxScriptCoordinate);
}

// The optional trailing words of an event: each may appear once, in any order.
class Flags {
public:
    // Holds a reference to the Words, so it must not outlive them; `from` is the index of the
    // first optional word.
    Flags(const Words& words, size_t from) : words_(words), from_(from) {}

    // Consumes the flags; `accept` returns false for a word it does not know.
    template <typename Accept> void Read(Accept accept) {
        // Only words at flag positions are recorded, because value words are skipped below.
        // "navigator 1 navigator 2" therefore fails as "navigator" given twice, while two flags
        // with the same value are fine.
        std::vector<std::string_view> seen;
        for (size_t i = from_; i < words_.size(); ++i) {
            const std::string_view word = words_[i];
            if (std::find(seen.begin(), seen.end(), word) != seen.end())
                Fail(Quoted(word) + " given twice");
            seen.push_back(word);
            // `accept` returns how many words the flag took: 1 for a plain flag, 2 for a flag and
            // its value, 0 for an unknown word.
            const size_t used = accept(word, i);
            if (used == 0)
                Fail("unknown word " + Quoted(word));
            // Together with the loop's ++i, this steps past the value words a flag consumed.
            i += used - 1;
        }
    }

private:
    const Words& words_;
    size_t from_;
};

// Returns 0 for a word that is not a modifier, so callers can test the result directly. The right
// button has no word here; only the mouse's "button right" sets it.
uint32_t ModifierBit(std::string_view word) {
    if (word == "shift")
        return kScriptShift;
    if (word == "ctrl")
        return kScriptControl;
    if (word == "alt")
        return kScriptAlt;
    if (word == "capslock")
        return kScriptCapsLock;
    return 0;
}

// One entry of the named-key table; several names may share a code, such as enter and return.
struct KeyName {
    const char* name;
    int code;
};

// Named keys besides letters, digits and F1..F24 (the system's virtual-key codes).
constexpr KeyName kKeyNames[] = {
    {"backspace", 0x08},    {"tab", 0x09},      {"enter", 0x0D},       {"return", 0x0D},
    {"shift", 0x10},        {"ctrl", 0x11},     {"alt", 0x12},         {"pause", 0x13},
    {"capslock", 0x14},     {"escape", 0x1B},   {"esc", 0x1B},         {"space", 0x20},
    {"pageup", 0x21},       {"pagedown", 0x22}, {"end", 0x23},         {"home", 0x24},
    {"left", 0x25},         {"up", 0x26},       {"right", 0x27},       {"down", 0x28},
    {"insert", 0x2D},       {"delete", 0x2E},   {"multiply", 0x6A},    {"add", 0x6B},
    {"subtract", 0x6D},     {"decimal", 0x6E},  {"divide", 0x6F},      {"semicolon", 0xBA},
    {"plus", 0xBB},         {"comma", 0xBC},    {"minus", 0xBD},       {"period", 0xBE},
    {"slash", 0xBF},        {"tilde", 0xC0},    {"bracketleft", 0xDB}, {"backslash", 0xDC},
    {"bracketright", 0xDD}, {"quote", 0xDE},
};

} // namespace

// Returns 0 for any name it cannot map, and 0 is never a valid code. A single letter gives its
// uppercase ASCII code ("a" gives 65), and a digit gives its own character.
int ScriptKeyCode(std::string_view name) {
    if (name.size() == 1) {
        const char c = Lower(name[0]);
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 'A';
        if (c >= '0' && c <= '9')
            return c;
        return 0;
    }
    // At least one hex digit must follow "0x", and the code must lie in 1..254; "0x" alone falls
    // through the later checks and yields 0.
    if (name.size() > 2 && name[0] == '0' && Lower(name[1]) == 'x') {
        int code = 0;
        const auto [end, error] =
            std::from_chars(name.data() + 2, name.data() + name.size(), code, 16);
        if (error != std::errc() || end != name.data() + name.size() || code < 1 || code > 254)
            return 0;
        return code;
    }
    // Any name of two or three characters starting with f is decided here. "f12" gives 0x70 + 11 =
    // 0x7B, while "f0", "f01", "f25" and "fx" give 0. No table name is that short and starts with
    // f.
    if (name.size() <= 3 && Lower(name[0]) == 'f') {
        int n = 0;
        const auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
        if (error == std::errc() && end == name.data() + name.size() && n >= 1 && n <= 24 &&
            name[1] != '0')
            return 0x70 + n - 1;
        return 0;
    }
    // substr is safe on names shorter than six characters. "numpad7" gives 0x67, while "numpad10"
    // fails the length test.
    if (EqualsNoCase(name.substr(0, 6), "numpad") && name.size() == 7 && name[6] >= '0' &&
        name[6] <= '9')
        return 0x60 + (name[6] - '0');
    // The table is searched in order, ignoring case, so "Escape" and "ESC" both match.
    for (const KeyName& key : kKeyNames)
        if (EqualsNoCase(name, key.name))
            return key.code;
    return 0;
}

namespace {

SessionEvent ParseView(const Words& w) {
    ViewSizeEvent view;
    // Both sizes must be at least 1, and the line must have exactly three words.
    view.width = Integer(w.Need(1, "width"), "width", 1, kMaxScriptViewSize);
    view.height = Integer(w.Need(2, "height"), "height", 1, kMaxScriptViewSize);
    w.NoMoreAfter(3);
    return view;
}

SessionEvent ParseKey(const Words& w) {
    KeyEvent key;
    const std::string_view phase = w.Need(1, "down or up");
    if (phase != "down" && phase != "up")
        Fail("key needs down or up, not " + Quoted(phase));
    // The phase word is case-sensitive, as are all verbs and flags; only key names ignore case.
    key.down = phase == "down";
    const std::string_view name = w.Need(2, "key name");
    key.key = ScriptKeyCode(name);
    if (key.key == 0)
        Fail("unknown key name " + Quoted(name));
    Flags(w, 3).Read([&](std::string_view word, size_t) -> size_t {
        if (const uint32_t bit = ModifierBit(word)) {
            key.modifiers |= bit;
            return 1;
        }
        if (word == "repeat") {
            // A repeat is refused on a key-up line, whatever the flag order, because the phase is
            // read before any flag.
            if (!key.down)
                Fail("repeat goes only with key down");
            key.repeat = true;
            return 1;
        }
        return 0;
    });
    return key;
}

int NavigatorNumber(std::string_view word) {
    constexpr int kMaxNavigators = 20;
    // Navigators are numbered 1 to 20; 0 is kept for "no navigator" in ViewTarget.
    return Integer(word, "navigator", 1, kMaxNavigators);
}

SessionEvent ParseMouse(const Words& w) {
    MouseEvent mouse;
    const std::string_view phase = w.Need(1, "down, drag or up");
    // Scripts can produce only Down, Drag and Up; Leave and CaptureLost never come from this
    // parser.
    if (phase == "down")
        mouse.phase = MousePhase::Down;
    else if (phase == "drag")
        mouse.phase = MousePhase::Drag;
    else if (phase == "up")
        mouse.phase = MousePhase::Up;
    else
        Fail("mouse needs down, drag or up, not " + Quoted(phase));
    mouse.x = Coordinate(w.Need(2, "x"), "x");
    mouse.y = Coordinate(w.Need(3, "y"), "y");
    Flags(w, 4).Read([&](std::string_view word, size_t i) -> size_t {
        if (const uint32_t bit = ModifierBit(word)) {
            mouse.modifiers |= bit;
            return 1;
        }
        if (word == "image") {
            mouse.image = true;
            return 1;
        }
        if (word == "navigator") {
            // If "navigator" is the last word, Need fails and names the missing number.
            mouse.target.navigator = NavigatorNumber(w.Need(i + 1, "navigator number"));
            return 2;
        }
        if (word == "button") {
            const std::string_view button = w.Need(i + 1, "left or right");
            // "button left" leaves the modifiers as they are, since the left button has no bit.
            if (button == "right")
                mouse.modifiers |= kScriptRightButton;
            else if (button != "left")
                Fail("button needs left or right, not " + Quoted(button));
            return 2;
        }
        return 0;
    });
    return mouse;
}

SessionEvent ParseWheel(const Words& w) {
    WheelEvent wheel;
    // The delta is limited to a signed 16-bit range, -32768 to 32767.
    wheel.delta = Integer(w.Need(1, "delta"), "delta", -32768, 32767);
    wheel.x = Coordinate(w.Need(2, "x"), "x");
    wheel.y = Coordinate(w.Need(3, "y"), "y");
    Flags(w, 4).Read([&](std::string_view word, size_t) -> size_t {
        const uint32_t bit = ModifierBit(word);
        wheel.modifiers |= bit;
        // An unknown word ORs in 0 and reports 0 words used, which makes Flags fail on it.
        return bit != 0 ? 1 : 0;
    });
    return wheel;
}

SessionEvent ParseCommand(const Words& w) {
    CommandEvent command;
    const std::string_view word = w.Need(1, "command number or name");
    // Words are never empty, so word[0] exists. A leading digit means a number in 1..65535, a
    // leading letter means a name resolved at replay, and anything else, such as "-5", is refused.
    if (word[0] >= '0' && word[0] <= '9')
        command.number = Integer(word, "command", 1, 65535);
    else if (Lower(word[0]) >= 'a' && Lower(word[0]) <= 'z')
        command.name = std::string(word);
    else
        Fail("command name " + Quoted(word) + " must start with a letter");
    w.NoMoreAfter(2);
    return command;
}

SessionEvent ParseAnswer(const Words& w) {
    const std::string_view kind = w.Need(1, "message, dialog, colour or file");
    if (kind == "message") {
        const std::string_view word = w.Need(2, "ok, yes, no or cancel");
        MessageAnswer answer;
        if (word == "ok")
            answer.button = MessageButton::Ok;
        else if (word == "yes")
            answer.button = MessageButton::Yes;
        else if (word == "no")
            answer.button = MessageButton::No;
        else if (word == "cancel")
            answer.button = MessageButton::Cancel;
        else
            Fail("message answer needs ok, yes, no or cancel, not " + Quoted(word));
        w.NoMoreAfter(3);
        return answer;
    }
    if (kind == "dialog") {
        const std::string_view word = w.Need(2, "ok or cancel");
        if (word != "ok" && word != "cancel")
            Fail("dialog answer needs ok or cancel, not " + Quoted(word));
        DialogAnswer answer;
        answer.ok = word == "ok";
        // Each further word is one field, so a value cannot contain spaces. The split is at the
        // first '=': "name=a=b" sets name to "a=b", and "name=" gives an empty value. Only a
        // missing or leading '=' is refused.
        for (size_t i = 3; i < w.size(); ++i) {
            const std::string_view field = w[i];
            const size_t equals = field.find('=');
            if (equals == std::string_view::npos || equals == 0)
                Fail("dialog field " + Quoted(field) + " needs the form FIELD=VALUE");
            const std::string name(field.substr(0, equals));
            for (const auto& [seen, value] : answer.fields)
                if (seen == name)
                    Fail("dialog field " + Quoted(name) + " given twice");
            answer.fields.emplace_back(name, std::string(field.substr(equals + 1)));
        }
        return answer;
    }
    if (kind == "colour") {
        ColourAnswer answer;
        // The third word is either "cancel" or the red value. Red is parsed from w[2] only after
        // Need has checked that it exists.
        if (w.Need(2, "red or cancel") == "cancel") {
            answer.cancelled = true;
            w.NoMoreAfter(3);
            return answer;
        }
        answer.red = uint8_t(Integer(w[2], "red", 0, 255));
        answer.green = uint8_t(Integer(w.Need(3, "green"), "green", 0, 255));
        answer.blue = uint8_t(Integer(w.Need(4, "blue"), "blue", 0, 255));
        w.NoMoreAfter(5);
        return answer;
    }
    if (kind == "file") {
        FileAnswer answer;
        // The path is the rest of the line, inner spaces included; only the exact text "cancel"
        // marks the dialog as cancelled.
        const std::string_view path = w.RestFrom(2, "path or cancel");
        if (path == "cancel")
            answer.cancelled = true;
        else
            answer.path = std::string(path);
        return answer;
    }
    // Fail never returns, so no return statement follows.
    Fail("answer needs message, dialog, colour or file, not " + Quoted(kind));
}

SessionEvent ParsePointer(const Words& w) {
    PointerSample sample;
    sample.x = Coordinate(w.Need(1, "x"), "x");
    sample.y = Coordinate(w.Need(2, "y"), "y");
    // "down" and "shift" may each appear once in any order; both default to false.
    Flags(w, 3).Read([&](std::string_view word, size_t) -> size_t {
        if (word == "down")
            sample.down = true;
        else if (word == "shift")
            sample.shift = true;
        else
            return 0;
        return 1;
    });
    return sample;
}

// The pressure, a fraction of 0 to 1, becomes the scripted pen's integer here, once; a lifted
// pen has pressure 0 and its tip up, whatever the fraction.
SessionEvent ParseTablet(const Words& w) {
    double pressure = 0;
    const std::string_view word = w.Need(1, "pressure");
    // from_chars for double also accepts "nan" and "inf". The range test below refuses them,
    // because every comparison with NaN is false.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), pressure);
    if (error != std::errc() || end != word.data() + word.size())
        Fail("pressure needs a number from 0 to 1, not " + Quoted(word));
    if (!(pressure >= 0 && pressure <= 1))
        Fail("pressure " + std::string(word) + " out of range (0 to 1)");
    bool lifted = false;
    Flags(w, 2).Read([&](std::string_view flag, size_t) -> size_t {
        if (flag != "lifted")
            return 0;
        lifted = true;
        return 1;
    });
    TabletPacket packet;
    if (!lifted) {
        packet.buttons = kScriptedPenTip;
        // Rounds half up onto the pen's 0..1023 axis: 0.5 gives floor(511.5 + 0.5) = 512, and 1
        // gives 1023. The cursor stays 0.
        packet.pressure = int32_t(std::floor(pressure * kScriptedPenPressureMax + 0.5));
    }
    return packet;
}

SessionEvent ParseScroll(const Words& w) {
    ScrollEvent scroll;
    const std::string_view axis = w.Need(1, "horizontal or vertical");
    if (axis != "horizontal" && axis != "vertical")
        Fail("scroll needs horizontal or vertical, not " + Quoted(axis));
    scroll.vertical = axis == "vertical";
    // Part names are matched exactly, with no abbreviations.
    constexpr std::pair<std::string_view, ScrollPart> kParts[] = {
        {"line-back", ScrollPart::LineBack}, {"line-forward", ScrollPart::LineForward},
        {"page-back", ScrollPart::PageBack}, {"page-forward", ScrollPart::PageForward},
        {"thumb", ScrollPart::Thumb},        {"top", ScrollPart::Top},
        {"bottom", ScrollPart::Bottom}};
    const std::string_view part = w.Need(2, "line-back, line-forward, page-back, page-forward, "
                                            "thumb, top or bottom");
    const auto found = std::find_if(std::begin(kParts), std::end(kParts),
                                    [&](const auto& entry) { return entry.first == part; });
    if (found == std::end(kParts))
        Fail("scroll needs line-back, line-forward, page-back, page-forward, thumb, top or "
             "bottom, not " +
             Quoted(part));
    scroll.part = found->second;
    if (scroll.part == ScrollPart::Thumb) {
        // Only "thumb" takes a position, 0 to 32767, so the allowed word count differs between the
        // two branches.
        scroll.position = Integer(w.Need(3, "thumb position"), "thumb position", 0, 32767);
        w.NoMoreAfter(4);
    } else {
        w.NoMoreAfter(3);
    }
    return scroll;
}

SessionEvent ParseActivation(const Words& w, bool active) {
    ActivationEvent activation;
    activation.active = active;
    const std::string_view which = w.Need(1, "work or navigator");
    if (which == "navigator") {
        // "work" leaves the target at its defaults, meaning the work view. The verb itself,
        // activate or deactivate, is named in the error message.
        activation.target.navigator = NavigatorNumber(w.Need(2, "navigator number"));
        w.NoMoreAfter(3);
    } else if (which == "work") {
        w.NoMoreAfter(2);
    } else {
        Fail(std::string(w[0]) + " needs work or navigator, not " + Quoted(which));
    }
    return activation;
}

SessionEvent ParseLine(const Words& w) {
    // The caller skips lines with no words, so w[0] always exists.
    const std::string_view verb = w[0];
    if (verb == "view")
        return ParseView(w);
    if (verb == "key")
        return ParseKey(w);
    if (verb == "mouse")
        return ParseMouse(w);
    if (verb == "wheel")
        return ParseWheel(w);
    if (verb == "scroll")
        return ParseScroll(w);
    if (verb == "activate" || verb == "deactivate")
        return ParseActivation(w, verb == "activate");
    if (verb == "command")
        return ParseCommand(w);
    if (verb == "answer")
        return ParseAnswer(w);
    if (verb == "pointer")
        return ParsePointer(w);
    if (verb == "tablet")
        return ParseTablet(w);
    if (verb == "wait") {
        // The wait is limited to 0..kMaxScriptWait milliseconds, in exactly two words.
        WaitEvent wait{Integer(w.Need(1, "milliseconds"), "milliseconds", 0, kMaxScriptWait)};
        w.NoMoreAfter(2);
        return wait;
    }
    if (verb == "snapshot")
        return SnapshotEvent{std::string(w.RestFrom(1, "file name"))};
    if (verb == "area") {
        const std::string_view kind = w.Need(1, "keep, drop or trimap");
        AreaEvent area;
        if (kind == "keep")
            area.kind = AreaKind::Keep;
        else if (kind == "drop")
            area.kind = AreaKind::Drop;
        else if (kind == "trimap")
            area.kind = AreaKind::Trimap;
        else
            Fail("area needs keep, drop or trimap, not " + Quoted(kind));
        // Only the file name is stored here; `gray` stays empty until the session loads the
        // picture.
        area.file = std::string(w.RestFrom(2, "file name"));
        return area;
    }
    Fail("unknown word " + Quoted(verb));
}

} // namespace

std::vector<ScriptEvent> ParseSessionScript(std::string_view text) {
    if (text.size() > kMaxSessionScriptBytes)
        throw SessionScriptError(0, "script longer than " + std::to_string(kMaxSessionScriptBytes) +
                                        " bytes");
    std::vector<ScriptEvent> events;
    int number = 0;
    while (!text.empty()) {
        ++number;
        // The last line need not end with '\n'. A text ending in '\n' adds no empty line, because
        // the loop stops when nothing is left.
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // A CR before the LF is dropped, so CRLF files parse like LF files.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > kMaxSessionScriptLine)
            throw SessionScriptError(number, "line longer than " +
                                                 std::to_string(kMaxSessionScriptLine) +
                                                 " characters");
        // Tabs are blanks; any other control character means this is not a script.
        if (std::any_of(line.begin(), line.end(), [](char c) {
                // The byte is tested as unsigned, so bytes of 0x80 and above, such as UTF-8, pass;
                // DEL (0x7F) is refused.
                return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F;
            }))
            throw SessionScriptError(number, "control character in the line (not a text file?)");
        const Words words(line);
        // Blank lines and lines whose first word starts with '#' are skipped but still counted, so
        // line numbers match the file. A '#' later in a line is an ordinary word.
        if (words.size() == 0 || words[0][0] == '#')
            continue;
        try {
            // Each event keeps its source line, so later errors can point back to the script.
            events.push_back({number, ParseLine(words)});
        } catch (const LineError& error) {
            throw SessionScriptError(number, error.reason);
        }
    }
    return events;
}

std::vector<ScriptEvent> ReadSessionScriptFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw SessionScriptError(0, "cannot open the script " + file.string());
    std::string text;
    // Reading one byte beyond the limit lets an oversized file reach ParseSessionScript as too
    // long, without reading the rest of the file.
    text.resize(kMaxSessionScriptBytes + 1);
    in.read(text.data(), std::streamsize(text.size()));
    if (in.bad())
        throw SessionScriptError(0, "cannot read the script " + file.string());
    // gcount gives the bytes actually read. Stopping at end of file sets failbit but not badbit,
    // so a short file is not an error.
    text.resize(size_t(in.gcount()));
    return ParseSessionScript(text);
}

} // namespace ui
