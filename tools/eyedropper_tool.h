#pragma once
// TEyedropperTool: the keep eyedropper (3220) and the drop eyedropper (3240), which put the
// colours under the pointer into the keep list or the drop list.
//
// The target list is the tool's own; Ctrl swaps it for the other one. On mouse down:
//  - a new colour is started when Shift is held; otherwise not when Alt is held; otherwise
//    exactly when the automatic-new-colours parameter "EyAA" is 1;
//  - the right button adds a new set to the list (its empty colour takes the sample); the left
//    button starts a new colour in the last set when one is to be started;
//  - the disc under the pointer (tools/disc_sample.h) is sampled into a fresh colour that
//    replaces the list's current colour. So an Alt-click, or a plain click with "EyAA" 0,
//    replaces the current colour, and a Shift-click always adds one.
// Dragging samples the disc again and merges it into the current colour. The lists tell their
// views of every change. A list that is full takes nothing and message 1022 says so, once a
// drag.
//
// Cursors: 3201 with Caps Lock; keep list 3231 with Shift or the right button, else 3230; drop
// list 3251 / 3250. No cue.
//
// The tools are long-lived objects the application creates (one of each); host thread only.

#include "framework/toolbox_tool.h"
#include "keepdrop/keep_drop_list.h"

class TParameter;

// "EyAA": automatic new colours (0 or 1, default 1), shared by both eyedroppers.
TParameter& AutoNewColourParameter();

class TEyedropperTool final : public TToolboxTool {
public:
    // The keep eyedropper (`keep`) or the drop eyedropper.
    explicit TEyedropperTool(bool keep);

    void DrawCue(bool /*show*/) override {}
    void MouseDown() override;
    void MouseDrag() override;
    void AdjustCursor() override;

    // The list the tool works on with the current modifiers.
    TKeepDropList& TargetList() const;

private:
    bool TargetIsKeep() const;
    void ReportIfFull(TColourAdd result);
    bool keep_;
    bool fullReported_ = false; // message 1022 was shown in this drag
};
