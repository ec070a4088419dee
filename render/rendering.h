#pragma once
// TRendering: the rendering settings of one view (the work view or a navigator).
//
// Three parameters, in this order:
//   key    default  range                                   meaning
//   1041   128      0..255                                  highlight opacity; 0 hides them
//   Chan   1        0..16 (RGB, Lab), 0..32 (CMYK), 0..1    channels shown, a bit set: 1 all
//                   (other modes)                           colour channels; 2, 4, 8, 16 the
//                                                           colour channel 0, 1, 2 or 3 alone
//   VwMd   2        0..4, or 0..5 when a composite over     view mode (view_mode below)
//                   the layer below is possible
//
// The bounds come from the document when the settings are built (TRenderingSetup): the
// composite mode exists only for the filter when its target layer has a layer below it.
// A navigator starts in view mode 0 with the highlights hidden.
//
// The settings also remember what the two toggles restore: the view mode the Original toggle
// left, and the opacity the highlight toggle hid (rendering_commands.h).
//
// Lifetime: as long as its view, which owns it. The parameters are not stored in the
// preferences (a navigator's view mode travels in its window record). Host thread only.

#include "hostapi/host_api.h"
#include "keepdrop/parameter.h"

#include <cstdint>
#include <optional>

// View modes (VwMd values).
namespace view_mode {
constexpr int32_t Original = 0;    // the source colours
constexpr int32_t SolidColour = 1; // working colours over a solid colour
constexpr int32_t SingleLayer = 2; // working colours; the selection plug-in's quick mask
constexpr int32_t Mask = 3;        // the working mask as gray
constexpr int32_t Clear = 4;       // the working mask in three levels
constexpr int32_t Composite = 5;   // working colours over the layer below (filter only)
} // namespace view_mode

// What the bounds of the settings depend on.
struct TRenderingSetup {
    bool compositePossible = false;
    int32_t imageMode = host::modeRGBColor;

    // From the current call: the composite is possible when the plug-in is the filter and its
    // target layer has a layer below; the image mode is the call's.
    static TRenderingSetup ForCurrentCall();
};

class TRendering {
public:
    static constexpr uint32_t kHighlightOpacityKey = 1041;
    static constexpr uint32_t kChannelsKey = FourCC("Chan");
    static constexpr uint32_t kViewModeKey = FourCC("VwMd");
    static constexpr int32_t kDefaultHighlightOpacity = 128;

    enum class Role { WorkView, Navigator };

    // A navigator's settings start in view mode 0 with the highlights hidden; the work view's
    // with the defaults.
    explicit TRendering(const TRenderingSetup& setup, Role role = Role::WorkView);
    TRendering(const TRendering&) = delete;
    TRendering& operator=(const TRendering&) = delete;

    TParameter& HighlightOpacity() { return opacity_; }
    TParameter& Channels() { return channels_; }
    TParameter& ViewMode() { return viewMode_; }
    const TParameter& HighlightOpacity() const { return opacity_; }
    const TParameter& Channels() const { return channels_; }
    const TParameter& ViewMode() const { return viewMode_; }

    int32_t ImageMode() const { return imageMode_; }
    bool CompositePossible() const { return viewMode_.Maximum() >= view_mode::Composite; }

    // One step forward or backward, wrapping from one end of the range to the other.
    void CycleViewMode(bool forward);

    // The upper bound of Chan for an image mode.
    static int32_t ChannelBound(int32_t imageMode);

    // What the toggles restore (rendering_commands.h).
    std::optional<int32_t>& RememberedViewMode() { return rememberedViewMode_; }
    int32_t& RememberedOpacity() { return rememberedOpacity_; }

    // Adds (removes) `observer` to every parameter a drawing of this view depends on: the
    // three settings and the colours SolC, QuiC, KepC and DrpC.
    void Observe(TParameterUI* observer);
    void StopObserving(TParameterUI* observer);

private:
    TParameter opacity_;
    TParameter channels_;
    TParameter viewMode_;
    int32_t imageMode_;
    std::optional<int32_t> rememberedViewMode_;
    int32_t rememberedOpacity_ = 0;
};
