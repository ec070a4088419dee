#pragma once
// TMagicFillAction: the magic fill's hole filling once the colours were modified: every hole
// of the mask that is a speck (tools/actions/speck_search.h, restore) becomes opaque and takes the
// host's original colour, so the colours come back with the mask.
//   region variant: holes wholly inside the square; colour state 1;
//   whole-document variant: holes at most `speckSize` wide and high; colour state 2 (the
//     colours-modified flag is left alone); starts a stroke.
// Captions 1219 and 1220; no speck: IsNoChange. Marks the document modified.
//
// Host thread only, inside a plug-in call with a host document.

#include "base/vrect.h"
#include "tools/actions/host_action.h"

class TMagicFillAction final : public THostAction {
public:
    static constexpr int kRemoveCaptionIndex = 10; // string 1220

    TMagicFillAction(const VRect& square, bool startsStroke);
    explicit TMagicFillAction(int32_t speckSize);

private:
    void Fill(const XRect* square, int32_t speckSize);
};
