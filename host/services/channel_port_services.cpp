// Channel ports: the channel-ports suite (version 3, also answering version 2) and the standard
// channel-port table, over the Host's ports (host/model/channel.h does the pixel work).
//
// Every port callback opens the same way: find the port among the current host's ports
// (unknown → errUnknownPort), check the pointers the call writes through and, for the calls
// with a level, the level (missing or out of range → the table's bad-parameter code). That
// opening is OpenPort below.

#include "host/model/channel.h"
#include "host/model/document.h"
#include "host/services/callback_guard.h"
#include "host/services/service_tables.h"

#include <algorithm>
#include <cstdint>

namespace hostapp {

namespace {

// The standard table answers in 16 bits, so a 32-bit code from the pixel work or an injected fault
// is narrowed here: kCancel becomes userCanceledErr, and the suite's bad-parameter code or
// anything outside int16 becomes paramErr. For example, 40000 is above 32767 and so answers
// paramErr.
OSErr ToOSErr(int32_t code) {
    if (code == kCancel)
        return host::userCanceledErr;
    if (code == host::kSPBadParameterError || code < INT16_MIN || code > INT16_MAX)
        return host::paramErr;
    return OSErr(code);
}

// Converts a rectangle between levels whose scale differs by a factor of 2 per level step. Going
// to a higher level divides, flooring top/left and ceiling bottom/right, so the result still
// covers the input: {3,5,9,10} from level 0 to level 2 uses f = 4 and gives {0,1,3,3}.
VRect ScaleRect(const VRect& r, int32_t fromLevel, int32_t toLevel) {
    if (toLevel >= fromLevel) {
        // The factor and the divisions are 64-bit, so FloorDiv/CeilDiv see no overflow for a large
        // level difference.
        const int64_t f = int64_t(1) << (toLevel - fromLevel);
        return VRect{int32_t(FloorDiv(r.top, f)), int32_t(FloorDiv(r.left, f)),
                     int32_t(CeilDiv(r.bottom, f)), int32_t(CeilDiv(r.right, f))};
    }
    // Going to a lower level multiplies each edge by 2^s, so {0,1,3,3} from level 2 to level 0
    // becomes {0,4,12,12}.
    const int32_t s = fromLevel - toLevel;
    return VRect{r.top << s, r.left << s, r.bottom << s, r.right << s};
}

// No level to check.
constexpr int32_t kAnyLevel = -1;

} // namespace

// The static bodies of every channel-port callback. The Make* functions below wrap each one in
// Guarded, so a throw becomes a result code and never escapes into the plug-in.
struct PortCallbacks {
    // The opening of every port callback: 0 with `found` set, or the code to answer.
    template <class... Pointers>
    static int32_t OpenPort(Service service, int32_t badParameter, ChannelPort port, int32_t level,
                            Host::Port*& found, const Pointers*... required) {
        Host* h = ServingHost(service);
        // Cleared first, so a caller that gets an error never holds the pointer from an earlier
        // call.
        found = nullptr;
        if (!h || !port)
            return host::errUnknownPort;
        // ports_ is keyed by the handle itself, which for new ports is the address of the
        // Host::Port (see NewPort).
        const auto it = h->ports_.find(port);
        if (it == h->ports_.end())
            return host::errUnknownPort;
        found = it->second.get();
        // A fold over the pointers the call writes through or reads. With no pointers the fold is
        // false, so nothing counts as missing.
        const bool anyMissing = (!required || ...);
        if (anyMissing)
            return badParameter;
        // kAnyLevel skips the check. Otherwise a channel with 3 levels accepts 0, 1 and 2 and
        // answers badParameter for 3 or -2.
        if (level != kAnyLevel && (level < 0 || level >= found->channel->CountLevels()))
            return badParameter;
        return 0;
    }
    // The suite's opening.
    template <class... Pointers>
    static SPErr Open(ChannelPort port, int32_t level, Host::Port*& found,
                      const Pointers*... required) {
        // Suite calls answer kSPBadParameterError for a bad pointer or level.
        return OpenPort(Service::ChannelPortsSuite, host::kSPBadParameterError, port, level, found,
                        required...);
    }
    // The standard table's opening.
    template <class... Pointers>
    static OSErr OpenStandard(ChannelPort port, Host::Port*& found, const Pointers*... required) {
        // The standard table never passes a level and answers paramErr. Its codes are narrowed to
        // OSErr.
        return OSErr(OpenPort(Service::ChannelPortProcs, host::paramErr, port, kAnyLevel, found,
                              required...));
    }

