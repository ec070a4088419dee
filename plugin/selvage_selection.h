#pragma once
// The selection plug-in (SELVAGESELECTION): computes a new selection in an editing session run
// from the execute selector.

#include "plugin/plugin.h"

class TSelvageSelection final : public TSelection {
public:
    void DoAbout() override;
    bool HostIsInsufficient() override;
    int16_t DoExecute() override;
};

// The image modes the selection plug-in edits: grayscale, RGB, CMYK and Lab (not duotone).
bool SelectionSupportsMode(int32_t mode);

// Whether the selection plug-in's about box is up (the application's main window is disabled
// meanwhile).
bool IsAboutBoxShown();
