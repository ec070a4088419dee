#pragma once
// TToolbox: remembers the current toolbox tool and the erase/restore mode, and stores both in
// the preferences file and in workspaces.
//
// The mode is 0 (erase), 1 (restore) or 2 (dual). It is derived from two flags: with one of the
// magic tools current and the dual flag set it is 2; otherwise the restore flag gives 1 or 0.
//
// Record (tag 'TBox', length 8): the tool id (signed 32-bit, little-endian), the mode (one
// byte), three zero bytes. Records of any other length are ignored, and so is a tool id that no
// registered tool has (the mode still applies).
//
// The toolbox palette and the tool options pane follow through a listener. One instance,
// reached through Toolbox(). Host thread only.

#include "prefs/preference.h"
#include "prefs/preference_record.h"

#include <cstdint>

class TToolboxListener {
public:
    virtual ~TToolboxListener() = default;
    // The current toolbox tool changed; `modeMeaningChanged` when the erase/restore toggle
    // now means something else (one of the old and new tools is a magic tool, the other not).
    virtual void ToolChanged(bool modeMeaningChanged) = 0;
    // The erase/restore mode changed.
    virtual void ModeChanged() = 0;
};

class TToolbox final : public FPreference {
public:
    static constexpr uint32_t kTag = FourCharCode("TBox");
    static constexpr size_t kRecordLength = 8;

    TToolbox();

    int CurrentToolID() const { return currentTool_; }
    void SetCurrentToolID(int id);

    int GetEraseRestoreMode() const;
    // Sets the mode (0..2); nothing when it is the current one. Only with a magic tool current
    // does the dual flag change.
    void SetEraseRestoreMode(int mode);
    // 0 -> 1 -> (2 with a magic tool current) -> 0; with `shift` and a magic tool current the
    // step is taken twice, so the three modes go round backwards.
    void CycleEraseRestoreMode(bool shift);

    // FPreference: BeginRead empties the tool stack, selects the magic brush and sets erase
    // mode; the second pass reads the record; Write writes it.
    void BeginRead() override;
    void ReadRecordSecondPass(uint32_t tag, std::span<const uint8_t> data,
                              bool isWorkspace) override;
    void Write() override;

    // The palette's listener (null: none); the toolbox does not own it.
    void SetListener(TToolboxListener* listener) { listener_ = listener; }

private:
    TToolboxListener* listener_ = nullptr;
    int currentTool_ = 0;
    bool restore_ = false;
    bool dual_ = true;
};

TToolbox& Toolbox();
