/*
 * Holds the make-work-path settings in one static object and converts them to and from a 12-byte
 * record. Setters and Decode clamp values to their ranges. The file functions read or write that
 * single record, reporting a failure to open the file as a status, not an exception.
 */
#include "paths/path_preference.h"

#include "prefs/preference_record.h"
#include "prefs/preferences_folder.h"

#include <algorithm>
#include <exception>

namespace {
TPathPreference instance;
} // namespace

TPathPreference& PathPreference() {
    return instance;
}

void TPathPreference::SetTolerance(int32_t percent) {
    // For example, 250 is stored as 200 and −5 as 0.
    tolerance_ = std::clamp(percent, 0, kMaxTolerance);
}

void TPathPreference::SetChoke(int32_t percent) {
    choke_ = std::clamp(percent, 0, kMaxChoke);
}

void TPathPreference::SetDefaults() {
    source_ = kDefaultSource;
    tolerance_ = kDefaultTolerance;
    choke_ = kDefaultChoke;
}

std::array<uint8_t, TPathPreference::kRecordSize> TPathPreference::Encode() const {
    // Value-initialising the array makes the padding bytes 1 to 3 zero.
    std::array<uint8_t, kRecordSize> b{};
    b[0] = uint8_t(source_);
    PutI32(b.data() + 4, tolerance_);
    PutI32(b.data() + 8, choke_);
    return b;
}

bool TPathPreference::Decode(std::span<const uint8_t> data) {
    if (data.size() != kRecordSize)
        return false;
    // Any byte other than the target-mask value is read as the selection.
    source_ = data[0] == uint8_t(Source::TargetMask) ? Source::TargetMask : Source::Selection;
    SetTolerance(GetI32(data.data() + 4));
    SetChoke(GetI32(data.data() + 8));
    return true;
}

// Records with other tags are ignored, and Decode's false for a wrong length is dropped, leaving
// the settings unchanged.
void TPathPreference::ReadRecordSecondPass(uint32_t tag, std::span<const uint8_t> data, bool) {
    if (tag == kTag)
        Decode(data);
}

void TPathPreference::Write() {
    WriteRecord(kTag, Encode());
}

PrefStatus TPathPreference::ReadFromPreferencesFile() {
    try {
        FBinaryFile file(PreferencesFilePath(), FBinaryFile::Access::Read);
        return ReadSinglePreference(file, PreferencesVersion(), *this);
    } catch (const std::exception&) {
        return PrefStatus::NotThisFormat;
    }
}

PrefStatus TPathPreference::WriteToPreferencesFile() {
    try {
        FBinaryFile file(PreferencesFilePath(), FBinaryFile::Access::ReadWrite);
        return WriteSinglePreference(file, PreferencesVersion(), *this, kTag);
    } catch (const std::exception&) {
        return PrefStatus::Damaged;
    }
}
