/*
 * Reads and writes the Choke percentage as a four-byte record; a record with this tag but any
 * other length is ignored, leaving the value BeginRead set.
 */
#include "tools/choke_prefs.h"

#include "prefs/preference_record.h"

void TChokePrefs::ReadRecordSecondPass(uint32_t tag, std::span<const uint8_t> data, bool) {
    if (tag == kTag && data.size() == 4)
        value_ = GetI32(data.data());
}

void TChokePrefs::Write() {
    uint8_t data[4];
    PutI32(data, value_);
    WriteRecord(kTag, data);
}

TChokePrefs& ChokePrefs() {
    static TChokePrefs prefs;
    return prefs;
}
