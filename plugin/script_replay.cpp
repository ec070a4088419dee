/*
 * Carries out a session's script-only events. Answers and waits are forwarded to the platform's
 * scripted input when there is one. Pointer samples go to the brush sampler in work view
 * coordinates, snapshots save the work view image, and area lines turn their gray pictures into
 * keep and drop marks. The constructor registers the replay with the application and the
 * destructor unregisters it, so the application routes events only to a live replay. Events that
 * need the work view do nothing, or report a failure, until the view exists.
 */
#include "plugin/script_replay.h"

#include "base/message_box.h"
#include "framework/tool.h"
#include "hostdoc/host_doc.h"
#include "platform/scripted_input.h"
#include "plugin/script_loader.h"
#include "plugin/selvage_application.h"
#include "plugin/session_backend.h"
#include "tools/area_image_loader.h"
#include "tools/brush_tool.h"

namespace {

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
    // Reached only for a value outside the listed buttons.
    return platform::MessageAnswer::None;
}

// Decodes the string as UTF-8, as the script loader does for area files.
std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

} // namespace

TScriptReplay::TScriptReplay(TSelvageApplication& application, platform::IScriptedInput* input)
    : application_(application), input_(input) {
    application_.AttachScriptReplay(this);
}

TScriptReplay::~TScriptReplay() {
    application_.AttachScriptReplay(nullptr);
}

void TScriptReplay::Replay(const ui::MessageAnswer& answer) {
    if (input_)
        input_->QueueMessageAnswer(ToPlatform(answer.button));
}

void TScriptReplay::Replay(const ui::DialogAnswer& answer) {
    if (!input_)
        return;
    // Only the ok flag is copied directly; each field becomes a control id paired with widened
    // text.
    platform::ScriptedDialogAnswer scripted{answer.ok, {}};
    // The fields were checked when the script was loaded.
    for (const auto& [field, value] : answer.fields)
        if (const std::optional<int> id = ScriptDialogControl(field))
            scripted.fields.emplace_back(*id, platform::Widen(value));
    input_->QueueDialogAnswer(std::move(scripted));
}

void TScriptReplay::Replay(const ui::ColourAnswer&) {}

void TScriptReplay::Replay(const ui::FileAnswer& answer) {
    if (input_)
        input_->QueueFileAnswer(answer.cancelled ? std::nullopt
                                                 : std::optional(PathOf(answer.path)));
}

void TScriptReplay::Replay(const ui::WaitEvent& wait) {
    if (input_)
        input_->AdvanceMilliseconds(uint32_t(wait.milliseconds));
}

// VPoint takes the vertical coordinate first, so the script's y and x are swapped into {y, x}
// before mapping.
void TScriptReplay::Replay(const ui::PointerSample& sample) {
    // Pointer lines are work view pixels, mapped as the work view maps its mouse events.
    if (const ui::TWorkView* view = application_.WorkView())
        TBrushTool::SamplePointer(view->Geometry().ClientToView(VPoint{sample.y, sample.x}),
                                  sample.down, sample.shift);
}

void TScriptReplay::Replay(const ui::SnapshotEvent& snapshot) {
    // failure starts as the no-view message and is replaced by SaveViewImage's result; only a
    // value that is still set is reported.
    std::optional<std::string> failure("there is no work view yet (a view line opens it)");
    if (ui::TWorkView* view = application_.WorkView()) {
        FTool* const tool = CurrentTool();
        // The cue is hidden only when the current tool shows it in this same view. It is shown
        // again after saving, so the file has no cue and the screen ends as it was.
        const bool cue = tool && ToolContext().cueShown && ToolContext().view == view;
        if (cue)
            tool->HideCue();
        failure = SessionBackend().SaveViewImage(view->Id(), PathOf(snapshot.file));
        if (cue)
            tool->ShowCue();
    }
    if (failure)
        ShowMessageBox("The snapshot " + snapshot.file + " was not written: " + *failure,
                       platform::MessageKind::Warning);
}

void TScriptReplay::Replay(const ui::AreaEvent& area) {
    if (!area.gray)
        return; // the picture is read when the script is loaded
    // Width and height come from the host document's bounds, which the loader already matched
    // against the picture.
    const VRect document = THostDoc::Instance().Bounds();
    const int32_t width = document.right - document.left;
    const int32_t height = document.bottom - document.top;
    const std::vector<uint8_t>& gray = *area.gray;
    // The loader marks white pixels into the keep area and black ones into the drop area.
    auto marks = [&](auto marked, uint8_t mark, uint8_t other) {
        std::vector<uint8_t> pixels(gray.size());
        for (size_t i = 0; i < gray.size(); ++i)
            pixels[i] = marked(gray[i]) ? mark : other;
        return pixels;
    };
    auto light = [](uint8_t g) { return g >= 128; };
    constexpr int kKeep = 1, kDrop = 0;
    switch (area.kind) {
    case ui::AreaKind::Keep:
        LoadKeepDropAreaFromGray(kKeep, width, height, marks(light, 255, 0));
        break;
    case ui::AreaKind::Drop:
        LoadKeepDropAreaFromGray(kDrop, width, height, marks(light, 0, 255));
        break;
    case ui::AreaKind::Trimap:
        // Trimap marks gray 192 and up as keep and 63 and down as drop; 64 to 191 is left unmarked
        // in both areas.
        LoadKeepDropAreaFromGray(kKeep, width, height,
                                 marks([](uint8_t g) { return g >= 192; }, 255, 0));
        LoadKeepDropAreaFromGray(kDrop, width, height,
                                 marks([](uint8_t g) { return g <= 63; }, 0, 255));
        break;
    }
    // The whole view is redrawn because the marks can change anywhere in the document.
    if (ui::TWorkView* view = application_.WorkView())
        view->InvalidateAll();
}
