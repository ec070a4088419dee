/*
 * Derives the parameter bounds from the current call and keeps a view's drawing observers
 * attached. ForCurrentCall decides whether VwMd can reach Composite, ChannelBound sets the top of
 * Chan by image mode, and the constructor chooses the defaults by role. Observe and StopObserving
 * touch the same seven parameters, the view's three and the four shared colours, so an observer is
 * attached to the shared colours as well as to the view's own settings.
 */
#include "render/rendering.h"

#include "hostapi/call_state.h"
#include "hostdoc/target_layer.h"
#include "keepdrop/parameters.h"

#include <array>

namespace {

// The colours a drawing uses, shared by every view.
std::array<TParameter*, 4> DrawingColours() {
    return {&SolidColourParameter(), &QuickMaskColourParameter(), &KeepHighlightColourParameter(),
            &DropHighlightColourParameter()};
}

} // namespace

TRenderingSetup TRenderingSetup::ForCurrentCall() {
    TRenderingSetup setup;
    setup.imageMode = CallState().imageMode;
    setup.compositePossible = CallState().pluginKind == PluginKind::Filter && LayerBelow();
    return setup;
}

int32_t TRendering::ChannelBound(int32_t imageMode) {
    switch (imageMode) {
    case host::modeRGBColor:
    case host::modeLabColor:
        return 16;
    case host::modeCMYKColor:
        return 32;
    default:
        return 1;
    }
}

TRendering::TRendering(const TRenderingSetup& setup, Role role)
    : opacity_(kHighlightOpacityKey, role == Role::Navigator ? 0 : kDefaultHighlightOpacity, 0,
               255),
      channels_(kChannelsKey, 1, 0, ChannelBound(setup.imageMode)),
      viewMode_(
          kViewModeKey, role == Role::Navigator ? view_mode::Original : view_mode::SingleLayer,
          view_mode::Original, setup.compositePossible ? view_mode::Composite : view_mode::Clear),
      imageMode_(setup.imageMode) {}

void TRendering::CycleViewMode(bool forward) {
    const int32_t m = viewMode_.Value();
    // Example in 0..4: forward from 4 gives 0, backward from 0 gives 4; the comparisons use >= and
    // <=, so an end value always wraps.
    if (forward)
        viewMode_.SetValue(m >= viewMode_.Maximum() ? viewMode_.Minimum() : m + 1);
    else
        viewMode_.SetValue(m <= viewMode_.Minimum() ? viewMode_.Maximum() : m - 1);
}

void TRendering::Observe(TParameterUI* observer) {
    for (TParameter* p : {&opacity_, &channels_, &viewMode_})
        p->AddObserver(observer);
    for (TParameter* p : DrawingColours())
        p->AddObserver(observer);
}

void TRendering::StopObserving(TParameterUI* observer) {
    for (TParameter* p : {&opacity_, &channels_, &viewMode_})
        p->RemoveObserver(observer);
    for (TParameter* p : DrawingColours())
        p->RemoveObserver(observer);
}
