/*
 * Builds a Document from PNG files and turns a document's layers and channels back into images.
 * LoadDocument streams the main image through ReadPngRows. The first callback sees the image's
 * shape, creates the document and its layers, and sets up a LayerRows that puts each decoded row
 * into the layer's channels; Finish then commits them. The layer below, the mask, the alphas and
 * the selection are read afterwards, one file at a time, and each is checked against the image's
 * size. LayerImage and ChannelImage go the other way, from channel bytes to RGBA or grayscale
 * images.
 */
#include "host/files/png_document.h"

#include "host/files/input_error.h"
#include "host/model/colour.h"

#include <map>
#include <optional>
#include <vector>

namespace hostapp {

namespace {

// Throws an error naming the file with both sizes, e.g. "B.png: is 10x20 but the image is 10x30".
void CheckSize(const Image& image, const Image& reference, const std::filesystem::path& file) {
    if (image.width != reference.width || image.height != reference.height)
        throw InputError(PathText(file), "is " + std::to_string(image.width) + "x" +
                                             std::to_string(image.height) + " but the image is " +
                                             std::to_string(reference.width) + "x" +
                                             std::to_string(reference.height));
}

// Writes one row of samples `step` bytes apart into a channel's pending contents (committed once
// every row is in).
void WriteRow(Channel& channel, int32_t y, const uint8_t* samples, size_t step) {
    // A rectangle one pixel high spanning the channel's whole width at row y.
    VRect row{y, 0, y + 1, channel.Width()};
    const PixelMemoryDesc memory{const_cast<uint8_t*>(samples), 0, int32_t(step) * 8, 0, 8};
    channel.Write(row, memory);
}

// Puts an image's rows into a layer: its colour channels, converting RGB to the document's mode
// (gray and RGB go straight into the channels; CMYK and Lab conversions are cached per distinct
// colour, photographs repeat colours a lot), and, when given, the image's alpha into `alpha`.
class LayerRows {
public:
    // space_ is CMYK for a CMYK document and Lab otherwise; it is only used when the mode is CMYK
    // or Lab.
    LayerRows(const Document& document, Layer& layer, const Image& shape, Channel* alpha)
        : mode_(document.Mode()), layer_(layer), alpha_(alpha), channels_(size_t(shape.channels)),
          width_(size_t(shape.width)),
          space_(mode_ == host::modeCMYKColor ? host::colorSpaceCMYK : host::colorSpaceLab) {
        // The scratch row is needed only when Row converts. It is not needed for an RGB document,
        // or for a gray document fed gray input; it holds width × planes bytes.
        if (mode_ != host::modeRGBColor && !(IsGrayMode() && channels_ <= 2))
            converted_.resize(width_ * layer_.composite.size());
    }

