#pragma once
// Document: the image our host offers a plug-in.
//
// A document has an image mode (the host's mode numbers; 1, 3, 4, 8 and 9 are the ones a
// plug-in edits at 8 bits, every other number exists for refusal tests), bounds, a tile size
// shared by all its channels, a title, a list of layers from the bottom up, alpha channels, an
// optional selection and, during a selection call, the new-selection channel.
//
// Each layer has its colour (composite) channels, an optional transparency and an optional
// layer mask, a name, a shown flag and the description byte `pixelBased` (offset 32 of the
// layer description on 32-bit hosts). One layer is the target: its colour channels carry the
// target flag and the document's target lists describe it.
//
// The document owns its layers and channels; records and ports point into it, so it must
// outlive every call made with it. Host thread only.

#include "host/model/channel.h"
#include "hostapi/host_api.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hostapp {

struct Layer {
    std::string name;
    std::vector<std::unique_ptr<Channel>> composite;
    std::unique_ptr<Channel> transparency;
    std::unique_ptr<Channel> mask;
    bool shown = true;
    uint8_t pixelBased = 1;
    uint32_t sheetID = 0;
};

// Which records the host offers, and at which versions (tests of older hosts lower them).
struct DescriptionVersions {
    int32_t document = 3; // 2 or more carries the layer list
    int32_t channel = 1;  // 1 or more carries write ports
    int32_t layer = 2;
    int32_t newSelection = 1; // the new-selection description of a selection call
};

class Document {
public:
    // Throws std::invalid_argument for a non-positive size or tile size.
    Document(int32_t mode, int32_t width, int32_t height, VPoint tileSize = {128, 128});
    Document(Document&&) = default;
    Document& operator=(Document&&) = default;

    int32_t Mode() const { return mode_; }
    // Bits per channel the description reports: 16 or 32 for the deep mode numbers, 1 for
    // bitmap, else 8 (the pixels themselves are always kept at 8 or 1 bits).
    int32_t Depth() const;
    const VRect& Bounds() const { return bounds_; }
    int32_t Width() const { return bounds_.right; }
    int32_t Height() const { return bounds_.bottom; }
    VPoint TileSize() const { return tileSize_; }
    // Colour channels per layer for the mode (RGB 3, CMYK 4, Lab 3, others 1).
    int32_t ColourChannels() const;

    std::string title = "Untitled";
    Fixed resolution = 72 << 16;
    DescriptionVersions versions;

    // Filter geometry; by default the filter rectangle is the bounding box of the selected
    // pixels (the whole image without a selection or with nothing selected), the floating
    // origin the filter rectangle's top left (a selection that does not float lies where its
    // rectangle is) and the whole size the document's size. Set floatCoord for a floating
    // selection: the filter rectangle is then in the float's own coordinates.
    std::optional<VRect> filterRect;
    std::optional<VPoint> floatCoord;
    std::optional<VPoint> wholeSize;

    // Layers, bottom first. AddLayer makes the new layer the target.
    Layer& AddLayer(const std::string& name, bool transparency = false, bool mask = false);
    std::vector<std::unique_ptr<Layer>>& Layers() { return layers_; }
    const std::vector<std::unique_ptr<Layer>>& Layers() const { return layers_; }
    // Makes layer `index` the target: its colour channels get the target flag, those of every
    // other layer lose it.
    void SetTargetLayer(int index);
    int TargetLayerIndex() const { return target_; }
    Layer* TargetLayer();
    const Layer* TargetLayer() const;

    Channel& AddAlpha(const std::string& name, bool target = false);
    std::vector<std::unique_ptr<Channel>>& Alphas() { return alphas_; }
    const std::vector<std::unique_ptr<Channel>>& Alphas() const { return alphas_; }

    // The selection (255 = selected); null when there is none.
    Channel& AddSelection(uint8_t initial = 0);
    void RemoveSelection() { selection_.reset(); }
    Channel* Selection() { return selection_.get(); }
    const Channel* Selection() const { return selection_.get(); }

    // The new-selection channel of a selection call, made fresh (all 0) by NewSelection().
    Channel& NewSelection();
    Channel* CurrentNewSelection() { return newSelection_.get(); }

    // The work path a make-work-path call produced (path records, as returned), if any.
    std::optional<std::vector<uint8_t>> workPath;

    // Every channel of the document, for committing or discarding what a call wrote.
    std::vector<Channel*> AllChannels();

    // A channel of the document's size and tile size.
    std::unique_ptr<Channel> MakeChannel(const std::string& name, int16_t type,
                                         uint8_t initial = 0) const;

private:
    int32_t mode_;
    VRect bounds_;
    VPoint tileSize_;
    std::vector<std::unique_ptr<Layer>> layers_;
    int target_ = -1;
    std::vector<std::unique_ptr<Channel>> alphas_;
    std::unique_ptr<Channel> selection_;
    std::unique_ptr<Channel> newSelection_;
    uint32_t nextSheet_ = 1;
};

} // namespace hostapp
