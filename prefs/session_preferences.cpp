/*
 * Runs the preferences file at the two session boundaries. The read turns every way of failing
 * into a status, then runs the first-run step or shows the warning that status calls for. The
 * write reduces every outcome to true, or false with one warning.
 */
#include "prefs/session_preferences.h"

#include "base/message_box.h"
#include "prefs/preferences_folder.h"

#include <exception>

namespace {
constexpr int kDamagedMessage = 1101;
constexpr int kSaveFailedMessage = 1102;
constexpr int kOtherVersionMessage = 1103;
} // namespace

TSessionPreferencesRead ReadSessionPreferences() {
    // The mode is set before the file is opened, so it holds whatever the outcome of the read.
    SetPreferencesMode(true);
    // Starting at NotThisFormat makes a missing folder or file count as no preferences yet, which
    // leads to FirstRunAll rather than a warning.
    PrefStatus status = PrefStatus::NotThisFormat;
    try {
        FBinaryFile file(PreferencesFilePath(), FBinaryFile::Access::Read);
        status = ReadPreferences(file, PreferencesVersion(), false);
    } catch (const std::exception&) {
        // The folder or the file cannot be opened: no usable preferences yet.
    }

    // resetWorkspace is true for every status but Ok, including NotThisFormat, where no message is
    // shown.
    TSessionPreferencesRead result{status, status != PrefStatus::Ok};
    try {
        switch (status) {
        case PrefStatus::Ok:
            break;
        case PrefStatus::NotThisFormat:
            FirstRunAll();
            break;
        case PrefStatus::OtherVersion:
            ShowStringMessage(kOtherVersionMessage, platform::MessageKind::Warning);
            break;
        case PrefStatus::Damaged:
            ShowStringMessage(kDamagedMessage, platform::MessageKind::Warning);
            break;
        }
    } catch (const std::exception& error) {
        ReportException(error, platform::MessageKind::Warning);
    }
    return result;
}

bool WriteSessionPreferences() {
    // Starting at Damaged makes a file that cannot be created or opened end in the same warning as
    // a write that failed.
    PrefStatus status = PrefStatus::Damaged;
    try {
        FBinaryFile file(PreferencesFilePath(), FBinaryFile::Access::ReadWrite);
        status = WritePreferences(file, PreferencesVersion());
    } catch (const std::exception&) {
    }
    if (status == PrefStatus::Ok)
        return true;
    ShowStringMessage(kSaveFailedMessage, platform::MessageKind::Warning);
    return false;
}