    // `in` is one row with channels_ interleaved samples per pixel: 1 or 2 for gray input (gray,
    // gray+alpha), 3 or 4 for colour.
    void Row(int32_t y, const uint8_t* in) {
        const size_t n = channels_;
        const bool gray = n <= 2;
        // Alpha is the last sample of each pixel, e.g. offset 3 with step 4 for RGBA.
        if (alpha_)
            WriteRow(*alpha_, y, in + n - 1, n);
        if (mode_ == host::modeRGBColor) {
            for (size_t c = 0; c < 3; ++c)
                WriteRow(*layer_.composite[c], y, in + (gray ? 0 : c), n);
            return;
        }
        // Any mode other than RGB, CMYK or Lab is treated here as a single gray plane.
        if (IsGrayMode()) { // one gray plane
            if (gray) {
                WriteRow(*layer_.composite[0], y, in, n);
                return;
            }
            for (size_t i = 0; i < width_; ++i, in += n)
                converted_[i] = uint8_t((in[0] * 299 + in[1] * 587 + in[2] * 114 + 500) / 1000);
            WriteRow(*layer_.composite[0], y, converted_.data(), 1);
            return;
        }
        const size_t planes = layer_.composite.size();
        for (size_t i = 0; i < width_; ++i, in += n) {
            // Gray input in a CMYK or Lab document repeats its gray sample as r, g and b.
            const uint8_t r = in[0], g = in[gray ? 0 : 1], b = in[gray ? 0 : 2];
            // Packs the colour into 24 bits, e.g. (1,2,3) becomes 0x010203. The cache lives as
            // long as the LayerRows, so each distinct colour in the whole image is converted once.
            const uint32_t key = uint32_t(r) << 16 | uint32_t(g) << 8 | b;
            auto it = cache_.find(key);
            if (it == cache_.end())
                it = cache_
                         .emplace(key, *ConvertColour(host::colorSpaceRGB, space_,
                                                      Components{r, g, b, 0}))
                         .first;
            // converted_ holds the row interleaved by plane: plane c of pixel i sits at i × planes
            // + c.
            for (size_t c = 0; c < planes; ++c)
                converted_[i * planes + c] = uint8_t(it->second[c]);
        }
        // Each plane is written from offset c with step planes, which takes its samples back out
        // of the interleaved row.
        for (size_t c = 0; c < planes; ++c)
            WriteRow(*layer_.composite[c], y, converted_.data() + c, planes);
    }

    // Makes the rows written the channels' contents.
    void Finish() {
        // WriteRow only fills pending contents, so the rows become the channels' contents only
        // once they are committed here.
        for (auto& channel : layer_.composite)
            channel->Commit();
        if (alpha_)
            alpha_->Commit();
    }

private:
    bool IsGrayMode() const { return mode_ != host::modeCMYKColor && mode_ != host::modeLabColor; }

