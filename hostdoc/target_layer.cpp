/*
 * Finds the target layer and the layer below it by walking the host's layer list and caches the
 * answer under the document description's address. Computing also rewrites the target and shown
 * flags of the layers' channels, so the walk both reads and changes the host's descriptions.
 * Matching checks cheap properties first and reads pixels from the channel ports last. A pixel
 * read error leaves the cache as it was; a null document is cached with a null address and is
 * looked up again on the next call.
 */
#include "hostdoc/target_layer.h"

#include "hostapi/host_services.h"
#include "hostapi/suite_error.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Holds null target and below both when nothing was computed and when no layer matched.
struct TLayerCache {
    const ReadImageDocumentDesc* document = nullptr; // the description the answer belongs to
    const ReadLayerDesc* target = nullptr;
    const ReadLayerDesc* below = nullptr;
};

TLayerCache& Cache() {
    static TLayerCache cache;
    return cache;
}

constexpr int32_t kCompareSize = 32;

// Two null names are equal; one null name is not.
bool SameName(const char* a, const char* b) {
    if (!a || !b)
        return a == b;
    return std::strcmp(a, b) == 0;
}

// The bytes of one channel in `area` (8 bits per pixel), with the rectangle the host filled.
std::vector<uint8_t> ReadSquare(const PSChannelPortsSuite3& ports, ChannelPort port,
                                const VRect& area, VRect& filled) {
    // One byte per pixel, so a 32 x 32 area needs 1024 bytes.
    const int32_t width = area.right - area.left;
    std::vector<uint8_t> bytes(size_t(width) * size_t(area.bottom - area.top));
    PixelMemoryDesc memory{bytes.data(), width * 8, 8, 0, 8};
    // The host may shrink the rectangle it fills; the filled rectangles are compared along with
    // the bytes.
    filled = area;
    CheckSuiteError(ports.ReadPixelsFromLevel(port, 0, &filled, &memory));
    return bytes;
}

// An empty area, from an empty document rectangle, counts as a match.
bool SameCorner(const ReadChannelDesc* layer, const ReadChannelDesc* target, const VRect& area) {
    if (area.right <= area.left || area.bottom <= area.top)
        return true; // nothing to compare
    const TChannelPorts ports;
    for (; layer && target; layer = layer->next, target = target->next) {
        // The same port holds the same pixels, so nothing is read.
        if (layer->port == target->port)
            continue;
        if (!layer->port || !target->port)
            return false;
        VRect filledA, filledB;
        const auto a = ReadSquare(*ports, layer->port, area, filledA);
        const auto b = ReadSquare(*ports, target->port, area, filledB);
        if (!(filledA == filledB) || a != b)
            return false;
    }
    // Channel lists of different lengths never match.
    return !layer && !target; // the same number of channels
}

bool Matches(const ReadLayerDesc& layer, const ReadImageDocumentDesc& document) {
    const ReadChannelDesc* composite = layer.compositeChannelsList;
    const ReadChannelDesc* targetComposite = document.targetCompositeChannels;
    const bool targeted = (composite && composite->target) ||
                          (layer.transparency && layer.transparency->target) ||
                          (layer.layerMask && layer.layerMask->target);
    if (!targeted)
        return false;
    if ((document.targetTransparency && !layer.transparency) ||
        (document.targetLayerMask && !layer.layerMask))
        return false;
    if (!composite || !targetComposite || !(composite->bounds == targetComposite->bounds))
        return false;
    if (layer.transparency && document.targetTransparency &&
        !SameName(layer.transparency->name, document.targetTransparency->name))
        return false;
    const VRect& bounds = document.bounds;
    // Document bounds (0,0)-(20,100) give the corner (0,0)-(20,32).
    const VRect corner{bounds.top, bounds.left, std::min(bounds.bottom, bounds.top + kCompareSize),
                       std::min(bounds.right, bounds.left + kCompareSize)};
    return SameCorner(composite, targetComposite, corner);
}

void CopyFlags(ReadChannelDesc* to, const ReadChannelDesc* from) {
    if (to && from && to != from) {
        to->target = from->target;
        to->shown = from->shown;
    }
}

// Pairs composite channels in list order and stops at the shorter list.
void MarkTarget(ReadLayerDesc& layer, const ReadImageDocumentDesc& document) {
    ReadChannelDesc* to = layer.compositeChannelsList;
    const ReadChannelDesc* from = document.targetCompositeChannels;
    for (; to && from; to = to->next, from = from->next)
        CopyFlags(to, from);
    CopyFlags(layer.transparency, document.targetTransparency);
    CopyFlags(layer.layerMask, document.targetLayerMask);
}

void ClearTarget(ReadLayerDesc& layer) {
    for (ReadChannelDesc* c = layer.compositeChannelsList; c; c = c->next)
        c->target = 0;
    if (layer.transparency) {
        layer.transparency->target = 0;
        if (layer.layerMask)
            layer.layerMask->target = 0;
    }
}

TLayerCache Compute(ReadImageDocumentDesc* document) {
    TLayerCache cache;
    cache.document = document;
    // A description without a layer list is cached with no target, so it is not walked again.
    if (!document || document->maxVersion <= 1)
        return cache;
    ReadLayerDesc* target = nullptr;
    for (ReadLayerDesc* layer = document->layersDescriptor; layer; layer = layer->next) {
        // Only the first match is marked; every other layer, later matches included, has its
        // targets cleared.
        if (!target && Matches(*layer, *document)) {
            target = layer;
            MarkTarget(*layer, *document);
        } else {
            ClearTarget(*layer);
        }
    }
    cache.target = target;
    if (!target)
        return cache;
    const ReadLayerDesc* below = nullptr;
    // Keeps the last pixel-based layer before the target; a target at the head of the list leaves
    // none.
    for (const ReadLayerDesc* layer = document->layersDescriptor; layer != target;
         layer = layer->next) {
        if (layer->isPixelBased)
            below = layer;
    }
    cache.below = below;
    return cache;
}

TLayerCache& Current() {
    TLayerCache& cache = Cache();
    ReadImageDocumentDesc* document = HostServices().documentInfo;
    if (!cache.document || cache.document != document)
        cache = Compute(document); // a failed read leaves the cache to try again
    return cache;
}

} // namespace

const ReadLayerDesc* TargetLayer() {
    return Current().target;
}
const ReadLayerDesc* LayerBelow() {
    return Current().below;
}

void ResetTargetLayer() {
    Cache() = {};
}
