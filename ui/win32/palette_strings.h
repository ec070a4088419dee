#pragma once
// The numbers of the palette panes' own texts in the string table (base/strings.tsv). The
// tools' names are the tools' ids, and the erase/restore tooltips have numbers of their own.

namespace ui::win32::palette_text {

// Options.
constexpr int kSize = 19100;
constexpr int kEdge = 19101;
constexpr int kThreshold = 19102;
constexpr int kIntensity = 19103;
constexpr int kBlurAmount = 19104;
constexpr int kChiselAmount = 19105;
constexpr int kSpeckSize = 19106;
constexpr int kSearchWidth = 19107;
constexpr int kAttraction = 19108;
constexpr int kMaskEdge = 19109;
constexpr int kDecontaminate = 19110;
constexpr int kAutoNewColour = 19111;
constexpr int kNoOptions = 19112;
constexpr int kHighlighterSize = 19113;

// Keep and drop colours.
constexpr int kSetName = 19150; // "%1" is the set's number
constexpr int kPickKeep = 19151;
constexpr int kPickDrop = 19152;
constexpr int kRemoveColour = 19154;
constexpr int kRemoveSet = 19155;
constexpr int kNewSet = 19156;
constexpr int kListHint = 19158;

// Tool tips and shortcuts.
constexpr int kKey = 19200; // "%1" is the key
constexpr int kSpaceKey = 19201;
constexpr int kKeyHint = 19202;
constexpr int kEyedropperHints = 19210;
constexpr int kHighlighterHints = 19211;
constexpr int kBrushHints = 19212;
constexpr int kThresholdKeys = 19213;
constexpr int kIntensityKeys = 19214;
constexpr int kAmountKeys = 19215;
constexpr int kMagicBrushHints = 19216;
constexpr int kMagicFillHints = 19217;
constexpr int kBucketHints = 19218;
constexpr int kWandHints = 19219;
constexpr int kPenHints = 19220;
constexpr int kMagicPenHints = 19221;
constexpr int kHandHints = 19222;
constexpr int kZoomHints = 19223;
constexpr int kEraseRestoreKey = 19224;

// Keep/drop details.
constexpr int kKeepColours = 19240;
constexpr int kDropColours = 19241;
constexpr int kAllOn = 19242;  // "%1" is how many colours are on
constexpr int kSomeOn = 19243; // "%1" of "%2" colours are on
constexpr int kSetOff = 19244; // "%1" is the set's number
constexpr int kNoColours = 19245;
// The names of the channels, separated by spaces.
constexpr int kRgbChannels = 19250;
constexpr int kGreyChannel = 19251;
constexpr int kCmykChannels = 19252;
constexpr int kLabChannels = 19253;

} // namespace ui::win32::palette_text
