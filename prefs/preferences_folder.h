#pragma once
// Where the preferences file and the workspaces live.
//
//   preferences folder   the user's application-data folder (the platform layer's: %APPDATA% on
//                        Windows, $XDG_CONFIG_HOME or ~/.config natively) joined with string
//                        1031, "Selvage 4.0"; both created when missing
//   preferences file     that folder joined with string 1039
//   workspaces folder    that folder joined with string 1021, "Workspaces\"; created when
//                        missing
//   default workspace    string 1020, "Selvage Workspace.svw"
//
// A folder that cannot be created throws XFileError. Host thread only.

#include <filesystem>

std::filesystem::path PreferencesFolder();
std::filesystem::path PreferencesFilePath();
std::filesystem::path WorkspacesFolder();
std::filesystem::path DefaultWorkspaceName();
