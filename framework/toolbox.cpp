/*
 * Keeps the single toolbox's tool id and its erase/restore flags, and tells the listener after
 * each change. The mode is never stored as such: SetEraseRestoreMode writes the flags, and
 * CycleEraseRestoreMode steps from what GetEraseRestoreMode reads back from them. When preferences
 * are read, BeginRead resets to the magic brush in erase mode, and the second pass then applies
 * the stored record over that reset.
 */
#include "framework/toolbox.h"

#include "framework/tool.h"
#include "framework/tool_ids.h"

#include <array>

namespace {
TToolbox toolbox;
} // namespace

TToolbox& Toolbox() {
    return toolbox;
}

TToolbox::TToolbox() = default;

void TToolbox::SetCurrentToolID(int id) {
    // Worked out before currentTool_ is overwritten: true when exactly one of the old and new ids
    // is a magic tool.
    const bool meaningChanged = tool_id::IsMagicTool(id) != tool_id::IsMagicTool(currentTool_);
    currentTool_ = id;
    if (listener_)
        listener_->ToolChanged(meaningChanged);
}

int TToolbox::GetEraseRestoreMode() const {
    if (tool_id::IsMagicTool(currentTool_) && dual_)
        return 2;
    return restore_ ? 1 : 0;
}

void TToolbox::SetEraseRestoreMode(int mode) {
    if (mode == GetEraseRestoreMode())
        return;
    // With no magic tool current the dual flag is left alone. So a mode of 1 set on another tool
    // reads back as 2 once a magic tool is current again, if dual was set.
    if (tool_id::IsMagicTool(currentTool_))
        dual_ = mode == 2;
    restore_ = mode != 0;
    if (listener_)
        listener_->ModeChanged();
}

void TToolbox::CycleEraseRestoreMode(bool shift) {
    const bool magic = tool_id::IsMagicTool(currentTool_);
    const auto next = [magic](int mode) {
        switch (mode) {
        case 0:
            return 1;
        case 1:
            return magic ? 2 : 0;
        default:
            return 0;
        }
    };
    int mode = next(GetEraseRestoreMode());
    // Two forward steps go round backwards: from 1 the steps give 2, then 0.
    if (shift && magic)
        mode = next(mode);
    SetEraseRestoreMode(mode);
}

void TToolbox::BeginRead() {
    PopToolsTo(nullptr);
    if (FTool* magicBrush = FindTool(tool_id::kMagicBrush))
        SelectTool(*magicBrush);
    else
        SetCurrentToolID(tool_id::kMagicBrush);
    SetEraseRestoreMode(0);
}

void TToolbox::ReadRecordSecondPass(uint32_t tag, std::span<const uint8_t> data,
                                    bool /*isWorkspace*/) {
    if (tag != kTag || data.size() != kRecordLength)
        return;
    const int32_t id = GetI32(data.data());
    FTool* const tool = FindTool(id);
    if (tool && id != currentTool_)
        SelectTool(*tool);
    if (data[4] <= 2) // a damaged file may hold anything here
        SetEraseRestoreMode(data[4]);
    if (listener_) {
        listener_->ToolChanged(false);
        listener_->ModeChanged();
    }
}

void TToolbox::Write() {
    std::array<uint8_t, kRecordLength> data{};
    PutI32(data.data(), currentTool_);
    data[4] = uint8_t(GetEraseRestoreMode());
    WriteRecord(kTag, data);
}
