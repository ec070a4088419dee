// Writes the seed corpus of the preferences fuzzer: real files made by the library's own
// writers (a preferences file at its defaults, workspaces with colours, sets and changed
// parameters, a file with make-work-path's record, and a file of another version).
//
// Usage: preferences_seeds <folder>

#include "fuzz_support.h"
#include "keepdrop/parameters.h"
#include "paths/path_preference.h"
#include "prefs/preference_codecs.h"
#include "prefs/preference_file.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

bool Write(const std::filesystem::path& path, const std::string& version) {
    std::filesystem::remove(path);
    FBinaryFile file(path, FBinaryFile::Access::ReadWrite);
    return WritePreferences(file, version) == PrefStatus::Ok;
}

// The toolbox's and a navigator's records, so the corpus holds the later owners' tags too.
class OwnerRecords : public FPreference {
public:
    void Write() override {
        WriteRecord(kToolboxTag, TToolboxRecord{3280, 2}.Encode());
        WriteRecord(kMapWindowTag, TMapWindowRecord{{10, 20, 210, 320}, 3}.Encode());
        WriteRecord(kChokeTag, TChokeRecord{-120}.Encode());
        WriteRecord(1960, TPaletteRecord{true, {100, 5, 400, 200}}.Encode());
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    fuzzing::Setup();
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const std::string version = PreferencesVersion();
    bool ok = Write(folder / "defaults.prefs", version);

    const uint8_t a[4] = {200, 150, 90, 0}, b[4] = {30, 40, 50, 0}, c[4] = {0, 0, 255, 0};
    KeepList().AddSample(a);
    KeepList().StartNewColour();
    KeepList().AddSample(b);
    KeepList().AddSet();
    KeepList().AddSample(c);
    KeepList().EnableSet(1, false);
    DropList().AddSample(c);
    ThresholdParameter().SetLow(60);
    ThresholdParameter().SetHigh(90);
    DecontaminateParameter().SetValue(1);
    KeepHighlightColourParameter().SetColour(0x00336699);
    PathPreference().SetSource(TPathPreference::Source::TargetMask);
    PathPreference().SetTolerance(120);
    ok = Write(folder / "colours.svw", version) && ok;
    {
        OwnerRecords owners;
        ok = Write(folder / "owners.svw", version) && ok;
    }
    ok = Write(folder / "other-version.svw", "Selvage 3.0") && ok;
    return ok ? 0 : 1;
}
