/*
 * Fills the parameter blocks a plug-in receives from a document and serves the classic rectangle
 * protocol of the filter record. DocumentDescription turns the document's channels and layers into
 * linked description lists and keeps their nodes, names and ports alive in its own containers
 * until it is destroyed. FilterCall and SelectionCall each point the host at the document and
 * build a DocumentDescription in their initialiser lists; they then fill the rest of their block
 * from the document and the host's procedure tables. During a filter run, Advance writes the
 * previous round's output back to the target layer's channels. It then fills interleaved input,
 * output and mask buffers for the rectangles the plug-in set, in 16-bit or, once the plug-in asks,
 * 32-bit coordinates.
 */
#include "host/protocol/records.h"

#include "host/model/colour.h"

#include <algorithm>
#include <cstring>

namespace hostapp {

namespace {

// Stays 0 until SetHostWindow is called; each record copies the value when it is built.
intptr_t hostWindow = 0;

// Saturates instead of wrapping: 40000 becomes 32767 and -40000 becomes -32768.
int16_t Clamp16(int64_t v) {
    return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

// Each edge is clamped on its own, so a rectangle reaching past 32767 is cut off there.
Rect16 ToRect16(const VRect& r) {
    return Rect16{Clamp16(r.top), Clamp16(r.left), Clamp16(r.bottom), Clamp16(r.right)};
}

VRect FromRect16(const Rect16& r) {
    return VRect{r.top, r.left, r.bottom, r.right};
}

Point16 ToPoint16(const VPoint& p) {
    return Point16{Clamp16(p.v), Clamp16(p.h)};
}

// Each char becomes one UTF-16 unit, so only ASCII names come through as the same characters.
std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// A monitor description of an sRGB display, as a host would report it.
PlugInMonitor SrgbMonitor() {
    // 16.16 fixed point with rounding: 2.2 gives 144179.2 + 0.5, truncated to 144179.
    auto fixed = [](double v) { return Fixed(v * 65536.0 + 0.5); };
    return PlugInMonitor{fixed(2.2),  fixed(0.64), fixed(0.33),   fixed(0.30),   fixed(0.60),
                         fixed(0.15), fixed(0.06), fixed(0.3127), fixed(0.3290), fixed(0.0)};
}

// A colour of the image mode as the record's FilterColor.
void ModeColour(int32_t mode, int16_t grey, uint8_t out[4]) {
    // Unused bytes stay 0; in modes other than RGB, CMYK and Lab only the first byte carries the
    // grey, so grey 255 gives {255, 0, 0, 0}.
    std::memset(out, 0, 4);
    int16_t space;
    switch (mode) {
    case host::modeRGBColor:
        space = host::colorSpaceRGB;
        break;
    case host::modeCMYKColor:
        space = host::colorSpaceCMYK;
        break;
    case host::modeLabColor:
        space = host::colorSpaceLab;
        break;
    default:
        out[0] = uint8_t(grey);
        return;
    }
    // The grey is taken as an RGB colour with three equal components and converted to the mode's
    // space; each of the four components is cut to a byte.
    const auto c = ConvertColour(host::colorSpaceRGB, space, Components{grey, grey, grey, 0});
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t((*c)[size_t(i)]);
}

} // namespace

intptr_t HostWindow() {
    return hostWindow;
}
void SetHostWindow(intptr_t window) {
    hostWindow = window;
}

VRect DefaultFilterRect(const Document& document) {
    const Channel* selection = document.Selection();
    if (!selection)
        return document.Bounds();
    // Grows by a one-pixel rectangle per non-zero byte: selected pixels at row 2 column 3 and row
    // 5 column 7 give top 2, left 3, bottom 6, right 8.
    VRect box{};
    const std::vector<uint8_t> bytes = selection->Bytes(ChannelView::Original);
    const int32_t width = document.Width();
    // Scans every pixel, taking the original selection as one byte per pixel in rows of the
    // document width.
    for (int32_t r = 0; r < document.Height(); ++r)
        for (int32_t c = 0; c < width; ++c)
            if (bytes[size_t(r) * size_t(width) + size_t(c)] != 0)
                box = Union(box, VRect{r, c, r + 1, c + 1});
    return IsEmpty(box) ? document.Bounds() : box;
}

// ---------------------------------------------------------------------------------------------
// DocumentDescription

DocumentDescription::DocumentDescription(Document& document, Host& host)
    : host_(host), channelVersion_(std::clamp(document.versions.channel, 0, 5)) {
    // channelVersion_ is clamped to 0..5 in the initialiser, so channel version 7 is described as
    // 5.
    desc_.minVersion = 0;
    desc_.maxVersion = document.versions.document;
    desc_.imageMode = document.Mode();
    desc_.depth = document.Depth();
    desc_.bounds = document.Bounds();
    desc_.hResolution = document.resolution;
    desc_.vResolution = document.resolution;
    for (int i = 0; i < 256; ++i)
        desc_.redLUT[i] = desc_.greenLUT[i] = desc_.blueLUT[i] = uint8_t(i);

    std::vector<Channel*> alphas;
    for (auto& alpha : document.Alphas())
        alphas.push_back(alpha.get());
    if (Layer* target = document.TargetLayer()) {
        std::vector<Channel*> composite;
        for (auto& channel : target->composite)
            composite.push_back(channel.get());
        // The target layer's channels, transparency and mask, and the alphas below, are writable;
        // the selection gets only a read port.
        desc_.targetCompositeChannels = DescribeList(composite, true);
        if (target->transparency)
            desc_.targetTransparency = Describe(*target->transparency, true);
        if (target->mask)
            desc_.targetLayerMask = Describe(*target->mask, true);
    }
    desc_.alphaChannels = DescribeList(alphas, true);
    if (Channel* selection = document.Selection())
        desc_.selection = Describe(*selection, false);

    if (desc_.maxVersion >= 2) {
        ReadLayerDesc* previous = nullptr;
        for (auto& layer : document.Layers()) {
            // Layers are described only from version 2 on. Each layer gets fresh channel
            // descriptions with their own ports, separate from the target lists above, so flags
            // changed through one list do not show in the other.
            ReadLayerDesc& d = layers_.emplace_back();
            d.minVersion = 0;
            d.maxVersion = document.versions.layer;
            std::vector<Channel*> composite;
            for (auto& channel : layer->composite)
                composite.push_back(channel.get());
            d.compositeChannelsList = DescribeList(composite, true);
            d.transparency = layer->transparency ? Describe(*layer->transparency, true) : nullptr;
            d.layerMask = layer->mask ? Describe(*layer->mask, true) : nullptr;
            d.sheetID = layer->sheetID;
            // name points into the document's string, so the document must outlive the
            // description; unicodeName points into names_, a deque whose elements keep their
            // addresses as more are appended.
            d.name = layer->name.c_str();
            d.isPixelBased = layer->pixelBased;
            d.unicodeName =
                reinterpret_cast<const uint16_t*>(names_.emplace_back(Widen(layer->name)).c_str());
            d.isVisible = layer->shown ? 1 : 0;
            d.opacity = 255;
            d.fillOpacity = 255;
            d.blendMode = FourCC("norm");
            if (previous)
                previous->next = &d;
            else
                desc_.layersDescriptor = &d;
            previous = &d;
        }
        desc_.documentType = 0;
    }
    // Older versions leave these counts at 0.
    if (desc_.maxVersion >= 3) {
        desc_.compositeChannelCount = document.ColourChannels();
        desc_.layerCount = int32_t(document.Layers().size());
        desc_.alphaChannelCount = int32_t(alphas.size());
    }
}

// Closes every read and write port that Describe opened.
DocumentDescription::~DocumentDescription() {
    for (ChannelPort port : ports_)
        host_.ClosePort(port);
}

ReadChannelDesc* DocumentDescription::Describe(Channel& channel, bool writable) {
    // channels_ is a deque so that pointers already handed out, and the next links between them,
    // stay valid as nodes are added.
    ReadChannelDesc& d = channels_.emplace_back();
    const int32_t version = channelVersion_;
    d.minVersion = 0;
    d.maxVersion = version;
    // Every description gets a read port on the original view. A write port on the written view is
    // added only for writable channels at channel version 1 or above.
    d.port = ports_.emplace_back(host_.OpenPort(channel, ChannelView::Original, false));
    d.bounds = channel.Bounds();
    d.depth = channel.Depth();
    d.tileSize = channel.TileSize();
    d.tileOrigin = VPoint{0, 0};
    d.target = channel.target ? 1 : 0;
    d.shown = channel.shown ? 1 : 0;
    d.channelType = channel.type;
    d.contextInfo = nullptr;
    d.name = channel.name.c_str();
    if (writable && version >= 1)
        d.writePort = ports_.emplace_back(host_.OpenPort(channel, ChannelView::Written, true));
    d.alphaID = 0;
    d.unicodeName =
        reinterpret_cast<const uint16_t*>(names_.emplace_back(Widen(channel.name)).c_str());
    d.isEnabled = 1;
    d.limitBounds = channel.Bounds();
    return &d;
}

// Returns null for an empty list; otherwise the head of the descriptions, linked through next in
// the given order.
ReadChannelDesc* DocumentDescription::DescribeList(std::vector<Channel*> channels, bool writable) {
    ReadChannelDesc* first = nullptr;
    ReadChannelDesc* previous = nullptr;
    for (Channel* channel : channels) {
        ReadChannelDesc* d = Describe(*channel, writable);
        if (previous)
            previous->next = d;
        else
            first = d;
        previous = d;
    }
    return first;
}

// ---------------------------------------------------------------------------------------------
// FilterCall

namespace {

// The host's document is the one a call describes while it is being built.
Host& WithDocument(Host& host, Document& document) {
    // Runs in the initialiser list ahead of description_, so host.document already names this
    // document while the description opens its ports.
    host.document = &document;
    return host;
}

} // namespace

FilterCall::FilterCall(Document& document, Host& host)
    : document_(document), host_(host), description_(document, WithDocument(host, document)) {
    const Layer* target = document.TargetLayer();
    const bool transparency = target && target->transparency;
    const bool selection = document.Selection() != nullptr;
    // Document overrides win; otherwise the selection's bounding box, height by width, and the
    // filter rectangle's top-left corner.
    const VRect filter = document.filterRect.value_or(DefaultFilterRect(document));
    const VPoint whole = document.wholeSize.value_or(VPoint{document.Height(), document.Width()});
    const VPoint floatCoord = document.floatCoord.value_or(VPoint{filter.top, filter.left});

    FilterRecord& r = record_;
    r.serialNumber = 0;
    r.abortProc = host.AbortProc();
    r.progressProc = host.ProgressProcedure();
    r.parameters = nullptr;
    r.imageSize = ToPoint16(whole);
    // One plane per colour channel plus one for transparency, matching Plane's indexing.
    r.planes = int16_t(document.ColourChannels() + (transparency ? 1 : 0));
    r.filterRect = ToRect16(filter);
    r.background = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
    r.foreground = RGBColor{0, 0, 0};
    r.maxSpace = INT32_MAX;
    r.bufferSpace = 0;
    r.isFloating = 0;
    r.haveMask = selection ? 1 : 0;
    r.autoMask = 1;
    // Grey 255 and 0 in the image mode, matching the white background and black foreground above.
    ModeColour(document.Mode(), 255, r.backColor);
    ModeColour(document.Mode(), 0, r.foreColor);
    r.hostSig = host.signature;
    r.hostProc = nullptr;
    r.imageMode = int16_t(document.Mode());
    r.imageHRes = document.resolution;
    r.imageVRes = document.resolution;
    r.floatCoord = ToPoint16(floatCoord);
    r.wholeSize = ToPoint16(whole);
    r.monitor = SrgbMonitor();
    platform_.hwnd = HostWindow();
    r.platformData = &platform_;
    r.bufferProcs = host.BufferTable();
    r.resourceProcs = nullptr;
    r.processEvent = host.ProcessEventProcedure();
    r.displayPixels = host.DisplayPixelsProcedure();
    r.handleProcs = host.HandleTable();
    r.supportsDummyChannels = 0;
    r.supportsAlternateLayouts = 0;
    r.wantLayout = 0;
    // 1 with neither transparency nor selection, 2 with a selection, 4 with transparency, 5 with
    // both.
    r.filterCase = int16_t(transparency ? (selection ? 5 : 4) : (selection ? 2 : 1));
    r.dummyPlaneValue = -1;
    r.advanceState = host.AdvanceStateProcedure();
    r.supportsAbsolute = 0;
    r.getPropertyObsolete = host.GetPropertyObsoleteProcedure();
    r.supportsPadding = 1;
    // Fill reads the padding fields at each Advance, so values the plug-in sets before a round
    // apply to that round.
    r.inputPadding = host::plugInWantsErrorOnBoundsException;
    r.outputPadding = host::plugInWantsErrorOnBoundsException;
    r.maskPadding = host::plugInWantsErrorOnBoundsException;
    r.samplingSupport = 0;
    r.inputRate = 1 << 16;
    r.maskRate = 1 << 16;
    r.colorServices = host.ColorServicesProcedure();
    const int16_t colours = int16_t(document.ColourChannels());
    r.inLayerPlanes = r.outLayerPlanes = r.absLayerPlanes = colours;
    r.inTransparencyMask = r.outTransparencyMask = r.absTransparencyMask = transparency ? 1 : 0;
    r.propertyProcs = host.PropertyTable();
    const VPoint tile = document.TileSize();
    r.inTileHeight = r.outTileHeight = r.absTileHeight = r.maskTileHeight = Clamp16(tile.v);
    r.inTileWidth = r.outTileWidth = r.absTileWidth = r.maskTileWidth = Clamp16(tile.h);
    r.errorString = errorString_;
    r.channelPortProcs = host.ChannelPortTable();
    r.documentInfo = host.Omits(Service::DocumentInfo) ? nullptr : description_.Get();
    r.sSPBasic = host.BasicSuite();
    r.plugInRef = this;
    r.depth = document.Depth();
    // These 32-bit copies are not clamped, unlike the record's 16-bit fields.
    big_.imageSize32 = whole;
    big_.filterRect32 = filter;
    big_.floatCoord32 = floatCoord;
    big_.wholeSize32 = whole;
    r.bigDocumentData = &big_;
    r.maxSpace64 = INT64_C(1) << 32;

    // The lambda captures this, so the destructor clears it.
    host.advanceState = [this] { return Advance(); };
}

FilterCall::~FilterCall() {
    host_.advanceState = nullptr;
    // Clears the host's document only if it still names this call's document.
    if (host_.document == &document_)
        host_.document = nullptr;
}

// Once the plug-in sets PluginUsing32BitCoordinates, the 32-bit rectangles are read instead of the
// 16-bit ones.
VRect FilterCall::InRect() const {
    return big_.PluginUsing32BitCoordinates ? big_.inRect32 : FromRect16(record_.inRect);
}
VRect FilterCall::OutRect() const {
    return big_.PluginUsing32BitCoordinates ? big_.outRect32 : FromRect16(record_.outRect);
}
VRect FilterCall::MaskRect() const {
    return big_.PluginUsing32BitCoordinates ? big_.maskRect32 : FromRect16(record_.maskRect);
}

bool FilterCall::WantsData() const {
    return !IsEmpty(InRect()) || !IsEmpty(OutRect()) || !IsEmpty(MaskRect());
}

Channel* FilterCall::Plane(int index) const {
    Layer* target = document_.TargetLayer();
    if (!target || index < 0)
        return nullptr;
    if (size_t(index) < target->composite.size())
        return target->composite[size_t(index)].get();
    // The plane after the last colour channel is the transparency, which may be null; a higher
    // index, or no target layer, gives null.
    if (size_t(index) == target->composite.size())
        return target->transparency.get();
    return nullptr;
}

OSErr FilterCall::Fill(std::vector<uint8_t>& buffer, const VRect& rect, int lo, int hi,
                       int16_t padding, bool selection, int32_t& rowBytes) {
    const int planes = hi - lo + 1;
    if (planes <= 0)
        return host::paramErr;
    const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
    // Planes are interleaved. With planes 0 to 2 and width 10, rowBytes is 30, and plane p of
    // column c sits at (c - left) * 3 + p within its row.
    rowBytes = width * planes;
    const VRect inside = Intersect(rect, document_.Bounds());
    // Padding "error" rejects any rectangle not wholly inside the image. Otherwise the buffer
    // starts filled with the padding byte, or with 0 when padding is negative.
    if (inside != rect && padding == host::plugInWantsErrorOnBoundsException)
        return host::paramErr;
    buffer.assign(size_t(rowBytes) * size_t(height), padding >= 0 ? uint8_t(padding) : 0);
    if (IsEmpty(inside))
        return host::noErr;
    for (int p = 0; p < planes; ++p) {
        // For the mask, the selection channel is read for every plane; Advance asks for one.
        Channel* channel = selection ? document_.Selection() : Plane(lo + p);
        if (!channel)
            return host::paramErr;
        // Points at plane p of the first in-image pixel; the row and column strides are given in
        // bits.
        PixelMemoryDesc memory{buffer.data() + size_t(inside.top - rect.top) * size_t(rowBytes) +
                                   size_t(inside.left - rect.left) * size_t(planes) + size_t(p),
                               rowBytes * 8, planes * 8, 0, 8};
        VRect area = inside;
        // The output buffer is filled from the written view so the plug-in sees earlier rounds'
        // output; input and mask read the original view.
        const ChannelView view = &buffer == &out_ ? ChannelView::Written : ChannelView::Original;
        if (channel->Read(view, 0, area, memory) != 0)
            return host::paramErr;
    }
    // Copies the nearest in-image pixel outward, first sideways within the image rows, then whole
    // rows up and down, which also fills the corners. With the image starting at column 0 and the
    // rectangle at -2, columns -2 and -1 copy column 0.
    if (padding == host::plugInWantsEdgeReplication && inside != rect) {
        auto at = [&](int32_t r, int32_t c) {
            return buffer.data() + size_t(r - rect.top) * size_t(rowBytes) +
                   size_t(c - rect.left) * size_t(planes);
        };
        for (int32_t r = inside.top; r < inside.bottom; ++r)
            for (int32_t c = rect.left; c < rect.right; ++c)
                if (c < inside.left || c >= inside.right)
                    std::memcpy(at(r, c), at(r, std::clamp(c, inside.left, inside.right - 1)),
                                size_t(planes));
        for (int32_t r = rect.top; r < rect.bottom; ++r)
            if (r < inside.top || r >= inside.bottom)
                std::memcpy(at(r, rect.left),
                            at(std::clamp(r, inside.top, inside.bottom - 1), rect.left),
                            size_t(rowBytes));
    }
    return host::noErr;
}

void FilterCall::FlushOutput() {
    if (IsEmpty(pendingOut_))
        return;
    const VRect rect = pendingOut_;
    // Cleared before writing, so a second call, such as RunFilter's after the loop, writes
    // nothing.
    pendingOut_ = VRect{};
    const int planes = pendingHi_ - pendingLo_ + 1;
    const int32_t rowBytes = (rect.right - rect.left) * planes;
    // Only the part inside the image is written back, in Fill's interleaved layout; planes without
    // a channel are skipped.
    const VRect inside = Intersect(rect, document_.Bounds());
    if (IsEmpty(inside))
        return;
    for (int p = 0; p < planes; ++p) {
        Channel* channel = Plane(pendingLo_ + p);
        if (!channel)
            continue;
        PixelMemoryDesc memory{out_.data() + size_t(inside.top - rect.top) * size_t(rowBytes) +
                                   size_t(inside.left - rect.left) * size_t(planes) + size_t(p),
                               rowBytes * 8, planes * 8, 0, 8};
        VRect area = inside;
        channel->Write(area, memory);
    }
}

OSErr FilterCall::Advance() {
    // Must come first, since out_ still holds the previous round's output, which the refill below
    // would overwrite.
    FlushOutput();
    FilterRecord& r = record_;
    // Reset so that a rectangle left empty this round reaches the plug-in as null data.
    r.inData = r.outData = r.maskData = nullptr;
    r.inRowBytes = r.outRowBytes = r.maskRowBytes = 0;
    if (const VRect in = InRect(); !IsEmpty(in)) {
        if (const OSErr e =
                Fill(in_, in, r.inLoPlane, r.inHiPlane, r.inputPadding, false, r.inRowBytes))
            return e;
        r.inData = in_.data();
        // Column bytes equal the plane count and plane bytes are 1, matching Fill's interleaving.
        r.inColumnBytes = r.inHiPlane - r.inLoPlane + 1;
        r.inPlaneBytes = 1;
    }
    if (const VRect out = OutRect(); !IsEmpty(out)) {
        if (const OSErr e =
                Fill(out_, out, r.outLoPlane, r.outHiPlane, r.outputPadding, false, r.outRowBytes))
            return e;
        r.outData = out_.data();
        r.outColumnBytes = r.outHiPlane - r.outLoPlane + 1;
        r.outPlaneBytes = 1;
        // Tells the next Advance or FlushOutput where out_ belongs and which planes it holds.
        pendingOut_ = out;
        pendingLo_ = r.outLoPlane;
        pendingHi_ = r.outHiPlane;
    }
    // A mask is served only when there is a selection, always as one plane, so maskRowBytes equals
    // the rectangle width.
    if (const VRect mask = MaskRect(); !IsEmpty(mask) && document_.Selection()) {
        if (const OSErr e = Fill(mask_, mask, 0, 0, r.maskPadding, true, r.maskRowBytes))
            return e;
        r.maskData = mask_.data();
    }
    return host::noErr;
}

// ---------------------------------------------------------------------------------------------
// SelectionCall

namespace {

Document& WithNewSelection(Document& document) {
    // Runs in the initialiser list, so the new-selection channel exists before the description is
    // built and before the body reads CurrentNewSelection.
    document.NewSelection();
    return document;
}

} // namespace

SelectionCall::SelectionCall(Document& document, Host& host)
    : host_(host), description_(WithNewSelection(document), WithDocument(host, document)) {
    Channel& fresh = *document.CurrentNewSelection();
    // Written view, which RunSelection reads afterwards to copy the plug-in's pixels into the
    // selection.
    newSelectionPort_ = host.OpenPort(fresh, ChannelView::Written, true);
    newSelection_.minVersion = 0;
    newSelection_.maxVersion = document.versions.newSelection;
    newSelection_.port = newSelectionPort_;
    newSelection_.bounds = fresh.Bounds();
    newSelection_.depth = fresh.Depth();
    newSelection_.tileSize = fresh.TileSize();
    newSelection_.tileOrigin = VPoint{0, 0};
    newSelection_.channelType = fresh.type;
    newSelection_.name = fresh.name.c_str();

    PISelectionParams& p = params_;
    p.abortProc = host.AbortProc();
    p.progressProc = host.ProgressProcedure();
    p.hostSig = host.signature;
    p.bufferProcs = host.BufferTable();
    p.processEvent = host.ProcessEventProcedure();
    p.displayPixels = host.DisplayPixelsProcedure();
    p.handleProcs = host.HandleTable();
    p.colorServices = host.ColorServicesProcedure();
    p.propertyProcs = host.PropertyTable();
    p.channelPortProcs = host.ChannelPortTable();
    p.errorString = errorString_;
    p.monitor = SrgbMonitor();
    platform_.hwnd = HostWindow();
    p.platformData = &platform_;
    p.documentInfo = host.Omits(Service::DocumentInfo) ? nullptr : description_.Get();
    // An omitted service leaves its field null.
    p.newSelection = host.Omits(Service::NewSelection) ? nullptr : &newSelection_;
    p.newPath = nullptr;
    p.treatment = host::treatmentMask;
    // Bit n stands for treatment n: a selection and a work path, no new layer.
    p.supportedTreatments = (1 << host::treatmentMask) | (1 << host::treatmentWorkPath);
    p.sSPBasic = host.BasicSuite();
    p.plugInRef = this;
}

SelectionCall::~SelectionCall() {
    // The description's own ports close afterwards, when description_ is destroyed.
    host_.ClosePort(newSelectionPort_);
    if (host_.document)
        host_.document = nullptr;
}

} // namespace hostapp
