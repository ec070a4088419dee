#pragma once
// TToolboxTool: a tool with a toolbox button and a key. When it comes to the top of the stack
// it becomes the toolbox's current tool; while dragging it scrolls the context view to keep
// the pointer visible; it may name the parameters that the arrow keys, the bracket keys and
// the wheel adjust.

#include "framework/tool.h"

class TParameter;

class TToolboxTool : public FTool {
public:
    explicit TToolboxTool(int id) : FTool(id) {}

    // Scrolls the context view by exactly the distance the context point lies outside its
    // visible rectangle, in each direction separately.
    void MouseDrag() override;
    // Records the tool's id as the toolbox's current tool.
    void Activate() override;

    // The parameter of Left/Right, the brackets and the wheel; null when there is none.
    virtual TParameter* GetHorizontalParameter() { return nullptr; }
    // The parameter of Up/Down and Ctrl+wheel; null when there is none.
    virtual TParameter* GetVerticalParameter() { return nullptr; }
};
