#pragma once
// TAreaChannel: a one-bit host channel that holds the pixels of a keep or drop area.
//
// The channel is a scratch port made through the channel-ports suite's New with depth 1 over
// the document rectangle (plug-in coordinates), all clear. Pixels move between it and TBitTile
// buffers (image/tiled_bitmap.h) through the host's pixel memory description with bit steps:
// a tile's words are a packed one-bit image, most significant bit first, rows padded to four
// bytes, which is what the host reads and writes at depth 1.
//
// Ownership: the object owns its port. A port handed out by one call is only used again while
// the same document is current: when a call brings another document the port is forgotten
// without being touched (ForgetAll, from the document-change hook), because the host may no
// longer know it. For the same reason destruction does not dispose the port at once: it is
// queued and disposed at the next port operation of the same document, so an entry dropped
// from the history while the old document is being forgotten never reaches the host.
//
// Movable, not copyable. Host thread only; the host services must be set for every operation
// but destruction.

#include "hostapi/host_api.h"
#include "image/tiled_bitmap.h"
#include "image/xrect.h"

class TAreaChannel {
public:
    // No channel.
    TAreaChannel() = default;
    // A new all-clear one-bit channel over `bounds`. Host errors arrive as the suite's
    // exceptions (a cancel as XCancel).
    explicit TAreaChannel(const VRect& bounds);
    ~TAreaChannel();
    TAreaChannel(TAreaChannel&& other) noexcept;
    TAreaChannel& operator=(TAreaChannel&& other) noexcept;
    TAreaChannel(const TAreaChannel&) = delete;
    TAreaChannel& operator=(const TAreaChannel&) = delete;

    explicit operator bool() const { return port_ != nullptr; }
    ChannelPort Port() const { return port_; }
    const XRect& Bounds() const { return bounds_; }
    // The host's tile size of the channel's base level.
    VPoint TileSize() const;

    // Reads `rect` (inside the bounds) into the part of `into` it covers; `into.rect` holds it.
    void Read(const VRect& rect, TBitTile& into) const;
    // Writes the part of `from` covering `rect` (inside the bounds and inside `from.rect`).
    void Write(const VRect& rect, const TBitTile& from) const;

    // Drops the port without disposing of it (another document came).
    void Forget() { port_ = nullptr; }

    // Forgets every port queued for disposal (another document came).
    static void ForgetAll();

private:
    ChannelPort port_ = nullptr;
    XRect bounds_;
};
