#pragma once
// What the preferences fuzzer and its seed writer share: the headless platform they run on,
// and the document the keep/drop colours are checked against (so that seeds written for it
// reach the colour records).

#include "keepdrop/keep_drop_lists.h"
#include "platform/headless/headless_platform.h"

#include <filesystem>

namespace fuzzing {

inline const TDocumentIdentity kDocument{{0, 0, 480, 640}, 3, 3, "fuzz.psd"};

// Installs a headless platform (application data in the temporary folder) and the document.
inline platform::HeadlessPlatform& Setup() {
    static platform::HeadlessPlatform headless(std::filesystem::temp_directory_path() /
                                               "selvage-fuzz");
    static platform::ScopedPlatform installed(headless);
    KeepDropPreferences().SetDocumentSource([] { return kDocument; });
    return headless;
}

} // namespace fuzzing
