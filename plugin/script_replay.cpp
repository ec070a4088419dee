#include "plugin/script_replay.h"

#include "platform/headless/headless_platform.h"
#include "plugin/selvage_application.h"
#include "ui/command_table.h"
#include "ui/png_file.h"

#include <charconv>
#include <optional>

namespace {

std::optional<int> ControlNumber(std::string_view field) {
    int id = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), id);
    if (error != std::errc() || end != field.data() + field.size() || id < 1 || id > 65535)
        return std::nullopt;
    return id;
}

// The platform's answer queues exist only on the headless platform (tests and the native
// host); this is the one place that looks for it.
platform::HeadlessPlatform* HeadlessPlatform() {
    return dynamic_cast<platform::HeadlessPlatform*>(&platform::Platform());
}

platform::MessageAnswer ToPlatform(ui::MessageButton button) {
    switch (button) {
    case ui::MessageButton::Ok:
        return platform::MessageAnswer::Ok;
    case ui::MessageButton::Yes:
        return platform::MessageAnswer::Yes;
    case ui::MessageButton::No:
        return platform::MessageAnswer::No;
    case ui::MessageButton::Cancel:
        return platform::MessageAnswer::Cancel;
    }
    return platform::MessageAnswer::None;
}

constexpr int kDialogOk = 1;
constexpr int kDialogCancel = 2;

} // namespace

const std::vector<std::pair<std::string_view, int>>& ScriptCommandNames() {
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

int ScriptCommandNumber(std::string_view name) {
    for (const auto& [known, number] : ScriptCommandNames())
        if (known == name)
            return number;
    return 0;
}

void ResolveSessionScript(std::vector<ui::ScriptEvent>& events) {
    for (ui::ScriptEvent& scripted : events) {
        if (auto* command = std::get_if<ui::CommandEvent>(&scripted.event);
            command && !command->name.empty()) {
            command->number = ScriptCommandNumber(command->name);
            if (!command->number)
                throw ui::SessionScriptError(scripted.line,
                                             "unknown command name \"" + command->name + "\"");
        } else if (const auto* dialog = std::get_if<ui::DialogAnswer>(&scripted.event)) {
            for (const auto& field : dialog->fields)
                if (!ControlNumber(field.first))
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
        const std::filesystem::path file(std::u8string(area->file.begin(), area->file.end()));
        ui::TGrayPicture picture;
        try {
            picture = ui::ReadGrayPng(file, int64_t(documentSize.v) * documentSize.h);
        } catch (const std::exception& error) {
            throw ui::SessionScriptError(scripted.line, error.what());
        }
        if (picture.width != documentSize.h || picture.height != documentSize.v)
            throw ui::SessionScriptError(
                scripted.line, area->file + " is " + std::to_string(picture.width) + " x " +
                                   std::to_string(picture.height) + " pixels; the document is " +
                                   std::to_string(documentSize.h) + " x " +
                                   std::to_string(documentSize.v));
        area->gray = std::make_shared<const std::vector<uint8_t>>(std::move(picture.gray));
    }
}

bool ReplayPlatformEvent(const ui::SessionEvent& event) {
    platform::HeadlessPlatform* const headless = HeadlessPlatform();
    if (const auto* message = std::get_if<ui::MessageAnswer>(&event)) {
        if (headless)
            headless->QueueMessageAnswer(ToPlatform(message->button));
    } else if (const auto* dialog = std::get_if<ui::DialogAnswer>(&event)) {
        if (headless)
            headless->QueueDialog([answer = *dialog](platform::HeadlessDialogControls& controls,
                                                     platform::IDialogModel& model) {
                for (const auto& [field, value] : answer.fields)
                    controls.Type(model, *ControlNumber(field), platform::Widen(value));
                return answer.ok ? kDialogOk : kDialogCancel;
            });
    } else if (const auto* file = std::get_if<ui::FileAnswer>(&event)) {
        if (headless)
            headless->QueueFileAnswer(
                file->cancelled ? std::nullopt
                                : std::optional<std::filesystem::path>(std::filesystem::path(
                                      std::u8string(file->path.begin(), file->path.end()))));
    } else if (const auto* wait = std::get_if<ui::WaitEvent>(&event)) {
        if (headless)
            headless->AdvanceMilliseconds(uint32_t(wait->milliseconds));
    } else if (!std::holds_alternative<ui::ColourAnswer>(event)) {
        return false;
    }
    // The colour picker is the host's own window, which no script reaches yet: a colour
    // answer is accepted and left unused.
    return true;
}
