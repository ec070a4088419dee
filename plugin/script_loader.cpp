/*
 * Turns a parsed session script into events the session can run. Command names are mapped to
 * command numbers through a fixed table, dialog field names are checked as control numbers, and
 * each area line's picture is read, checked against the document size and attached to its event as
 * gray bytes. Errors are thrown as SessionScriptError carrying the script line, so the first bad
 * line stops loading. LoadScriptAreaPictures is a separate pass because it needs the document
 * size.
 */
#include "plugin/script_loader.h"

#include "ui/command_table.h"
#include "ui/png_file.h"

#include <charconv>
#include <optional>

// from_chars must consume the whole field, so "12a", "" and "+12" give nullopt. "0" and "65536"
// parse but fall outside the range, and a value too large for int reports an error.
std::optional<int> ScriptDialogControl(std::string_view field) {
    int id = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), id);
    if (error != std::errc() || end != field.data() + field.size() || id < 1 || id > 65535)
        return std::nullopt;
    return id;
}

const std::vector<std::pair<std::string_view, int>>& ScriptCommandNames() {
    // Built once on first use. "apply" and "save" share a number, so a number does not lead back
    // to a single name.
    static const std::vector<std::pair<std::string_view, int>> names = {
        {"apply", command_id::kSaveApply},
        {"save", command_id::kSaveApply},
        {"exit", command_id::kExit},
        {"close", command_id::kExitToo},
        {"revert", command_id::kRevert},
        {"load-workspace", command_id::kLoadWorkspace},
        {"save-workspace", command_id::kSaveWorkspace},
        {"reset-workspace", command_id::kResetWorkspace},
        {"undo", command_id::kUndo},
        {"redo", command_id::kRedo},
        {"undo-stroke", command_id::kUndoStroke},
        {"redo-stroke", command_id::kRedoStroke},
        {"apply-to-all", command_id::kApplyToAll},
        {"invert", command_id::kInvertMask},
        {"choke", command_id::kChoke},
        {"zoom-in", command_id::kZoomIn},
        {"zoom-out", command_id::kZoomOut},
        {"fit", command_id::kFitOnScreen},
        {"actual-pixels", command_id::kActualPixels},
        {"help", command_id::kHelp},
    };
    return names;
}

// Linear scan with an exact, case-sensitive match, so "Undo" gives 0. Because 0 means unknown, a
// command numbered 0 would be reported as unknown by ResolveSessionScript.
int ScriptCommandNumber(std::string_view name) {
    for (const auto& [known, number] : ScriptCommandNames())
        if (known == name)
            return number;
    return 0;
}

void ResolveSessionScript(std::vector<ui::ScriptEvent>& events) {
    for (ui::ScriptEvent& scripted : events) {
        // A command with an empty name keeps the number it already carries; only named commands
        // are looked up.
        if (auto* command = std::get_if<ui::CommandEvent>(&scripted.event);
            command && !command->name.empty()) {
            command->number = ScriptCommandNumber(command->name);
            if (!command->number)
                throw ui::SessionScriptError(scripted.line,
                                             "unknown command name \"" + command->name + "\"");
        } else if (const auto* dialog = std::get_if<ui::DialogAnswer>(&scripted.event)) {
            // Only the field names are checked here, not their values.
            for (const auto& field : dialog->fields)
                if (!ScriptDialogControl(field.first))
                    throw ui::SessionScriptError(scripted.line,
                                                 "dialog field \"" + field.first +
                                                     "\" is not a control number (1 to 65535)");
        }
    }
}

std::vector<ui::ScriptEvent> LoadSessionScript(const std::filesystem::path& file) {
    std::vector<ui::ScriptEvent> events = ui::ReadSessionScriptFile(file);
    ResolveSessionScript(events);
    return events;
}

void LoadScriptAreaPictures(std::vector<ui::ScriptEvent>& events, VPoint documentSize) {
    for (ui::ScriptEvent& scripted : events) {
        auto* area = std::get_if<ui::AreaEvent>(&scripted.event);
        if (!area)
            continue;
        // The UTF-8 bytes are copied into a u8string so that the path decodes them as UTF-8.
        const std::filesystem::path file(std::u8string(area->file.begin(), area->file.end()));
        ui::TGrayPicture picture;
        try {
            // The pixel count is computed in 64 bits: 50000 x 50000 is 2.5e9, which would overflow
            // int32.
            picture = ui::ReadGrayPng(file, int64_t(documentSize.v) * documentSize.h);
        } catch (const std::exception& error) {
            // Read errors are rethrown with the script line, so the message names the area line
            // that failed.
            throw ui::SessionScriptError(scripted.line, error.what());
        }
        // Width is compared with h and height with v.
        if (picture.width != documentSize.h || picture.height != documentSize.v)
            throw ui::SessionScriptError(
                scripted.line, area->file + " is " + std::to_string(picture.width) + " x " +
                                   std::to_string(picture.height) + " pixels; the document is " +
                                   std::to_string(documentSize.h) + " x " +
                                   std::to_string(documentSize.v));
        // The bytes move into a shared const buffer, so copies of the event share one picture.
        // Replay skips area events whose gray is still null.
        area->gray = std::make_shared<const std::vector<uint8_t>>(std::move(picture.gray));
    }
}
