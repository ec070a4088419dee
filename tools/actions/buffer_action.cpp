/*
 * Sizes and tests an action's XOR difference buffer.
 */
#include "tools/actions/buffer_action.h"

#include <algorithm>
#include <limits>

uint32_t TBufferAction::GetMemorySize() const {
    const size_t bytes = (difference_ ? difference_->MemoryUsed() : 0) + 12;
    // Clamped, so a very large buffer reports the uint32 maximum instead of wrapping.
    return uint32_t(std::min<size_t>(bytes, std::numeric_limits<uint32_t>::max()));
}

bool TBufferAction::IsNoChange() {
    if (!difference_)
        return true;
    const XRect& bounds = difference_->Bounds();
    bool noChange = bounds.IsEmpty();
    // Only a uniform buffer is checked: its constant at the top left stands for every pixel, and
    // each of its channels must be 0.
    if (!noChange && difference_->IsUniform(bounds)) {
        const TPixelValue value = difference_->TileConstant(bounds.TopLeft());
        noChange = std::all_of(value.Span().begin(), value.Span().end(),
                               [](uint8_t byte) { return byte == 0; });
    }
    if (noChange)
        difference_.reset();
    return noChange;
}
