// The host images: each reads and writes exactly its channels, in plug-in coordinates, scaled
// or not.

#include "plugin/call_scope.h"

#include "hostapi/document_geometry.h"
#include "hostapi/plugin_error.h"
#include "hostdoc/host_image.h"
#include "hostdoc/output_channel.h"
#include "hostdoc/target_layer.h"
#include "image/offline_image.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using hostapp::Channel;
using hostapp::ChannelView;
using hostapp::Document;
using Bytes = std::vector<uint8_t>;

// Checks the host images against a test host document: each reading image must return exactly its
// own channels' bytes, interleaved in channel order, and writing images must change their
// channels' written state. The fixture fills every channel with its own pattern, so a byte taken
// from the wrong channel shows as a mismatch. ReadAll and Interleave build the two sides of each
// comparison. A TCallScope is live while images are built and used. Later tests build grayscale
// documents holding a 4 x 4 block pattern, to check scaled reads and how the filter rectangle's
// origin maps plug-in coordinates onto the host.
uint8_t Pattern(int32_t v, int32_t h, int seed) {
    return uint8_t(v * 7 + h * 13 + seed * 31);
}

// The whole image, interleaved, through a strict padded read.
Bytes ReadAll(IOfflineImage& image) {
    // The read covers exactly Bounds(), with rows packed at a stride of Width × BytesPerPixel, so
    // the buffer is as large as the image and no padding is allowed.
    const XRect& b = image.Bounds();
    Bytes bytes(size_t(b.PixelCount()) * size_t(image.BytesPerPixel()));
    image.Read(b,
               TPixelCursor{bytes.data(), image.BytesPerPixel(), b.Width() * image.BytesPerPixel()},
               pad::Strict);
    return bytes;
}

// Channels interleaved as an image of them would hold them.
Bytes Interleave(const std::vector<const Channel*>& channels, ChannelView view) {
    // Each channel's bytes in the given view become one plane. The output then takes byte i of
    // every plane in the order given, so colour plus mask gives R, G, B, M for each pixel. Every
    // plane is expected to be as long as the first.
    std::vector<Bytes> planes;
    for (const Channel* c : channels)
        planes.push_back(c->Bytes(view));
    Bytes out;
    for (size_t i = 0; i < planes[0].size(); ++i)
        for (const Bytes& plane : planes)
            out.push_back(plane[i]);
    return out;
}

class HostImageTest : public ::testing::Test {
protected:
    // A 40-wide, 30-high RGB document in 16 x 16 tiles. Below is added first and Top second, which
    // is why Below() and Top() index 0 and 1. Seeds 1, 2, 3, … shift each channel's pattern by
    // another 31, and 31 is odd, so no two channels hold the same byte at the same pixel.
    HostImageTest() : doc(host::modeRGBColor, 40, 30, {16, 16}) {
        doc.AddLayer("Below", true, false);
        doc.AddLayer("Top", true, true);
        doc.AddSelection();
        int seed = 0;
        for (Channel* c : doc.AllChannels())
            c->Fill([s = ++seed](int32_t v, int32_t h) { return Pattern(v, h, s); });
        // The target-layer and new-selection state are reset after the channels are set up, and
        // the destructor resets the target layer again, so every test starts and ends from the
        // same state.
        ResetTargetLayer();
        ResetBuiltNewSelection();
    }
    ~HostImageTest() override { ResetTargetLayer(); }

    hostapp::Layer& Top() { return *doc.Layers()[1]; }
    hostapp::Layer& Below() { return *doc.Layers()[0]; }
    std::vector<const Channel*> Colour(hostapp::Layer& layer) {
        return {layer.composite[0].get(), layer.composite[1].get(), layer.composite[2].get()};
    }

    hostapp::Host host;
    Document doc;
};

