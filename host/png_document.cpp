/*
 * Builds a host Document from PNG files and turns its layers and channels back into images.
 * LoadDocument reads the main image and creates its layer, plus an optional layer below, a layer
 * mask, alpha channels and a selection. Each of these is filled from its own file, and every extra
 * file must match the main image's size. FillColours converts RGB samples into whatever mode the
 * document has. LayerImage and ChannelImage go the other way, producing RGBA or single-plane
 * images from channel bytes, and FilterOutputChannel picks the channel a filter's result goes to.
 */
#include "host/png_document.h"

#include "host/colour.h"
#include "host/input_error.h"

#include <map>

namespace hostapp {

namespace {

// Throws naming the file and both sizes, e.g. "is 640x480 but the image is 800x600".
void CheckSize(const Image& image, const Image& reference, const std::filesystem::path& file) {
    if (image.width != reference.width || image.height != reference.height)
        throw InputError(PathText(file), "is " + std::to_string(image.width) + "x" +
                                             std::to_string(image.height) + " but the image is " +
                                             std::to_string(reference.width) + "x" +
                                             std::to_string(reference.height));
}

Image ReadGray(const std::filesystem::path& file, const Image& reference) {
    Image image = ReadPng(file);
    CheckSize(image, reference, file);
    // Only one-channel images pass; a gray PNG with alpha decodes to 2 channels and is refused.
    if (image.channels != 1)
        throw InputError(PathText(file), "must be a grayscale PNG without alpha");
    return image;
}

// Fills a layer's colour channels from an image, converting RGB to the document's mode. Gray and
// RGB go straight into the channels; CMYK and Lab conversions are cached per distinct colour
// (photographs repeat colours a lot).
void FillColours(Document& document, Layer& layer, const Image& image) {
    const int32_t mode = document.Mode();
    const size_t n = size_t(image.channels);
    const size_t width = size_t(image.width);
    // One or two channels (gray, or gray plus alpha) mean the first sample is read for every
    // colour channel index.
    const bool gray = n <= 2;
    auto sample = [&](int32_t v, int32_t h, size_t c) {
        return image.pixels[(size_t(v) * width + size_t(h)) * n + (gray ? 0 : c)];
    };
    if (mode == host::modeRGBColor) {
        for (size_t c = 0; c < 3; ++c)
            layer.composite[c]->Fill([&](int32_t v, int32_t h) { return sample(v, h, c); });
        return;
    }
    if (mode != host::modeCMYKColor && mode != host::modeLabColor) { // one gray plane
        layer.composite[0]->Fill([&](int32_t v, int32_t h) {
            if (gray)
                return sample(v, h, 0);
            // Weighted luminance with rounding: pure red (255, 0, 0) gives (76245 + 500) / 1000 =
            // 76.
            return uint8_t(
                (sample(v, h, 0) * 299 + sample(v, h, 1) * 587 + sample(v, h, 2) * 114 + 500) /
                1000);
        });
        return;
    }
    const int16_t space = mode == host::modeCMYKColor ? host::colorSpaceCMYK : host::colorSpaceLab;
    std::map<uint32_t, Components> cache;
    auto converted = [&](int32_t v, int32_t h) -> const Components& {
        // Packs the three 8-bit samples into one key so each distinct colour is converted once;
        // (255, 128, 0) becomes 0xFF8000.
        const uint32_t key =
            uint32_t(sample(v, h, 0)) << 16 | uint32_t(sample(v, h, 1)) << 8 | sample(v, h, 2);
        auto it = cache.find(key);
        if (it == cache.end())
            it = cache
                     .emplace(key, *ConvertColour(host::colorSpaceRGB, space,
                                                  Components{sample(v, h, 0), sample(v, h, 1),
                                                             sample(v, h, 2), 0}))
                     .first;
        return it->second;
    };
    // Every plane calls converted for each pixel, so the cache built while filling plane 0 serves
    // the later planes without new conversions.
    for (size_t c = 0; c < layer.composite.size(); ++c)
        layer.composite[c]->Fill([&](int32_t v, int32_t h) { return uint8_t(converted(v, h)[c]); });
}

void FillAlpha(Channel& channel, const Image& image) {
    const size_t n = size_t(image.channels), width = size_t(image.width);
    channel.Fill([&](int32_t v, int32_t h) {
        // The alpha is the last interleaved sample, index n - 1: the second sample of gray plus
        // alpha, the fourth of RGBA.
        return image.pixels[(size_t(v) * width + size_t(h)) * n + n - 1];
    });
}

} // namespace

// Each file is read, put into its channels and let go before the next is read, so that at
// most one decoded file is held beside the document.
Document LoadDocument(const DocumentFiles& files) {
    Image image = ReadPng(files.image);
    int32_t mode = files.mode;
    // Mode 0 lets the image decide: a gray image makes a grayscale document, anything else makes
    // an RGB one.
    if (mode == 0)
        mode = image.IsGray() ? host::modeGrayScale : host::modeRGBColor;
    Document document(mode, image.width, image.height, files.tileSize);
    document.title = PathText(files.image.filename());

    // Bottom first: the layer below, then the image's layer (the target).
    Layer* background = nullptr;
    if (files.below)
        background = &document.AddLayer("Background", false, false);
    // The layer gets a transparency channel only when it is not marked as background and either
    // the image has alpha or transparency is asked for. Without alpha data that channel is left as
    // AddLayer made it.
    const bool transparency = !files.background && (image.HasAlpha() || files.opaqueTransparency);
    Layer& layer = document.AddLayer("Layer 1", transparency, files.mask.has_value());
    FillColours(document, layer, image);
    if (transparency && image.HasAlpha())
        FillAlpha(*layer.transparency, image);
    // Swapping with an empty vector frees the pixel buffer, which clear would keep. Width and
    // height stay set for the size checks below.
    std::vector<uint8_t>().swap(image.pixels); // only its size is needed from here on

    if (background) {
        const Image below = ReadPng(*files.below);
        CheckSize(below, image, *files.below);
        if (below.HasAlpha()) {
            background->transparency =
                document.MakeChannel("Background Transparency", host::ctTransparency, 255);
            FillAlpha(*background->transparency, below);
        }
        FillColours(document, *background, below);
    }
    if (files.mask)
        layer.mask->SetBytes(ReadGray(*files.mask, image).pixels);
    for (size_t i = 0; i < files.alphas.size(); ++i) {
        Channel& alpha =
            document.AddAlpha("Alpha " + std::to_string(i + 1), int(i + 1) == files.targetAlpha);
        alpha.SetBytes(ReadGray(files.alphas[i], image).pixels);
    }
    if (files.selection)
        document.AddSelection().SetBytes(ReadGray(*files.selection, image).pixels);
    return document;
}

Image LayerImage(const Document& document, const Layer& layer, ChannelView view) {
    Image image;
    image.width = document.Width();
    image.height = document.Height();
    image.channels = 4;
    const size_t pixels = size_t(image.width) * size_t(image.height);
    image.pixels.resize(pixels * 4);
    std::vector<std::vector<uint8_t>> planes;
    for (const auto& channel : layer.composite)
        planes.push_back(channel->Bytes(view));
    const std::vector<uint8_t> alpha =
        layer.transparency ? layer.transparency->Bytes(view) : std::vector<uint8_t>(pixels, 255);
    std::map<uint32_t, uint32_t> cache;
    for (size_t i = 0; i < pixels; ++i) {
        uint8_t samples[4] = {};
        // At most four planes are read; a gray layer fills only samples[0], and the rest stay 0.
        for (size_t c = 0; c < planes.size() && c < 4; ++c)
            samples[c] = planes[c][i];
        uint8_t rgb[3] = {samples[0], samples[0], samples[0]};
        // CMYK and Lab conversions are cached by all four samples packed into 32 bits, as
        // FillColours does; other modes convert per pixel.
        if (document.Mode() == host::modeCMYKColor || document.Mode() == host::modeLabColor) {
            const uint32_t key = uint32_t(samples[0]) << 24 | uint32_t(samples[1]) << 16 |
                                 uint32_t(samples[2]) << 8 | samples[3];
            auto it = cache.find(key);
            if (it == cache.end()) {
                PixelToRgb(document.Mode(), samples, rgb);
                it = cache.emplace(key, uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2])
                         .first;
            }
            rgb[0] = uint8_t(it->second >> 16);
            rgb[1] = uint8_t(it->second >> 8);
            rgb[2] = uint8_t(it->second);
        } else if (!PixelToRgb(document.Mode(), samples, rgb)) {
            rgb[1] = rgb[2] = rgb[0];
        }
        image.pixels[i * 4 + 0] = rgb[0];
        image.pixels[i * 4 + 1] = rgb[1];
        image.pixels[i * 4 + 2] = rgb[2];
        image.pixels[i * 4 + 3] = alpha[i];
    }
    return image;
}

Image ChannelImage(const Channel& channel, ChannelView view) {
    Image image;
    image.width = channel.Width();
    image.height = channel.Height();
    image.channels = 1;
    image.pixels = channel.Bytes(view);
    // 1-bit channels hold 0 or 1, so set bits become black (0) and clear bits white (255).
    if (channel.Depth() == 1)
        for (uint8_t& v : image.pixels)
            v = v ? 0 : 255;
    return image;
}

Channel* FilterOutputChannel(Document& document) {
    // Preference order: a targeted layer mask, then the target layer's transparency, then the
    // first targeted alpha channel. The result is null when none of these applies.
    Layer* layer = document.TargetLayer();
    if (layer && layer->mask && layer->mask->target)
        return layer->mask.get();
    if (layer && layer->transparency)
        return layer->transparency.get();
    for (auto& alpha : document.Alphas())
        if (alpha->target)
            return alpha.get();
    return nullptr;
}

} // namespace hostapp
