/*
 * Tests the session script parser. ParseSessionScript turns script text into ScriptEvent records,
 * each holding its source line number and a SessionEvent, and throws SessionScriptError carrying a
 * line and a reason at the first bad input. ReadSessionScriptFile does the same for a file on
 * disk. The helpers One and ErrorOf wrap single-line and must-fail parses. The cases cover
 * accepted syntax, rejected lines, skipped blanks and comments, CRLF endings, size and binary
 * limits, the documented example and file reading.
 */
#include "ui/session_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace ui;

namespace {

// The single event of a one-line script.
SessionEvent One(std::string_view line) {
    // The line is parsed as a whole script. Any count other than one is thrown as logic_error, so
    // a table row that yields zero or several events fails loudly instead of indexing past the
    // end.
    const std::vector<ScriptEvent> events = ParseSessionScript(line);
    if (events.size() != 1)
        throw std::logic_error("expected one event from: " + std::string(line));
    // Only the payload is returned and the line number is dropped, so the table compares events
    // alone.
    return events[0].event;
}

// The error of a script that must fail.
SessionScriptError ErrorOf(std::string_view text) {
    // The parse result is discarded; only the thrown error is of interest.
    try {
        ParseSessionScript(text);
    } catch (const SessionScriptError& error) {
        return error;
    }
    // A successful parse records a non-fatal failure and returns a sentinel with line -1 and an
    // empty reason, so the caller's line and reason checks fail too rather than pass by accident.
    ADD_FAILURE() << "no error for: " << text;
    return SessionScriptError(-1, "");
}

// Short names for the modifier bit flags. Expected values combine them with bitwise OR, so the
// order of modifier words in a line does not matter: "ctrl shift" gives kCtrl | kShift.
constexpr uint32_t kShift = kScriptShift, kCtrl = kScriptControl, kAlt = kScriptAlt;

} // namespace