TEST_F(HostImageTest, EveryReadingImageReadsItsChannels) {
    TCallScope call(doc, host);
    struct Case {
        const char* name;
        std::function<std::unique_ptr<IOfflineImage>()> make;
        std::vector<const Channel*> channels;
    };
    auto colourAndMask = Colour(Top());
    colourAndMask.push_back(Top().mask.get());
    // Each case pairs an image with the channels it should expose, in interleave order; the
    // colour-and-mask image expects four bytes per pixel with the mask last. The background images
    // read the Below layer; the others read the Top layer or the document selection.
    const std::vector<Case> cases = {
        {"in colour", [] { return std::make_unique<TInColourHostImage>(); }, Colour(Top())},
        {"in colour channel 1",
         [] { return std::make_unique<TInColourHostImage>(1, 1.0); },
         {Top().composite[1].get()}},
        {"in opacity", [] { return std::make_unique<TInOpacityHostImage>(); }, {Top().mask.get()}},
        {"in colour and mask", [] { return std::make_unique<TInHostImage>(); }, colourAndMask},
        {"transparency",
         [] { return std::make_unique<TInTransparencyHostImage>(); },
         {Top().transparency.get()}},
        {"selection", [] { return std::make_unique<TInSelectionHostImage>(); }, {doc.Selection()}},
        {"background colour", [] { return std::make_unique<TBackgroundColourHostImage>(); },
         Colour(Below())},
        {"background transparency",
         [] { return std::make_unique<TBackgroundTransparencyHostImage>(); },
         {Below().transparency.get()}},
    };
    for (const Case& c : cases) {
        auto image = c.make();
        // Every image, whatever its channels, covers the whole document, 30 rows by 40 columns, at
        // scale 1.
        EXPECT_EQ(image->Bounds(), (VRect{0, 0, 30, 40})) << c.name;
        // Reading images see the Original view, which is the state before any writes.
        EXPECT_EQ(ReadAll(*image), Interleave(c.channels, ChannelView::Original)) << c.name;
    }
}

TEST_F(HostImageTest, WritingImagesWriteTheirChannelsAndReadOutImagesSeeIt) {
    TCallScope call(doc, host);
    const Bytes originalColour = Interleave(Colour(Top()), ChannelView::Original);
    const Bytes originalMask = Top().mask->Bytes(ChannelView::Original);

    // Colour and mask at once.
    TOutHostImage out;
    // Four bytes per pixel: the three colour planes followed by the mask, as the interleave check
    // below expects.
    ASSERT_EQ(out.BytesPerPixel(), 4);
    Bytes written(30 * 40 * 4);
    // i × 11 + 5 changes from one byte to the next, so a swapped channel or a shifted row would
    // not match.
    for (size_t i = 0; i < written.size(); ++i)
        written[i] = uint8_t(i * 11 + 5);
    out.Write(out.Bounds(), TPixelCursor{written.data(), 4, 40 * 4}, pad::Strict);

    auto colourAndMask = Colour(Top());
    colourAndMask.push_back(Top().mask.get());
    EXPECT_EQ(Interleave(colourAndMask, ChannelView::Written), written);
    // Read-out images read the write ports themselves: they need no read port for a write
    // port, so none piles up in the host however many are built.
    call.Services().Record().channelPortProcs->readPortForWritePortProc = nullptr;
    // Read-out images return the Written view, both for all four channels and for each subset.
    TReadOutHostImage readOut;
    EXPECT_EQ(ReadAll(readOut), written);
    TReadOutOpacityHostImage readOutMask;
    EXPECT_EQ(ReadAll(readOutMask), Top().mask->Bytes(ChannelView::Written));
    TReadOutColourHostImage readOutColour;
    EXPECT_EQ(ReadAll(readOutColour), Interleave(Colour(Top()), ChannelView::Written));
    TReadOutColourHostImage readOutGreen(1, 1.0);
    EXPECT_EQ(ReadAll(readOutGreen), Top().composite[1]->Bytes(ChannelView::Written));
    // What the host had is still what the reading images see.
    TInColourHostImage in;
    EXPECT_EQ(ReadAll(in), originalColour);
    TInOpacityHostImage inMask;
    EXPECT_EQ(ReadAll(inMask), originalMask);

    // One plane at a time: only that channel changes.
    const Bytes red = Top().composite[0]->Bytes();
    const Bytes blue = Top().composite[2]->Bytes();
    Bytes plane(30 * 40, 77);
    // Index 1 of the colour image is green; the 1-byte cursor has a stride of 40, one document
    // row.
    TOutColourHostImage green(1);
    green.Write(green.Bounds(), TPixelCursor{plane.data(), 1, 40}, pad::Strict);
    EXPECT_EQ(Top().composite[1]->Bytes(), plane);
    // Index 3 of the four-channel out image is the mask, so this writes the mask alone.
    TOutHostImage maskPlane(3);
    std::fill(plane.begin(), plane.end(), 9);
    maskPlane.Write(maskPlane.Bounds(), TPixelCursor{plane.data(), 1, 40}, pad::Strict);
    EXPECT_EQ(Top().mask->Bytes(), plane);
    // An out image can also be read, and it returns what was just written to its channel.
    TOutOpacityHostImage mask;
    EXPECT_EQ(ReadAll(mask), plane);
    EXPECT_EQ(Top().composite[0]->Bytes(), red);
    EXPECT_EQ(Top().composite[2]->Bytes(), blue);
}

