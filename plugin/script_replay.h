#pragma once
// Replaying session scripts (docs/session-scripts.md) in the editing session.
//
// LoadSessionScript reads a script file and checks what only the session knows: command names
// and dialog fields. ScriptCommandNumber is the table of command names. QueueScriptAnswer hands
// an answer event to the headless platform, whose queues the next message box, dialog or file
// dialog takes; on another platform answers are ignored (a real user answers there).
//
// Host thread only.

#include "base/vrect.h"
#include "ui/session_script.h"

#include <filesystem>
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

// Queues an answer (message, dialog, colour or file) or applies a wait. True when the event was
// one of these, whether or not the platform could take it.
bool ReplayPlatformEvent(const ui::SessionEvent& event);
