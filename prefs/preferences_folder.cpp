/*
 * Builds the paths of the preferences folder, the preferences file, the workspaces folder and the
 * default workspace name from string-table names. Each call recomputes its path and creates every
 * folder on it that is missing, so any folder path returned exists. Asking for the workspaces
 * folder may create three folders in turn: the application-data folder, the preferences folder and
 * the workspaces folder. A folder that cannot be made surfaces as XFileError carrying the system
 * text and the folder's name.
 */
#include "prefs/preferences_folder.h"

#include "base/os_error.h"
#include "base/string_table.h"
#include "platform/platform.h"

#include <system_error>

namespace {

constexpr int kWorkspaceFileName = 1020;
constexpr int kWorkspacesFolderName = 1021;
constexpr int kPreferencesFolderName = 1031;
constexpr int kPreferencesFileName = 1039;
constexpr uint32_t kPathNotFound = 3;

// A name from the string table as a path element: the table writes folder names with the
// host's trailing separator ("Workspaces\"), which is no part of the name itself.
std::filesystem::path NameFromString(int id) {
    // Every trailing separator of either kind is removed, so "Workspaces\" joins as "Workspaces"
    // and the joined path does not end in a separator.
    std::u16string name = strings::LoadWide(id);
    while (!name.empty() && (name.back() == u'\\' || name.back() == u'/'))
        name.pop_back();
    return std::filesystem::path(name);
}

std::filesystem::path Created(std::filesystem::path folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // An existing folder is not an error for create_directories; is_directory also rejects a path
    // that exists as something other than a folder.
    if (error || !std::filesystem::is_directory(folder, error)) {
        const std::string name = platform::Narrow(folder.u16string());
        throw XFileError(kPathNotFound,
                         platform::Platform().SystemErrorText(kPathNotFound) + " (" + name + ")");
    }
    return folder;
}

} // namespace

std::filesystem::path PreferencesFolder() {
    const std::filesystem::path appData = Created(platform::Platform().ApplicationDataFolder());
    return Created(appData / NameFromString(kPreferencesFolderName));
}

std::filesystem::path PreferencesFilePath() {
    // Only the folder is created here; the file itself is neither created nor checked.
    return PreferencesFolder() / NameFromString(kPreferencesFileName);
}

std::filesystem::path WorkspacesFolder() {
    return Created(PreferencesFolder() / NameFromString(kWorkspacesFolderName));
}

std::filesystem::path DefaultWorkspaceName() {
    return NameFromString(kWorkspaceFileName);
}
