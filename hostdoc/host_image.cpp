/*
 * Builds each host image by handing a mode, a port list from host_ports, the document rectangle
 * and the host origin to THostReadImage or THostWriteImage. The port helpers run inside the
 * initialisers, so a port the host lacks throws XPlugInError before the base image exists.
 * Single-channel and single-plane variants take one entry of the full list and view it as
 * grayscale. The "read out" variants pair a read image with write ports.
 */
#include "hostdoc/host_image.h"

#include "hostapi/document_geometry.h"

namespace hp = host_ports;

namespace {

// Every host image's bounds in plug-in coordinates; the base moves it by Origin() for the ports.
const VRect& DocumentRect() {
    return DocumentGeometry().documentRect;
}
VPoint Origin() {
    return DocumentGeometry().hostOrigin;
}

// Mode for every one-plane image, whatever the document's mode.
IImageMode Grayscale() {
    return IImageMode(mode::Grayscale);
}

// One plane of a port list; std::out_of_range for a plane it does not have.
hp::Ports OnePlane(const hp::Ports& ports, int32_t plane) {
    // A negative plane converts to a huge size_t, so it throws std::out_of_range as well.
    return {ports.at(size_t(plane))};
}

} // namespace

// Colour

TInColourHostImage::TInColourHostImage()
    : THostReadImage(hp::DocumentMode(), hp::CompositeReadPorts(), DocumentRect(), Origin()) {}

TInColourHostImage::TInColourHostImage(double scale)
    : THostReadImage(hp::DocumentMode(), hp::CompositeReadPorts(), DocumentRect(), Origin(),
                     scale) {}

// With a three-channel list, channel 2 reads the third port and channel 3 throws
// std::out_of_range.
TInColourHostImage::TInColourHostImage(int32_t channel, double scale)
    : THostReadImage(Grayscale(), OnePlane(hp::CompositeReadPorts(), channel), DocumentRect(),
                     Origin(), scale) {}

TOutColourHostImage::TOutColourHostImage()
    : THostWriteImage(hp::DocumentMode(), hp::CompositeWritePorts(), DocumentRect(), Origin()) {}

TOutColourHostImage::TOutColourHostImage(int32_t channel)
    : THostWriteImage(Grayscale(), OnePlane(hp::CompositeWritePorts(), channel), DocumentRect(),
                      Origin()) {}

// Reads the write ports, so the pixels are those written so far in this call.
TReadOutColourHostImage::TReadOutColourHostImage(double scale)
    : THostReadImage(hp::DocumentMode(), hp::CompositeWritePorts(), DocumentRect(), Origin(),
                     scale) {}

TReadOutColourHostImage::TReadOutColourHostImage(int32_t channel, double scale)
    : THostReadImage(Grayscale(), OnePlane(hp::CompositeWritePorts(), channel), DocumentRect(),
                     Origin(), scale) {}

// Opacity (the output channel)

TInOpacityHostImage::TInOpacityHostImage(double scale)
    : THostReadImage(Grayscale(), {hp::OutputReadPort()}, DocumentRect(), Origin(), scale) {}

// Throws XPlugInError when the output channel has no write port.
TOutOpacityHostImage::TOutOpacityHostImage()
    : THostWriteImage(Grayscale(), {hp::OutputWritePort()}, DocumentRect(), Origin()) {}

TReadOutOpacityHostImage::TReadOutOpacityHostImage(double scale)
    : THostReadImage(Grayscale(), {hp::OutputWritePort()}, DocumentRect(), Origin(), scale) {}

// Colour and mask

TInHostImage::TInHostImage()
    : THostReadImage(hp::DocumentMode().WithExtraPlane(), hp::HostPortTable(false), DocumentRect(),
                     Origin()) {}

// The extra plane is the last entry of the table, the output channel.
TOutHostImage::TOutHostImage()
    : THostWriteImage(hp::DocumentMode().WithExtraPlane(), hp::HostPortTable(true), DocumentRect(),
                      Origin()) {}

// A plane equal to the composite channel count selects the output channel; one past it throws
// std::out_of_range.
TOutHostImage::TOutHostImage(int32_t plane)
    : THostWriteImage(Grayscale(), OnePlane(hp::HostPortTable(true), plane), DocumentRect(),
                      Origin()) {}

TReadOutHostImage::TReadOutHostImage()
    : THostReadImage(hp::DocumentMode().WithExtraPlane(), hp::HostPortTable(true), DocumentRect(),
                     Origin()) {}

// Transparency, selection, background

TInTransparencyHostImage::TInTransparencyHostImage(double scale)
    : THostReadImage(Grayscale(), {hp::TransparencyReadPort()}, DocumentRect(), Origin(), scale) {}

TInSelectionHostImage::TInSelectionHostImage(double scale)
    : THostReadImage(Grayscale(), {hp::SelectionReadPort()}, DocumentRect(), Origin(), scale) {}

// Throws XPlugInError when there is no layer below.
TBackgroundColourHostImage::TBackgroundColourHostImage(double scale)
    : THostReadImage(hp::DocumentMode(), hp::BackgroundCompositeReadPorts(), DocumentRect(),
                     Origin(), scale) {}

TBackgroundTransparencyHostImage::TBackgroundTransparencyHostImage(double scale)
    : THostReadImage(Grayscale(), {hp::BackgroundTransparencyReadPort()}, DocumentRect(), Origin(),
                     scale) {}
