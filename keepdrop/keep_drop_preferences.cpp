/*
 * Stores the keep and drop lists as preference records and rebuilds them when preferences or a
 * workspace are read. Write emits one identity record for the open document, then, for the keep
 * list and then the drop list, a set record per set holding a colour, each followed by one colour
 * record per non-empty colour. Reading depends on order: BeginRead resets the state, each identity
 * record decides whether the set and colour records after it apply, and those records append to
 * the last set of the list their first byte names. The document source, warning and converter are
 * callbacks that may be left unset.
 */
#include "keepdrop/keep_drop_preferences.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kOtherDocumentMessage = 1014;
constexpr uint8_t kKeep = 1;
constexpr uint8_t kDrop = 0;

// The title as the record holds it: up to the first zero byte, at most the field less its
// terminator.
std::string StoredTitle(const std::string& title) {
    // When the title holds no zero byte, find gives npos and substr keeps the whole string; a
    // 300-byte title is then cut to 259 bytes, so the 260-byte field always keeps a zero
    // terminator.
    std::string cut = title.substr(0, title.find('\0'));
    if (cut.size() > TKeepDropPreferences::kTitleField - 1)
        cut.resize(TKeepDropPreferences::kTitleField - 1);
    return cut;
}

} // namespace

TKeepDropPreferences::TKeepDropPreferences(TKeepDropList& keep, TKeepDropList& drop)
    : keep_(keep), drop_(drop) {}

void TKeepDropPreferences::SetDocumentSource(DocumentSource source) {
    source_ = std::move(source);
}

std::optional<TDocumentIdentity> TKeepDropPreferences::OpenDocument() const {
    return source_ ? source_() : std::nullopt;
}

void TKeepDropPreferences::SetWarning(Warning warning) {
    warning_ = std::move(warning);
}

void TKeepDropPreferences::SetColourConverter(TColourConverter converter) {
    converter_ = std::move(converter);
}

std::array<uint8_t, TKeepDropPreferences::kIdentitySize>
TKeepDropPreferences::EncodeIdentity(const TDocumentIdentity& identity) {
    // The braces zero the array: the six integers fill bytes 0 to 23 and the title field runs from
    // 24 to 283, which is kIdentitySize.
    std::array<uint8_t, kIdentitySize> b{};
    PutI32(b.data(), identity.rect.top);
    PutI32(b.data() + 4, identity.rect.left);
    PutI32(b.data() + 8, identity.rect.bottom);
    PutI32(b.data() + 12, identity.rect.right);
    PutI32(b.data() + 16, identity.bytesPerPixel);
    PutI32(b.data() + 20, identity.mode);
    const std::string title = StoredTitle(identity.title);
    std::memcpy(b.data() + 24, title.data(), title.size()); // the rest stays zero
    return b;
}

std::optional<TDocumentIdentity> TKeepDropPreferences::DecodeIdentity(std::span<const uint8_t> d) {
    if (d.size() != kIdentitySize)
        return std::nullopt;
    TDocumentIdentity identity;
    identity.rect = {GetI32(d.data()), GetI32(d.data() + 4), GetI32(d.data() + 8),
                     GetI32(d.data() + 12)};
    identity.bytesPerPixel = GetI32(d.data() + 16);
    identity.mode = GetI32(d.data() + 20);
    const uint8_t* title = d.data() + 24;
    // The search stops at the field's end, so a field with no zero byte yields a 260-byte title.
    const size_t length = size_t(std::find(title, title + kTitleField, 0) - title);
    identity.title.assign(reinterpret_cast<const char*>(title), length);
    return identity;
}

TKeepDropList* TKeepDropPreferences::ListByte(uint8_t list) {
    if (list == kKeep)
        return &keep_;
    if (list == kDrop)
        return &drop_;
    return nullptr;
}

