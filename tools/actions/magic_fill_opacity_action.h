#pragma once
// TMagicFillOpacityAction: the magic fill's speck removal in the working mask.
//
// The specks (tools/actions/speck_search.h) are the small isolated blobs of mask (erase: they
// become 0) or holes in it (restore: they become 255):
//   region variant: the blobs lying wholly inside the square under the cursor; the action's
//     rectangle is the square (clipped to the document);
//   whole-document variant (apply to all): every blob at most `speckSize` wide and high; the
//     action's rectangle is the document, and it starts a stroke.
// Progress: 1219 while searching, 1220 while building the difference; a cancel raises XCancel
// (1223) and nothing is changed. No speck: IsNoChange. Marks the document modified.
//
// Host thread only, inside a plug-in call with a host document.

#include "base/vrect.h"
#include "tools/actions/host_action.h"

class TMagicFillOpacityAction final : public THostOpacityAction {
public:
    static constexpr int kSearchCaptionIndex = 9;  // string 1219
    static constexpr int kRemoveCaptionIndex = 10; // string 1220

    TMagicFillOpacityAction(const VRect& square, bool restore, bool startsStroke);
    TMagicFillOpacityAction(int32_t speckSize, bool restore);

private:
    void Remove(const XRect* square, int32_t speckSize, bool restore);
};