// Each accepted line must parse to exactly the listed event. Key names match case-insensitively
// ("b", "B", "F1" and "f12" all work) and letters become upper case. Script words such as "view"
// or "shift", by contrast, are case-sensitive, as the bad-line test shows.
TEST(SessionScript, GoodLinesGiveTheirEvents) {
    // Spaces and tabs separate words, and leading or trailing blanks are ignored. A file or
    // snapshot path keeps its inner spaces and '#', so '#' starts a comment only at the beginning
    // of a line. "./cancel" is a path, not the cancel keyword. Dialog fields split at their first
    // '=', so "a=b=c" gives value "b=c", and an empty value is allowed.
    const std::pair<const char*, SessionEvent> cases[] = {
        {"view 1200 800", ViewSizeEvent{1200, 800}},
        {"view 1 32767", ViewSizeEvent{1, 32767}},
        {"  view\t640   480  ", ViewSizeEvent{640, 480}},
        {"key down b", KeyEvent{true, 'B', 0, false}},
        {"key up B", KeyEvent{false, 'B', 0, false}},
        {"key down 1", KeyEvent{true, '1', 0, false}},
        {"key down space repeat", KeyEvent{true, 0x20, 0, true}},
        {"key down z ctrl shift", KeyEvent{true, 'Z', kCtrl | kShift, false}},
        {"key down 0 alt ctrl", KeyEvent{true, '0', kAlt | kCtrl, false}},
        {"key down x capslock", KeyEvent{true, 'X', kScriptCapsLock, false}},
        {"key down F1", KeyEvent{true, 0x70, 0, false}},
        {"key down f12", KeyEvent{true, 0x7B, 0, false}},
        {"key down f24", KeyEvent{true, 0x87, 0, false}},
        {"key down PageDown", KeyEvent{true, 0x22, 0, false}},
        {"key down escape", KeyEvent{true, 0x1B, 0, false}},
        {"key down bracketleft", KeyEvent{true, 0xDB, 0, false}},
        {"key down bracketright", KeyEvent{true, 0xDD, 0, false}},
        {"key down plus ctrl", KeyEvent{true, 0xBB, kCtrl, false}},
        {"key down add ctrl", KeyEvent{true, 0x6B, kCtrl, false}},
        {"key down minus", KeyEvent{true, 0xBD, 0, false}},
        {"key down numpad7", KeyEvent{true, 0x67, 0, false}},
        {"key down tilde", KeyEvent{true, 0xC0, 0, false}},
        {"key down 0x7E", KeyEvent{true, 0x7E, 0, false}},
        {"key up 0xfe", KeyEvent{false, 0xFE, 0, false}},
        {"mouse down 400 300", MouseEvent{MousePhase::Down, 400, 300, 0, false, {}}},
        {"mouse drag -5 +7", MouseEvent{MousePhase::Drag, -5, 7, 0, false, {}}},
        {"mouse up 1000000 -1000000", MouseEvent{MousePhase::Up, 1000000, -1000000, 0, false, {}}},
        {"mouse down 1 2 button right",
         MouseEvent{MousePhase::Down, 1, 2, kScriptRightButton, false, {}}},
        {"mouse down 1 2 button left", MouseEvent{MousePhase::Down, 1, 2, 0, false, {}}},
        {"mouse drag 1 2 image shift button right alt",
         MouseEvent{MousePhase::Drag, 1, 2, kShift | kAlt | kScriptRightButton, true, {}}},
        {"mouse down 5 6 navigator 2", MouseEvent{MousePhase::Down, 5, 6, 0, false, {0, 2}}},
        {"scroll vertical page-forward", ScrollEvent{true, ScrollPart::PageForward, 0}},
        {"scroll horizontal line-back", ScrollEvent{false, ScrollPart::LineBack, 0}},
        {"scroll horizontal thumb 32767", ScrollEvent{false, ScrollPart::Thumb, 32767}},
        {"scroll vertical bottom", ScrollEvent{true, ScrollPart::Bottom, 0}},
        {"activate work", ActivationEvent{{}, true}},
        {"deactivate navigator 20", ActivationEvent{{0, 20}, false}},
        {"wheel -120 600 400", WheelEvent{-120, 600, 400, 0}},
        {"wheel 240 0 0 ctrl", WheelEvent{240, 0, 0, kCtrl}},
        {"command 32850", CommandEvent{32850, ""}},
        {"command zoom-in", CommandEvent{0, "zoom-in"}},
        {"answer message ok", MessageAnswer{MessageButton::Ok}},
        {"answer message yes", MessageAnswer{MessageButton::Yes}},
        {"answer message no", MessageAnswer{MessageButton::No}},
        {"answer message cancel", MessageAnswer{MessageButton::Cancel}},
        {"answer dialog cancel", DialogAnswer{false, {}}},
        {"answer dialog ok 1908=50 name=mask empty=",
         DialogAnswer{true, {{"1908", "50"}, {"name", "mask"}, {"empty", ""}}}},
        {"answer dialog ok a=b=c", DialogAnswer{true, {{"a", "b=c"}}}},
        {"answer colour 255 128 0", ColourAnswer{false, 255, 128, 0}},
        {"answer colour cancel", ColourAnswer{true, 0, 0, 0}},
        {"answer file masks/my mask.png  ", FileAnswer{false, "masks/my mask.png"}},
        {"answer file cancel", FileAnswer{true, ""}},
        {"answer file ./cancel", FileAnswer{false, "./cancel"}},
        {"pointer 10 20", PointerSample{10, 20, false, false}},
        {"pointer 10 20 shift down", PointerSample{10, 20, true, true}},
        // The fraction becomes the scripted pen's integer, rounded; lifted is pressure 0.
        {"tablet 0.5", TabletPacket{0, 1, 0, 0, 512}},
        {"tablet 1", TabletPacket{0, 1, 0, 0, kScriptedPenPressureMax}},
        {"tablet 1 lifted", TabletPacket{0, 0, 0, 0, 0}},
        {"tablet 0", TabletPacket{0, 1, 0, 0, 0}},
        {"wait 0", WaitEvent{0}},
        {"wait 600000", WaitEvent{600000}},
        {"snapshot out dir/view #2.png", SnapshotEvent{"out dir/view #2.png"}},
    };
    // Each failure message carries the script line, so the failing row can be found in the table.
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(One(line), expected) << line;
}

