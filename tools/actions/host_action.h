#pragma once
// The two targets of difference-buffer actions.
//
// THostOpacityAction changes the working mask (the output channel, TOutOpacityHostImage); its
// difference buffer has one channel. THostAction changes the working colour-and-mask image
// (TOutHostImage: the target's colour channels, then the mask); its difference buffer has one
// channel per plane, and its colour state says what the host document's colours-modified flag
// becomes when the action is next toggled (0 or 1), or that the action leaves it alone (2).
//
// Construction (protected constructors, for concrete actions): the rectangle is clipped to the
// target's bounds and a difference buffer of the target's mode, channel count and tile size is
// allocated over it, all 0. Nothing is written. The concrete constructor then calls Build with
// its rule (tools/actions/difference_builder.h), which reads the current pixels through the
// matching read-out image (what has been written so far) and never writes to the host; out of
// memory and a cancel leave the constructor, and the image is unchanged.
//
// Toggle applies the difference: for each tile of the buffer, a tile that is one value per
// channel XORs that value into the target (THostAction: channel by channel through a
// one-plane view, only the channels whose value is not 0; nothing at all for 0), any other
// tile is XORed byte by byte. Every changed tile is reported to the document's views. The
// toggle shows progress (string 1224) but cannot be cancelled. If the host fails part-way, the
// tiles already changed are changed back (the XOR is its own inverse) before the error goes on,
// so a failed toggle leaves the image as it was. THostAction then swaps the colours-modified
// flag with its colour state (unless that is 2).
//
// Host thread only; the host services of the current call must be set while an action is
// built or toggled.

#include "tools/actions/buffer_action.h"
#include "tools/actions/difference_builder.h"

#include <cstdint>

class THostOpacityAction : public TBufferAction {
public:
    FAction* Toggle(FDocument& document) override;

protected:
    THostOpacityAction(const VRect& rect, bool startsStroke, uint8_t modifiedState);

    // Fills the difference buffer from the current working mask.
    template <class Rule>
    requires DifferenceRule<Rule> || ParallelDifferenceRule<Rule>
    void Build(int captionIndex, Rule& rule) {
        auto current = NewCurrentImage();
        BuildDifference(*current, *difference_, captionIndex, rule);
    }

private:
    static std::unique_ptr<IOfflineImage> NewCurrentImage();
};

class THostAction : public TBufferAction {
public:
    enum ColourState : uint8_t { kColoursOriginal = 0, kColoursModified = 1, kLeaveColours = 2 };

    FAction* Toggle(FDocument& document) override;
    uint8_t ColourStateValue() const { return colourState_; }

protected:
    THostAction(const VRect& rect, bool startsStroke, uint8_t modifiedState, uint8_t colourState);

    // Fills the difference buffer from the current colours and mask.
    template <class Rule>
    requires DifferenceRule<Rule> || ParallelDifferenceRule<Rule>
    void Build(int captionIndex, Rule& rule) {
        auto current = NewCurrentImage();
        BuildDifference(*current, *difference_, captionIndex, rule);
    }

private:
    static std::unique_ptr<IOfflineImage> NewCurrentImage();

    uint8_t colourState_;
};

// The caption of a toggle's progress: string 1224, applying the effect.
inline constexpr int kApplyingEffectCaption = 14;
