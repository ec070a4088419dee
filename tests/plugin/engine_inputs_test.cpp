// What the plug-in hands the keep/drop engine at every call: the document identity, the
// workspace warning, the areas' document and the colour converter of the document's mode.

#include "plugin/call_scope.h"

#include "base/string_table.h"
#include "hostdoc/document_change.h"
#include "image/buffer_image.h"
#include "keepdrop/area_paint.h"
#include "keepdrop/keep_drop_area.h"
#include "keepdrop/keep_drop_lists.h"
#include "keepdrop/keep_drop_preferences.h"
#include "keepdrop/parameters.h"
#include "paths/document_path.h"
#include "prefs/preference_file.h"
#include "prefs/preference_test_support.h"

#include <gtest/gtest.h>

namespace {

// With no call in progress the identity has no value; inside a TCallScope it is read from the
// document installed for that call, whichever record kind carries it.
TEST(EngineInputsTest, DocumentIdentityComesFromTheHostOfTheCurrentCall) {
    // This runs before any TCallScope exists, so it depends on earlier calls having cleared the
    // record pointers, which TCallScope's destructor does.
    EXPECT_FALSE(CallDocumentIdentity().has_value()); // no call in progress

    hostapp::Document doc = hostapp::MakeDocument(host::modeCMYKColor, 64, 48);
    doc.title = "portrait.psd";
    hostapp::Host host;
    // Both kinds are tried because TCallScope installs a filter record through TFilter but
    // selection parameters through TSelection, and the identity must come out the same either way.
    for (const auto kind : {hostapp::RecordKind::Filter, hostapp::RecordKind::Selection}) {
        TCallScope call(doc, host, kind);
        const std::optional<TDocumentIdentity> identity = CallDocumentIdentity();
        ASSERT_TRUE(identity.has_value());
        EXPECT_EQ(identity->mode, host::modeCMYKColor);
        EXPECT_EQ(identity->bytesPerPixel, 4);
        // MakeDocument was given 64 then 48, while the expected rectangle lists 48 before 64.
        EXPECT_EQ(identity->rect, (VRect{0, 0, 48, 64}));
        EXPECT_EQ(identity->title, "portrait.psd");
    }
}

// The identity record is written under a filter call and read back under a later selection call:
// the same document applies with no message, a renamed one does not and raises one message.
TEST(EngineInputsTest, KeepDropRecordsOfOneCallMatchTheNextCallOnTheSameDocument) {
    preftest::TempFolder folder;
    preftest::ScopedHeadless headless(folder.Path());
    hostapp::Document doc = hostapp::MakeDocument(host::modeRGBColor, 20, 10);
    doc.title = "same.psd";
    hostapp::Host host;
    TKeepDropPreferences& prefs = KeepDropPreferences();
    // A current colour on the keep list gives the preferences something of their own to write; the
    // list is cleared at the end because it outlives the call.
    KeepList().SetCurrentColour(TKeepDropColour::FromPacked(0x00123456));

    std::vector<uint8_t> identity;
    {
        // This call ends at the closing brace, so the read below happens under a second, separate
        // call.
        TCallScope call(doc, host);
        const auto path = folder / "records";
        FBinaryFile file(path, FBinaryFile::Access::ReadWrite);
        {
            // Writes go to `file` only while this object lives; its scope closes before the Seek
            // so the record is complete when read.
            const TCurrentPreferenceFile current(file);
            prefs.Write();
        }
        file.Seek(0);
        // ReadRecord fills `identity` with the first record's bytes and returns its tag, so the
        // identity record has to be the first one written.
        ASSERT_EQ(ReadRecord(file, identity), TKeepDropPreferences::kIdentityTag);
    }
    TCallScope call(doc, host, hostapp::RecordKind::Selection);
    prefs.BeginRead();
    prefs.ReadRecordSecondPass(TKeepDropPreferences::kIdentityTag, identity, true);
    // Same title, mode and size as when written, so the records apply and nothing is shown.
    EXPECT_TRUE(prefs.RecordsApply());
    EXPECT_TRUE(headless->Messages().empty());

    // Only the title changes, and that alone is enough for the identity to differ.
    doc.title = "renamed.psd";
    prefs.BeginRead();
    prefs.ReadRecordSecondPass(TKeepDropPreferences::kIdentityTag, identity, true);
    EXPECT_FALSE(prefs.RecordsApply());
    ASSERT_EQ(headless->Messages().size(), 1u);
    EXPECT_EQ(headless->Messages()[0].text, strings::LoadWide(1014));
    KeepList().Clear();
}

// Another document starts the areas and the path again: a path drawn on one picture never
// shows on the next (the history its actions lived in went with the old document).
TEST(EngineInputsTest, AnotherDocumentStartsTheAreasAndThePathAgain) {
    hostapp::Document doc = hostapp::MakeDocument(host::modeRGBColor, 40, 30);
    hostapp::Host host;
    TCallScope call(doc, host);
    NoteCallDocument(); // this call's document is the one noted
    // The area takes the document's bounds, with 30 before 40 for the 40 by 30 document.
    ASSERT_EQ(KeepArea().Bounds(), XRect(0, 0, 30, 40));
    TBufferImage colour(IImageMode(host::modeRGBColor), XRect(0, 0, 30, 40), VPoint{64, 64});
    // The predicate accepts every pixel, so the whole 10 by 10 corner is painted and the area
    // stops being empty.
    Paint(KeepArea(), colour, {0, 0, 10, 10}, [](int32_t, int32_t) { return true; });
    ASSERT_FALSE(KeepArea().IsEmpty());
    DocumentPath().Append({5, 5});
    DocumentPath().Append({20, 25});
    EXPECT_FALSE(NoteCallDocument()) << "the same document keeps them";
    EXPECT_EQ(DocumentPath().Count(), 2u);
    // Forgetting the noted document makes the next note treat the same document as new, returning
    // true and emptying both the area and the path.
    ForgetCallDocument();
    EXPECT_TRUE(NoteCallDocument());
    EXPECT_TRUE(KeepArea().IsEmpty());
    EXPECT_EQ(DocumentPath().Count(), 0u);
}

TEST(EngineInputsTest, ColourParametersAreConvertedIntoTheDocumentsMode) {
    struct Case {
        int32_t mode;
        uint32_t rgb;       // channel 0 in the lowest byte
        uint32_t converted; // the document's channel bytes
    };
    // Traced from the rows: gray white 0x00FFFFFF keeps one byte, 0xFF; CMYK red 0x000000FF turns
    // into bytes FF, 00, 00, FF from channel 0 up, which by the white row (all FF, no ink) is no
    // cyan, full magenta, full yellow and no black.
    const Case cases[] = {
        {host::modeRGBColor, 0x00336699u, 0x00336699u},
        {host::modeGrayScale, 0x00FFFFFFu, 0x000000FFu},
        {host::modeGrayScale, 0x00646464u, 0x00000064u},
        {host::modeDuotone, 0x00000000u, 0x00000000u},
        {host::modeCMYKColor, 0x00FFFFFFu, 0xFFFFFFFFu}, // white: no ink
        {host::modeCMYKColor, 0x000000FFu, 0xFF0000FFu}, // red: magenta and yellow ink
    };
    hostapp::Host host;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " colour " << std::hex << c.rgb);
        hostapp::Document doc = hostapp::MakeDocument(c.mode, 8, 8);
        // A fresh scope for each case sets the call's image mode from that case's document, which
        // is the mode the parameter converts into.
        TCallScope call(doc, host);
        SolidColourParameter().SetColour(c.rgb);
        EXPECT_EQ(SolidColourParameter().Converted(), c.converted);
    }
    // The parameter outlives every scope, so it is reset here to keep its last colour from
    // reaching later code.
    SolidColourParameter().Reset();
}

} // namespace
