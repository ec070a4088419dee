#pragma once
// Reading and writing the registered preference objects (prefs/preference.h) as one file
// of tagged records (prefs/preference_record.h). The same calls serve the preferences file
// (read at session start, written at session end) and workspace files; only the readers'
// `isWorkspace` argument and the caller differ.
//
// Damaged input never takes the program down: a record that claims more data than is left in
// the file is reported as damaged before anything of that size is allocated, so no file can
// make the reader allocate more than the file's own size. Every exception during a read or a
// write becomes a status; nothing escapes these calls but what the caller's own objects throw
// from ResetPreferences and FirstRunAll.
//
// Host thread only. The file passed in is set as the current file for the duration of the
// call (prefs/preference.h) and must not be used by anyone else meanwhile.

#include "prefs/binary_file.h"
#include "prefs/preference.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class PrefStatus : int {
    Ok = 0,            // header matched (and, for a read, every record was offered)
    NotThisFormat = 1, // empty file, or the first record does not carry the magic
    OtherVersion = 2,  // the header's version text differs
    Damaged = 3,       // a later record is cut short or lacks the magic, or anything threw
};

// The version text every file starts with: string 1034, "Selvage 4.0.1".
std::string PreferencesVersion();

// Reads the record at the position into `data`; nullopt at the end of the file (fewer than
// four bytes left). Throws XFileError -50 when the record does not start with the magic and
// -39 when its head or data is cut short, including a length beyond the end of the file.
std::optional<uint32_t> ReadRecord(FBinaryFile& file, std::vector<uint8_t>& data);

// Reads the first record (from the current position, normally the start): NotThisFormat when
// there is none or its magic is wrong; Ok when its data equals `version` byte for byte with the
// same length; OtherVersion otherwise. The record's tag is not examined. A record cut short
// throws as ReadRecord does.
PrefStatus CheckHeader(FBinaryFile& file, std::string_view version);

// Offers a whole file to every registered object:
//  1. CheckHeader from the start of the file;
//  2. a workspace whose header does not match is refused before anything is touched;
//  3. BeginRead on every object (the defaults), then, unless the header did not match,
//  4. BeginValidRead, the first pass over every record after the header, the second pass over
//     every record from the start (header included), and EndRead.
// Damaged: whatever was applied before the damage stays applied.
PrefStatus ReadPreferences(FBinaryFile& file, std::string_view version, bool isWorkspace);

// Writes the header and every registered object's records (newest object first) from the
// start of the file, then cuts the file there, so an older, longer file keeps no stale tail.
// Ok or Damaged.
PrefStatus WritePreferences(FBinaryFile& file, std::string_view version);

// Reads only `object` from a file (make-work-path, which runs without a session): BeginRead;
// CheckHeader (returned when not Ok); BeginValidRead; every record after the header offered to
// its second-pass then its first-pass reader with isWorkspace false; EndRead.
PrefStatus ReadSinglePreference(FBinaryFile& file, std::string_view version, FPreference& object);

// Writes only `object`'s records into an existing file, keeping everything else:
//  - a file whose header does not match (or is damaged) is emptied and gets the header and the
//    object's records: OtherVersion;
//  - otherwise the first record with `tag` after the header is replaced by the object's
//    records in place; when they are not the same length as the record they replace, the rest
//    of the file is moved so that no record is overwritten or lost; without such a record the
//    object's records go at the end (replacing a damaged tail, if any): Ok.
// Damaged when the file cannot be read or written.
PrefStatus WriteSinglePreference(FBinaryFile& file, std::string_view version, FPreference& object,
                                 uint32_t tag);

// BeginRead on every registered object: every default restored (the reset-workspace command).
void ResetPreferences();
// FirstRun on every registered object.
void FirstRunAll();
