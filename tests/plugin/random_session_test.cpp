// Seeded random editing sessions over every tool, key and command, on documents of every
// kind, checked against properties any session must keep:
//  - the same script gives byte-identical results twice;
//  - undoing everything gives back the document as it was, byte for byte;
//  - undoing everything and redoing it gives back what redoing from the end gives.
// A failing seed is printed with its script, to be shrunk by hand and kept as a case of its own.
// SELVAGE_RANDOM_SEEDS sets how many seeds run (a long run: 10000).

#include "host/testing/test_host.h"
#include "keepdrop/keep_drop_lists.h"
#include "platform/headless/headless_platform.h"
#include "plugin/script_loader.h"
#include "plugin/session_backend.h"
#include "ui/headless/headless_ui_backend.h"
#include "ui/session_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern "C" {
void SELVAGEFILTER(int16_t, void*, intptr_t*, int16_t*);
}

namespace {

constexpr int kApplied = 0;

struct DocumentKind {
    const char* name;
    int32_t mode;
    int32_t width, height;
    VPoint tile;
    bool selection;
    bool layerMask;
};

const DocumentKind kDocuments[] = {
    {"rgb, one tile", host::modeRGBColor, 48, 40, {64, 64}, false, false},
    {"rgb, tiles not a multiple, layer mask", host::modeRGBColor, 70, 45, {32, 32}, false, true},
    {"gray, selection", host::modeGrayScale, 50, 38, {16, 16}, true, false},
    {"cmyk", host::modeCMYKColor, 40, 30, {16, 16}, false, false},
    {"rgb, wide", host::modeRGBColor, 300, 12, {64, 64}, false, false},
    {"rgb, 1 x 1", host::modeRGBColor, 1, 1, {64, 64}, false, false},
};

hostapp::Document MakeDocument(const DocumentKind& kind) {
    hostapp::Document doc =
        hostapp::MakeDocument(kind.mode, kind.width, kind.height, kind.tile,
                              {.transparency = !kind.layerMask, .mask = kind.layerMask});
    hostapp::Layer& layer = *doc.TargetLayer();
    for (size_t c = 0; c < layer.composite.size(); ++c)
        layer.composite[c]->Fill([c](int32_t v, int32_t h) {
            return uint8_t((v * (7 + int(c) * 3) + h * (5 + int(c))) ^ (h * v % 37));
        });
    if (layer.transparency)
        layer.transparency->Fill([](int32_t v, int32_t h) { return uint8_t(v * 13 + h * 11); });
    if (layer.mask)
        layer.mask->Fill([](int32_t v, int32_t h) { return uint8_t(255 - v * 3 - h); });
    if (kind.selection)
        doc.AddSelection(255).Fill(
            [](int32_t v, int32_t h) { return uint8_t(v + h > 10 ? 255 : 0); });
    return doc;
}

// Every channel's bytes, in the document's order.
std::vector<std::vector<uint8_t>> Contents(hostapp::Document& doc) {
    std::vector<std::vector<uint8_t>> all;
    for (hostapp::Channel* channel : doc.AllChannels())
        all.push_back(channel->Bytes());
    return all;
}

// Where two documents' contents first differ ("" when they are the same).
std::string FirstDifference(const std::vector<std::vector<uint8_t>>& a,
                            const std::vector<std::vector<uint8_t>>& b) {
    if (a.size() != b.size())
        return "another number of channels";
    for (size_t c = 0; c < a.size(); ++c)
        for (size_t i = 0; i < std::min(a[c].size(), b[c].size()); ++i)
            if (a[c][i] != b[c][i])
                return "channel " + std::to_string(c) + ", byte " + std::to_string(i) + ": " +
                       std::to_string(a[c][i]) + " against " + std::to_string(b[c][i]);
    return "";
}

// A random session's events, ending before its apply.
class SessionWriter {
public:
    SessionWriter(uint32_t seed, VPoint view) : random_(seed), view_(view) {}

    std::string Events() {
        std::ostringstream out;
        out << "view " << view_.h << " " << view_.v << "\n";
        const int count = Pick(10, 40);
        for (int i = 0; i < count; ++i)
            Event(out);
        return out.str();
    }
    int Actions() const { return actions_; }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    std::string Point() {
        return std::to_string(Pick(-8, view_.h + 8)) + " " + std::to_string(Pick(-8, view_.v + 8));
    }
    std::string Modifiers() {
        static const char* const kWords[] = {"",       "",     "",      "",
                                             " shift", " alt", " ctrl", " capslock"};
        return kWords[Pick(0, 7)];
    }

