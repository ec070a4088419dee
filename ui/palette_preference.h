#pragma once
// The places of the session's windows in the preferences and workspaces.
//
// FPreferencePaletteWindow keeps one palette's visibility and place under the palette's show
// command. Its record:
//
//   offset  width  field
//   0       1      1 if the palette is shown or hidden only by the hide-palettes command (Tab)
//   1       1      unused; readers ignore it
//   2       2      top of the palette's client area on the screen, signed 16-bit
//   4       2      left
//   6       2      bottom (the 10-byte record of the keep colours, drop colours and toolbox
//   8       2      right   palettes only)
//
// The tool tips palette and the keep/drop details window write the first 6 bytes; the options
// palette (TOptionsPalette) writes 8, byte 6 being the tablet-support flag and byte 7 unused.
// A record of another length is ignored. Reading moves the palette to the recorded top left
// (the window system keeps it on the screen; a palette is always as large as its contents) and
// marks it shown or hidden; the end of the read shows the marked ones and hides the others.
// Resetting puts the palette back where it first opened, marked with its default visibility.
//
// TWorkWindow keeps whether the work window is maximised (1 byte, tag kWorkWindowTag); reading
// maximises or restores the window at the end of the read.
//
// Numbers are stored with the least significant byte first. Host thread only.

#include "prefs/preference.h"
#include "ui/ui_backend.h"

#include <cstdint>
#include <functional>
#include <span>

namespace ui {

class TPanels;

class FPreferencePaletteWindow : public FPreference {
public:
    static constexpr size_t kRectangleRecord = 10;
    static constexpr size_t kCornerRecord = 6;

    FPreferencePaletteWindow(IUiBackend& backend, TPanels& panels, int showCommand,
                             size_t recordLength, bool shownByDefault);

    int ShowCommand() const { return showCommand_; }
    bool ShownByDefault() const { return shownByDefault_; }

    void BeginRead() override;
    void ReadRecordSecondPass(uint32_t tag, std::span<const uint8_t> data,
                              bool isWorkspace) override;
    void EndRead() override;
    void Write() override;

protected:
    // The bytes of the record past the place (offset 6 on), read from a record of the right
    // length and written into one.
    virtual void ReadTail(std::span<const uint8_t> /*tail*/) {}
    virtual void WriteTail(std::span<uint8_t> /*tail*/) const {}

private:
    IUiBackend& backend_;
    TPanels& panels_;
    int showCommand_;
    size_t recordLength_;
    bool shownByDefault_;
    bool markedShown_;
};

// The options palette's record carries the tablet-support flag, which the session owns.
struct TTabletSetting {
    std::function<bool()> get;
    std::function<void(bool)> set;
};

class TOptionsPalette final : public FPreferencePaletteWindow {
public:
    static constexpr size_t kRecordLength = 8;

    TOptionsPalette(IUiBackend& backend, TPanels& panels, TTabletSetting tablet);

    // Tablet support is on by default.
    void BeginRead() override;

protected:
    void ReadTail(std::span<const uint8_t> tail) override;
    void WriteTail(std::span<uint8_t> tail) const override;

private:
    TTabletSetting tablet_;
};

class TWorkWindow final : public FPreference {
public:
    // The work window's number: that of its menu bar.
    static constexpr uint32_t kWorkWindowTag = 1900;

    explicit TWorkWindow(IUiBackend& backend) : backend_(backend) {}

    // The default is maximised, at once.
    void BeginRead() override;
    void ReadRecordSecondPass(uint32_t tag, std::span<const uint8_t> data,
                              bool isWorkspace) override;
    void EndRead() override;
    void Write() override;

private:
    IUiBackend& backend_;
    bool maximized_ = true;
};

} // namespace ui