    // The opening of the five pixel transfers: the port and the pointers (OpenPort), a port that
    // may be written for a write, then the count of reads or writes and the fault injected for
    // this one, if any. 0 with `found` set, or the code to answer.
    template <class... Pointers>
    static int32_t OpenTransfer(Service service, int32_t badParameter, bool write, ChannelPort port,
                                Host::Port*& found, const Pointers*... required) {
        if (const int32_t e = OpenPort(service, badParameter, port, kAnyLevel, found, required...))
            return e;
        // A write to a port not marked writable is refused before it is counted.
        if (write && !found->writable)
            return badParameter;
        Host* h = Host::Current();
        // Reads and writes are counted separately, starting at 1. The count rises even when the
        // transfer later fails, so fault.at = 3 on reads fires on the third read call.
        const int number = write ? ++h->portWrites_ : ++h->portReads_;
        const PortFault& fault = write ? h->faults.writes : h->faults.reads;
        // An at of 0 or less disables injection. On a match the fault's code is answered and the
        // transfer is skipped.
        return fault.at > 0 && number == fault.at ? fault.code : 0;
    }
    template <class... Pointers>
    static SPErr Transfer(bool write, ChannelPort port, Host::Port*& found,
                          const Pointers*... required) {
        // The suite flavour answers the raw code.
        return OpenTransfer(Service::ChannelPortsSuite, host::kSPBadParameterError, write, port,
                            found, required...);
    }
    template <class... Pointers>
    static OSErr TransferStandard(bool write, ChannelPort port, Host::Port*& found,
                                  const Pointers*... required) {
        // The standard flavour goes through ToOSErr, so an injected kCancel reaches the plug-in as
        // userCanceledErr.
        return ToOSErr(OpenTransfer(Service::ChannelPortProcs, host::paramErr, write, port, found,
                                    required...));
    }

