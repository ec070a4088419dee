#pragma once
// The filter plug-in (SELVAGEFILTER): computes the mask of the target layer in an editing
// session run from the start selector.

#include "plugin/plugin.h"

class TSelvageFilter final : public TFilter {
public:
    bool HostIsInsufficient() override;
    int16_t DoPrepare() override;
    int16_t DoStart() override;
};

// The image modes the filter edits: grayscale, RGB, CMYK, duotone and Lab.
bool FilterSupportsMode(int32_t mode);
