#pragma once
// The ids of the tools: the string numbers of their tooltips. Tool cursors and toolbox buttons
// are numbered from them.

namespace tool_id {

constexpr int kKeepEyedropper = 3220;
constexpr int kDropEyedropper = 3240;
constexpr int kMagicBrush = 3260;
constexpr int kBrush = 3270;
constexpr int kMagicFill = 3280;
constexpr int kBucketFill = 3290;
constexpr int kMagicWand = 3300;
constexpr int kAirbrush = 3310;
constexpr int kHand = 3315;
// The navigator tool has no button and no tooltip; it goes by the number of its cursor.
constexpr int kNavigator = 3316;
constexpr int kZoom = 3320;
constexpr int kChisel = 3330;
constexpr int kKeepHighlighter = 3340;
constexpr int kDropHighlighter = 3350;
constexpr int kBlur = 3360;
constexpr int kPen = 3375;
constexpr int kMagicPen = 3376;

// The two magic tools, which can work in dual mode.
constexpr bool IsMagicTool(int id) {
    return id == kMagicBrush || id == kMagicFill;
}

} // namespace tool_id
