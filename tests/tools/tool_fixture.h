#pragma once
// The brush family's tests: the mask tools' document (mask_document_fixture.h) of 240 × 160
// pixels, the pointer samples' ring emptied and the erase mode set before every test, and
// strokes sent through the pointer sampler.

#include "mask_document_fixture.h"

#include "tools/brush/sample_ring.h"

#include <thread>

namespace tooltest {

class ToolFixture : public MaskDocumentFixture {
protected:
    static constexpr int32_t kWidth = 240, kHeight = 160;

    explicit ToolFixture(VPoint tile = {64, 64}) : MaskDocumentFixture(kWidth, kHeight, tile) {
        SampleRing().Reset();
        Toolbox().SetEraseRestoreMode(0);
    }

    // A drag in the view through the pointer sampler: the samples (view points, button down)
    // are queued, the button goes down at the first, and once the sampler has taken them all
    // and seen the button up, one drag event and the button going up follow.
    void Stroke(const std::vector<VPoint>& points, FModifiers modifiers = 0) {
        for (const VPoint p : points)
            system.QueuePointerSample({p.v, p.h, true, (modifiers & kShift) != 0});
        const int taken = system.PointerSamplesTaken();
        ToolMouseDown(&view, points.front(), modifiers);
        while (system.PointerSamplesTaken() < taken + int(points.size()) + 1)
            std::this_thread::yield();
        ToolMouseDrag(&view, points.back(), modifiers);
        ToolMouseUp(&view, points.back(), modifiers);
    }
};

} // namespace tooltest
