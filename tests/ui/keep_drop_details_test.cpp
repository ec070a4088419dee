// The keep/drop details palette's content: channel values per image mode, the rows it lists
// and the signature that decides when it redraws.

#include "image/image_mode.h"
#include "ui/keep_drop_details.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

uint32_t Pack(uint8_t c0, uint8_t c1, uint8_t c2, uint8_t c3 = 0) {
    return uint32_t(c0) | uint32_t(c1) << 8 | uint32_t(c2) << 16 | uint32_t(c3) << 24;
}

void Sample(TKeepDropList& list, uint32_t packed) {
    list.StartNewColour();
    list.AddColour(TKeepDropColour::FromPacked(packed));
}

TEST(KeepDropDetails, ChannelValuesReadAsTheImageModeShowsThem) {
    using Texts = std::vector<std::string>;
    struct Case {
        int32_t mode;
        uint32_t packed;
        Texts texts;
    } const cases[] = {
        // The fourth byte of a three-channel colour is not a channel.
        {mode::RGB, Pack(200, 135, 90, 255), {"200", "135", "90"}},
        {mode::RGB, Pack(0, 255, 1), {"0", "255", "1"}},
        {mode::Grayscale, Pack(255, 7, 7), {"255"}},
        {mode::Duotone, Pack(0, 7, 7), {"0"}},
        // 255 is no ink, 0 full ink; 128 is 49.8 % and 3 is 98.8 %.
        {mode::CMYK, Pack(255, 0, 128, 3), {"0%", "100%", "50%", "99%"}},
        {mode::CMYK, Pack(127, 254, 252, 1), {"50%", "0%", "1%", "100%"}},
        // L spreads 0..100 over the bytes; a and b sit 128 above their values.
        {mode::Lab, Pack(255, 0, 255), {"100", "-128", "127"}},
        {mode::Lab, Pack(0, 128, 127), {"0", "0", "-1"}},
        {mode::Lab, Pack(128, 129, 1), {"50", "1", "-127"}},
        {mode::Lab, Pack(1, 0, 0), {"0", "-128", "-128"}},
        // Modes the system does not edit have no reading.
        {mode::Indexed, Pack(1, 2, 3), {}},
        {mode::Bitmap, Pack(1, 2, 3), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChannelTexts(c.mode, c.packed), c.texts)
            << "mode " << c.mode << ", colour " << std::hex << c.packed;
}

TEST(KeepDropDetails, RowsListSampledColoursOfEverySetAndCountThoseSwitchedOn) {
    TKeepDropList keep, drop;
    Sample(keep, Pack(1, 2, 3));
    Sample(keep, Pack(4, 5, 6));
    keep.AddSet();
    Sample(keep, Pack(7, 8, 9));
    keep.EnableSet(1, false);
    keep.AddSet(); // a set with only its empty entry: nothing to show
    keep.StartNewColour();

    using R = TDetailsRow;
    const std::vector<R> expected = {
        {.kind = R::Heading, .keep = true, .on = 2, .total = 3},
        {.kind = R::Set, .keep = true, .set = 0, .enabled = true},
        {.kind = R::Colour, .keep = true, .set = 0, .enabled = true, .colour = Pack(1, 2, 3)},
        {.kind = R::Colour, .keep = true, .set = 0, .enabled = true, .colour = Pack(4, 5, 6)},
        {.kind = R::Set, .keep = true, .set = 1, .enabled = false},
        {.kind = R::Colour, .keep = true, .set = 1, .enabled = false, .colour = Pack(7, 8, 9)},
        // The empty drop list is its heading alone.
        {.kind = R::Heading, .keep = false, .on = 0, .total = 0},
    };
    EXPECT_EQ(DetailsRows(keep, drop), expected);
}

TEST(KeepDropDetails, SignatureMovesWithWhatIsShownOnly) {
    struct Case {
        const char* change;
        std::function<void(TKeepDropList& keep, TKeepDropList& drop)> apply;
        bool moves;
    } const cases[] = {
        {"nothing", [](TKeepDropList&, TKeepDropList&) {}, false},
        {"an empty entry", [](TKeepDropList& k, TKeepDropList&) { k.StartNewColour(); }, false},
        {"a set without colours", [](TKeepDropList&, TKeepDropList& d) { d.AddSet(); }, false},
        {"a sample that moves the mean",
         [](TKeepDropList& k, TKeepDropList&) {
             const uint8_t pixel[4] = {50, 50, 50, 0};
             k.AddSample(pixel);
         },
         true},
        {"a set switched off", [](TKeepDropList& k, TKeepDropList&) { k.EnableSet(0, false); },
         true},
        {"a colour moved to the other list",
         [](TKeepDropList& k, TKeepDropList& d) { TKeepDropList::MoveColour(k, 0, 0, d, 0, 0); },
         true},
        {"a colour moved into a set of its own",
         [](TKeepDropList& k, TKeepDropList&) { TKeepDropList::MoveColourToNewSet(k, 0, 1, k); },
         true},
    };
    for (const Case& c : cases) {
        TKeepDropList keep, drop;
        Sample(keep, Pack(10, 20, 30));
        Sample(keep, Pack(40, 50, 60));
        Sample(drop, Pack(70, 80, 90));
        const uint64_t before = DetailsSignature(keep, drop);
        c.apply(keep, drop);
        EXPECT_EQ(DetailsSignature(keep, drop) != before, c.moves) << c.change;
    }
}

} // namespace