    // -- the suite -------------------------------------------------------------------------------
    // The callbacks that open the port and answer one value, `read` of the port.
    template <class Value, class Read>
    static SPErr Answer(ChannelPort port, int32_t level, Value* answer, Read read) {
        // Shared body of the single-value getters: `answer` is the only required pointer, and
        // `read` computes the value from the opened port.
        Host::Port* p;
        if (const SPErr e = Open(port, level, p, answer))
            return e;
        *answer = read(*p);
        return 0;
    }
    static SPErr CountLevels(ChannelPort port, int32_t* count) {
        return Answer(port, kAnyLevel, count,
                      [](const Host::Port& p) { return p.channel->CountLevels(); });
    }
    static SPErr GetDepth(ChannelPort port, int32_t level, int32_t* depth) {
        // The level has already been range-checked by Open before LevelDepth sees it.
        return Answer(port, level, depth,
                      [level](const Host::Port& p) { return p.channel->LevelDepth(level); });
    }
    static SPErr GetDataBounds(ChannelPort port, int32_t level, VRect* bounds) {
        return Answer(port, level, bounds,
                      [level](const Host::Port& p) { return p.channel->LevelBounds(level); });
    }
    static SPErr GetWriteLimit(ChannelPort port, int32_t level, VRect* bounds) {
        // Only level 0 of a writable port can be written (writes go to the base level), so every
        // other case reports an empty rectangle.
        return Answer(port, level, bounds, [level](const Host::Port& p) {
            return p.writable && level == 0 ? p.channel->Bounds() : VRect{};
        });
    }
    static SPErr GetTilingGrid(ChannelPort port, int32_t level, VPoint* origin, VPoint* size) {
        Host::Port* p;
        // Both outputs are optional here, so Open checks no pointers. The grid origin is always
        // 0,0.
        if (const SPErr e = Open(port, level, p))
            return e;
        if (origin)
            *origin = VPoint{0, 0};
        if (size)
            *size = p->channel->TileSize();
        return 0;
    }
    static SPErr GetSupportRect(ChannelPort port, int32_t level, const VRect* bounds,
                                int32_t* supportLevel, VRect* supportBounds) {
        Host::Port* p;
        if (const SPErr e = Open(port, level, p, bounds, supportLevel, supportBounds))
            return e;
        // The support of a level is the level below it, floored at 0, so level 0 is its own
        // support. For bounds {0,0,10,10} at level 2, below is 1, ScaleRect doubles to
        // {0,0,20,20}, and the result is clipped to level 1's bounds.
        const int32_t below = std::max(0, level - 1);
        *supportLevel = below;
        *supportBounds =
            Intersect(ScaleRect(*bounds, level, below), p->channel->LevelBounds(below));
        return 0;
    }
    static SPErr GetDependentRect(ChannelPort port, int32_t sourceLevel, const VRect* source,
                                  int32_t dependentLevel, VRect* dependent) {
        Host::Port* p;
        if (const SPErr e = Open(port, sourceLevel, p, source, dependent))
            return e;
        // Open checks only sourceLevel, so the dependent level gets the same range check here.
        if (dependentLevel < 0 || dependentLevel >= p->channel->CountLevels())
            return host::kSPBadParameterError;
        *dependent = Intersect(ScaleRect(*source, sourceLevel, dependentLevel),
                               p->channel->LevelBounds(dependentLevel));
        return 0;
    }
    static SPErr CanRead(ChannelPort port, Boolean* can) {
        // Every port that opens can be read.
        return Answer(port, kAnyLevel, can, [](const Host::Port&) { return Boolean(1); });
    }
    static SPErr CanWrite(ChannelPort port, Boolean* can) {
        return Answer(port, kAnyLevel, can,
                      [](const Host::Port& p) { return Boolean(p.writable ? 1 : 0); });
    }
    static SPErr ReadPixelsFromLevel(ChannelPort port, int32_t level, VRect* bounds,
                                     const PixelMemoryDesc* memory) {
        Host::Port* p;
        if (const SPErr e = Transfer(false, port, p, bounds, memory))
            return e;
        // The channel's own result is the answer. No ToOSErr is needed on the suite side.
        return p->channel->Read(p->view, level, *bounds, *memory);
    }
    static SPErr WritePixelsToBaseLevel(ChannelPort port, VRect* bounds,
                                        const PixelMemoryDesc* memory) {
        Host::Port* p;
        // Transfer rejects a port that is not writable before counting this write.
        if (const SPErr e = Transfer(true, port, p, bounds, memory))
            return e;
        return p->channel->Write(*bounds, *memory);
    }
    static SPErr ReadScaledPixels(ChannelPort port, VRect* rect, const PSScaling* scaling,
                                  const PixelMemoryDesc* memory) {
        Host::Port* p;
        if (const SPErr e = Transfer(false, port, p, rect, scaling, memory))
            return e;
        return p->channel->ReadScaled(p->view, *rect, *scaling, *memory);
    }
    static SPErr FindSourceForScaledRead(ChannelPort port, const VRect* rect,
                                         const PSScaling* scaling, int32_t, int32_t* level,
                                         VRect* sourceRect, VRect* sourceScalingBounds) {
        Host::Port* p;
        // Every output is required. The unnamed int32_t argument is ignored.
        if (const SPErr e =
                Open(port, kAnyLevel, p, rect, scaling, level, sourceRect, sourceScalingBounds))
            return e;
        const int32_t l = p->channel->ScaledSourceLevel(*scaling);
        // A negative level from the channel means no level can serve this scaling.
        if (l < 0)
            return host::kSPBadParameterError;
        const VRect& s = scaling->sourceRect;
        const VRect& d = scaling->destinationRect;
        // Extents and products are 64-bit, so edge x extent cannot overflow 32 bits.
        const int64_t sh = int64_t(s.bottom) - s.top, sw = int64_t(s.right) - s.left;
        const int64_t dh = int64_t(d.bottom) - d.top, dw = int64_t(d.right) - d.left;
        // Maps the requested destination rect back into source space proportionally, flooring
        // top/left and ceiling bottom/right. For source {0,0,100,100}, destination {0,0,50,50} and
        // rect {10,10,20,20}: top = floor(10*100/50) = 20 and bottom = ceil(20*100/50) = 40,
        // giving {20,20,40,40}, which at level 1 becomes {10,10,20,20}.
        const VRect base{int32_t(s.top + FloorDiv((int64_t(rect->top) - d.top) * sh, dh)),
                         int32_t(s.left + FloorDiv((int64_t(rect->left) - d.left) * sw, dw)),
                         int32_t(s.top + CeilDiv((int64_t(rect->bottom) - d.top) * sh, dh)),
                         int32_t(s.left + CeilDiv((int64_t(rect->right) - d.left) * sw, dw))};
        *level = l;
        *sourceRect = Intersect(ScaleRect(base, 0, l), p->channel->LevelBounds(l));
        *sourceScalingBounds = ScaleRect(s, 0, l);
        return 0;
    }
    static SPErr NewPort(ChannelPort* port, const VRect* rect, int32_t depth, Boolean) {
        Host* h = ServingHost(Service::ChannelPortsSuite);
        // Without a serving host the answer is errPlugInHostInsufficient, not a parameter error.
        // The unnamed Boolean is ignored.
        if (!h)
            return host::errPlugInHostInsufficient;
        if (!port || !rect || IsEmpty(*rect))
            return host::kSPBadParameterError;
        // Only depths 1 and 8 can be created. An empty rect was refused above.
        if (depth != 1 && depth != 8)
            return host::errUnsupportedDepth;
        // New ports share the document's tile size, or use 128 x 128 when there is no document.
        const VPoint tile = h->document ? h->document->TileSize() : VPoint{128, 128};
        auto p = std::make_unique<Host::Port>();
        p->owned = std::make_unique<Channel>(*rect, depth, tile, 0);
        p->owned->SetDirect(true);
        // `owned` keeps the Channel alive, and `channel` is the pointer every callback uses, as
        // for any other port.
        p->channel = p->owned.get();
        p->view = ChannelView::Written;
        p->writable = true;
        // The handle is the Port's address. The map owns the Port, so the handle stays valid until
        // DisposePort erases it.
        const ChannelPort made = reinterpret_cast<ChannelPort>(p.get());
        h->ports_.emplace(made, std::move(p));
        *port = made;
        return 0;
    }
    static SPErr DisposePort(ChannelPort* port) {
        // A null handle pointer still goes through ServingHost, as every other callback does,
        // before being refused.
        if (!port) {
            ServingHost(Service::ChannelPortsSuite);
            return host::kSPBadParameterError;
        }
        Host::Port* p;
        if (const SPErr e = Open(*port, kAnyLevel, p))
            return e;
        // Only ports created by NewPort carry `owned`, so only those can be disposed.
        if (!p->owned)
            return host::kSPBadParameterError; // the document's ports are not the plug-in's
        // Erasing destroys the Port and its owned Channel. Nulling the caller's handle keeps it
        // from naming a freed port.
        Host::Current()->ports_.erase(*port);
        *port = nullptr;
        return 0;
    }
    static SPErr SupportsOperation(const char*, Boolean* supported) {
        // No named operation is supported. A null `supported` is tolerated.
        ServingHost(Service::ChannelPortsSuite);
        if (supported)
            *supported = 0;
        return 0;
    }
    static SPErr ApplyOperation(const char*, ChannelPort, ChannelPort, ChannelPort, void*, VRect*) {
        return Unimplemented();
    }
    static SPErr
    AddOperation(const char*,
                 SPErr (*)(ChannelPort, ChannelPort, ChannelPort, void*, VRect*, void*), void*) {
        return Unimplemented();
    }
    static SPErr RemoveOperation(const char*, void**) { return Unimplemented(); }
    static SPErr NewCopyOnWrite(ChannelPort*, ChannelPort, VRect*, Boolean) {
        return Unimplemented();
    }
    static SPErr Freeze(ChannelPort) { return Unimplemented(); }
    static SPErr Restore(ChannelPort, VRect*) { return Unimplemented(); }
    // Shared answer of the operation and copy-on-write entries, after the same ServingHost call as
    // the others.
    static SPErr Unimplemented() {
        ServingHost(Service::ChannelPortsSuite);
        return host::kSPUnimplementedError;
    }

