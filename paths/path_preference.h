#pragma once
// TPathPreference: the make-work-path dialog's settings, kept in the preferences file as
// record 226 (12 bytes):
//
//   offset  width  field                                             default
//   0       1      source: 1 the target mask channel, 0 the selection   0
//   1       3      padding (zero)
//   4       4      tolerance in percent, 0..200                          30
//   8       4      choke in percent, 0..100                              50
//
// Make-work-path runs without a session: it reads this one object from the preferences file
// before its dialog (ReadFromPreferencesFile) and, after OK, writes its record back in place
// without touching any other record (WriteToPreferencesFile).
//
// When a file's header matches, the defaults are set before its records are read; a missing
// or foreign file leaves the current settings as they are (so the dialog still opens with the
// values last confirmed in this process). A record of another length is ignored. Values read
// are clamped to their ranges and a source byte other than 1 means the selection, so no file
// can hand the trace a choke or tolerance it cannot use.
//
// Lifetime: one static instance for the library's life (PathPreference()). Host thread only.

#include "prefs/preference.h"
#include "prefs/preference_file.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

class TPathPreference final : public FPreference {
public:
    static constexpr uint32_t kTag = 226;
    static constexpr size_t kRecordSize = 12;

    enum class Source : uint8_t { Selection = 0, TargetMask = 1 };

    static constexpr Source kDefaultSource = Source::Selection;
    static constexpr int32_t kDefaultTolerance = 30;
    static constexpr int32_t kDefaultChoke = 50;
    static constexpr int32_t kMaxTolerance = 200;
    static constexpr int32_t kMaxChoke = 100;

    Source GetSource() const { return source_; }
    int32_t Tolerance() const { return tolerance_; }
    int32_t Choke() const { return choke_; }
    void SetSource(Source source) { source_ = source; }
    // Clamped to 0..200.
    void SetTolerance(int32_t percent);
    // Clamped to 0..100.
    void SetChoke(int32_t percent);
    void SetDefaults();

    // FPreference.
    void BeginValidRead() override { SetDefaults(); }
    void ReadRecordSecondPass(uint32_t tag, std::span<const uint8_t> data,
                              bool isWorkspace) override;
    void Write() override;

    std::array<uint8_t, kRecordSize> Encode() const;
    // Applies a record's fields; false (and nothing changed) for a record of another length.
    bool Decode(std::span<const uint8_t> data);

    // Reads this object alone from the preferences file. A file that cannot be opened counts
    // as NotThisFormat.
    PrefStatus ReadFromPreferencesFile();
    // Writes this object's record into the preferences file (created when missing), in place
    // of its old record; every other record is kept. Ok; OtherVersion when the file was missing
    // or not usable and has been started afresh with the header and this record; Damaged when
    // the file cannot be written.
    PrefStatus WriteToPreferencesFile();

private:
    Source source_ = kDefaultSource;
    int32_t tolerance_ = kDefaultTolerance;
    int32_t choke_ = kDefaultChoke;
};

TPathPreference& PathPreference();
