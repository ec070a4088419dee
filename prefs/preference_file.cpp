#include "prefs/preference_file.h"

#include "base/os_error.h"
#include "base/string_table.h"
#include "prefs/preference_record.h"

#include <cstring>
#include <span>

namespace {

constexpr int kVersionString = 1034;

[[noreturn]] void Throw(int32_t code, const char* text) {
    throw XFileError(uint32_t(code), text);
}

[[noreturn]] void ThrowShort() {
    Throw(kShortRecordError, "Preference record cut short");
}

struct RecordHead {
    uint32_t tag;
    uint32_t length;
};

// Reads tag and length after the magic and checks the length against what is left.
RecordHead ReadHeadAfterMagic(FBinaryFile& file) {
    uint8_t bytes[8];
    if (file.Read(bytes, sizeof bytes) != sizeof bytes)
        ThrowShort();
    const RecordHead head{GetU32(bytes), GetU32(bytes + 4)};
    // The length is checked before anything of that size is allocated: a record cannot be
    // longer than the rest of the file.
    if (head.length > file.Size() - file.Position())
        ThrowShort();
    return head;
}

void ReadData(FBinaryFile& file, uint32_t length, std::vector<uint8_t>& data) {
    data.resize(length);
    if (length != 0 && file.Read(data.data(), length) != length)
        ThrowShort();
}

// Reads the magic; false at the end of the file.
bool ReadMagic(FBinaryFile& file, uint32_t& magic) {
    uint8_t bytes[4];
    if (file.Read(bytes, sizeof bytes) != sizeof bytes)
        return false;
    magic = GetU32(bytes);
    return true;
}

void WriteHeader(std::string_view version) {
    WriteRecord(kHeaderTag,
                std::span(reinterpret_cast<const uint8_t*>(version.data()), version.size()));
}

} // namespace

std::string PreferencesVersion() {
    return strings::Load(kVersionString);
}

std::optional<uint32_t> ReadRecord(FBinaryFile& file, std::vector<uint8_t>& data) {
    uint32_t magic = 0;
    if (!ReadMagic(file, magic))
        return std::nullopt;
    if (magic != kPreferenceMagic)
        Throw(kBadMagicError, "Preference record without its magic");
    const RecordHead head = ReadHeadAfterMagic(file);
    ReadData(file, head.length, data);
    return head.tag;
}

PrefStatus CheckHeader(FBinaryFile& file, std::string_view version) {
    uint32_t magic = 0;
    if (!ReadMagic(file, magic) || magic != kPreferenceMagic)
        return PrefStatus::NotThisFormat;
    const RecordHead head = ReadHeadAfterMagic(file);
    std::vector<uint8_t> data;
    ReadData(file, head.length, data);
    if (data.size() == version.size() &&
        (data.empty() || std::memcmp(data.data(), version.data(), data.size()) == 0))
        return PrefStatus::Ok;
    return PrefStatus::OtherVersion;
}

PrefStatus ReadPreferences(FBinaryFile& file, std::string_view version, bool isWorkspace) {
    try {
        const TCurrentPreferenceFile current(file);
        file.Seek(0);
        const PrefStatus status = CheckHeader(file, version);
        if (status != PrefStatus::Ok && isWorkspace)
            return status; // a workspace that does not match changes nothing
        FPreference::ForEach([](FPreference& p) { p.BeginRead(); });
        if (status != PrefStatus::Ok)
            return status; // the defaults stay
        FPreference::ForEach([](FPreference& p) { p.BeginValidRead(); });

        // The first pass also finds where the file is damaged, if it is. The records before
        // the damage are whole, and the second pass (where the owners of most records read
        // them) still gets those, so a file cut short keeps everything it holds intact.
        std::vector<uint8_t> data;
        size_t intact = 0;
        bool damaged = false;
        try {
            while (const std::optional<uint32_t> tag = ReadRecord(file, data)) {
                const std::span<const uint8_t> record(data);
                FPreference::ForEach(
                    [&](FPreference& p) { p.ReadRecordFirstPass(*tag, record, isWorkspace); });
                ++intact;
            }
        } catch (const XFileError&) {
            damaged = true;
        }
        file.Seek(0);
        // The header record comes first in the second pass.
        for (size_t read = 0; !damaged || read <= intact; ++read) {
            const std::optional<uint32_t> tag = ReadRecord(file, data);
            if (!tag)
                break;
            const std::span<const uint8_t> record(data);
            FPreference::ForEach(
                [&](FPreference& p) { p.ReadRecordSecondPass(*tag, record, isWorkspace); });
        }
        if (damaged)
            return PrefStatus::Damaged;
        FPreference::ForEach([](FPreference& p) { p.EndRead(); });
        return PrefStatus::Ok;
    } catch (...) {
        return PrefStatus::Damaged;
    }
}

