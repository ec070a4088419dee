#pragma once
// TRenderInputs: the facts about the current call's document that decide which images a draw
// builds. Current() reads them from the host services, the call state, the output channel and
// the target layer; a plain value, so it is cheap to take once per draw.
//
// Host thread only; valid for the call it was taken in.

#include "hostapi/call_state.h"

#include <cstdint>

struct TRenderInputs {
    PluginKind kind = PluginKind::None;
    int32_t imageMode = 0;
    int32_t colourChannels = 0;
    // The filter writes the target layer's colours (decontamination), so the working colours
    // are what was written; otherwise they are the source colours.
    bool colourOutputWritable = false;
    // The output channel has prior contents to read (a built new selection has none).
    bool outputReadable = false;
    bool hasSelection = false;
    bool targetTransparency = false;
    bool layerBelow = false;
    bool layerBelowTransparency = false;

    static TRenderInputs Current();
};