TEST_F(HostImageTest, MissingChannelsAreRefused) {
    // Only one layer: nothing below; no selection.
    Document single = hostapp::MakeDocument(host::modeRGBColor, 20, 20, {16, 16});
    TCallScope call(single, host);
    EXPECT_THROW(TBackgroundColourHostImage{}, XPlugInError);
    EXPECT_THROW(TInSelectionHostImage{}, XPlugInError);
    EXPECT_THROW(TInOpacityHostImage{}, XPlugInError); // no output channel at all
}

// A pattern constant on 4 x 4 blocks, so every port level holds exact block values.
uint8_t Block(int32_t v, int32_t h) {
    // For example, (v, h) = (5, 9) gives 1 × 16 + 2 × 3 = 22, the same value as everywhere in rows
    // 4–7, columns 8–11.
    return uint8_t((v / 4) * 16 + (h / 4) * 3);
}

TEST_F(HostImageTest, ScaledReadsAtSeveralZooms) {
    // A 64-wide, 48-high grayscale document whose target layer has a mask, filled with the block
    // pattern.
    Document blocks = hostapp::MakeDocument(host::modeGrayScale, 64, 48, {16, 16}, {.mask = true});
    blocks.TargetLayer()->mask->Fill(Block);
    TCallScope call(blocks, host);
    struct Zoom {
        double scale;
        VRect bounds;
        std::function<uint8_t(int32_t, int32_t)> expected;
    };
    // At scale s the bounds are 48s by 64s, and a scaled pixel (v, h) shows the source at (v / s,
    // h / s): at 0.25, pixel (1, 2) must equal Block(4, 8). Because blocks are 4 x 4, a pixel at a
    // quarter-size or half-size level covers only source pixels of one value and stays exact; at
    // 2.0 each source pixel covers 2 x 2.
    const Zoom zooms[] = {
        {0.25, {0, 0, 12, 16}, [](int32_t v, int32_t h) { return Block(4 * v, 4 * h); }},
        {0.5, {0, 0, 24, 32}, [](int32_t v, int32_t h) { return Block(2 * v, 2 * h); }},
        {1.0, {0, 0, 48, 64}, Block},
        {2.0, {0, 0, 96, 128}, [](int32_t v, int32_t h) { return Block(v / 2, h / 2); }},
    };
    for (const Zoom& z : zooms) {
        TInOpacityHostImage image(z.scale);
        ASSERT_EQ(image.Bounds(), z.bounds) << z.scale;
        const Bytes bytes = ReadAll(image);
        // Mismatches are counted rather than asserted one by one, so a failing zoom reports only
        // once.
        int wrong = 0;
        for (int32_t v = 0; v < z.bounds.bottom; ++v)
            for (int32_t h = 0; h < z.bounds.right; ++h)
                wrong += bytes[size_t(v * z.bounds.right + h)] != z.expected(v, h);
        EXPECT_EQ(wrong, 0) << z.scale;
    }
}

