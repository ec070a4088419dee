/*
 * Builds the host's in-memory document. The image mode picks each layer's colour channels, and
 * every channel is made by MakeChannel at the document's bounds and tile size. AddLayer assigns
 * sheet IDs and makes the newest layer the target, while SetTargetLayer moves the target flag
 * between layers' colour channels. Alphas, the selection and the new selection sit beside the
 * layers, and AllChannels gathers all of them so a call's writes can be committed or discarded.
 */
#include "host/model/document.h"

#include <stdexcept>

namespace hostapp {

namespace {

// Pairs a channel type with its name. A layer's colour channels are created in list order.
struct ColourNames {
    int16_t type;
    const char* name;
};

// The list's length is also the document's colour-channel count. Any mode not listed gets one
// channel named Gray.
std::vector<ColourNames> ColourChannelsOf(int32_t mode) {
    switch (mode) {
    case host::modeRGBColor:
    case 11: // RGB48
    case 16: // RGB96
        return {{host::ctRed, "Red"}, {host::ctGreen, "Green"}, {host::ctBlue, "Blue"}};
    case host::modeCMYKColor:
    case 13: // CMYK64
        return {{host::ctCyan, "Cyan"},
                {host::ctMagenta, "Magenta"},
                {host::ctYellow, "Yellow"},
                {host::ctBlack, "Black"}};
    case host::modeLabColor:
    case 12: // Lab48
        return {{host::ctL, "Lightness"}, {host::ctA, "a"}, {host::ctB, "b"}};
    case host::modeHSLColor:
    case host::modeHSBColor:
        // HSL and HSB channels carry no specific type and are named only by position.
        return {{host::ctUnspecified, "1"}, {host::ctUnspecified, "2"}, {host::ctUnspecified, "3"}};
    case host::modeDuotone:
    case 15: // duotone16
        return {{host::ctDuotone, "Duotone"}};
    case host::modeIndexedColor:
        return {{12 /* index */, "Index"}};
    case host::modeBitmap:
        return {{13 /* bitmap */, "Bitmap"}};
    default:
        return {{host::ctUnspecified, "Gray"}};
    }
}

} // namespace

// bounds_ is top, left, bottom, right, so Width and Height read right and bottom. The size checks
// run after the members are set, and a throw leaves no Document behind.
Document::Document(int32_t mode, int32_t width, int32_t height, VPoint tileSize)
    : mode_(mode), bounds_{0, 0, height, width}, tileSize_(tileSize) {
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("document size must be positive");
    if (tileSize.v <= 0 || tileSize.h <= 0)
        throw std::invalid_argument("tile size must be positive");
}

// Only the depth the description reports depends on the mode; MakeChannel still stores samples at
// 8 or 1 bits.
int32_t Document::Depth() const {
    switch (mode_) {
    case host::modeBitmap:
        return 1;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        return 16;
    case 16:
    case 17:
        return 32;
    default:
        return 8;
    }
}

int32_t Document::ColourChannels() const {
    return int32_t(ColourChannelsOf(mode_).size());
}

// Only the bitmap channel (type 13) of a bitmap-mode document is stored at 1 bit. Every other
// channel, masks and selections included, is 8 bits.
std::unique_ptr<Channel> Document::MakeChannel(const std::string& name, int16_t type,
                                               uint8_t initial) const {
    auto channel = std::make_unique<Channel>(
        bounds_, mode_ == host::modeBitmap && type == 13 ? 1 : 8, tileSize_, initial);
    channel->name = name;
    channel->type = type;
    return channel;
}

Layer& Document::AddLayer(const std::string& name, bool transparency, bool mask) {
    auto layer = std::make_unique<Layer>();
    layer->name = name;
    // Sheet IDs start at 1 and grow by one per layer, so they stay unique within a document.
    layer->sheetID = nextSheet_++;
    for (const ColourNames& colour : ColourChannelsOf(mode_))
        layer->composite.push_back(MakeChannel(colour.name, colour.type));
    if (transparency)
        layer->transparency = MakeChannel(name + " Transparency", host::ctTransparency, 255);
    if (mask) {
        layer->mask = MakeChannel(name + " Mask", host::ctLayerMask, 255);
        layer->mask->target = true;
        layer->mask->shown = false;
    }
    layers_.push_back(std::move(layer));
    // Retargeting after push_back clears the flag on the colour channels of every older layer.
    // Mask flags are left unchanged.
    SetTargetLayer(int(layers_.size()) - 1);
    return *layers_.back();
}

// The index is checked before any state changes, so an out-of-range index keeps the old target.
void Document::SetTargetLayer(int index) {
    if (index < 0 || size_t(index) >= layers_.size())
        throw std::out_of_range("no such layer");
    target_ = index;
    for (size_t i = 0; i < layers_.size(); ++i)
        for (auto& channel : layers_[i]->composite)
            channel->target = int(i) == index;
}

Layer* Document::TargetLayer() {
    // target_ stays -1 until the first AddLayer, so this returns null before then.
    return target_ >= 0 ? layers_[size_t(target_)].get() : nullptr;
}

const Layer* Document::TargetLayer() const {
    return target_ >= 0 ? layers_[size_t(target_)].get() : nullptr;
}

Channel& Document::AddAlpha(const std::string& name, bool target) {
    alphas_.push_back(MakeChannel(name, host::ctUnspecified));
    alphas_.back()->target = target;
    // A targeted alpha is also shown, and an untargeted one is hidden.
    alphas_.back()->shown = target;
    return *alphas_.back();
}

Channel& Document::AddSelection(uint8_t initial) {
    // Replaces any previous selection, which destroys the old channel; references returned for it
    // no longer refer to a live channel.
    selection_ = MakeChannel("Selection", host::ctSelectionMask, initial);
    selection_->shown = false;
    return *selection_;
}

Channel& Document::NewSelection() {
    // Every call starts a fresh all-0 (nothing selected) channel, replacing the previous new
    // selection.
    newSelection_ = MakeChannel("New Selection", host::ctSelectionMask, 0);
    return *newSelection_;
}

// Order: each layer bottom first, with its colour channels, then transparency, then mask; after
// the layers come alphas, the selection and the new selection. The document keeps ownership of
// every pointer returned.
std::vector<Channel*> Document::AllChannels() {
    std::vector<Channel*> all;
    for (auto& layer : layers_) {
        for (auto& channel : layer->composite)
            all.push_back(channel.get());
        if (layer->transparency)
            all.push_back(layer->transparency.get());
        if (layer->mask)
            all.push_back(layer->mask.get());
    }
    for (auto& alpha : alphas_)
        all.push_back(alpha.get());
    if (selection_)
        all.push_back(selection_.get());
    if (newSelection_)
        all.push_back(newSelection_.get());
    return all;
}

} // namespace hostapp