PrefStatus WritePreferences(FBinaryFile& file, std::string_view version) {
    try {
        const TCurrentPreferenceFile current(file);
        file.Seek(0);
        WriteHeader(version);
        FPreference::ForEach([](FPreference& p) { p.Write(); });
        file.CutHere();
        file.Flush();
        return PrefStatus::Ok;
    } catch (...) {
        return PrefStatus::Damaged;
    }
}

PrefStatus ReadSinglePreference(FBinaryFile& file, std::string_view version, FPreference& object) {
    try {
        const TCurrentPreferenceFile current(file);
        object.BeginRead();
        file.Seek(0);
        const PrefStatus status = CheckHeader(file, version);
        if (status != PrefStatus::Ok)
            return status;
        object.BeginValidRead();
        std::vector<uint8_t> data;
        while (const std::optional<uint32_t> tag = ReadRecord(file, data)) {
            object.ReadRecordSecondPass(*tag, data, false);
            object.ReadRecordFirstPass(*tag, data, false);
        }
        object.EndRead();
        return PrefStatus::Ok;
    } catch (...) {
        return PrefStatus::Damaged;
    }
}

PrefStatus WriteSinglePreference(FBinaryFile& file, std::string_view version, FPreference& object,
                                 uint32_t tag) {
    try {
        const TCurrentPreferenceFile current(file);
        file.Seek(0);
        PrefStatus header = PrefStatus::Damaged;
        try {
            header = CheckHeader(file, version);
        } catch (const XFileError&) {
            // A header cut short is as unusable as one of another version.
        }
        if (header != PrefStatus::Ok) {
            file.Seek(0);
            file.CutHere();
            WriteHeader(version);
            object.Write();
            file.Flush();
            return PrefStatus::OtherVersion;
        }

        // Find the first record with the tag. A damaged record ends the scan: the file is
        // unreadable from there on, so the object's records replace that tail.
        std::vector<uint8_t> data;
        uint64_t start = file.Position();
        bool found = false;
        try {
            for (;;) {
                start = file.Position();
                const std::optional<uint32_t> t = ReadRecord(file, data);
                if (!t)
                    break;
                if (*t == tag) {
                    found = true;
                    break;
                }
            }
        } catch (const XFileError&) {
        }

        if (found) {
            const uint64_t end = file.Position();
            // Keep what follows the record, in case the new records are not the same length.
            std::vector<uint8_t> rest(size_t(file.Size() - end));
            if (!rest.empty() && file.Read(rest.data(), rest.size()) != rest.size())
                ThrowShort();
            file.Seek(start);
            object.Write();
            if (file.Position() != end) {
                if (!rest.empty())
                    file.Write(rest.data(), rest.size());
                file.CutHere();
            }
        } else {
            file.Seek(start);
            object.Write();
            file.CutHere(); // drops a damaged tail or stray bytes after the last record
        }
        file.Flush();
        return PrefStatus::Ok;
    } catch (...) {
        return PrefStatus::Damaged;
    }
}

void ResetPreferences() {
    FPreference::ForEach([](FPreference& p) { p.BeginRead(); });
}

void FirstRunAll() {
    FPreference::ForEach([](FPreference& p) { p.FirstRun(); });
}