TEST(SessionScript, BadLinesNameTheirLineAndReason) {
    // The rows pin the ranges: view sizes 1 to 32767, mouse coordinates up to ±1000000, navigators
    // 1 to 20, numbered commands 1 to 65535, and waits 0 to 600000. Hex key codes need two digits,
    // with 0x00 and 0xFF refused. A digit key is a single character, so "12" is unknown. A word
    // given twice is refused rather than ignored.
    const std::pair<const char*, const char*> cases[] = {
        {"jump 1 2", "unknown word \"jump\""},
        {"View 10 10", "unknown word \"View\""},
        {"view 800", "missing height after \"view 800\""},
        {"view", "missing width"},
        {"view 800 600 1", "extra argument \"1\""},
        {"view 0 600", "width 0 out of range"},
        {"view -800 600", "width -800 out of range"},
        {"view 800 32768", "height 32768 out of range"},
        {"view 800 6OO", "height needs a whole number, not \"6OO\""},
        {"view 800 600.5", "needs a whole number"},
        {"view 99999999999999999999 1", "out of range"},
        {"key press a", "key needs down or up"},
        {"key down", "missing key name"},
        {"key down pgdn", "unknown key name \"pgdn\""},
        {"key down f0", "unknown key name"},
        {"key down f25", "unknown key name"},
        {"key down f01", "unknown key name"},
        {"key down 0x00", "unknown key name"},
        {"key down 0xFF", "unknown key name"},
        {"key down 0x7G", "unknown key name"},
        {"key down 12", "unknown key name"},
        {"key down !", "unknown key name"},
        {"key down a shift shift", "\"shift\" given twice"},
        {"key down a Shift", "unknown word \"Shift\""},
        {"key up a repeat", "repeat goes only with key down"},
        {"key down a # held", "unknown word \"#\""},
        {"mouse click 1 2", "mouse needs down, drag or up"},
        {"mouse down 1 2 navigator 0", "navigator 0 out of range"},
        {"mouse down 1 2 navigator", "missing navigator number"},
        {"scroll diagonal top", "scroll needs horizontal or vertical"},
        {"scroll vertical up", "scroll needs line-back"},
        {"scroll vertical thumb", "missing thumb position"},
        {"scroll vertical thumb 32768", "thumb position 32768 out of range"},
        {"scroll vertical top 5", "extra argument \"5\""},
        {"activate palette", "activate needs work or navigator"},
        {"deactivate navigator 21", "navigator 21 out of range"},
        {"mouse down 1", "missing y"},
        {"mouse down 1 1000001", "y 1000001 out of range"},
        {"mouse down 1 2 button", "missing left or right"},
        {"mouse down 1 2 button middle", "button needs left or right, not \"middle\""},
        {"mouse down 1 2 right", "unknown word \"right\""},
        {"mouse down 1 2 image image", "\"image\" given twice"},
        {"wheel 120 1", "missing y"},
        {"wheel 40000 1 1", "delta 40000 out of range"},
        {"wheel 120 1 1 image", "unknown word \"image\""},
        {"command", "missing command number or name"},
        {"command 0", "command 0 out of range"},
        {"command 65536", "out of range"},
        {"command 12ab", "command needs a whole number"},
        {"command zoom in", "extra argument \"in\""},
        {"command -5", "command name \"-5\" must start with a letter"},
        {"answer", "missing message, dialog, colour or file"},
        {"answer menu ok", "answer needs message, dialog, colour or file"},
        {"answer message maybe", "message answer needs ok, yes, no or cancel"},
        {"answer message ok yes", "extra argument \"yes\""},
        {"answer dialog", "missing ok or cancel"},
        {"answer dialog apply", "dialog answer needs ok or cancel"},
        {"answer dialog ok 1908", "needs the form FIELD=VALUE"},
        {"answer dialog ok =5", "needs the form FIELD=VALUE"},
        {"answer dialog ok a=1 a=2", "dialog field \"a\" given twice"},
        {"answer colour 255 0", "missing blue"},
        {"answer colour 256 0 0", "red 256 out of range (0 to 255)"},
        {"answer colour 1 2 3 4", "extra argument \"4\""},
        {"answer colour cancel now", "extra argument \"now\""},
        {"answer file", "missing path or cancel"},
        {"pointer 1", "missing y"},
        {"pointer 1 2 up", "unknown word \"up\""},
        {"tablet", "missing pressure"},
        {"tablet 1.5", "pressure 1.5 out of range (0 to 1)"},
        {"tablet -0.1", "out of range"},
        {"tablet nan", "out of range"},
        {"tablet half", "pressure needs a number from 0 to 1"},
        {"tablet 0.5 down", "unknown word \"down\""},
        {"wait -1", "milliseconds -1 out of range"},
        {"wait 600001", "out of range"},
        {"wait", "missing milliseconds"},
        {"snapshot", "missing file name"},
        {"snapshot  \t ", "missing file name"},
    };
    // Each row is checked inside the same small script.
    for (const auto& [line, reason] : cases) {
        // The bad line comes third, after a comment and a good line.
        const std::string script = "# header\nview 10 10\n" + std::string(line) + "\nwait 1\n";
        const SessionScriptError error = ErrorOf(script);
        EXPECT_EQ(error.line(), 3) << line;
        EXPECT_NE(error.reason().find(reason), std::string::npos)
            << line << " -> " << error.reason();
        // what() is "line N: " followed by the reason.
        EXPECT_EQ(std::string(error.what()), "line 3: " + error.reason());
    }
}

