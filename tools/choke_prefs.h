#pragma once
// TChokePrefs: the percentage of a pixel the Choke command chokes by (negative: spreads),
// remembered in the preferences file as record 32790 (4 bytes, signed, little-endian).
// Default and reset: 50. One instance (ChokePrefs()). Host thread only.

#include "prefs/preference.h"

#include <cstdint>

class TChokePrefs final : public FPreference {
public:
    static constexpr uint32_t kTag = 32790;
    static constexpr int32_t kDefault = 50;

    int32_t Value() const { return value_; }
    void SetValue(int32_t value) { value_ = value; }
    // The value itself, for the dialog that edits it in place.
    int32_t& Edited() { return value_; }

    void BeginRead() override { value_ = kDefault; }
    void ReadRecordSecondPass(uint32_t tag, std::span<const uint8_t> data,
                              bool isWorkspace) override;
    void Write() override;

private:
    int32_t value_ = kDefault;
};

TChokePrefs& ChokePrefs();
