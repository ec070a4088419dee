#pragma once
// TWandTool: the magic wand (tool 3300, key w).
//
// The button going down samples the host's colours in a disc under the cursor (radius 2.5
// image pixels divided by the view's magnification, so about five screen pixels) into the
// clicked-colour sample (keepdrop/clicked_colour.h), replacing it; every drag step samples
// again and merges, so dragging over several shades widens the sampled range the engine uses
// when no keep or drop colours exist. On release (unless cancelled), inside the image, the
// wand floods from the release point with the engine's result (tools/actions/wand_action.h): the
// colour action when decontamination applies or when restoring after the colours were
// modified, otherwise the mask action. A click that changes nothing makes no action.
//
// Cursors: 3200 with Caps Lock, else 3302 (erase) or 3301 (restore). The Up/Down keys adjust
// the threshold/transition pair.
//
// Apply to all (Reselected with true): the clicked colour is sampled with radius 4 around the
// document's top-left corner, then the whole-document magic action runs.
//
// One instance, made by the application; it registers itself with the tools. Host thread only.

#include "framework/tool_ids.h"
#include "framework/toolbox_tool.h"
#include "keepdrop/keep_drop_colour.h"

class TWandTool final : public TToolboxTool {
public:
    static constexpr int kCapsLockCursor = 3200;
    static constexpr int kEraseCursor = 3302;
    static constexpr int kRestoreCursor = 3301;
    static constexpr double kSampleRadius = 2.5;   // screen pixels
    static constexpr double kApplyAllRadius = 4.0; // image pixels

    TWandTool() : TToolboxTool(tool_id::kMagicWand) {}

    void MouseDown() override;
    void MouseDrag() override;
    void MouseUp(bool cancelled) override;
    void AdjustCursor() override;
    void Reselected(bool doubleClick) override;
    TParameter* GetVerticalParameter() override;
};

// The wand's own disc sampling: the host's input colours of the pixels whose integer offset
// (dx, dy) from `centre` has dx² + dy² < ceil(radius²), within the square from
// floor(centre − radius) to ceil(centre + radius) clipped to the document; empty outside it.
// (The eyedroppers sample the same disc; the two are meant to become one function.)
TKeepDropColour SampleWandDisc(VPoint centre, double radius);
