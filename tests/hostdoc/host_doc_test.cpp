// The host document: output channel, target layer and layer below, the working mask of a
// selection call, memory release through the history, and forgetting the previous document.

#include "plugin/call_scope.h"

#include "history/action.h"
#include "hostapi/host_services.h"
#include "hostdoc/document_change.h"
#include "hostdoc/host_doc.h"
#include "hostdoc/output_channel.h"
#include "hostdoc/target_layer.h"
#include "hostdoc/working_mask.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using hostapp::Document;
using hostapp::Host;
using hostapp::RecordKind;

// An action that only reports a size and logs its deletion.
class SizedAction final : public FAction {
public:
    SizedAction(std::string name, std::vector<std::string>& log, uint32_t size)
        : FAction(true, kModified), name_(std::move(name)), log_(log), size_(size) {}
    ~SizedAction() override { log_.push_back(name_); }
    FAction* Toggle(FDocument&) override { return this; }
    uint32_t GetMemorySize() const override { return size_; }

private:
    std::string name_;
    std::vector<std::string>& log_;
    uint32_t size_;
};

class HostDocTest : public ::testing::Test {
protected:
    void SetUp() override {
        THostDoc::Instance().ForgetDocument();
        ForgetCallDocument();
        ResetTargetLayer();
        ResetBuiltNewSelection();
    }
    void TearDown() override { SetUp(); }

    Host host;
    std::vector<std::string> dropped; // actions deleted by the history, in order
};

const char* NameOf(const ReadChannelDesc* channel) {
    return channel ? channel->name : "none";
}

TEST_F(HostDocTest, FilterOutputChannelByWhatTheHostTargets) {
    struct Case {
        const char* what;
        bool transparency, mask, alpha, alphaTargeted;
        const char* expected;
    };
    const Case cases[] = {
        {"mask targeted", true, true, true, true, "Layer 1 Mask"},
        {"transparency, not targeted, wins", true, false, true, true, "Layer 1 Transparency"},
        {"targeted alpha", false, false, true, true, "Alpha 1"},
        {"nothing to keep a mask in", false, false, true, false, "none"},
    };
    for (const Case& c : cases) {
        Document doc = hostapp::MakeDocument(host::modeRGBColor, 40, 30, {16, 16},
                                             {.transparency = c.transparency, .mask = c.mask});
        if (c.alpha)
            doc.AddAlpha("Alpha 1", c.alphaTargeted);
        TCallScope call(doc, host);
        EXPECT_STREQ(NameOf(OutputChannel()), c.expected) << c.what;
    }
}

TEST_F(HostDocTest, SelectionWithoutSelectionWritesTheNewSelectionStartingAt255) {
    Document doc = hostapp::MakeDocument(host::modeRGBColor, 70, 50, {32, 32});
    // The new selection is written whatever version the host gives its description.
    for (const int32_t hostVersion : {1, 0}) {
        SCOPED_TRACE(hostVersion);
        ResetBuiltNewSelection();
        TCallScope call(doc, host, RecordKind::Selection);
        call.Services().Params().newSelection->maxVersion = hostVersion;
        const ReadChannelDesc* output = OutputChannel();
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(output->port, nullptr); // never read
        EXPECT_EQ(output->writePort, call.Services().Params().newSelection->port);
        EXPECT_EQ(OutputChannel(), output); // built once
        PrepareWorkingMask();
        EXPECT_EQ(doc.CurrentNewSelection()->Bytes(), std::vector<uint8_t>(70 * 50, 255));
    }

    // With a selection, the selection is copied in (and written through the new selection).
    doc.AddSelection().Fill([](int32_t v, int32_t h) { return uint8_t(v * 3 + h); });
    const std::vector<uint8_t> selection = doc.Selection()->Bytes();
    ResetBuiltNewSelection();
    TCallScope call(doc, host, RecordKind::Selection);
    PrepareWorkingMask();
    EXPECT_EQ(doc.CurrentNewSelection()->Bytes(), selection);
}

// Three layers, bottom first; the host targets `target`.
Document ThreeLayers(int target, std::array<uint8_t, 3> pixelBased = {1, 1, 1}) {
    Document doc(host::modeRGBColor, 50, 40, {16, 16});
    for (int i = 0; i < 3; ++i) {
        hostapp::Layer& layer = doc.AddLayer("L" + std::to_string(i), false, true);
        layer.pixelBased = pixelBased[size_t(i)];
        layer.composite[0]->Fill([i](int32_t v, int32_t h) { return uint8_t(v + h + 10 * i); });
    }
    doc.SetTargetLayer(target);
    return doc;
}

