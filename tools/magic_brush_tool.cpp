/*
 * Extends the brush so that each press first refreshes the clicked-colour sample from a disc under
 * the pointer. Each stroke piece, and each whole-document run, becomes a magic action in the
 * toolbox's current edit mode. The stroke mechanics stay in TBrushTool, which calls MakeAction for
 * each piece and MakeWholeAction for the whole document.
 */
#include "tools/magic_brush_tool.h"

#include "framework/cursor.h"
#include "framework/tool_ids.h"
#include "hostdoc/host_doc.h"
#include "hostdoc/host_image.h"
#include "keepdrop/clicked_colour.h"
#include "keepdrop/keep_drop_scope.h"
#include "keepdrop/parameters.h"
#include "platform/platform.h"
#include "tools/actions/magic_tool_action.h"
#include "tools/brush/view_mapping.h"
#include "tools/disc_sample.h"
#include "tools/tool_point.h"

namespace {

constexpr int kCapsLockCursor = 3200;
constexpr int kCapsLockKey = 0x14;

// Replaces the clicked-colour sample with the disc around `centre`.
void SampleClickedColour(VPoint centre, double radius) {
    // Samples the host's input colours into a fresh sample and replaces the shared one, so earlier
    // presses leave nothing behind.
    const TInColourHostImage colours;
    TKeepDropColour sample;
    SampleDisc(colours, centre, radius, sample);
    ClickedColourSample() = sample;
}

} // namespace

TMagicBrushTool::TMagicBrushTool() : TBrushTool(tool_id::kMagicBrush, MagicBrushSizeParameter()) {}

void TMagicBrushTool::MouseDown() {
    const FToolContext& context = ToolContext();
    // The sample is taken before the brush starts, so the first piece already measures against it.
    SampleClickedColour(ViewToImagePixel(context.view, context.point),
                        MagicSampleRadius(ViewScale(context.view)));
    TBrushTool::MouseDown();
}

void TMagicBrushTool::AdjustCursor() {
    // Caps Lock overrides the cursor of every edit mode.
    if (platform::Platform().IsKeyToggled(kCapsLockKey)) {
        platform::Platform().SetCursor(kCapsLockCursor);
        return;
    }
    switch (CurrentEditMode()) {
    case EditMode::Erase:
        platform::Platform().SetCursor(tool_id::kMagicBrush + 2);
        break;
    case EditMode::Restore:
        platform::Platform().SetCursor(tool_id::kMagicBrush + 1);
        break;
    case EditMode::Dual:
        platform::Platform().SetCursor(tool_id::kMagicBrush);
        break;
    }
}

TParameter* TMagicBrushTool::GetVerticalParameter() {
    return &ThresholdParameter();
}

std::unique_ptr<FAction> TMagicBrushTool::MakeAction(TBufferImage& coverage, bool strokeStart) {
    return MakeMagicAction(&coverage, CurrentEditMode(), strokeStart);
}

std::unique_ptr<FAction> TMagicBrushTool::MakeWholeAction() {
    // Only the command is gated (CanApplyToAll); a double click on the tool's button runs
    // without colours too, measuring against the top-left colour.
    const VRect document = THostDoc::Instance().Bounds();
    const platform::WaitCursor busy;
    SampleClickedColour({document.top, document.left}, kWholeDocumentSampleRadius);
    // Null coverage with strokeStart true gives one action over the whole document that starts its
    // own stroke.
    return MakeMagicAction(nullptr, CurrentEditMode(), true);
}

bool TMagicBrushTool::CanApplyToAll() {
    // Enabled when either side is present; the clicked colour alone does not enable it.
    return TKeepDropScope::KeepPresent() || TKeepDropScope::DropPresent();
}
