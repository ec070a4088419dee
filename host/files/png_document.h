#pragma once
// Documents from PNG files, and PNG images from documents.
//
// The image becomes the target layer ("Layer 1"): a gray PNG makes a grayscale document, any
// other an RGB one (or the mode asked for: CMYK and Lab are converted from RGB with the colour
// services' conversions). Its alpha becomes the layer's transparency. The layer below (from its
// own PNG, converted to the document's mode) sits under it as "Background", without
// transparency unless its PNG has alpha. Layer mask, alpha channels and selection come from
// grayscale PNGs. Every file must have the image's size.
//
// Problems with the files throw InputError naming the file: see png_io.h, plus a size that
// differs from the image's and a mask, alpha or selection PNG that is not plain grayscale.
//
// Plain functions; host thread.

#include "host/files/png_io.h"
#include "host/model/document.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hostapp {

struct DocumentFiles {
    std::filesystem::path image;
    std::optional<std::filesystem::path> below;
    std::optional<std::filesystem::path> mask;
    std::vector<std::filesystem::path> alphas;
    std::optional<std::filesystem::path> selection;
    // The image mode; 0 takes it from the image (gray or RGB).
    int32_t mode = 0;
    // The target layer's transparency: from the image's alpha; when the image has none, an
    // opaque one if `opaqueTransparency`, else none (a background layer). `background` drops it
    // in every case.
    bool opaqueTransparency = false;
    bool background = false;
    // Which alpha channel is targeted (1-based; 0 none).
    int targetAlpha = 0;
    VPoint tileSize{128, 128};
};

Document LoadDocument(const DocumentFiles& files);

// The target layer's pixels as RGBA: its colour channels converted to RGB, its transparency
// (or 255) as alpha. `view` chooses original or written contents.
Image LayerImage(const Document& document, const Layer& layer,
                 ChannelView view = ChannelView::Written);

// One channel as a grayscale image.
Image ChannelImage(const Channel& channel, ChannelView view = ChannelView::Written);

// The channel a filter writes its mask into: the targeted layer mask, else the target layer's
// transparency, else the first targeted alpha channel; null when there is none.
Channel* FilterOutputChannel(Document& document);

} // namespace hostapp
