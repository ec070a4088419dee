#pragma once
// What the keep/drop details palette shows: the keep list and then the drop list, each a
// heading (how many of its colours are switched on) over its sets and, under each set, one row
// per colour with the colour's channel values as the document's image mode reads them.
//
// Sets are named by their place in the list, as the colour palettes name them. Empty entries
// (count 0, waiting for a sample) and sets without a sampled colour are left out; the colours
// of a switched-off set are listed, marked off, since they are kept and may be switched back on.
//
// Plain functions of the lists and value types; host thread (the lists are).

#include "keepdrop/keep_drop_list.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The channel values of a list colour (the document's channel bytes, channel 0 in the lowest
// byte), one text per channel, as a user of the image mode reads them:
//   RGB                    R, G, B    0..255
//   grayscale, duotone     the level  0..255
//   CMYK                   C, M, Y, K ink in percent, 0%..100% (a byte of 255 is no ink)
//   Lab                    L 0..100 (the byte scaled from 0..255), a and b -128..127 (the byte
//                          less 128)
// Percentages and L are rounded to the nearest whole number. Empty for any other mode.
std::vector<std::string> ChannelTexts(int32_t mode, uint32_t packed);

struct TDetailsRow {
    enum Kind {
        Heading, // a list's heading: `on` of `total` colours are switched on
        Set,     // a set's line
        Colour,  // a colour of the set above
    };
    Kind kind = Heading;
    bool keep = true;    // of the keep list, else of the drop list
    size_t set = 0;      // Set, Colour: the set's index in its list
    bool enabled = true; // Set, Colour: the set is switched on
    uint32_t colour = 0; // Colour: the mean, packed
    size_t on = 0;       // Heading
    size_t total = 0;    // Heading

    friend bool operator==(const TDetailsRow&, const TDetailsRow&) = default;
};

// The rows for the keep list and then the drop list. A list without colours is its heading
// alone.
std::vector<TDetailsRow> DetailsRows(const TKeepDropList& keep, const TKeepDropList& drop);

// A hash of everything DetailsRows depends on, cheap enough to take at every idle moment: equal
// lists give equal signatures, and a view redraws only when the signature moves.
uint64_t DetailsSignature(const TKeepDropList& keep, const TKeepDropList& drop);
