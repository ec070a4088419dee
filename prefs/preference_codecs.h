#pragma once
// The fixed-size records of the preference owners, as plain values with an encoder and a
// decoder each. An owner's Write encodes its state and hands the bytes to WriteRecord; its
// reader decodes the records with its tag and applies what it gets. A decoder returns nullopt
// for a record of any other length, which the owner must then ignore.
//
// Decoders never fail on the bytes themselves: every value a record can hold is returned as it
// stands, and the owner clamps or checks it against its own rules (a tool id that does not
// exist, a mode outside 0..2, a rectangle off the screen).
//
//   owner                      tag                   length
//   TToolbox                   'TBox'                8
//   palette windows            the window's number   10
//   TOptionsPalette            its number            8
//   TTTPalette, CKeepDropDlg   their numbers         6
//   TWorkWindow                its number            1
//   TMapWindowManager          'MapW'                12 (one record per navigator)
//   TTutorial                  'Tuto'                8
//   TChokePrefs                32790                 4

#include "prefs/preference_record.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

constexpr uint32_t kToolboxTag = FourCharCode("TBox");
constexpr uint32_t kMapWindowTag = FourCharCode("MapW");
constexpr uint32_t kTutorialTag = FourCharCode("Tuto");
constexpr uint32_t kChokeTag = 32790;

// A screen rectangle as the window records hold it: signed 16-bit top, left, bottom, right.
struct TScreenRect16 {
    int16_t top = 0, left = 0, bottom = 0, right = 0;
    friend constexpr bool operator==(const TScreenRect16&, const TScreenRect16&) = default;
};

// TBox: the current toolbox tool's id (signed 32-bit) and the erase/restore mode (0 erase,
// 1 restore, 2 dual); three zero bytes of padding.
struct TToolboxRecord {
    int32_t toolId = 0;
    uint8_t mode = 0;
    std::array<uint8_t, 8> Encode() const;
    static std::optional<TToolboxRecord> Decode(std::span<const uint8_t> data);
    friend constexpr bool operator==(const TToolboxRecord&, const TToolboxRecord&) = default;
};

// A palette window: byte 0 is 1 when the palette is shown or hidden only by the hide-palettes
// command (Tab); byte 1 is unused (written 0, ignored); then the client area in screen
// coordinates.
struct TPaletteRecord {
    bool shown = false;
    TScreenRect16 client;
    std::array<uint8_t, 10> Encode() const;
    static std::optional<TPaletteRecord> Decode(std::span<const uint8_t> data);
    friend constexpr bool operator==(const TPaletteRecord&, const TPaletteRecord&) = default;
};

// The options palette: shown flag as above, an unused byte, the client area's top and left,
// the tablet-support flag, an unused byte.
struct TOptionsPaletteRecord {
    bool shown = false;
    int16_t top = 0, left = 0;
    bool tabletSupport = false;
    std::array<uint8_t, 8> Encode() const;
    static std::optional<TOptionsPaletteRecord> Decode(std::span<const uint8_t> data);
    friend constexpr bool operator==(const TOptionsPaletteRecord&,
                                     const TOptionsPaletteRecord&) = default;
};

// The tips palette and the keep/drop details window: shown flag, an unused byte, the client
// area's top and left.
struct TSmallPaletteRecord {
    bool shown = false;
    int16_t top = 0, left = 0;
    std::array<uint8_t, 6> Encode() const;
    static std::optional<TSmallPaletteRecord> Decode(std::span<const uint8_t> data);
    friend constexpr bool operator==(const TSmallPaletteRecord&,
                                     const TSmallPaletteRecord&) = default;
};

// The work window: 1 when it is maximized.
struct TWorkWindowRecord {
    bool maximized = false;
    std::array<uint8_t, 1> Encode() const;
    static std::optional<TWorkWindowRecord> Decode(std::span<const uint8_t> data);
    friend constexpr bool operator==(const TWorkWindowRecord&, const TWorkWindowRecord&) = default;
};

// MapW: one navigator: its client area in screen coordinates and its view mode.
struct TMapWindowRecord {
    TScreenRect16 client;
    int32_t viewMode = 0;
    std::array<uint8_t, 12> Encode() const;
    static std::optional<TMapWindowRecord> Decode(std::span<const uint8_t> data);
    friend constexpr bool operator==(const TMapWindowRecord&, const TMapWindowRecord&) = default;
};

// Tuto: whether the welcome screen opens at session start (byte 0), three zero bytes, and the
// last tutorial command the user opened (signed 32-bit, 0 for none).
struct TTutorialRecord {
    bool showWelcome = true;
    int32_t lastTutorial = 0;
    std::array<uint8_t, 8> Encode() const;
    static std::optional<TTutorialRecord> Decode(std::span<const uint8_t> data);
    friend constexpr bool operator==(const TTutorialRecord&, const TTutorialRecord&) = default;
};

// 32790: the choke amount in percent of a pixel (signed 32-bit; the dialog keeps -500..500).
struct TChokeRecord {
    int32_t value = 50;
    std::array<uint8_t, 4> Encode() const;
    static std::optional<TChokeRecord> Decode(std::span<const uint8_t> data);
    friend constexpr bool operator==(const TChokeRecord&, const TChokeRecord&) = default;
};