    void Event(std::ostringstream& out) {
        static const char kToolKeys[] = "imbfgwjzcklrpnh";
        static const int kCommands[] = {32792, 32791, 32793, 32794, 32795, 32796,
                                        32850, 32851, 32852, 32853, 32776, 32805};
        static const char* const kKeys[] = {"x",      "q",      "left",   "right",
                                            "up",     "down",   "d ctrl", "backspace",
                                            "z ctrl", "y ctrl", "i ctrl"};
        switch (Pick(0, 9)) {
        case 0:
        case 1: {
            const char key = kToolKeys[Pick(0, int(sizeof kToolKeys) - 2)];
            out << "key down " << key << "\nkey up " << key << "\n";
            break;
        }
        case 2:
        case 3:
        case 4: { // a drag, or a click
            const std::string modifiers = Modifiers();
            out << "mouse down " << Point() << modifiers << "\n";
            for (int i = Pick(0, 6); i > 0; --i)
                out << "mouse drag " << Point() << modifiers << "\n";
            out << "mouse up " << Point() << modifiers << "\n";
            actions_ += 2;
            break;
        }
        case 5:
        case 6:
            out << "command " << kCommands[Pick(0, int(std::size(kCommands)) - 1)] << "\n";
            ++actions_;
            break;
        case 7: {
            const char* key = kKeys[Pick(0, int(std::size(kKeys)) - 1)];
            std::string name = key, modifiers;
            if (const size_t space = name.find(' '); space != std::string::npos) {
                modifiers = name.substr(space);
                name = name.substr(0, space);
            }
            out << "key down " << name << modifiers << "\nkey up " << name << modifiers << "\n";
            ++actions_;
            break;
        }
        case 8: // the choke, answered
            out << "answer dialog " << (Pick(0, 3) ? "ok" : "cancel") << "\ncommand 32790\n";
            ++actions_;
            break;
        default:
            out << (Pick(0, 1) ? "scroll vertical page-forward\n" : "wheel 120 10 10\n");
            break;
        }
    }

    std::mt19937 random_;
    VPoint view_;
    int actions_ = 0;
};

class RandomSessions : public ::testing::Test {
protected:
    RandomSessions()
        : config_(std::filesystem::temp_directory_path() / "selvage-random-sessions"),
          platform_((std::filesystem::remove_all(config_), config_)), scopedPlatform_(platform_),
          scopedBackend_(backend_) {
        backend_.SetDrainedExitCode(1110);
    }
    ~RandomSessions() override { std::filesystem::remove_all(config_); }

    // Runs `script` on a fresh document of `kind`, from the first-run defaults; returns the
    // document's contents afterwards.
    std::vector<std::vector<uint8_t>> Run(const DocumentKind& kind, const std::string& script) {
        // The same first-run state each time: no preferences, no workspaces.
        std::filesystem::remove_all(config_);
        std::filesystem::create_directories(config_);
        hostapp::Document doc = MakeDocument(kind);
        // Another document each time: what the plug-in keeps for a document between calls
        // (its areas and path) starts afresh; and the colour lists, which the process keeps
        // from call to call whatever the document, start empty as in a new process.
        doc.title = "random-" + std::to_string(++runs_) + ".psd";
        for (TKeepDropList* list :
             {&KeepList(), &DropList(), &KeepHighlightList(), &DropHighlightList()})
            list->Clear();
        std::vector<ui::ScriptEvent> events = ui::ParseSessionScript(script);
        ResolveSessionScript(events);
        for (const ui::ScriptEvent& event : events)
            backend_.QueueEvent(event.event);
        const hostapp::RunResult run = hostapp::RunFilter(&SELVAGEFILTER, doc, host_);
        EXPECT_EQ(run.result, kApplied) << kind.name << "\n" << script;
        EXPECT_EQ(backend_.PendingEvents(), 0u) << "the apply ends the script";
        return Contents(doc);
    }

    std::filesystem::path config_;
    platform::HeadlessPlatform platform_;
    platform::ScopedPlatform scopedPlatform_;
    ui::HeadlessUiBackend backend_;
    TScopedSessionBackend scopedBackend_;
    hostapp::Host host_;
    int runs_ = 0;
};

int SeedCount() {
    const char* value = std::getenv("SELVAGE_RANDOM_SEEDS");
    return value ? std::max(1, std::atoi(value)) : 30;
}

TEST_F(RandomSessions, UndoingEverythingGivesBackTheDocumentAndRedoingGivesTheResult) {
    // SELVAGE_RANDOM_REPLAY=FILE SELVAGE_RANDOM_KIND=N checks one script (shrinking a seed).
    const char* replay = std::getenv("SELVAGE_RANDOM_REPLAY");
    const int seeds = replay ? 1 : SeedCount();
    for (int seed = 1; seed <= seeds; ++seed) {
        const DocumentKind& kind =
            kDocuments[size_t(replay ? std::atoi(std::getenv("SELVAGE_RANDOM_KIND")) : seed) %
                       std::size(kDocuments)];
        SessionWriter writer(uint32_t(seed), {int32_t(kind.height + 20), int32_t(kind.width + 30)});
        std::string events = writer.Events();
        if (replay) {
            std::ifstream in(replay);
            events.assign(std::istreambuf_iterator<char>(in), {});
        }
        const std::string apply = "command 32768\n";
        std::string undoAll, redoAll;
        for (int i = 0; i < (replay ? 200 : writer.Actions() * 2 + 4); ++i) {
            undoAll += "command 32792\n";
            redoAll += "command 32791\n";
        }
        hostapp::Document untouched = MakeDocument(kind);
        const auto original = Contents(untouched);
        const auto result = Run(kind, events + apply);
        const std::string context =
            std::string(kind.name) + ", seed " + std::to_string(seed) + ":\n" + events;
        ASSERT_EQ(FirstDifference(Run(kind, events + apply), result), "")
            << "not the same twice: " << context;
        ASSERT_EQ(FirstDifference(Run(kind, events + undoAll + apply), original), "")
            << "undoing everything: " << context;
        // The script may undo some of its own steps: redoing everything goes as far as the
        // history reaches, whether from the end of the script or from its very start.
        ASSERT_EQ(FirstDifference(Run(kind, events + undoAll + redoAll + apply),
                                  Run(kind, events + redoAll + apply)),
                  "")
            << "redoing everything: " << context;
    }
}

} // namespace