    // -- the standard channel-port table ---------------------------------------------------------
    static OSErr ReadPixels(ChannelPort port, const PSScaling* scaling, const VRect* rect,
                            const PixelMemoryDesc* memory, VRect* wrote) {
        // The scaling is optional: without it the read is an unscaled read of level 0. The rect
        // the channel leaves is reported through the optional `wrote`.
        Host::Port* p;
        if (const OSErr e = TransferStandard(false, port, p, rect, memory))
            return e;
        // The channel works on a copy, since `rect` is const here. Whatever the read leaves in
        // `area` is what `wrote` receives.
        VRect area = *rect;
        const int32_t result = scaling ? p->channel->ReadScaled(p->view, area, *scaling, *memory)
                                       : p->channel->Read(p->view, 0, area, *memory);
        if (wrote)
            *wrote = area;
        return ToOSErr(result);
    }
    static OSErr WriteBasePixels(ChannelPort port, const VRect* rect,
                                 const PixelMemoryDesc* memory) {
        Host::Port* p;
        // TransferStandard refuses a read-only port before this write is counted.
        if (const OSErr e = TransferStandard(true, port, p, rect, memory))
            return e;
        // A copy for the same reason as in ReadPixels. Write's code is narrowed by ToOSErr.
        VRect area = *rect;
        return ToOSErr(p->channel->Write(area, *memory));
    }
    static OSErr ReadPortForWritePort(ChannelPort* readPort, ChannelPort writePort) {
        Host::Port* p;
        // readPort is the one pointer required. writePort must be a known port, writable or not.
        if (const OSErr e = OpenStandard(writePort, p, readPort))
            return e;
        *readPort = Host::Current()->OpenPort(*p->channel, ChannelView::Written, false);
        // The new port views the same channel through its written view and is never writable.
        return host::noErr;
    }
};

// Entries are positional, so their order must follow the fields of PSChannelPortsSuite3. Each is
// guarded with SPErr failure answers: memFullErr, or kSPLogicError.
PSChannelPortsSuite3 MakeChannelPortsSuite() {
    using C = PortCallbacks;
    return PSChannelPortsSuite3{Guarded<&C::CountLevels>::Call,
                                Guarded<&C::GetDepth>::Call,
                                Guarded<&C::GetDataBounds>::Call,
                                Guarded<&C::GetWriteLimit>::Call,
                                Guarded<&C::GetTilingGrid>::Call,
                                Guarded<&C::GetSupportRect>::Call,
                                Guarded<&C::GetDependentRect>::Call,
                                Guarded<&C::CanRead>::Call,
                                Guarded<&C::CanWrite>::Call,
                                Guarded<&C::ReadPixelsFromLevel>::Call,
                                Guarded<&C::WritePixelsToBaseLevel>::Call,
                                Guarded<&C::ReadScaledPixels>::Call,
                                Guarded<&C::FindSourceForScaledRead>::Call,
                                Guarded<&C::NewPort>::Call,
                                Guarded<&C::DisposePort>::Call,
                                Guarded<&C::SupportsOperation>::Call,
                                Guarded<&C::ApplyOperation>::Call,
                                Guarded<&C::AddOperation>::Call,
                                Guarded<&C::RemoveOperation>::Call,
                                Guarded<&C::NewCopyOnWrite>::Call,
                                Guarded<&C::Freeze>::Call,
                                Guarded<&C::Restore>::Call};
}

ChannelPortProcs MakeChannelPortProcs() {
    using C = PortCallbacks;
    // Each procedure is guarded with OSErr failure answers: memFullErr, or
    // errPlugInHostInsufficient.
    return ChannelPortProcs{1, 3, Guarded<&C::ReadPixels>::Call, Guarded<&C::WriteBasePixels>::Call,
                            Guarded<&C::ReadPortForWritePort>::Call};
}

} // namespace hostapp
