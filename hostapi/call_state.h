#pragma once
// The few process-wide flags of one entry-point call.
//
// plugin kind: 3 while a filter record is set, 5 while a selection block is set, 0 otherwise
//   (the output channel depends on it);
// release at end: when set at the end of a call the framework state is torn down;
// image mode: the host document's mode, set at the start of every call but about.
//
// Host thread only; valid for one call at a time.

#include <cstdint>

enum class PluginKind : uint8_t { None = 0, Filter = 3, Selection = 5 };

struct TCallState {
    PluginKind pluginKind = PluginKind::None;
    bool releaseAtEnd = false;
    int32_t imageMode = -1;
    // The filter record or selection block of the current call (null between calls).
    struct FilterRecord* filterRecord = nullptr;
    struct PISelectionParams* selectionParams = nullptr;
};

TCallState& CallState();