TEST_F(HostDocTest, TargetLayerAndLayerBelow) {
    struct Case {
        int target;
        std::array<uint8_t, 3> pixelBased;
        const char* expectedTarget;
        const char* expectedBelow;
    };
    const Case cases[] = {
        {2, {1, 1, 1}, "L2", "L1"},
        {2, {1, 0, 1}, "L2", "L0"},    // the last pixel-based layer before the target
        {2, {0, 0, 1}, "L2", nullptr}, // none before it is pixel based
        {0, {1, 1, 1}, "L0", nullptr}, // the first layer has nothing below
    };
    for (const Case& c : cases) {
        Document doc = ThreeLayers(c.target, c.pixelBased);
        TCallScope call(doc, host);
        const ReadLayerDesc* target = TargetLayer();
        ASSERT_NE(target, nullptr) << c.target;
        EXPECT_STREQ(target->name, c.expectedTarget);
        const ReadLayerDesc* below = LayerBelow();
        EXPECT_STREQ(below ? below->name : nullptr, c.expectedBelow) << c.target;
        // Only the target keeps target flags.
        for (const ReadLayerDesc* l = call.Services().DocumentInfo()->layersDescriptor; l;
             l = l->next)
            EXPECT_EQ(l->compositeChannelsList->target != 0, l == target) << l->name;
        ResetTargetLayer();
    }
}

TEST_F(HostDocTest, TwoEqualLayersTheFirstIsTaken) {
    // Equal bounds and equal corner pixels, both with targeted masks: list order decides.
    Document doc = ThreeLayers(2);
    doc.Layers()[1]->composite[0]->Fill([](int32_t v, int32_t h) { return uint8_t(v + h + 20); });
    TCallScope call(doc, host);
    EXPECT_STREQ(TargetLayer()->name, "L1");
    EXPECT_STREQ(LayerBelow()->name, "L0");
}

TEST_F(HostDocTest, LayerMismatchesAreNotTaken) {
    // A difference in the 32 x 32 corner rejects a layer; one just outside it does not.
    Document doc = ThreeLayers(2);
    doc.Layers()[1]->composite[0]->Fill(
        [](int32_t v, int32_t h) { return uint8_t(v == 31 && h == 31 ? 0 : v + h + 20); });
    doc.Layers()[0]->composite[0]->Fill(
        [](int32_t v, int32_t h) { return uint8_t(v == 32 || h == 32 ? 0 : v + h + 20); });
    {
        TCallScope call(doc, host);
        EXPECT_STREQ(TargetLayer()->name, "L0");
    }
    ResetTargetLayer();
    // Without a layer list (an old host) there is no target layer and no layer below.
    doc.versions.document = 1;
    TCallScope call(doc, host);
    EXPECT_EQ(TargetLayer(), nullptr);
    EXPECT_EQ(LayerBelow(), nullptr);
}

TEST_F(HostDocTest, MemoryPressureDropsFarRedoThenOldestUndo) {
    // Our host fails two handle allocations; each failure makes the release ring drop one
    // history entry before the retry.
    THostDoc& doc = THostDoc::Instance();
    for (const char* name : {"u1", "u2", "r1", "r2"})
        doc.DoAction(std::make_unique<SizedAction>(name, dropped, 4096));
    doc.Undo();
    doc.Undo();

    Document image = hostapp::MakeDocument(host::modeGrayScale, 8, 8);
    host.faults.handles = {.at = 1, .count = 3};
    TCallScope call(image, host);
    const Handle handle = HostServices().NewHandle(1024);
    EXPECT_NE(handle, nullptr);
    HostServices().DisposeHandle(handle);
    EXPECT_EQ(dropped, (std::vector<std::string>{"r2", "r1", "u1"}));
    EXPECT_EQ(doc.HistorySize(), 1u);
    EXPECT_TRUE(doc.CanUndo());
    EXPECT_EQ(doc.Release(false), 0u);
}

int changes = 0;
void CountChange() {
    ++changes;
}
const TDocumentChangeHook countingHook(&CountChange);

TEST_F(HostDocTest, ASecondCallOnAnotherDocumentForgetsTheFirstOnesState) {
    Document first = hostapp::MakeDocument(host::modeRGBColor, 60, 40, {32, 32}, {.mask = true});
    Document second = hostapp::MakeDocument(host::modeRGBColor, 60, 40, {32, 32}, {.mask = true});
    second.title = "Other";
    THostDoc& doc = THostDoc::Instance();
    changes = 0;
    {
        TCallScope call(first, host);
        EXPECT_TRUE(NoteCallDocument());
        doc.DoAction(std::make_unique<SizedAction>("painted", dropped, 10));
        doc.SetColoursModified(true);
        EXPECT_FALSE(NoteCallDocument()); // the same call again: nothing changes
    }
    {
        TCallScope call(second, host);
        EXPECT_TRUE(NoteCallDocument());
        EXPECT_EQ(dropped, (std::vector<std::string>{"painted"}));
        EXPECT_FALSE(doc.CanUndo());
        EXPECT_FALSE(doc.IsModified());
        EXPECT_FALSE(doc.ColoursModified());
        EXPECT_EQ(changes, 2);
    }
    {
        // Within one call's records, the title alone tells the documents apart.
        TCallScope call(second, host);
        EXPECT_TRUE(NoteCallDocument());
        EXPECT_FALSE(NoteCallDocument());
        second.title = "Renamed";
        EXPECT_TRUE(NoteCallDocument());
    }
    {
        hostapp::ScopedHostServices services(second, host);
        HostServices().documentInfo = nullptr; // a call without a document compares nothing
        EXPECT_FALSE(NoteCallDocument());
    }
}

} // namespace