void TKeepDropPreferences::BeginRead() {
    // The lists themselves are left as they are until a matching identity record clears them.
    recordsApply_ = false;
    warned_ = false;
    std::fill(std::begin(setsRead_), std::end(setsRead_), 0);
    std::fill(std::begin(coloursRead_), std::end(coloursRead_), 0);
}

void TKeepDropPreferences::ReadIdentity(std::span<const uint8_t> data, bool isWorkspace) {
    const std::optional<TDocumentIdentity> stored = DecodeIdentity(data);
    if (!stored)
        return;
    const std::optional<TDocumentIdentity> current = OpenDocument();
    // Only the image mode and the title are compared; the rectangle and bytes per pixel are read
    // but play no part. The current title passes through StoredTitle so that a title longer than
    // the field still matches its stored cut. Both lists are cleared, leaving each with one empty
    // enabled set, and the read limits start again for this identity.
    if (current && stored->mode == current->mode && stored->title == StoredTitle(current->title)) {
        recordsApply_ = true;
        std::fill(std::begin(setsRead_), std::end(setsRead_), 0);
        std::fill(std::begin(coloursRead_), std::end(coloursRead_), 0);
        keep_.Clear();
        drop_.Clear();
        return;
    }
    recordsApply_ = false;
    // Preference reads never warn, and warned_ limits a workspace read to one warning.
    if (isWorkspace && !warned_) {
        warned_ = true;
        if (warning_)
            warning_(kOtherDocumentMessage);
    }
}

void TKeepDropPreferences::ReadRecordSecondPass(uint32_t tag, std::span<const uint8_t> data,
                                                bool isWorkspace) {
    if (tag == kIdentityTag) {
        ReadIdentity(data, isWorkspace);
        return;
    }
    // Records that come before any matching identity record are dropped.
    if (!recordsApply_ || data.empty())
        return;
    TKeepDropList* list = ListByte(data[0]);
    if (!list)
        return;
    if (tag == kSetTag && data.size() == 2) {
        // A last set without colours, such as the one Clear leaves, is reused instead of appending
        // another. The limit is checked only before appending, but every accepted set record
        // counts. data[0] is 0 or 1 here because ListByte accepted it, so it indexes the two
        // counters.
        if (list->Sets().back().HasColour()) {
            if (setsRead_[data[0]] >= kMaxColoursRead)
                return;
            list->AddSet();
        }
        ++setsRead_[data[0]];
        list->EnableSet(list->SetCount() - 1, data[1] != 0);
    } else if (tag == kColourTag && data.size() == 5) {
        if (coloursRead_[data[0]] >= kMaxColoursRead)
            return;
        ++coloursRead_[data[0]];
        // The four stored mean bytes, read as one 32-bit value, then converted for the open
        // document when a converter is set.
        uint32_t colour = GetU32(data.data() + 1);
        if (converter_)
            colour = converter_(colour);
        list->AddColour(TKeepDropColour::FromPacked(colour));
    }
}

void TKeepDropPreferences::Write() {
    const std::optional<TDocumentIdentity> current = OpenDocument();
    // With no open document, a default-constructed identity is written.
    WriteRecord(kIdentityTag, EncodeIdentity(current.value_or(TDocumentIdentity{})));
    for (const auto& [list, byte] : {std::pair{&keep_, kKeep}, std::pair{&drop_, kDrop}}) {
        for (const TKeepDropSet& set : list->Sets()) {
            // Sets without a colour, such as a trailing empty set, write nothing, so every set
            // record written is followed by at least one colour record.
            if (!set.HasColour())
                continue;
            const uint8_t setRecord[2] = {byte, uint8_t(set.enabled ? 1 : 0)};
            WriteRecord(kSetTag, setRecord);
            for (const TKeepDropColour& colour : set.colours) {
                if (colour.IsEmpty())
                    continue;
                // The braces zero the four bytes after the list byte before PutU32 fills them.
                uint8_t colourRecord[5] = {byte};
                PutU32(colourRecord + 1, colour.Packed());
                WriteRecord(kColourTag, colourRecord);
            }
        }
    }
}
