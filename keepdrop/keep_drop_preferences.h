#pragma once
// TKeepDropPreferences: the preference object that stores the keep and drop lists with the
// preferences and in every workspace. Records, in the order they are written:
//
//   KDIn  284 bytes  the document the colours belong to: rectangle (top, left, bottom, right,
//                    signed 32-bit), the colour image's bytes per pixel and image mode (32-bit),
//                    the title zero-terminated in a 260-byte field (cut to 259 bytes)
//   for the keep list, then the drop list, for each set holding a colour:
//   KDSe  2 bytes    list (1 keep, 0 drop), enabled flag
//   KDCo  5 bytes    list, the colour's four mean bytes (one record per non-empty colour)
//
// Only the mean colours are stored, not the counts, sums or ranges.
//
// Reading (second pass): a KDIn whose image mode and title equal the open document's sets the
// records-apply flag and clears both lists, so the stored sets replace the current ones. Any
// other KDIn leaves the flag clear; while a workspace is read that shows message 1014 (made
// for another document), once per read, and loading goes on without the colours. KDSe and KDCo
// apply only while the flag is set: KDSe starts a set in the named list (reusing a last set
// that is still empty) with its enabled flag; KDCo converts the colour for the open document
// and adds it to the last set as a colour of one sample. Records of other sizes, and list
// bytes other than 0 and 1, are ignored. BeginRead clears the flag and leaves the lists alone.
//
// A file holds at most kMaxColoursRead colours and kMaxColoursRead sets per list; further
// KDCo and KDSe records are ignored, so that a damaged or hostile file cannot fill memory or
// hand the engine more colours than it can score in reasonable time.
//
// Lifetime: one static instance (keepdrop/keep_drop_lists.h). Host thread only.

#include "keepdrop/document_identity.h"
#include "keepdrop/keep_drop_list.h"
#include "keepdrop/parameter.h"
#include "prefs/preference.h"
#include "prefs/preference_record.h"

#include <array>
#include <functional>
#include <optional>
#include <span>

class TKeepDropPreferences final : public FPreference {
public:
    static constexpr uint32_t kIdentityTag = FourCharCode("KDIn");
    static constexpr uint32_t kSetTag = FourCharCode("KDSe");
    static constexpr uint32_t kColourTag = FourCharCode("KDCo");
    static constexpr size_t kIdentitySize = 284;
    static constexpr size_t kTitleField = 260;
    static constexpr size_t kMaxColoursRead = TKeepDropList::kMaxColours;

    using DocumentSource = std::function<std::optional<TDocumentIdentity>()>;
    // Shows the warning of the given string number to the user.
    using Warning = std::function<void(int stringId)>;

    // The lists must outlive this object.
    TKeepDropPreferences(TKeepDropList& keep, TKeepDropList& drop);

    // Where the open document's identity comes from (by default there is none, and a
    // workspace's colours never apply). The plug-in gives the identity of its call's document.
    void SetDocumentSource(DocumentSource source);
    // How a workspace of another document is reported (by default it is not).
    void SetWarning(Warning warning);
    // The open document's colour converter for KDCo colours (none: the colour as stored).
    void SetColourConverter(TColourConverter converter);
    bool RecordsApply() const { return recordsApply_; }

    void BeginRead() override;
    void ReadRecordSecondPass(uint32_t tag, std::span<const uint8_t> data,
                              bool isWorkspace) override;
    void Write() override;

    static std::array<uint8_t, kIdentitySize> EncodeIdentity(const TDocumentIdentity& identity);
    // Nullopt unless the record is kIdentitySize long. The title ends at the first zero byte
    // of its field, or at the field's end.
    static std::optional<TDocumentIdentity> DecodeIdentity(std::span<const uint8_t> data);

private:
    TKeepDropList* ListByte(uint8_t list);
    // The identity of the open document, if the source gives one.
    std::optional<TDocumentIdentity> OpenDocument() const;
    void ReadIdentity(std::span<const uint8_t> data, bool isWorkspace);

    TKeepDropList& keep_;
    TKeepDropList& drop_;
    DocumentSource source_;
    Warning warning_;
    TColourConverter converter_;
    bool recordsApply_ = false;
    bool warned_ = false;
    size_t setsRead_[2] = {0, 0};    // drop, keep
    size_t coloursRead_[2] = {0, 0}; // drop, keep
};
