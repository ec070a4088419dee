/*
 * Builds a whole-document difference whose target for each pixel is the host's input: the colour
 * channels copied, then the input opacity or 255. Toggle swaps the held path with the document's
 * path, redraws, and then applies the difference. The reported memory adds the held path's size.
 */
#include "tools/actions/revert_action.h"

#include "history/document.h"
#include "hostdoc/host_doc.h"
#include "hostdoc/host_image.h"
#include "hostdoc/host_ports.h"

#include <optional>

namespace {

// The host's input colours, then its input opacity (255 when there is none to read).
class TInputRule {
public:
    TInputRule(IOfflineImage& colour, IOfflineImage* opacity) : colour_(colour) {
        if (opacity)
            opacity_.emplace(*opacity);
    }

    bool BeginTile(const XRect& tile) {
        colour_.Load(tile);
        if (opacity_)
            opacity_->Load(tile);
        return true;
    }
    void Row(const TRuleRow& row) const {
        const int32_t n = row.channels - 1;
        const uint8_t* c = colour_.Row(row.index);
        const uint8_t* o = opacity_ ? opacity_->Row(row.index) : nullptr;
        for (int32_t x = 0; x < row.width; ++x) {
            uint8_t* to = row.result + size_t(x) * size_t(row.channels);
            for (int32_t k = 0; k < n; ++k)
                to[k] = c[size_t(x) * size_t(n) + size_t(k)];
            // Colour bytes are read at a stride of n per pixel and the result is written at a
            // stride of n+1. The mask plane takes the input opacity when one was opened, else 255.
            to[n] = o ? o[x] : 255;
        }
    }

private:
    TTileSource colour_;
    std::optional<TTileSource> opacity_;
};

} // namespace

TRevertAction::TRevertAction()
    : THostAction(THostDoc::Instance().Bounds(), true, kNotModified, kColoursOriginal),
      path_(NewRevertPath()) {
    TInColourHostImage colour;
    std::optional<TInOpacityHostImage> opacity;
    // The input opacity is opened only when the output channel is readable; otherwise the rule
    // gets null and writes 255 into the mask.
    if (host_ports::OutputIsReadable())
        opacity.emplace();
    TInputRule rule(colour, opacity ? &*opacity : nullptr);
    Build(kCaptionIndex, rule);
}

FAction* TRevertAction::Toggle(FDocument& document) {
    if (path_)
        path_->SwapWithDocument();
    document.UpdateAllViews(THostDoc::Instance().Bounds());
    return THostAction::Toggle(document);
}

uint32_t TRevertAction::GetMemorySize() const {
    return THostAction::GetMemorySize() + (path_ ? path_->MemorySize() : 0);
}
