#pragma once
// The keep/drop engine's tests run against our host: a document whose services are installed
// for the test, a colour image in memory over the document (TBufferImage, filled by a
// function), and the engine's process-wide inputs (lists, areas, parameters, clicked colour)
// reset before and after every test.

#include "host/testing/test_host.h"
#include "hostapi/document_geometry.h"
#include "hostdoc/host_doc.h"
#include "image/buffer_image.h"
#include "keepdrop/area_paint.h"
#include "keepdrop/clicked_colour.h"
#include "keepdrop/keep_drop_area.h"
#include "keepdrop/keep_drop_lists.h"
#include "keepdrop/parameters.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace enginetest {

using ::Paint;

inline void ResetEngineInputs() {
    ResetKeepDropAreas();
    KeepList().Clear();
    DropList().Clear();
    ThresholdParameter().Reset();
    DecontaminateParameter().Reset();
    ClickedColourSample() = TKeepDropColour();
    THostDoc::Instance().ForgetDocument();
}

inline void AddColour(TKeepDropList& list, std::array<uint8_t, 4> colour) {
    list.AddColour(TKeepDropColour::FromPixel(colour.data()));
}

// A document of `width` × `height` in `mode` with 64 × 64 tiles, and its services.
class EngineTest : public ::testing::Test {
protected:
    explicit EngineTest(int32_t mode = host::modeRGBColor, int32_t width = 200,
                        int32_t height = 150)
        : document(hostapp::MakeDocument(mode, width, height, {64, 64})), services(document, host) {
        DocumentGeometry().documentRect = document.Bounds();
        ResetEngineInputs();
        SetKeepDropDocument(document.Bounds());
    }
    ~EngineTest() override { ResetEngineInputs(); }

    int32_t Channels() const { return document.ColourChannels(); }
    const XRect Bounds() const { return XRect(document.Bounds()); }

    // A colour image over the document with the colour `pixel(v, h)` (channels bytes).
    std::unique_ptr<TBufferImage>
    ColourImage(const std::function<std::array<uint8_t, 4>(int32_t v, int32_t h)>& pixel) {
        const int32_t channels = Channels();
        auto image =
            std::make_unique<TBufferImage>(IImageMode(document.Mode()), Bounds(), VPoint{64, 64});
        TPixelBuffer all(Bounds(), channels);
        for (int32_t v = 0; v < Bounds().bottom; ++v)
            for (int32_t h = 0; h < Bounds().right; ++h) {
                const std::array<uint8_t, 4> p = pixel(v, h);
                std::copy_n(p.begin(), channels, all.CursorAt({v, h}).pixel);
            }
        image->Write(Bounds(), all.Cursor(), pad::Strict);
        return image;
    }

    hostapp::Document document;
    hostapp::Host host;
    hostapp::ScopedHostServices services;
};

// Whether pixel (v, h) of `tile` is set.
inline bool Bit(const TBitTile& tile, int32_t v, int32_t h) {
    const int32_t x = h - tile.rect.left;
    return (tile.words[size_t(v - tile.rect.top) * size_t(tile.rowWords) + size_t(x >> 5)] &
            bits::kMasks[size_t(x & 31)]) != 0;
}

} // namespace enginetest
