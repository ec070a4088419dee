#pragma once
// The target layer and the layer below it, found in the host's layer list.
//
// Only documents whose description has a layer list (maximum version above 1) have them. The
// first layer that matches the document's target channels becomes the target layer; the
// matching also copies the document's target and shown flags onto that layer's channels and
// clears the target flags of every other layer, so that later walks of the list see one target.
// A layer matches when
//   1. its first composite channel, its transparency or its layer mask is targeted;
//   2. it has a transparency when the document has a target transparency, and a layer mask
//      when the document has a target layer mask;
//   3. its composite's bounds equal those of the target composite;
//   4. when both it and the document have a transparency, the two channels' names are equal;
//   5. its composite and the target composite hold the same bytes in the 32 x 32 square at the
//      document's top left (clipped to the document).
// The layer below is the last layer before the target layer in the list whose pixel-based flag
// is set (none when the target is first, or not in the list).
//
// Both are computed on first use and kept until the invocation ends (ResetTargetLayer), or
// until a call brings another document description. The returned descriptions belong to the
// host and are valid for the current call only.
//
// Host thread only.

#include "hostapi/host_api.h"

const ReadLayerDesc* TargetLayer();
const ReadLayerDesc* LayerBelow();

// Forgets both (the invocation ended, or another document arrived).
void ResetTargetLayer();
