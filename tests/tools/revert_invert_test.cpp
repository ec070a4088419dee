// Revert and Invert Mask as the application calls them: nothing recorded right after opening,
// the mask, the colours and the path back with one undoable step, invert twice the identity,
// and Invert unavailable while the colours are modified.

#include "mask_document_fixture.h"

#include "hostdoc/host_ports.h"
#include "keepdrop/parameters.h"
#include "plugin/call_scope.h"
#include "tools/actions/magic_tool_action.h"
#include "tools/actions/revert_action.h"
#include "tools/actions/revert_opacity_action.h"
#include "tools/actions/set_opacity_action.h"
#include "tools/mask_commands.h"

#include <filesystem>
#include <string>

namespace {

using namespace tooltest;

// The document's path, as a string for the test.
std::string documentPath;

// Holds what a revert takes from the document's path: each SwapWithDocument exchanges held_ with
// documentPath, so the revert empties the path into held_ and its undo swaps the text back.
class TStringPath final : public IRevertPath {
public:
    void SwapWithDocument() override { held_.swap(documentPath); }
    // A fixed size, whatever the held string's length.
    uint32_t MemorySize() const override { return 16; }

private:
    std::string held_;
};

class RevertInvertTest : public MaskDocumentTest {
protected:
    RevertInvertTest() {
        // Values vary from pixel to pixel, for example 3 * 7 + 4 = 25 at v 3, h 4, so a revert or
        // invert shows up byte for byte.
        Mask().Fill([](int32_t v, int32_t h) { return uint8_t(v * 7 + h); });
        FillColours([](int32_t v, int32_t h) {
            return std::array<uint8_t, 3>{uint8_t(v), uint8_t(h), uint8_t(v + h)};
        });
        // documentPath is shared by every test in this file, so each test starts from an empty
        // path.
        documentPath.clear();
        SetRevertPathFactory([] { return std::make_unique<TStringPath>(); });
    }
    // An empty factory, so the string paths do not outlive these tests.
    ~RevertInvertTest() override { SetRevertPathFactory({}); }
};

TEST_F(RevertInvertTest, RevertRightAfterOpeningRecordsNothing) {
    // With nothing changed since opening, the command is disabled, yet calling it still must
    // record nothing.
    EXPECT_FALSE(RevertCommandEnabled());
    documentPath = "a path drawn";
    RevertCommand();
    EXPECT_EQ(history.HistorySize(), 0u);
    EXPECT_EQ(documentPath, "a path drawn")
        << "a revert that would only remove the path is not made";
}

TEST_F(RevertInvertTest, RevertRemovesMaskChangesAndThePathAndUndoBringsBothBack) {
    const Bytes original = Mask().Bytes();
    // Opacity 0 clears the whole mask; the undo below checks for that all-zero mask.
    history.DoAction(std::make_unique<TSetOpacityAction>(uint8_t(0)));
    documentPath = "a path drawn";
    ASSERT_TRUE(RevertCommandEnabled());
    RevertCommand();
    // The opacity action and then the revert; with colours untouched, the revert is a
    // TRevertOpacityAction.
    ASSERT_EQ(history.HistorySize(), 2u);
    EXPECT_NE(dynamic_cast<const TRevertOpacityAction*>(&history.Entry(1)), nullptr);
    EXPECT_EQ(Mask().Bytes(), original);
    EXPECT_EQ(documentPath, "");
    // Reverting makes the document unmodified even though the history holds two steps.
    EXPECT_FALSE(history.IsModified());
    history.Undo();
    EXPECT_EQ(documentPath, "a path drawn");
    EXPECT_EQ(Mask().Bytes(), Bytes(size_t(width_ * height_), 0));
    EXPECT_TRUE(history.IsModified());
    history.Redo();
    EXPECT_EQ(Mask().Bytes(), original);
    EXPECT_FALSE(history.IsModified());
}

// A selection built as a new selection has no input opacity to go back to: Revert makes the
// whole mask opaque, and undo gives back what was there.
TEST(RevertWithoutInputOpacity, MakesTheWholeMaskOpaque) {
    platform::HeadlessPlatform system(std::filesystem::temp_directory_path() / "selvage-revert");
    const platform::ScopedPlatform scope(system);
    hostapp::Host host;
    hostapp::Document doc = hostapp::MakeDocument(host::modeRGBColor, 40, 30, {8, 8});
    THostDoc& history = THostDoc::Instance();
    // The history is a singleton; forgetting the document before and after keeps other tests'
    // state out.
    history.ForgetDocument();
    {
        // Recorded as a new selection, the output cannot be read, so there is no input opacity to
        // restore.
        const TCallScope call(doc, host, hostapp::RecordKind::Selection);
        ASSERT_FALSE(host_ports::OutputIsReadable());
        history.DoAction(std::make_unique<TSetOpacityAction>(uint8_t(0)));
        const Bytes erased = doc.CurrentNewSelection()->Bytes();
        ASSERT_EQ(erased, Bytes(size_t(40 * 30), 0));
        ASSERT_TRUE(RevertCommandEnabled());
        RevertCommand();
        EXPECT_EQ(doc.CurrentNewSelection()->Bytes(), Bytes(size_t(40 * 30), 255));
        EXPECT_FALSE(history.IsModified());
        history.Undo();
        EXPECT_EQ(doc.CurrentNewSelection()->Bytes(), erased);
        // Cleared while the call scope still holds the document.
        history.ClearHistory();
    }
    history.ForgetDocument();
}

TEST_F(RevertInvertTest, InvertTwiceIsTheIdentity) {
    const Bytes original = Mask().Bytes();
    ASSERT_TRUE(InvertMaskCommandEnabled());
    InvertMaskCommand();
    // 255 - 25 = 230 at v 3, h 4.
    EXPECT_EQ(MaskAt(3, 4), uint8_t(255 - (3 * 7 + 4)));
    InvertMaskCommand();
    EXPECT_EQ(Mask().Bytes(), original);
    EXPECT_EQ(history.HistorySize(), 2u);
}

TEST_F(RevertInvertTest, InvertIsUnavailableAfterADecontaminatingStrokeUntilReverted) {
    const Bytes colours = Colours(), mask = Mask().Bytes();
    // The drop colour equals the fill at v 29, h 39 (29, 39, 29 + 39), so it occurs in the image.
    const uint8_t keep[4] = {0, 0, 0, 0}, drop[4] = {29, 39, 68, 0};
    KeepList().AddColour(TKeepDropColour::FromPixel(keep));
    DropList().AddColour(TKeepDropColour::FromPixel(drop));
    DecontaminateParameter().SetValue(1);
    history.DoAction(MakeMagicAction(nullptr, EditMode::Erase, true));
    ASSERT_TRUE(history.ColoursModified());
    ASSERT_NE(Colours(), colours);
    EXPECT_FALSE(InvertMaskCommandEnabled());

    // With modified colours the revert is a TRevertAction (compare the opacity revert above),
    // bringing back colours as well as the mask.
    RevertCommand(); // with modified colours: colours and mask back
    ASSERT_EQ(history.HistorySize(), 2u);
    EXPECT_NE(dynamic_cast<const TRevertAction*>(&history.Entry(1)), nullptr);
    EXPECT_EQ(Colours(), colours);
    EXPECT_EQ(Mask().Bytes(), mask);
    EXPECT_FALSE(history.ColoursModified());
    EXPECT_TRUE(InvertMaskCommandEnabled());
    // Undoing the revert makes the colours modified again, so Invert is disabled once more.
    history.Undo();
    EXPECT_FALSE(InvertMaskCommandEnabled());
}

} // namespace
