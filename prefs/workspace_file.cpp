/*
 * Carries out the workspace save, load and reset commands. The dialog versions ask for a path and
 * hand it to SaveWorkspaceTo or LoadWorkspaceFrom, which open the file and run WritePreferences or
 * ReadPreferences with isWorkspace true. Guarded wraps each body, so a cancel returns Cancelled
 * and any other exception is reported as a stop message and returns Failed. Because the file steps
 * are guarded themselves, an exception raised in them is handled there, and the outer Guarded only
 * passes on the result. A status that needs a message has its message shown before Failed is
 * returned.
 */
#include "prefs/workspace_file.h"

#include "base/message_box.h"
#include "base/os_error.h"
#include "base/string_table.h"
#include "platform/platform.h"
#include "prefs/preferences_folder.h"

#include <exception>
#include <optional>

namespace {

constexpr int kWorkspaceFilter = 21;
constexpr int kOtherVersionMessage = 1013;
constexpr int kDamagedMessage = 1015;
constexpr int kSaveIncompleteMessage = 1016;
constexpr int kSaveTitle = 1017;
constexpr int kLoadTitle = 1018;

platform::FileDialog WorkspaceDialog(bool save) {
    platform::FileDialog request;
    request.save = save;
    request.title = strings::LoadWide(save ? kSaveTitle : kLoadTitle);
    request.filter = strings::LoadWide(kWorkspaceFilter);
    request.defaultExtension = u"svw";
    // WorkspacesFolder creates the folder when it is missing; its XFileError is thrown inside the
    // command's Guarded and is reported as a stop message.
    request.initialFolder = WorkspacesFolder();
    if (save)
        request.initialName = DefaultWorkspaceName();
    return request;
}

// Runs a command body; a cancel ends it silently, any other failure is reported.
template <typename Body> WorkspaceResult Guarded(Body body) {
    try {
        return body();
    } catch (const XCancel&) {
        return WorkspaceResult::Cancelled;
    } catch (const std::exception& error) {
        ReportException(error, platform::MessageKind::Stop);
        return WorkspaceResult::Failed;
    }
}

} // namespace

WorkspaceResult SaveWorkspaceTo(const std::filesystem::path& path) {
    return Guarded([&] {
        FBinaryFile file(path, FBinaryFile::Access::ReadWrite);
        // Any status other than Ok gives message 1016 here. An exception from opening the file
        // instead reaches Guarded and is reported with its system text.
        if (WritePreferences(file, PreferencesVersion()) != PrefStatus::Ok) {
            ShowStringMessage(kSaveIncompleteMessage, platform::MessageKind::Stop);
            return WorkspaceResult::Failed;
        }
        return WorkspaceResult::Done;
    });
}

WorkspaceResult LoadWorkspaceFrom(const std::filesystem::path& path) {
    // Preferences mode is switched off before the file is opened, so it stays off even when
    // opening fails. LoadWorkspace sets it too, before its dialog, so it is off even after a
    // cancel.
    SetPreferencesMode(false);
    return Guarded([&] {
        FBinaryFile file(path, FBinaryFile::Access::Read);
        switch (ReadPreferences(file, PreferencesVersion(), true)) {
        case PrefStatus::Ok:
            return WorkspaceResult::Done;
        case PrefStatus::OtherVersion:
            ShowStringMessage(kOtherVersionMessage, platform::MessageKind::Stop);
            return WorkspaceResult::Failed;
        // NotThisFormat and Damaged both fall through to message 1015, so an empty or foreign file
        // is reported the same way as a cut-short one.
        case PrefStatus::NotThisFormat:
        case PrefStatus::Damaged:
            break;
        }
        ShowStringMessage(kDamagedMessage, platform::MessageKind::Stop);
        return WorkspaceResult::Failed;
    });
}

WorkspaceResult SaveWorkspace() {
    return Guarded([] {
        const std::optional<std::filesystem::path> path =
            platform::Platform().AskFile(WorkspaceDialog(true));
        // A missing path means the dialog was cancelled.
        return path ? SaveWorkspaceTo(*path) : WorkspaceResult::Cancelled;
    });
}

WorkspaceResult LoadWorkspace() {
    SetPreferencesMode(false);
    return Guarded([] {
        const std::optional<std::filesystem::path> path =
            platform::Platform().AskFile(WorkspaceDialog(false));
        return path ? LoadWorkspaceFrom(*path) : WorkspaceResult::Cancelled;
    });
}

void ResetWorkspace() {
    try {
        ResetPreferences();
    } catch (const std::exception& error) {
        ReportException(error, platform::MessageKind::Stop);
    }
}
