/*
 * Keeps the process-wide registry of preference objects as an intrusive singly linked list
 * threaded through nextPreference_, newest at the head, and tracks the one file being read or
 * written. ForEach walks a snapshot so that callbacks may create or destroy objects; WriteRecord
 * frames one record onto the current file.
 */
#include "prefs/preference.h"

#include "prefs/binary_file.h"
#include "prefs/preference_record.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Constant-initialised, so static preference objects of any translation unit can register
// during static initialisation in whatever order it runs.
constinit FPreference* registryHead = nullptr;
// Counts unregistrations, so a broadcast can tell that its snapshot may hold dead objects.
constinit uint64_t removals = 0;
constinit FBinaryFile* currentFile = nullptr;
constinit bool preferencesMode = false;

} // namespace

FPreference::FPreference() : nextPreference_(registryHead) {
    registryHead = this;
}

FPreference::~FPreference() {
    // Walks pointers to links, so unlinking the head and unlinking an inner node are the same
    // assignment. removals is incremented even when the object was not found.
    for (FPreference** link = &registryHead; *link; link = &(*link)->nextPreference_) {
        if (*link == this) {
            *link = nextPreference_;
            break;
        }
    }
    ++removals;
}

size_t FPreference::RegisteredCount() {
    size_t count = 0;
    for (const FPreference* p = registryHead; p; p = p->nextPreference_)
        ++count;
    return count;
}

void FPreference::ForEach(const std::function<void(FPreference&)>& fn) {
    std::vector<FPreference*> snapshot;
    for (FPreference* p = registryHead; p; p = p->nextPreference_)
        snapshot.push_back(p);
    uint64_t seenRemovals = removals;
    for (size_t i = 0; i < snapshot.size(); ++i) {
        // For example, with a snapshot of [C, B, A], calling fn on C destroys B. At i = 1 the
        // alive set is {C, A}, erasing from i leaves [C, A], and A is visited next.
        if (removals != seenRemovals) {
            // Someone left the registry during the walk: keep only the objects still in it.
            std::unordered_set<FPreference*> alive;
            for (FPreference* p = registryHead; p; p = p->nextPreference_)
                alive.insert(p);
            const auto dead = [&](FPreference* p) { return !alive.contains(p); };
            snapshot.erase(std::remove_if(snapshot.begin() + ptrdiff_t(i), snapshot.end(), dead),
                           snapshot.end());
            seenRemovals = removals;
            if (i >= snapshot.size())
                break;
        }
        fn(*snapshot[i]);
    }
}

void WriteRecord(uint32_t tag, std::span<const uint8_t> data) {
    FBinaryFile* file = TCurrentPreferenceFile::Get();
    if (!file)
        throw std::logic_error("WriteRecord outside a preferences write");
    // The head's length field is 32 bits, so longer data cannot be framed.
    if (data.size() > UINT32_MAX)
        throw std::length_error("preference record too long");
    uint8_t head[kRecordHeadSize];
    PutU32(head, kPreferenceMagic);
    PutU32(head + 4, tag);
    PutU32(head + 8, uint32_t(data.size()));
    file->Write(head, sizeof head);
    if (!data.empty())
        file->Write(data.data(), data.size());
}

bool SetPreferencesMode(bool on) {
    return std::exchange(preferencesMode, on);
}

bool PreferencesMode() {
    return preferencesMode;
}

TCurrentPreferenceFile::TCurrentPreferenceFile(FBinaryFile& file) {
    // Throwing here leaves the outer scope's file in place, because a constructor that throws
    // never runs its destructor.
    if (currentFile)
        throw std::logic_error("preference reads and writes do not nest");
    currentFile = &file;
}

TCurrentPreferenceFile::~TCurrentPreferenceFile() {
    currentFile = nullptr;
}

FBinaryFile* TCurrentPreferenceFile::Get() {
    return currentFile;
}
