#include "host/png_document.h"

#include "host/colour.h"
#include "host/input_error.h"

#include <map>

namespace hostapp {

namespace {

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
    if (image.channels != 1)
        throw InputError(PathText(file), "must be a grayscale PNG without alpha");
    return image;
}

// Fills a layer's colour channels from an image, converting RGB to the document's mode. Colour
// conversions are cached per distinct colour, photographs repeat colours a lot.
void FillColours(Document& document, Layer& layer, const Image& image) {
    const int32_t mode = document.Mode();
    const int32_t n = image.channels;
    const size_t pixels = size_t(image.width) * size_t(image.height);
    const size_t planes = layer.composite.size();
    std::vector<std::vector<uint8_t>> out(planes, std::vector<uint8_t>(pixels));
    std::map<uint32_t, Components> cache;
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = image.pixels.data() + i * size_t(n);
        const bool gray = n <= 2;
        const uint8_t r = p[0], g = gray ? p[0] : p[1], b = gray ? p[0] : p[2];
        switch (mode) {
        case host::modeRGBColor:
            out[0][i] = r;
            out[1][i] = g;
            out[2][i] = b;
            break;
        case host::modeCMYKColor:
        case host::modeLabColor: {
            const uint32_t key = uint32_t(r) << 16 | uint32_t(g) << 8 | b;
            auto it = cache.find(key);
            if (it == cache.end()) {
                const int16_t space =
                    mode == host::modeCMYKColor ? host::colorSpaceCMYK : host::colorSpaceLab;
                it = cache
                         .emplace(key, *ConvertColour(host::colorSpaceRGB, space,
                                                      Components{r, g, b, 0}))
                         .first;
            }
            for (size_t c = 0; c < planes; ++c)
                out[c][i] = uint8_t(it->second[c]);
            break;
        }
        default: // one gray plane
            out[0][i] = gray ? r : uint8_t((r * 299 + g * 587 + b * 114 + 500) / 1000);
            break;
        }
    }
    for (size_t c = 0; c < planes; ++c)
        layer.composite[c]->SetBytes(out[c]);
}

void FillAlpha(Channel& channel, const Image& image) {
    const size_t pixels = size_t(image.width) * size_t(image.height);
    std::vector<uint8_t> alpha(pixels);
    for (size_t i = 0; i < pixels; ++i)
        alpha[i] = image.pixels[i * size_t(image.channels) + size_t(image.channels - 1)];
    channel.SetBytes(alpha);
}

} // namespace

Document LoadDocument(const DocumentFiles& files) {
    const Image image = ReadPng(files.image);
    int32_t mode = files.mode;
    if (mode == 0)
        mode = image.IsGray() ? host::modeGrayScale : host::modeRGBColor;
    Document document(mode, image.width, image.height, files.tileSize);
    document.title = PathText(files.image.filename());

    if (files.below) {
        const Image below = ReadPng(*files.below);
        CheckSize(below, image, *files.below);
        Layer& background = document.AddLayer("Background", below.HasAlpha(), false);
        FillColours(document, background, below);
        if (below.HasAlpha())
            FillAlpha(*background.transparency, below);
    }
    const bool transparency = !files.background && (image.HasAlpha() || files.opaqueTransparency);
    Layer& layer = document.AddLayer("Layer 1", transparency, files.mask.has_value());
    FillColours(document, layer, image);
    if (transparency && image.HasAlpha())
        FillAlpha(*layer.transparency, image);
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
        for (size_t c = 0; c < planes.size() && c < 4; ++c)
            samples[c] = planes[c][i];
        uint8_t rgb[3] = {samples[0], samples[0], samples[0]};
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
    if (channel.Depth() == 1)
        for (uint8_t& v : image.pixels)
            v = v ? 0 : 255;
    return image;
}

Channel* FilterOutputChannel(Document& document) {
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
