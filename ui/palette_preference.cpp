/*
 * Saves and restores palette places and the work window's state. The base palette class reads and
 * writes the common first six bytes, and hands the rest of the record to ReadTail and WriteTail,
 * which TOptionsPalette uses for the tablet flag through the session's callbacks. Visibility read
 * from a record is only noted during the read, then applied through TPanels at EndRead.
 */
#include "ui/palette_preference.h"

#include "ui/command_table.h"
#include "ui/panels.h"

#include <algorithm>
#include <vector>

namespace ui {

namespace {

int16_t ReadInt16(std::span<const uint8_t> data, size_t at) {
    // Bytes are read low first and then taken as signed: 0x38, 0xFF gives 0xFF38, which is -200.
    return int16_t(uint16_t(data[at] | data[at + 1] << 8));
}

void WriteInt16(std::span<uint8_t> data, size_t at, int32_t value) {
    // Clamped, then stored low byte first: 40000 becomes 32767, written as 0xFF, 0x7F.
    const auto clamped = uint16_t(int16_t(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)));
    data[at] = uint8_t(clamped);
    data[at + 1] = uint8_t(clamped >> 8);
}

} // namespace

// ---- FPreferencePaletteWindow

FPreferencePaletteWindow::FPreferencePaletteWindow(IUiBackend& backend, TPanels& panels,
                                                   int showCommand, size_t recordLength,
                                                   bool shownByDefault)
    : backend_(backend), panels_(panels), showCommand_(showCommand), recordLength_(recordLength),
      shownByDefault_(shownByDefault), markedShown_(shownByDefault) {}

void FPreferencePaletteWindow::BeginRead() {
    markedShown_ = shownByDefault_;
    backend_.MovePaletteHome(showCommand_);
}

void FPreferencePaletteWindow::ReadRecordSecondPass(uint32_t tag, std::span<const uint8_t> data,
                                                    bool /*isWorkspace*/) {
    // The length must match exactly, so a short record for the options palette is ignored and the
    // palette keeps its defaults.
    if (tag != uint32_t(showCommand_) || data.size() != recordLength_)
        return;
    markedShown_ = data[0] != 0;
    backend_.MovePalette(showCommand_, VPoint{ReadInt16(data, 2), ReadInt16(data, 4)});
    // The tail is empty for a 6-byte record.
    ReadTail(data.subspan(6));
}

void FPreferencePaletteWindow::EndRead() {
    panels_.Show(showCommand_, markedShown_);
}

void FPreferencePaletteWindow::Write() {
    std::vector<uint8_t> record(recordLength_, 0);
    // A palette hidden by Tab is saved as shown, so it comes back after the next read.
    record[0] = panels_.IsShownOrHiddenByTab(showCommand_) ? 1 : 0;
    const VRect placed = backend_.PaletteScreenRect(showCommand_);
    WriteInt16(record, 2, placed.top);
    WriteInt16(record, 4, placed.left);
    if (recordLength_ >= kRectangleRecord) {
        WriteInt16(record, 6, placed.bottom);
        WriteInt16(record, 8, placed.right);
    }
    // The tail starts at offset 6 whatever the length. The base WriteTail does nothing, which
    // leaves bottom and right intact in a 10-byte record.
    WriteTail(std::span(record).subspan(6));
    WriteRecord(uint32_t(showCommand_), record);
}

// ---- TOptionsPalette

TOptionsPalette::TOptionsPalette(IUiBackend& backend, TPanels& panels, TTabletSetting tablet)
    : FPreferencePaletteWindow(backend, panels, command_id::kOptionsPalette, kRecordLength, true),
      tablet_(std::move(tablet)) {}

void TOptionsPalette::BeginRead() {
    FPreferencePaletteWindow::BeginRead();
    // The flag is switched on before any record arrives, so a missing or wrong-length record
    // leaves tablet support on.
    if (tablet_.set)
        tablet_.set(true);
}

void TOptionsPalette::ReadTail(std::span<const uint8_t> tail) {
    if (tablet_.set)
        tablet_.set(tail[0] != 0);
}

void TOptionsPalette::WriteTail(std::span<uint8_t> tail) const {
    // With no getter, the flag is written as on.
    tail[0] = !tablet_.get || tablet_.get() ? 1 : 0;
}

// ---- TWorkWindow

void TWorkWindow::BeginRead() {
    maximized_ = true;
    backend_.MaximizeWorkWindow(true);
}

void TWorkWindow::ReadRecordSecondPass(uint32_t tag, std::span<const uint8_t> data,
                                       bool /*isWorkspace*/) {
    if (tag == kWorkWindowTag && data.size() == 1)
        maximized_ = data[0] == 1;
}

void TWorkWindow::EndRead() {
    backend_.MaximizeWorkWindow(maximized_);
}

void TWorkWindow::Write() {
    const uint8_t record[1] = {uint8_t(backend_.IsWorkWindowMaximized() ? 1 : 0)};
    WriteRecord(kWorkWindowTag, record);
}

} // namespace ui
