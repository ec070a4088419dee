// The document identity that the keep/drop records carry, taken from a call over our host.

#include "prefs/preference_file.h"
#include "prefs/preference_test_support.h"
#include "keepdrop/keep_drop_preferences.h"
#include "plugin/call_scope.h"

#include <gtest/gtest.h>

namespace {

TEST(DocumentIdentityTest, ComesFromTheHostOfTheCurrentCall) {
    // The identity is only available while a TCallScope is alive.
    EXPECT_FALSE(CurrentDocumentIdentity().has_value()); // no call in progress

    hostapp::Document doc = hostapp::MakeDocument(host::modeCMYKColor, 64, 48);
    doc.title = "portrait.psd";
    hostapp::Host host;
    for (const auto kind : {hostapp::RecordKind::Filter, hostapp::RecordKind::Selection}) {
        TCallScope call(doc, host, kind);
        const std::optional<TDocumentIdentity> identity = CurrentDocumentIdentity();
        ASSERT_TRUE(identity.has_value());
        EXPECT_EQ(identity->mode, host::modeCMYKColor);
        EXPECT_EQ(identity->bytesPerPixel, 4);
        // The document's width, 64, becomes right and its height, 48, becomes bottom.
        EXPECT_EQ(identity->rect, (VRect{0, 0, 48, 64}));
        EXPECT_EQ(identity->title, "portrait.psd");
    }
}

TEST(DocumentIdentityTest, KeepDropRecordsOfOneCallMatchTheNextCallOnTheSameDocument) {
    preftest::TempFolder folder;
    preftest::ScopedHeadless headless(folder.Path());
    hostapp::Document doc = hostapp::MakeDocument(host::modeRGBColor, 20, 10);
    doc.title = "same.psd";
    hostapp::Host host;
    TKeepDropList keep, drop;
    TKeepDropPreferences prefs(keep, drop); // the real document source
    keep.SetCurrentColour(TKeepDropColour::FromPacked(0x00123456));

    std::vector<uint8_t> identity;
    {
        TCallScope call(doc, host);
        const auto path = folder / "records";
        FBinaryFile file(path, FBinaryFile::Access::ReadWrite);
        {
            // prefs.Write goes into `file` while this object is alive; the inner scope ends it
            // before the file is rewound.
            const TCurrentPreferenceFile current(file);
            prefs.Write();
        }
        file.Seek(0);
        // The first record written is the identity; its bytes are kept for the reads below.
        ASSERT_EQ(ReadRecord(file, identity), TKeepDropPreferences::kIdentityTag);
    }
    // A new call on the same document, here a Selection call, must see the same identity.
    TCallScope call(doc, host, hostapp::RecordKind::Selection);
    prefs.BeginRead();
    prefs.ReadRecordSecondPass(TKeepDropPreferences::kIdentityTag, identity, true);
    EXPECT_TRUE(prefs.RecordsApply());
    // A matching identity reports nothing to the user.
    EXPECT_TRUE(headless->Messages().empty());

    doc.title = "renamed.psd";
    prefs.BeginRead();
    prefs.ReadRecordSecondPass(TKeepDropPreferences::kIdentityTag, identity, true);
    // Renaming the document changes its identity, so the saved records no longer apply, and one
    // message reports this.
    EXPECT_FALSE(prefs.RecordsApply());
    EXPECT_EQ(headless->Messages().size(), 1u);
}

} // namespace
