/*
 * Chooses the host image for each slot of TDrawImages in one draw, from the view mode, the Chan
 * value and the plug-in kind. The view mode fills the picture and the opacity slot, which is the
 * display mask for a filter and the quick mask for the selection plug-in. The selection, or the
 * target's transparency, then takes the other mask slot. Only the composite view with a display
 * mask and a layer below gets background images.
 */
#include "render/draw_images.h"

#include "hostdoc/host_image.h"

namespace {

// The colour channel a Chan value shows alone (2, 4, 8, 16: channel 0..3), or -1.
int32_t SingleChannelOf(int32_t chan, int32_t colourChannels) {
    // Chan is matched against 2 << k for k 0..3. For example, Chan 8 gives k 2, so channel 2 is
    // shown alone when the document has at least three colour channels, while Chan 16 in a
    // three-channel document gives -1.
    for (int32_t k = 0; k < 4; ++k)
        if (chan == (2 << k))
            return k < colourChannels ? k : -1;
    return -1;
}

std::unique_ptr<IOfflineImage> WorkingColours(const TRenderInputs& in, int32_t channel,
                                              double scale) {
    // When the filter can write its colours, the image read is the written output; otherwise it is
    // the input. A channel of -1 means every channel.
    if (in.colourOutputWritable) {
        if (channel >= 0)
            return std::make_unique<TReadOutColourHostImage>(channel, scale);
        return std::make_unique<TReadOutColourHostImage>(scale);
    }
    if (channel >= 0)
        return std::make_unique<TInColourHostImage>(channel, scale);
    return std::make_unique<TInColourHostImage>(scale);
}

std::unique_ptr<IOfflineImage> WorkingMask(double scale) {
    return std::make_unique<TReadOutOpacityHostImage>(scale);
}

} // namespace

TDrawImages TDrawImages::Build(const TRendering& settings, const TRenderInputs& in, double scale) {
    TDrawImages images;
    const int32_t m = settings.ViewMode().Value();
    const bool filter = in.kind == PluginKind::Filter;
    // The filter shows opacity as a display mask, the selection plug-in as a quick mask.
    auto opacityImage = [&]() -> std::unique_ptr<IOfflineImage>& {
        return filter ? images.displayMask : images.quickMask;
    };

    switch (m) {
    case view_mode::Original:
        images.picture = std::make_unique<TInColourHostImage>(scale);
        if (in.outputReadable)
            opacityImage() = std::make_unique<TInOpacityHostImage>(scale);
        break;
    case view_mode::Mask:
    case view_mode::Clear:
        images.picture = WorkingMask(scale);
        break;
    default: {
        const int32_t chan = settings.Channels().Value();
        images.singleChannel = SingleChannelOf(chan, in.colourChannels);
        // Chan 1 shows every channel unchanged. A value such as 6 matches no single channel, so
        // singleChannel is -1 and channelSubset is true. Chan 16 in a three-channel document also
        // ends up as a subset.
        images.channelSubset = chan != 1 && images.singleChannel < 0;
        images.picture = WorkingColours(in, images.singleChannel, scale);
        // The solid-colour view puts the working mask in its own slot and leaves the opacity slot
        // empty.
        if (m == view_mode::SolidColour)
            images.solidColour = WorkingMask(scale);
        else
            opacityImage() = WorkingMask(scale);
        break;
    }
    }

    // These fill the mask slot the switch left alone. A filter's quick mask is only ever the
    // selection, and the selection plug-in's display mask is only ever the target's transparency,
    // because that plug-in's opacity went to the quick mask.
    if (filter && in.hasSelection)
        images.quickMask = std::make_unique<TInSelectionHostImage>(scale);
    else if (!filter && in.targetTransparency)
        images.displayMask = std::make_unique<TInTransparencyHostImage>(scale);

    // Without a display mask there is nothing to composite through, so no background image is
    // built.
    if (m == view_mode::Composite && images.displayMask && in.layerBelow) {
        images.backgroundColour = std::make_unique<TBackgroundColourHostImage>(scale);
        if (in.layerBelowTransparency)
            images.backgroundTransparency =
                std::make_unique<TBackgroundTransparencyHostImage>(scale);
    }
    return images;
}
