#include "keepdrop/keep_drop_context.h"

#include "keepdrop/keep_drop_area.h"
#include "keepdrop/keep_drop_list.h"

#include <algorithm>
#include <stdexcept>

TKeepDropContext::TKeepDropContext(TKeepDropArea& area, const TKeepDropList& list)
    : area_(&area), hasArea_(!area.IsEmpty()), hasAreaColour_(area.HasSamples()),
      full_(area.IsFull()) {
    for (const TKeepDropColour& colour : list.Colours())
        colours_.push_back(colour.Colour());
}

void TKeepDropContext::BeginArea(const VRect& rect, int32_t channels, VPoint tileSize) {
    EndArea();
    if (!hasArea_)
        return;
    rect_ = XRect(rect);
    if (rect_.IsEmpty())
        throw std::invalid_argument("keep/drop work on an empty rectangle");
    if (!full_) {
        bits_ = std::make_unique<TBitTile>(rect_, 0u);
        area_->ReadBits(rect_, *bits_);
    }
    if (hasAreaColour_) {
        if (area_->SampleChannels() != channels)
            throw std::logic_error("area samples of another colour image");
        local_ = std::make_unique<TPixelBuffer>(rect_, channels);
        area_->CopyLocalColours(rect_, tileSize, local_->Cursor());
    }
    begun_ = true;
}

void TKeepDropContext::EndArea() {
    begun_ = false;
    bits_.reset();
    local_.reset();
}

TKeepDropContext::Row TKeepDropContext::RowAt(VPoint position, int32_t width) const {
    Row row;
    if (!hasArea_)
        return row;
    if (!begun_ || width < 1 ||
        !rect_.Contains(XRect(position.v, position.h, position.v + 1, position.h + width)))
        throw std::logic_error("keep/drop row outside the current area");
    row.full = full_;
    if (bits_) {
        const int32_t x = position.h - rect_.left;
        row.words = bits_->words.get() + size_t(position.v - rect_.top) * size_t(bits_->rowWords) +
                    size_t(x >> 5);
        row.firstBit = x & 31;
    }
    if (local_) {
        row.local = local_->CursorAt(position).pixel;
        row.localStep = local_->BytesPerPixel();
    }
    return row;
}
