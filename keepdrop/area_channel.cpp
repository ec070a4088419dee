/*
 * Wraps a host one-bit channel port: the constructor makes it, and Read and Write move tile bits
 * through a bit-step memory description. Destruction queues the port in a process-wide list, which
 * the constructor and Write flush through the suite's Dispose before their own port call.
 * ForgetAll drops the list without disposing.
 */
#include "keepdrop/area_channel.h"

#include "base/os_error.h"
#include "hostapi/host_services.h"
#include "hostapi/suite_error.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Ports given up while their document was current, disposed at the next port operation.
std::vector<ChannelPort>& PendingDisposals() {
    static std::vector<ChannelPort> pending;
    return pending;
}

// Errors are ignored: the port is gone for us either way.
void DisposePending(const TChannelPorts& suite) {
    std::vector<ChannelPort>& pending = PendingDisposals();
    if (pending.empty() || !suite->Dispose)
        return;
    // The queue is emptied before any Dispose call, so no port is passed to Dispose twice even
    // when a call fails; with no Dispose function the queue is kept.
    const std::vector<ChannelPort> ports = std::move(pending);
    pending.clear();
    for (ChannelPort port : ports)
        suite->Dispose(&port);
}

// The memory description of `rect` inside `tile`: bit steps, depth 1.
PixelMemoryDesc BitMemory(const TBitTile& tile, const VRect& rect) {
    const int32_t dv = rect.top - tile.rect.top;
    const int32_t dh = rect.left - tile.rect.left;
    PixelMemoryDesc memory{};
    // Example: a rect 40 columns into the tile starts at word 1 of its row, bit offset 8; rows
    // step by the padded rowWords × 32 bits.
    memory.data = tile.words.get() + size_t(dv) * size_t(tile.rowWords) + size_t(dh / 32);
    memory.rowBits = tile.rowWords * 32;
    memory.colBits = 1;
    memory.bitOffset = dh % 32;
    memory.depth = 1;
    return memory;
}

void CheckInside(const XRect& outer, const VRect& rect) {
    // An empty rectangle is rejected too, so BitMemory always gets a non-empty rect with
    // non-negative offsets into the tile.
    if (XRect(rect).IsEmpty() || !outer.Contains(rect))
        throw std::out_of_range("area rectangle outside its channel or buffer");
}

} // namespace

TAreaChannel::TAreaChannel(const VRect& bounds) : bounds_(bounds) {
    const TChannelPorts suite;
    DisposePending(suite);
    CheckPortResult(RequireSuiteFunction(suite->New)(&port_, &bounds_, 1, 1));
    // A null port after the New call is treated as a bad parameter.
    if (!port_)
        throw suites::generic_exception(host::kSPBadParameterError);
}

TAreaChannel::~TAreaChannel() {
    // Outside a call (the library going away) there is no host to give the port back to.
    if (port_ && HostServices().basicSuite)
        PendingDisposals().push_back(port_);
}

TAreaChannel::TAreaChannel(TAreaChannel&& other) noexcept
    : port_(std::exchange(other.port_, nullptr)), bounds_(other.bounds_) {}

TAreaChannel& TAreaChannel::operator=(TAreaChannel&& other) noexcept {
    if (this != &other) {
        // The current port moves into `old`, whose destructor queues it for disposal at the end of
        // this block.
        TAreaChannel old(std::move(*this));
        port_ = std::exchange(other.port_, nullptr);
        bounds_ = other.bounds_;
    }
    return *this;
}

VPoint TAreaChannel::TileSize() const {
    const TChannelPorts suite;
    VPoint origin;
    VPoint size;
    CheckPortResult(RequireSuiteFunction(suite->GetTilingGrid)(port_, 0, &origin, &size));
    if (size.v < 1 || size.h < 1)
        throw suites::generic_exception(host::kSPBadParameterError);
    return size;
}

void TAreaChannel::Read(const VRect& rect, TBitTile& into) const {
    CheckInside(bounds_, rect);
    CheckInside(into.rect, rect);
    const TChannelPorts suite;
    VRect area = rect;
    const PixelMemoryDesc memory = BitMemory(into, rect);
    CheckPortResult(RequireSuiteFunction(suite->ReadPixelsFromLevel)(port_, 0, &area, &memory));
}

void TAreaChannel::Write(const VRect& rect, const TBitTile& from) const {
    CheckInside(bounds_, rect);
    CheckInside(from.rect, rect);
    const TChannelPorts suite;
    DisposePending(suite);
    VRect area = rect;
    const PixelMemoryDesc memory = BitMemory(from, rect);
    CheckPortResult(RequireSuiteFunction(suite->WritePixelsToBaseLevel)(port_, &area, &memory));
}

void TAreaChannel::ForgetAll() {
    PendingDisposals().clear();
}