TEST(SessionScript, SkipsBlanksAndCommentsAndKeepsLineNumbers) {
    const std::vector<ScriptEvent> events =
        ParseSessionScript("\n# comment\n   # indented comment\n\t\nview 5 6\n\nwait 7");
    const std::vector<ScriptEvent> expected = {{5, ViewSizeEvent{5, 6}}, {7, WaitEvent{7}}};
    EXPECT_EQ(events, expected);
    // Empty or comment-only input gives an empty list, not an error.
    EXPECT_TRUE(ParseSessionScript("").empty());
    EXPECT_TRUE(ParseSessionScript("\n\n# only comments\n").empty());
}

TEST(SessionScript, AcceptsCrLfLineEndings) {
    const std::vector<ScriptEvent> events =
        ParseSessionScript("view 5 6\r\n# note\r\nanswer file a b.png\r\nsnapshot out.png\r\n");
    const std::vector<ScriptEvent> expected = {
        {1, ViewSizeEvent{5, 6}}, {3, FileAnswer{false, "a b.png"}}, {4, SnapshotEvent{"out.png"}}};
    EXPECT_EQ(events, expected);
    // A carriage return anywhere but at the end of a line is not text.
    EXPECT_EQ(ErrorOf("view 5\r6\n").line(), 1);
}

// The limits are inclusive: input exactly at a limit parses, and one character more fails.
TEST(SessionScript, RefusesOversizedAndBinaryInput) {
    // Exactly at the limits is fine.
    std::string line(kMaxSessionScriptLine - 6, ' ');
    line.insert(0, "wait 5");
    line += "\r"; // a CRLF ending does not count towards the line
    ASSERT_EQ(line.size(), kMaxSessionScriptLine + 1);
    EXPECT_EQ(ParseSessionScript(line).size(), 1u);

    const SessionScriptError longLine = ErrorOf("wait 1\n" + std::string(1001, '#'));
    EXPECT_EQ(longLine.line(), 2);
    EXPECT_NE(longLine.reason().find("longer than 1000"), std::string::npos);

    // Exactly kMaxSessionScriptBytes of newlines is accepted and yields no events.
    std::string big(kMaxSessionScriptBytes, '\n');
    EXPECT_TRUE(ParseSessionScript(big).empty());
    big += '\n';
    const SessionScriptError tooBig = ErrorOf(big);
    EXPECT_EQ(tooBig.line(), 0);
    EXPECT_NE(tooBig.reason().find("longer than 1048576 bytes"), std::string::npos);
    EXPECT_STREQ(tooBig.what(), tooBig.reason().c_str());

    // Binary files stop at their first line.
    EXPECT_EQ(ErrorOf(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)).line(), 1);
    const SessionScriptError notText = ErrorOf(std::string("\0\x01\x02\x03", 4));
    EXPECT_EQ(notText.line(), 1);
    EXPECT_NE(notText.reason().find("control character"), std::string::npos);
    // The string is built with an explicit length so that the NUL is kept. A zero byte inside an
    // otherwise good line is refused, not taken as the end of text.
    EXPECT_EQ(ErrorOf(std::string("wait 1\0", 7)).line(), 1);
}

namespace {

// Reads the first ```text block of the user documentation.
std::string DocumentedExample() {
    // SELVAGE_DOCS is a build definition naming the documentation folder. A missing file reads as
    // empty text, the fence search fails, and the runtime_error below is thrown.
    std::ifstream in(std::string(SELVAGE_DOCS) + "/session-scripts.md");
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    // Adding 8 skips the opening fence "```text\n". The closing fence is searched for after it,
    // and substr returns only the body between the two fences.
    const size_t open = text.find("```text\n");
    const size_t close = text.find("```", open + 8);
    if (open == std::string::npos || close == std::string::npos)
        throw std::runtime_error("no example in docs/session-scripts.md");
    return text.substr(open + 8, close - open - 8);
}

} // namespace