TEST_F(HostImageTest, ASelectionAwayFromTheTopLeftIsEditedWhereItLies) {
    // A filter over a selection's bounding box at (10, 20): the plug-in's (0,0) is that corner.
    Document blocks = hostapp::MakeDocument(host::modeGrayScale, 64, 48, {16, 16}, {.mask = true});
    Channel& mask = *blocks.TargetLayer()->mask;
    mask.Fill(Block);
    // VRect is top, left, bottom, right: 20 rows from row 10 and 24 columns from column 20. That
    // is why the document rect is 20 x 24 with its origin at (10, 20).
    blocks.filterRect = VRect{10, 20, 30, 44};
    TCallScope call(blocks, host);
    ASSERT_EQ(DocumentGeometry().documentRect, (VRect{0, 0, 20, 24}));
    ASSERT_EQ(DocumentGeometry().hostOrigin, (VPoint{10, 20}));
    TInOpacityHostImage in;
    const Bytes bytes = ReadAll(in);
    // Plug-in pixel (v, h) reads host pixel (v + 10, h + 20).
    for (int32_t v = 0; v < 20; ++v)
        for (int32_t h = 0; h < 24; ++h)
            ASSERT_EQ(bytes[size_t(v * 24 + h)], Block(v + 10, h + 20)) << v << "," << h;
}

TEST_F(HostImageTest, FloatingRectanglePartlyOutsideMapsOntoTheHostByTheOrigin) {
    // A 20 x 24 filter rectangle of a float at (8, 16): plug-in (0,0) is host (8, 16).
    Document blocks = hostapp::MakeDocument(host::modeGrayScale, 64, 48, {16, 16}, {.mask = true});
    Channel& mask = *blocks.TargetLayer()->mask;
    mask.Fill(Block);
    blocks.filterRect = VRect{0, 0, 20, 24};
    // The filter rectangle starts at (0, 0), but the float's coordinate supplies the origin (8,
    // 16) that hostOrigin reports.
    blocks.floatCoord = {8, 16};
    TCallScope call(blocks, host);
    ASSERT_EQ(DocumentGeometry().documentRect, (VRect{0, 0, 20, 24}));
    ASSERT_EQ(DocumentGeometry().hostOrigin, (VPoint{8, 16}));

    TInOpacityHostImage in;
    EXPECT_EQ(in.Bounds(), (VRect{0, 0, 20, 24}));
    const Bytes bytes = ReadAll(in);
    for (int32_t v = 0; v < 20; ++v)
        for (int32_t h = 0; h < 24; ++h)
            ASSERT_EQ(bytes[size_t(v * 24 + h)], Block(v + 8, h + 16)) << v << "," << h;

    // At half scale the 20 x 24 area becomes 10 x 12, and scaled pixel (v, h) is host (2v + 8, 2h
    // + 16). The scale applies in plug-in coordinates and the origin is added afterwards, so (1,
    // 1) reads Block(10, 18).
    TInOpacityHostImage half(0.5);
    EXPECT_EQ(half.Bounds(), (VRect{0, 0, 10, 12}));
    const Bytes scaled = ReadAll(half);
    for (int32_t v = 0; v < 10; ++v)
        for (int32_t h = 0; h < 12; ++h)
            ASSERT_EQ(scaled[size_t(v * 12 + h)], Block(2 * v + 8, 2 * h + 16)) << v << "," << h;

    // A write at the plug-in's (0,0) lands at the host's (8,16), and nowhere outside the area.
    TOutOpacityHostImage out;
    Bytes ones(20 * 24, 1);
    out.Write(out.Bounds(), TPixelCursor{ones.data(), 1, 24}, pad::Strict);
    Bytes expected(48 * 64);
    for (int32_t v = 0; v < 48; ++v)
        for (int32_t h = 0; h < 64; ++h) {
            // Inside covers rows 8 to 27 and columns 16 to 39, the 20 x 24 area moved by the
            // origin. Every other mask byte must still hold its Block value.
            const bool inside = v >= 8 && v < 28 && h >= 16 && h < 40;
            expected[size_t(v * 64 + h)] = inside ? 1 : Block(v, h);
        }
    EXPECT_EQ(mask.Bytes(), expected);
}

} // namespace
