#pragma once
// Loading session scripts (docs/session-scripts.md) for the editing session.
//
// LoadSessionScript reads a script file and checks what only the session knows: command names
// and dialog fields. ScriptCommandNumber is the table of command names. LoadScriptAreaPictures
// reads the pictures of the area lines. Replaying the loaded events is the session's job
// (plugin/script_replay.h).
//
// Host thread only.

#include "base/vrect.h"
#include "ui/session_script.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

// The command number of a script's command name, or 0 when there is no such name.
int ScriptCommandNumber(std::string_view name);
// Every command name with its number, in the order of the documentation.
const std::vector<std::pair<std::string_view, int>>& ScriptCommandNames();

// Resolves the named commands to their numbers. Throws ui::SessionScriptError with the line of
// the first unknown command name or of a dialog field that is not a control number.
void ResolveSessionScript(std::vector<ui::ScriptEvent>& events);

// Reads, parses and resolves a script file; throws ui::SessionScriptError.
std::vector<ui::ScriptEvent> LoadSessionScript(const std::filesystem::path& file);

// Reads the pictures of the script's area lines, which must have the document's size
// (v = height, h = width). Throws ui::SessionScriptError with the line of the first picture
// that cannot be read or has another size.
void LoadScriptAreaPictures(std::vector<ui::ScriptEvent>& events, VPoint documentSize);

// The control number of a dialog answer's field ("1908"), or nullopt when it is not one
// (1 to 65535).
std::optional<int> ScriptDialogControl(std::string_view field);