    int32_t mode_;
    Layer& layer_;
    Channel* alpha_;
    // channels_ is the number of samples per pixel in the input; width_ is the number of pixels
    // per row.
    size_t channels_, width_;
    int16_t space_;
    std::vector<uint8_t> converted_; // the row in the document's planes, when converted
    // Maps a packed RGB key to its converted components.
    std::map<uint32_t, Components> cache_;
};

// A whole decoded image into a layer.
void FillLayer(const Document& document, Layer& layer, const Image& image, Channel* alpha) {
    LayerRows rows(document, layer, image, alpha);
    // Bytes per decoded row, e.g. 400 for a 100-pixel-wide RGBA image.
    const size_t stride = size_t(image.width) * size_t(image.channels);
    for (int32_t y = 0; y < image.height; ++y)
        rows.Row(y, image.pixels.data() + size_t(y) * stride);
    rows.Finish();
}

// A grayscale file into a channel, row by row.
void ReadGrayInto(Channel& channel, const std::filesystem::path& file, const Image& reference) {
    // The shape callback runs before any row, so a wrong size or a file with more than one channel
    // is refused before the channel is written.
    ReadPngRows(file,
                {[&](const Image& shape) {
                     CheckSize(shape, reference, file);
                     if (shape.channels != 1)
                         throw InputError(PathText(file), "must be a grayscale PNG without alpha");
                 },
                 [&](int32_t y, const uint8_t* samples) { WriteRow(channel, y, samples, 1); }});
    channel.Commit();
}

} // namespace

// Each file is read, put into its channels and let go before the next is read, so that at
// most one decoded file is held beside the document.
Document LoadDocument(const DocumentFiles& files) {
    // The image goes into its layer row by row as it is decoded.
    std::optional<Document> loaded;
    // Only the shape is kept; the rows go straight into the layer.
    Image image; // the image's shape
    Layer* background = nullptr;
    Layer* target = nullptr;
    std::optional<LayerRows> rows;
    // The document can only be created in the shape callback, because its mode and size come from
    // the image's header.
    ReadPngRows(
        files.image,
        {[&](const Image& shape) {
             image = shape;
             int32_t mode = files.mode;
             // Mode 0: a gray image gives a grayscale document, anything else an RGB one.
             if (mode == 0)
                 mode = image.IsGray() ? host::modeGrayScale : host::modeRGBColor;
             Document& document = loaded.emplace(mode, image.width, image.height, files.tileSize);
             document.title = PathText(files.image.filename());
             // Bottom first: the layer below, then the image's layer (the target).
             if (files.below)
                 background = &document.AddLayer("Background", false, false);
             // The target gets a transparency channel unless a background layer was asked for, and
             // then only when the image has alpha or an opaque transparency was requested.
             const bool transparency =
                 !files.background && (image.HasAlpha() || files.opaqueTransparency);
             target = &document.AddLayer("Layer 1", transparency, files.mask.has_value());
             // The image's alpha is written only when the layer has transparency and the image has
             // alpha; with opaqueTransparency and no alpha, no rows are written into it here.
             rows.emplace(document, *target, image,
                          transparency && image.HasAlpha() ? target->transparency.get() : nullptr);
         },
         [&](int32_t y, const uint8_t* samples) { rows->Row(y, samples); }});
    rows->Finish();
    Document& document = *loaded;
    Layer& layer = *target;

    if (background) {
        // The layer below is decoded whole, after the main image's rows are committed.
        const Image below = ReadPng(*files.below);
        CheckSize(below, image, *files.below);
        // The background layer is created without transparency and gets a channel only when its
        // PNG has alpha.
        if (below.HasAlpha())
            background->transparency =
                document.MakeChannel("Background Transparency", host::ctTransparency, 255);
        FillLayer(document, *background, below,
                  below.HasAlpha() ? background->transparency.get() : nullptr);
    }
    if (files.mask)
        ReadGrayInto(*layer.mask, *files.mask, image);
    for (size_t i = 0; i < files.alphas.size(); ++i) {
        Channel& alpha =
            document.AddAlpha("Alpha " + std::to_string(i + 1), int(i + 1) == files.targetAlpha);
        ReadGrayInto(alpha, files.alphas[i], image);
    }
    if (files.selection)
        ReadGrayInto(document.AddSelection(), *files.selection, image);
    // The document is moved out of the optional rather than copied.
    return std::move(*loaded);
}

Image LayerImage(const Document& document, const Layer& layer, ChannelView view) {
    Image image;
    image.width = document.Width();
    image.height = document.Height();
    image.channels = 4;
    // Computed in size_t so that width × height cannot overflow int32.
    const size_t pixels = size_t(image.width) * size_t(image.height);
    image.pixels.resize(pixels * 4);
    std::vector<std::vector<uint8_t>> planes;
    for (const auto& channel : layer.composite)
        planes.push_back(channel->Bytes(view));
    // A layer without transparency comes out fully opaque.
    const std::vector<uint8_t> alpha =
        layer.transparency ? layer.transparency->Bytes(view) : std::vector<uint8_t>(pixels, 255);
    std::map<uint32_t, uint32_t> cache;
    for (size_t i = 0; i < pixels; ++i) {
        // Zero-filled, so with fewer than four planes the missing samples are 0. At most four
        // planes are read.
        uint8_t samples[4] = {};
        for (size_t c = 0; c < planes.size() && c < 4; ++c)
            samples[c] = planes[c][i];
        // Starts as the first sample repeated as gray.
        uint8_t rgb[3] = {samples[0], samples[0], samples[0]};
        if (document.Mode() == host::modeCMYKColor || document.Mode() == host::modeLabColor) {
            // CMYK and Lab conversions are cached per distinct 4-sample pixel, packed into 32
            // bits. The RGB result is stored packed into 24 bits.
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
    // For a 1-bit-deep channel, a nonzero byte becomes 0 and a zero byte becomes 255.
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
    // The first targeted alpha channel in the document's order is the one returned.
    for (auto& alpha : document.Alphas())
        if (alpha->target)
            return alpha.get();
    return nullptr;
}

} // namespace hostapp
