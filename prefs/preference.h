#pragma once
// FPreference: the base of every object whose state outlives an editing session (the toolbox,
// the palette windows, the navigators, the keep/drop colour lists, the tool parameters, the
// choke and make-work-path settings, the tutorial state).
//
// Each object registers itself in one process-wide registry when it is constructed and leaves
// it when destroyed. The constructor puts the object at the head, so the registry runs from
// the newest object to the oldest; saving writes records in that order. Loading offers every
// record of a file to every object (prefs/preference_file.h), and each object picks the
// records with its own tags and lengths and ignores all others.
//
// Record data handed to a reader belongs to the reading loop and is valid only during the
// call. A reader must never trust a record beyond its length: every record comes from a file
// the user may have damaged or replaced.
//
// Lifetime: most preference objects are static; palette windows live as long as their window.
// An object may be created or destroyed while records are being offered (a navigator window
// made by its manager's reader); objects destroyed meanwhile are skipped, objects created
// meanwhile join from the next broadcast on.
//
// Host thread only: the registry and the current file are process-wide and unsynchronised.

#include <cstdint>
#include <functional>
#include <span>

class FBinaryFile;

class FPreference {
public:
    FPreference();
    virtual ~FPreference();
    FPreference(const FPreference&) = delete;
    FPreference& operator=(const FPreference&) = delete;

    // There was no usable preferences file (first use). Only the tutorial state acts on it.
    virtual void FirstRun() {}
    // Reset to the defaults; called before any reading, also for a file that turns out not to
    // match, and by the reset-workspace command.
    virtual void BeginRead() {}
    // The file's header matched; its records follow.
    virtual void BeginValidRead() {}
    // Every record after the header, in file order. Objects whose records depend on other
    // objects' state read here...
    virtual void ReadRecordFirstPass(uint32_t /*tag*/, std::span<const uint8_t> /*data*/,
                                     bool /*isWorkspace*/) {}
    // ...and most objects read here: every record from the start of the file, header included,
    // after every object has seen the first pass.
    virtual void ReadRecordSecondPass(uint32_t /*tag*/, std::span<const uint8_t> /*data*/,
                                      bool /*isWorkspace*/) {}
    // Every record has been offered.
    virtual void EndRead() {}
    // Writes this object's records with WriteRecord.
    virtual void Write() {}

    // Calls `fn` on every registered object, newest first. Objects destroyed during the walk
    // are skipped; objects created during it are not visited.
    static void ForEach(const std::function<void(FPreference&)>& fn);
    // The number of registered objects (for diagnostics and tests).
    static size_t RegisteredCount();

private:
    FPreference* nextPreference_ = nullptr;
};

// Writes one record (12-byte head and the data) to the file currently being written. Throws
// std::logic_error outside a write and XFileError when the file cannot be written.
void WriteRecord(uint32_t tag, std::span<const uint8_t> data);

// The preferences-mode flag: true while the preferences file is read at session start, false
// while a workspace is loaded. Returns the previous value.
bool SetPreferencesMode(bool on);
bool PreferencesMode();

// The file being read or written, set for the duration of one read or write call and cleared
// afterwards, also after an exception. Reads and writes do not nest: opening a second scope
// while one is active throws std::logic_error.
class TCurrentPreferenceFile {
public:
    explicit TCurrentPreferenceFile(FBinaryFile& file);
    ~TCurrentPreferenceFile();
    TCurrentPreferenceFile(const TCurrentPreferenceFile&) = delete;
    TCurrentPreferenceFile& operator=(const TCurrentPreferenceFile&) = delete;

    // The current file, or null outside a read or write.
    static FBinaryFile* Get();
};
