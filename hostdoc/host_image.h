#pragma once
// The host images: read or write views of particular host channels, in the plug-in's
// coordinates. Every tool, action, view and workspace reaches the host's pixels through them.
//
//   class                              planes (ports)                              mode
//   TInColourHostImage                 target composite channels, read             document
//   TOutColourHostImage                target composite channels, write            document
//   TReadOutColourHostImage            the same, what has been written             document
//   TInOpacityHostImage                output channel, read                        grayscale
//   TOutOpacityHostImage               output channel, write (the working mask)    grayscale
//   TReadOutOpacityHostImage           output channel, what has been written       grayscale
//   TInHostImage                       composite channels + output channel, read   document + 1
//   TOutHostImage                      the same, write (colour and mask)           document + 1
//   TReadOutHostImage                  the same, what has been written             document + 1
//   TInTransparencyHostImage           target transparency                         grayscale
//   TInSelectionHostImage              the document's selection                    grayscale
//   TBackgroundColourHostImage         composite channels of the layer below       document
//   TBackgroundTransparencyHostImage   transparency of the layer below             grayscale
//
// The colour classes have a variant for one colour channel by index, as grayscale; the
// reading classes have variants that take a display scale (a view's zoom) and read scaled
// pixels of the document rectangle.
//
// Coordinates. An image's bounds are the document rectangle (plug-in coordinates, (0,0) at the
// top left of the edited area), or that rectangle scaled. The host's channel ports use the
// host's document coordinates, in which the plug-in's (0,0) lies at the host origin
// (hostapi/document_geometry.h); THostChannelImage moves every lock by that origin, so callers
// never see host coordinates.
//
// Lifetime: short-lived. Whoever builds one locks pieces (image/image_lock.h), and destroys it
// before the call ends; the ports belong to the host and are valid for the current call only.
// Writes reach the host when a piece of a write image is unlocked. Host thread only.

#include "hostdoc/host_ports.h"
#include "image/channel_image.h"
#include "image/image_errors.h"

#include <cstdint>
#include <utility>

// A channel image whose bounds are in the plug-in's coordinates while its ports see the
// host's: locks are moved by the offset between the two.
template <class Base> class THostChannelImage : public Base {
public:
    void Unlock(const VRect& rect) override { Base::Unlock(XRect(rect).Offset(offset_)); }

    // Where the image's (0,0) lies in the ports' coordinates.
    VPoint Offset() const { return offset_; }

protected:
    // Unscaled: `documentRect` in plug-in coordinates, `origin` the host origin.
    THostChannelImage(const IImageMode& mode, const host_ports::Ports& ports,
                      const VRect& documentRect, VPoint origin)
        : Base(mode, ports, XRect(documentRect).Offset(origin)), hostBounds_(this->bounds_),
          offset_(origin) {
        this->bounds_ = documentRect;
    }
    // Scaled: the document rectangle times `scale`. The host sees the source rectangle moved by
    // the origin; the image keeps the host's scaled size with its top left where the document
    // rectangle's scaled top left falls.
    THostChannelImage(const IImageMode& mode, const host_ports::Ports& ports,
                      const VRect& documentRect, VPoint origin, double scale)
        : Base(mode, ports, XRect(documentRect).Offset(origin), scale), hostBounds_(this->bounds_) {
        const XRect view = Base::ScaledBounds(documentRect, scale);
        offset_ = {hostBounds_.top - view.top, hostBounds_.left - view.left};
        this->bounds_ = XRect(hostBounds_).Offset(-offset_.v, -offset_.h);
    }

    // Locks are clipped to the bounds in the plug-in's coordinates; the ports read them here.
    TPixelPiece ReadPorts(const XRect& rect) const override {
        TPixelPiece piece = Base::ReadPorts(XRect(rect).Offset(offset_));
        piece.rect.Offset(-offset_.v, -offset_.h);
        return piece;
    }

private:
    XRect hostBounds_;
    VPoint offset_;
};

using THostReadImage = THostChannelImage<TReadChannelImage>;
using THostWriteImage = THostChannelImage<TWriteChannelImage>;

class TInColourHostImage : public THostReadImage {
public:
    TInColourHostImage();
    explicit TInColourHostImage(double scale);
    // Colour channel `channel` (0-based, list order) alone, as grayscale.
    TInColourHostImage(int32_t channel, double scale);
};

class TOutColourHostImage : public THostWriteImage {
public:
    TOutColourHostImage();
    // Colour channel `channel` alone, as grayscale.
    explicit TOutColourHostImage(int32_t channel);
};

class TReadOutColourHostImage : public THostReadImage {
public:
    explicit TReadOutColourHostImage(double scale = 1.0);
    TReadOutColourHostImage(int32_t channel, double scale);
};

class TInOpacityHostImage : public THostReadImage {
public:
    explicit TInOpacityHostImage(double scale = 1.0);
};

class TOutOpacityHostImage : public THostWriteImage {
public:
    TOutOpacityHostImage();
};

class TReadOutOpacityHostImage : public THostReadImage {
public:
    explicit TReadOutOpacityHostImage(double scale = 1.0);
};

class TInHostImage : public THostReadImage {
public:
    TInHostImage();
};

class TOutHostImage : public THostWriteImage {
public:
    TOutHostImage();
    // Plane `plane` alone (a colour channel, or the mask as the last plane), as grayscale.
    explicit TOutHostImage(int32_t plane);
};

class TReadOutHostImage : public THostReadImage {
public:
    TReadOutHostImage();
};

class TInTransparencyHostImage : public THostReadImage {
public:
    explicit TInTransparencyHostImage(double scale = 1.0);
};

class TInSelectionHostImage : public THostReadImage {
public:
    explicit TInSelectionHostImage(double scale = 1.0);
};

class TBackgroundColourHostImage : public THostReadImage {
public:
    explicit TBackgroundColourHostImage(double scale = 1.0);
};

class TBackgroundTransparencyHostImage : public THostReadImage {
public:
    explicit TBackgroundTransparencyHostImage(double scale = 1.0);
};