// The documented example must parse to exactly this sequence, so any change to the parser or the
// documentation that breaks the example fails here.
TEST(SessionScript, DocumentedExampleParses) {
    const std::vector<ScriptEvent> events = ParseSessionScript(DocumentedExample());
    std::vector<SessionEvent> actual;
    // Line numbers are dropped so that the whole sequence compares by payload; only the first
    // event's line is checked.
    for (const ScriptEvent& event : events)
        actual.push_back(event.event);
    const std::vector<SessionEvent> expected = {
        ViewSizeEvent{1200, 800},
        KeyEvent{true, 'B', 0, false},
        KeyEvent{false, 'B', 0, false},
        MouseEvent{MousePhase::Down, 400, 300, 0, false, {}},
        MouseEvent{MousePhase::Drag, 420, 310, 0, false, {}},
        MouseEvent{MousePhase::Drag, 460, 330, 0, false, {}},
        MouseEvent{MousePhase::Up, 460, 330, 0, false, {}},
        KeyEvent{true, 0x11, 0, false},
        KeyEvent{true, 'Z', kCtrl, false},
        KeyEvent{false, 'Z', kCtrl, false},
        KeyEvent{false, 0x11, 0, false},
        MouseEvent{MousePhase::Down, 100, 100, kShift, true, {}},
        MouseEvent{MousePhase::Drag, 180, 100, kShift, true, {}},
        MouseEvent{MousePhase::Up, 180, 100, kShift, true, {}},
        WheelEvent{120, 600, 400, kCtrl},
        KeyEvent{true, 0x20, 0, false},
        KeyEvent{true, 0x20, 0, true},
        MouseEvent{MousePhase::Down, 600, 400, 0, false, {}},
        MouseEvent{MousePhase::Drag, 500, 380, 0, false, {}},
        MouseEvent{MousePhase::Up, 500, 380, 0, false, {}},
        KeyEvent{false, 0x20, 0, false},
        ColourAnswer{false, 255, 128, 0},
        CommandEvent{1940, ""},
        DialogAnswer{true, {{"1908", "50"}}},
        FileAnswer{false, "masks/portrait mask.png"},
        CommandEvent{32768, ""},
        SnapshotEvent{"after save.png"},
        WaitEvent{100},
        MessageAnswer{MessageButton::Yes},
        CommandEvent{32771, ""},
    };
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(events.front().line, 2);
}

// ReadSessionScriptFile returns the same records as parsing the text. Every failure, including
// size and open errors, comes out as SessionScriptError.
TEST(SessionScript, ReadsFilesAndRefusesLargeOnesBeforeParsing) {
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / "selvage_session_script";
    std::filesystem::create_directories(dir);
    const std::filesystem::path good = dir / "good.txt";
    // Binary mode writes the CRLF endings unchanged, so file reading must strip them too. "esc"
    // gives the same code as "escape".
    std::ofstream(good, std::ios::binary) << "view 3 4\r\nkey down esc\r\n";
    const std::vector<ScriptEvent> expected = {{1, ViewSizeEvent{3, 4}},
                                               {2, KeyEvent{true, 0x1B, 0, false}}};
    EXPECT_EQ(ReadSessionScriptFile(good), expected);

    // Too large: refused as a whole, even though its first line is already bad.
    const std::filesystem::path big = dir / "big.txt";
    std::ofstream(big, std::ios::binary) << "nonsense\n"
                                         << std::string(kMaxSessionScriptBytes, '\n');
    try {
        ReadSessionScriptFile(big);
        ADD_FAILURE() << "large file read";
    } catch (const SessionScriptError& error) {
        EXPECT_EQ(error.line(), 0);
        EXPECT_NE(error.reason().find("longer than"), std::string::npos);
    }

    try {
        ReadSessionScriptFile(dir / "missing.txt");
        ADD_FAILURE() << "missing file read";
    } catch (const SessionScriptError& error) {
        EXPECT_EQ(error.line(), 0);
        EXPECT_NE(error.reason().find("cannot open"), std::string::npos);
    }
    // The temporary folder is removed, with the files written above.
    std::filesystem::remove_all(dir);
}
