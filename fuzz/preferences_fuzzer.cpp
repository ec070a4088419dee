// libFuzzer target: arbitrary bytes as a preferences file and as a workspace.
//
// Every input is put in a real (memory-backed) file and read with ReadPreferences in both
// modes, with every preference object of the library registered: the parameters, the keep/drop
// lists and make-work-path's settings. Nothing may crash, hang or allocate more than the input
// holds. Then make-work-path's record is written into the same file with WriteSinglePreference:
// a file that read back cleanly before must read back cleanly afterwards, and its first record
// 226 must hold exactly the settings written.

#include "fuzz_support.h"
#include "paths/path_preference.h"
#include "prefs/preference_file.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

int MemoryFile() {
    static const int fd = memfd_create("selvage-preferences", 0);
    if (fd < 0)
        std::abort();
    return fd;
}

void Fill(const uint8_t* data, size_t size) {
    const int fd = MemoryFile();
    if (ftruncate(fd, 0) != 0 || (size && pwrite(fd, data, size, 0) != ssize_t(size)))
        std::abort();
}

FBinaryFile Open(const char* mode) {
    std::FILE* stream = fdopen(dup(MemoryFile()), mode);
    if (!stream)
        std::abort();
    return FBinaryFile(stream, "fuzz");
}

// The data of the first record with `tag` after the header (empty when there is none).
std::vector<uint8_t> FirstRecord(FBinaryFile& file, uint32_t tag) {
    std::vector<uint8_t> data;
    file.Seek(0);
    ReadRecord(file, data);
    while (const std::optional<uint32_t> t = ReadRecord(file, data))
        if (*t == tag)
            return data;
    return {};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::HeadlessPlatform& headless = fuzzing::Setup();
    const std::string version = PreferencesVersion();
    Fill(data, size);

    for (const bool isWorkspace : {false, true}) {
        FBinaryFile file = Open("rb");
        ReadPreferences(file, version, isWorkspace);
    }

    TPathPreference& path = PathPreference();
    PrefStatus before;
    {
        FBinaryFile file = Open("rb");
        before = ReadSinglePreference(file, version, path);
    }
    path.SetTolerance(int32_t(size % 201));
    path.SetChoke(int32_t(size % 101));
    const auto written = path.Encode();
    PrefStatus wrote;
    {
        FBinaryFile file = Open("r+b");
        wrote = WriteSinglePreference(file, version, path, TPathPreference::kTag);
    }
    if (wrote == PrefStatus::Damaged)
        std::abort(); // a memory file can always be written
    if (before == PrefStatus::Ok || wrote == PrefStatus::OtherVersion) {
        FBinaryFile file = Open("rb");
        if (ReadSinglePreference(file, version, path) != PrefStatus::Ok)
            std::abort();
        if (FirstRecord(file, TPathPreference::kTag) !=
            std::vector<uint8_t>(written.begin(), written.end()))
            std::abort();
    }

    headless.ClearMessages();
    return 0;
}
