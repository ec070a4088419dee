/*
 * While the button is down, samples the host's colours under the pointer into the shared
 * clicked-colour sample; on release, runs one wand action at the release point. A double click
 * samples the document's corner and runs the whole-document magic action. SampleWandDisc is the
 * sampler behind all three paths, and the highlighter uses it too.
 */
#include "tools/wand_tool.h"

#include "framework/cursor.h"
#include "hostdoc/host_doc.h"
#include "hostdoc/host_image.h"
#include "keepdrop/clicked_colour.h"
#include "keepdrop/parameters.h"
#include "platform/platform.h"
#include "tools/actions/magic_tool_action.h"
#include "tools/actions/wand_action.h"
#include "tools/tool_point.h"

#include <cmath>
#include <vector>

TKeepDropColour SampleWandDisc(VPoint centre, double radius) {
    TKeepDropColour sample;
    // Spans floor to ceil of the centre plus or minus the radius, inclusive, clipped to the
    // document: radius 2.5 at (10, 10) gives rows and columns 7 to 13.
    const XRect square = XRect::Intersection(
        XRect(int32_t(std::floor(centre.v - radius)), int32_t(std::floor(centre.h - radius)),
              int32_t(std::ceil(centre.v + radius)) + 1, int32_t(std::ceil(centre.h + radius)) + 1),
        THostDoc::Instance().Bounds());
    if (square.IsEmpty())
        return sample;
    const TInColourHostImage colour;
    const int32_t n = colour.BytesPerPixel();
    std::vector<uint8_t> bytes(size_t(square.PixelCount()) * size_t(n));
    // Reads the whole square in one call, n bytes per pixel, with rows of width times n bytes.
    colour.Read(square, TPixelCursor{bytes.data(), n, square.Width() * n}, pad::Strict);
    // Keeps pixels whose squared offset is below ceil(r²): r = 2.5 gives 7, so offset (1, 2)
    // counts but (2, 2) does not.
    const int64_t r2 = int64_t(std::ceil(radius * radius));
    for (int32_t v = square.top; v < square.bottom; ++v)
        for (int32_t h = square.left; h < square.right; ++h) {
            const int64_t dv = v - centre.v, dh = h - centre.h;
            if (dv * dv + dh * dh >= r2)
                continue;
            uint8_t pixel[TKeepDropColour::kChannels] = {};
            const uint8_t* p = bytes.data() + (size_t(v - square.top) * size_t(square.Width()) +
                                               size_t(h - square.left)) *
                                                  size_t(n);
            // Copies at most the sample's channel count; channels the host lacks stay zero.
            for (int32_t c = 0; c < n && c < TKeepDropColour::kChannels; ++c)
                pixel[c] = p[c];
            sample.AddSample(pixel);
        }
    return sample;
}

namespace {

TKeepDropColour SampleUnderCursor() {
    const TToolPoint p = ContextToolPoint();
    return SampleWandDisc(p.image, TWandTool::kSampleRadius / p.magnification);
}

} // namespace

void TWandTool::MouseDown() {
    TToolboxTool::MouseDown();
    // A press replaces the sample, while each drag step merges into it, so dragging widens the
    // range.
    ClickedColourSample() = SampleUnderCursor();
}

void TWandTool::MouseDrag() {
    TToolboxTool::MouseDrag();
    ClickedColourSample().Merge(SampleUnderCursor());
}

void TWandTool::MouseUp(bool cancelled) {
    if (!cancelled) {
        const platform::WaitCursor wait;
        const VPoint p = ContextToolPoint().image;
        if (InsideDocument(p)) {
            const EditMode mode = CurrentEditMode();
            std::unique_ptr<TBufferAction> action;
            // Uses the colour action when the engine says this mode changes colours, else the
            // mask-only action.
            if (MagicActionChangesColours(mode))
                action = std::make_unique<TColourWandAction>(p, mode);
            else
                action = std::make_unique<TWandAction>(p, mode);
            if (!action->IsNoChange())
                THostDoc::Instance().DoAction(std::move(action));
        }
    }
    // The base release runs last, after a cancel too.
    TToolboxTool::MouseUp(cancelled);
}

void TWandTool::AdjustCursor() {
    if (ToolContext().modifiers & kCapsLock)
        SetToolCursor(kCapsLockCursor);
    else
        SetToolCursor(CurrentEditMode() == EditMode::Erase ? kEraseCursor : kRestoreCursor);
}

void TWandTool::Reselected(bool doubleClick) {
    if (!doubleClick)
        return;
    const platform::WaitCursor wait;
    const VRect bounds = THostDoc::Instance().Bounds();
    ClickedColourSample() = SampleWandDisc(VPoint{bounds.top, bounds.left}, kApplyAllRadius);
    THostDoc::Instance().DoAction(MakeMagicAction(nullptr, CurrentEditMode(), true));
}

TParameter* TWandTool::GetVerticalParameter() {
    return &ThresholdParameter();
}
