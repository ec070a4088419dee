/*
 * Implements the host side of a plug-in interface as C-callable static functions, grouped into
 * tables that each Host fills in its constructor. Every callback reaches its data through
 * Host::Current, the most recently constructed Host still alive, so a Host must exist and be
 * newest before plug-in code calls in. Handles, buffers and ports are kept in per-host maps keyed
 * by the opaque value given to the plug-in, so unknown or already released values are detected
 * instead of dereferenced. Per-host counters and fault settings make chosen allocations, reads and
 * writes fail, and Omits controls which tables and suites are offered at all.
 */
#include "host/host.h"

#include "host/colour.h"
#include "host/document.h"
#include "host/system_services.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace hostapp {

namespace {

// Hosts alive, the newest last: the newest one answers the callbacks.
std::vector<Host*>& Hosts() {
    // A function-local static, created on first use. It holds raw pointers that it does not own.
    // Each Host adds itself on construction and removes itself on destruction.
    static std::vector<Host*> hosts;
    return hosts;
}

// What the buffer space procedure reports: enough for any document we open.
constexpr int64_t kBufferSpace = int64_t(1) << 30;

// These names are matched by exact string equality in SuiteTable, next to the names declared in
// host.h.
constexpr const char* kStandardChannelPortsName = "Photoshop Channel Ports Suite for Plug-ins";
constexpr const char* kBufferProcsName = "Photoshop Buffer Procs for Plug-ins";
constexpr const char* kPropertySuiteName = "Photoshop Property Suite for Plug-ins";

// Narrows suite-style codes for the older procedure tables. Cancel becomes userCanceledErr. A bad
// parameter, or any code outside int16 such as 70000, becomes paramErr. Every other code passes
// through unchanged.
OSErr ToOSErr(int32_t code) {
    if (code == kCancel)
        return host::userCanceledErr;
    if (code == host::kSPBadParameterError || code < INT16_MIN || code > INT16_MAX)
        return host::paramErr;
    return OSErr(code);
}

// Each level step is a factor of 2. Going up, the top-left is floored and the bottom-right is
// ceiled, so every partly covered pixel stays inside. For example, {1,1,5,5} from level 0 to level
// 1 gives {0,0,3,3}. Going down multiplies by shifting, so {0,0,3,3} from level 1 to level 0 gives
// {0,0,6,6}.
VRect ScaleRect(const VRect& r, int32_t fromLevel, int32_t toLevel) {
    if (toLevel >= fromLevel) {
        const int64_t f = int64_t(1) << (toLevel - fromLevel);
        return VRect{int32_t(FloorDiv(r.top, f)), int32_t(FloorDiv(r.left, f)),
                     int32_t(CeilDiv(r.bottom, f)), int32_t(CeilDiv(r.right, f))};
    }
    const int32_t s = fromLevel - toLevel;
    return VRect{r.top << s, r.left << s, r.bottom << s, r.right << s};
}

// The first byte is the length and the text follows it. A null pointer gives an empty string.
std::string PascalToString(const uint8_t* pascal) {
    if (!pascal)
        return {};
    return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
}

} // namespace

// The C entry points of every service. Each finds the current host and its objects; anything
// unknown is answered with the interface's error for it, never a crash.
struct HostCallbacks {
    // -- handles ---------------------------------------------------------------------------------
    static Handle NewHandle(int32_t size) {
        Host* h = Host::Current();
        if (!h)
            return nullptr;
        // The number advances before the size check, so negative sizes and failed requests still
        // use up an allocation number.
        const int number = ++h->handleAllocations_;
        if (size < 0 || h->faults.handles.Fails(number))
            return nullptr;
        try {
            auto block = std::make_unique<Host::HandleBlock>();
            // Shrinking back keeps the capacity, so data() stays non-null while size() reports
            // exactly the requested count, even when that count is 0.
            block->bytes.resize(size_t(size) + 1); // never a null master pointer
            block->bytes.resize(size_t(size));
            block->master = block->bytes.data();
            // The handle is the address of the master pointer inside the heap block. That address
            // does not move when the unique_ptr moves into the map, and it also serves as the map
            // key.
            Handle handle = &block->master;
            h->handles_.emplace(handle, std::move(block));
            return handle;
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    // Handles not in the map, including ones already disposed, give null, so callers answer with
    // an error or 0 instead of touching freed memory.
    static Host::HandleBlock* FindHandle(Handle handle) {
        Host* h = Host::Current();
        if (!h || !handle)
            return nullptr;
        const auto it = h->handles_.find(handle);
        return it == h->handles_.end() ? nullptr : it->second.get();
    }
    // Erasing a handle that is not in the map does nothing. Erasing a known one frees its bytes,
    // which makes any pointer taken through it invalid.
    static void DisposeHandle(Handle handle) {
        if (Host* h = Host::Current())
            h->handles_.erase(handle);
    }
    static int32_t GetHandleSize(Handle handle) {
        const Host::HandleBlock* block = FindHandle(handle);
        return block ? int32_t(block->bytes.size()) : 0;
    }
    static OSErr SetHandleSize(Handle handle, int32_t size) {
        Host::HandleBlock* block = FindHandle(handle);
        if (!block)
            return host::nilHandleErr;
        if (size < 0)
            return host::paramErr;
        try {
            // Reserving one extra byte keeps data() non-null even for size 0. Resizing may
            // reallocate, so the master pointer is refreshed afterwards, and pointers taken before
            // a growth may be stale.
            block->bytes.reserve(size_t(size) + 1);
            block->bytes.resize(size_t(size));
        } catch (const std::bad_alloc&) {
            return host::memFullErr;
        }
        block->master = block->bytes.data();
        return host::noErr;
    }
    // Returns the current master pointer. The Boolean argument is ignored.
    static Ptr LockHandle(Handle handle, Boolean) {
        Host::HandleBlock* block = FindHandle(handle);
        if (!block)
            return nullptr;
        block->locked = true;
        return block->master;
    }
    static void UnlockHandle(Handle handle) {
        if (Host::HandleBlock* block = FindHandle(handle))
            block->locked = false;
    }
    static void RecoverSpace(int32_t) {}

    // -- buffers ---------------------------------------------------------------------------------
    static OSErr AllocateBuffer64(int64_t size, BufferID* id) {
        Host* h = Host::Current();
        if (!h)
            return host::errPlugInHostInsufficient;
        // Bad arguments return before the allocation counter moves, so they do not use up an
        // allocation number. The id is cleared first, so every later failure leaves it null.
        if (!id || size < 0)
            return host::paramErr;
        *id = nullptr;
        const int number = ++h->bufferAllocations_;
        // A request above kBufferSpace fails the same way a chosen allocation fault does.
        if (h->faults.buffers.Fails(number) || size > kBufferSpace)
            return host::memFullErr;
        try {
            // A size of 0 still allocates one byte, so the buffer has real storage and its own id.
            auto bytes = std::make_unique<std::vector<char>>(size_t(std::max<int64_t>(size, 1)));
            *id = reinterpret_cast<BufferID>(bytes.get());
            h->buffers_.emplace(*id, std::move(bytes));
            return host::noErr;
        } catch (const std::bad_alloc&) {
            return host::memFullErr;
        }
    }
    // Going through the 64-bit path means both entry points share one counter, one size limit and
    // one map.
    static OSErr AllocateBuffer(int32_t size, BufferID* id) { return AllocateBuffer64(size, id); }
    // Returns the start of the vector's bytes for a known id and null otherwise. The Boolean
    // argument is ignored.
    static Ptr LockBuffer(BufferID id, Boolean) {
        Host* h = Host::Current();
        if (!h)
            return nullptr;
        const auto it = h->buffers_.find(id);
        return it == h->buffers_.end() ? nullptr : it->second->data();
    }
    static void UnlockBuffer(BufferID) {}
    static void FreeBuffer(BufferID id) {
        if (Host* h = Host::Current())
            h->buffers_.erase(id);
    }
    // Clamping to INT32_MAX means the 32-bit answer cannot wrap even if the constant is raised.
    static int32_t BufferSpace() { return int32_t(std::min<int64_t>(kBufferSpace, INT32_MAX)); }
    static int64_t BufferSpace64() { return kBufferSpace; }
    // Always accepts, since no space is set aside.
    static OSErr ReserveBuffer(int32_t) { return host::noErr; }

    // -- properties ------------------------------------------------------------------------------
    static Handle BytesHandle(Host& h, const void* data, size_t size) {
        // Allocates through the plug-in callback rather than Host::NewHandle, so property handles
        // count as plug-in allocations and can be made to fail. A size of 0 gives a handle with
        // nothing copied into it.
        Handle handle = NewHandle(int32_t(size));
        if (handle && size)
            std::memcpy(*handle, data, size);
        (void)h;
        return handle;
    }
    static OSErr GetProperty(OSType signature, OSType key, int32_t, intptr_t* simple,
                             Handle* complex) {
        Host* h = Host::Current();
        if (!h)
            return host::errPlugInHostInsufficient;
        // Only the 8BIM signature has properties. Any other signature is reported as undefined.
        if (signature != host::signature8BIM)
            return host::errPlugInPropertyUndefined;
        const Document* doc = h->document;
        // Simple properties need an output slot. A null one is answered with paramErr even when
        // the property exists.
        auto give = [&](intptr_t value) -> OSErr {
            if (!simple)
                return host::paramErr;
            *simple = value;
            return host::noErr;
        };
        switch (key) {
        case host::propImageMode:
            return doc ? give(doc->Mode()) : host::errPlugInPropertyUndefined;
        case FourCC("docW"):
            return doc ? give(doc->Width()) : host::errPlugInPropertyUndefined;
        case FourCC("docH"):
            return doc ? give(doc->Height()) : host::errPlugInPropertyUndefined;
        case FourCC("nuch"):
            // The total is the colour channels plus every alpha channel of the document.
            return doc ? give(doc->ColourChannels() + int32_t(doc->Alphas().size()))
                       : host::errPlugInPropertyUndefined;
        case FourCC("nupa"):
            return doc ? give(doc->workPath ? 1 : 0) : host::errPlugInPropertyUndefined;
        case FourCC("wkpa"):
            // Answered even without a document. Index 0 means a work path exists and -1 means none
            // does.
            return give(doc && doc->workPath ? 0 : -1);
        case FourCC("clpa"):
        case FourCC("tgpa"):
            return give(-1);
        case host::propWatchSuspension:
            // Reports the last value accepted by SetProperty, or the initial value if SetProperty
            // was never called.
            return give(h->watch_);
        case host::propTitle:
        case FourCC("unnm"): {
            if (!doc)
                return host::errPlugInPropertyUndefined;
            if (!complex)
                return host::paramErr;
            // propTitle returns the raw title bytes. The other key widens each byte into a 16-bit
            // unit, low byte first, with no terminator, so "Ab" becomes 41 00 62 00.
            if (key == host::propTitle) {
                *complex = BytesHandle(*h, doc->title.data(), doc->title.size());
            } else {
                std::vector<uint8_t> utf16;
                for (unsigned char c : doc->title) {
                    utf16.push_back(c);
                    utf16.push_back(0);
                }
                *complex = BytesHandle(*h, utf16.data(), utf16.size());
            }
            if (simple)
                *simple = 0;
            // A failed allocation leaves *complex null, which is answered with memFullErr.
            return *complex ? host::noErr : host::memFullErr;
        }
        default:
            return host::errPlugInPropertyUndefined;
        }
    }
    static OSErr SetProperty(OSType signature, OSType key, int32_t index, intptr_t simple, Handle) {
        Host* h = Host::Current();
        if (!h)
            return host::errPlugInHostInsufficient;
        // The request is recorded before it is checked, so rejected requests also appear in
        // propertySets_.
        h->propertySets_.push_back({key, index, simple});
        if (signature != host::signature8BIM || key != host::propWatchSuspension)
            return host::errPlugInPropertyUndefined;
        // Watch suspension is the only property that can be set.
        h->watch_ = simple;
        return host::noErr;
    }

    // -- colour services -------------------------------------------------------------------------
    static OSErr ColourServices(ColorServicesInfo* info) {
        Host* h = Host::Current();
        if (!h)
            return host::errPlugInHostInsufficient;
        // The caller's infoSize must cover the whole structure, and the reserved fields must be
        // zero.
        if (!info || info->infoSize < int32_t(sizeof(ColorServicesInfo)) ||
            info->reservedSourceSpaceInfo || info->reservedResultSpaceInfo || info->reserved)
            return host::paramErr;
        // The components are copied first because deliver overwrites colorComponents in place.
        Components in{info->colorComponents[0], info->colorComponents[1], info->colorComponents[2],
                      info->colorComponents[3]};
        // colorSpaceChosen keeps the colour in the space it arrives in. A failed conversion is
        // answered with paramErr. Gamut information is always reported as valid and in gamut.
        auto deliver = [&](int16_t from, const Components& value) -> OSErr {
            const int16_t to =
                info->resultSpace == host::colorSpaceChosen ? from : info->resultSpace;
            const std::optional<Components> out = ConvertColour(from, to, value);
            if (!out)
                return host::paramErr;
            std::copy(out->begin(), out->end(), info->colorComponents);
            info->resultSpace = to;
            info->resultGamutInfoValid = 1;
            info->resultInGamut = 1;
            return host::noErr;
        };
        switch (info->selector) {
        case host::colorServicesConvertColor:
            return deliver(info->sourceSpace, in);
        case host::colorServicesChooseColor: {
            const std::string prompt = PascalToString(info->selectorParameter.pickerPrompt);
            // Every prompt is recorded, even when the answer is scripted or cancelled.
            h->pickerPrompts_.push_back(prompt);
            // Scripted answers are used one per request, in order. An empty answer means the user
            // cancelled.
            if (!h->pickerAnswers_.empty()) {
                const auto answer = h->pickerAnswers_.front();
                h->pickerAnswers_.pop_front();
                if (!answer)
                    return host::userCanceledErr;
                const int16_t space = info->resultSpace == host::colorSpaceChosen
                                          ? info->sourceSpace
                                          : info->resultSpace;
                return deliver(space, *answer);
            }
            if (h->interactivePicker) {
                // The current colour is converted to RGB to seed the picker.
                const std::optional<Components> rgb =
                    ConvertColour(info->sourceSpace, host::colorSpaceRGB, in);
                if (!rgb)
                    return host::paramErr;
                uint8_t pick[3] = {uint8_t((*rgb)[0]), uint8_t((*rgb)[1]), uint8_t((*rgb)[2])};
                // If the picker returns no result, the code falls through and answers OK with the
                // colour unchanged. A false result is a cancel.
                const std::optional<bool> ok = system::PickColour(prompt, pick);
                if (ok) {
                    if (!*ok)
                        return host::userCanceledErr;
                    return deliver(host::colorSpaceRGB, Components{pick[0], pick[1], pick[2], 0});
                }
            }
            return deliver(info->sourceSpace, in); // OK with the colour unchanged
        }
        case host::colorServicesSamplePoint:
            // Sample points are never supported.
            return host::errInvalidSamplePoint;
        case host::colorServicesGetSpecialColor: {
            const intptr_t id = info->selectorParameter.specialColorID;
            // Only special colour ids 0 and 1 are accepted.
            if (id != 0 && id != 1)
                return host::paramErr;
            const int16_t v = id == 0 ? 0 : 255; // black foreground, white background
            return deliver(host::colorSpaceRGB, Components{v, v, v, 0});
        }
        default:
            return host::paramErr;
        }
    }

    // -- display ---------------------------------------------------------------------------------
    static OSErr DisplayPixels(const PSPixelMap* source, const VRect* area, int32_t row,
                               int32_t column, void* context) {
        Host* h = Host::Current();
        if (!h)
            return host::errPlugInHostInsufficient;
        ++h->displayCalls_;
        // Uses the map's operator[], so each context gets its own framebuffer on first use, null
        // included. Nothing is shown for a null context.
        Framebuffer& screen = h->screens_[context];
        const OSErr result = ComposeDisplayPixels(source, area, row, column, screen, true);
        if (result == 0 && context) {
            // Row and column are the top-left corner on screen. For example, area {10,20,30,60}
            // drawn at row 5, column 7 covers {5,7,25,47}.
            const VRect drawn{row, column, row + (area->bottom - area->top),
                              column + (area->right - area->left)};
            system::Blit(screen, drawn, context);
        }
        return result;
    }

    // -- small procedures ------------------------------------------------------------------------
    static Boolean Abort() {
        Host* h = Host::Current();
        // Reports an abort only when the current host's faults ask for one.
        return h && h->faults.abort ? 1 : 0;
    }
    static void Progress(int32_t, int32_t) {
        if (Host* h = Host::Current())
            ++h->progressCalls_;
    }
    static OSErr AdvanceState() {
        Host* h = Host::Current();
        if (!h)
            return host::errPlugInHostInsufficient;
        // Uses the test hook when one is set, and succeeds otherwise.
        return h->advanceState ? h->advanceState() : host::noErr;
    }
    static void ProcessEvent(void*) {}

    // -- basic suite -----------------------------------------------------------------------------
    static const void* SuiteTable(Host& h, const std::string& name, int32_t version) {
        // The basic suite is answered for versions 1 to 4 without an Omits check. Each other suite
        // needs its exact version and must not be omitted. Versions 2 and 3 of the channel ports
        // suite share one version-3 table.
        if (name == host::kBasicSuiteName && version >= 1 && version <= 4)
            return &h.basicSuite_;
        if (name == host::kChannelPortsSuiteName && (version == 2 || version == 3) &&
            !h.Omits(Service::ChannelPortsSuite))
            return &h.channelPortsSuite_;
        if (name == kStandardChannelPortsName && version == 1 &&
            !h.Omits(Service::ChannelPortProcs))
            return &h.channelPortProcs_;
        if (name == kBufferProcsName && version == 2 && !h.Omits(Service::BufferProcs))
            return &h.bufferProcs_;
        if (name == kPropertySuiteName && version == 1 && !h.Omits(Service::PropertyProcs))
            return &h.propertyProcs_;
        return nullptr;
    }
    static SPErr AcquireSuite(const char* name, int32_t version, const void** suite) {
        Host* h = Host::Current();
        if (!h)
            return host::kSPSuiteNotFoundError;
        if (!name || !suite)
            return host::kSPBadParameterError;
        *suite = SuiteTable(*h, name, version);
        // An unknown suite leaves *suite null and is not counted.
        if (!*suite)
            return host::kSPSuiteNotFoundError;
        // The pair holds acquisitions first and releases second, keyed by both name and version.
        ++h->suites_[{name, version}].first;
        return host::kSPNoError;
    }
    static SPErr ReleaseSuite(const char* name, int32_t version) {
        Host* h = Host::Current();
        if (!h || !name)
            return host::kSPBadParameterError;
        const auto it = h->suites_.find({name, version});
        if (it == h->suites_.end() || it->second.second >= it->second.first)
            return host::kSPBadParameterError; // released more often than acquired
        ++it->second.second;
        return host::kSPNoError;
    }
    // Two null names, or one null name, never compare equal.
    static SPBoolean IsEqual(const char* a, const char* b) {
        return a && b && std::strcmp(a, b) == 0 ? 1 : 0;
    }
    static SPErr AllocateBlock(size_t size, void** block) {
        if (!block)
            return host::kSPBadParameterError;
        *block = std::malloc(std::max<size_t>(size, 1));
        return *block ? host::kSPNoError : host::kSPOutOfMemoryError;
    }
    static SPErr FreeBlock(void* block) {
        std::free(block);
        return host::kSPNoError;
    }
    static SPErr ReallocateBlock(void* block, size_t size, void** out) {
        if (!out)
            return host::kSPBadParameterError;
        *out = std::realloc(block, std::max<size_t>(size, 1));
        return *out ? host::kSPNoError : host::kSPOutOfMemoryError;
    }
    static SPErr Undefined() { return host::kSPUnimplementedError; }

    // -- channel ports ---------------------------------------------------------------------------
    static Host::Port* FindPort(ChannelPort port) {
        Host* h = Host::Current();
        if (!h || !port)
            return nullptr;
        const auto it = h->ports_.find(port);
        return it == h->ports_.end() ? nullptr : it->second.get();
    }
    // Valid levels run from 0 to CountLevels() - 1.
    static bool ValidLevel(const Host::Port& p, int32_t level) {
        return level >= 0 && level < p.channel->CountLevels();
    }
    static SPErr CountLevels(ChannelPort port, int32_t* count) {
        Host::Port* p = FindPort(port);
        if (!p)
            return host::errUnknownPort;
        if (!count)
            return host::kSPBadParameterError;
        *count = p->channel->CountLevels();
        return 0;
    }
    static SPErr GetDepth(ChannelPort port, int32_t level, int32_t* depth) {
        Host::Port* p = FindPort(port);
        if (!p)
            return host::errUnknownPort;
        if (!depth || !ValidLevel(*p, level))
            return host::kSPBadParameterError;
        *depth = p->channel->LevelDepth(level);
        return 0;
    }
    static SPErr GetDataBounds(ChannelPort port, int32_t level, VRect* bounds) {
        Host::Port* p = FindPort(port);
        if (!p)
            return host::errUnknownPort;
        if (!bounds || !ValidLevel(*p, level))
            return host::kSPBadParameterError;
        *bounds = p->channel->LevelBounds(level);
        return 0;
    }
    static SPErr GetWriteLimit(ChannelPort port, int32_t level, VRect* bounds) {
        Host::Port* p = FindPort(port);
        if (!p)
            return host::errUnknownPort;
        if (!bounds || !ValidLevel(*p, level))
            return host::kSPBadParameterError;
        *bounds = p->writable && level == 0 ? p->channel->Bounds() : VRect{};
        return 0;
    }
    static SPErr GetTilingGrid(ChannelPort port, int32_t level, VPoint* origin, VPoint* size) {
        Host::Port* p = FindPort(port);
        if (!p)
            return host::errUnknownPort;
        if (!ValidLevel(*p, level))
            return host::kSPBadParameterError;
        // Null outputs are skipped. The grid always starts at 0,0.
        if (origin)
            *origin = VPoint{0, 0};
        if (size)
            *size = p->channel->TileSize();
        return 0;
    }
    static SPErr GetSupportRect(ChannelPort port, int32_t level, const VRect* bounds,
                                int32_t* supportLevel, VRect* supportBounds) {
        Host::Port* p = FindPort(port);
        if (!p)
            return host::errUnknownPort;
        if (!bounds || !supportLevel || !supportBounds || !ValidLevel(*p, level))
            return host::kSPBadParameterError;
        // Support comes from the next lower level, and level 0 is its own support. For example,
        // level 2 bounds {0,0,4,4} become level 1 bounds {0,0,8,8}, clipped to that level's data.
        const int32_t below = std::max(0, level - 1);
        *supportLevel = below;
        *supportBounds =
            Intersect(ScaleRect(*bounds, level, below), p->channel->LevelBounds(below));
        return 0;
    }
    static SPErr GetDependentRect(ChannelPort port, int32_t sourceLevel, const VRect* source,
                                  int32_t dependentLevel, VRect* dependent) {
        Host::Port* p = FindPort(port);
        if (!p)
            return host::errUnknownPort;
        if (!source || !dependent || !ValidLevel(*p, sourceLevel) ||
            !ValidLevel(*p, dependentLevel))
            return host::kSPBadParameterError;
        *dependent = Intersect(ScaleRect(*source, sourceLevel, dependentLevel),
                               p->channel->LevelBounds(dependentLevel));
        return 0;
    }
    static SPErr CanRead(ChannelPort port, Boolean* can) {
        Host::Port* p = FindPort(port);
        if (!p)
            return host::errUnknownPort;
        if (!can)
            return host::kSPBadParameterError;
        *can = 1;
        return 0;
    }
    static SPErr CanWrite(ChannelPort port, Boolean* can) {
        Host::Port* p = FindPort(port);
        if (!p)
            return host::errUnknownPort;
        if (!can)
            return host::kSPBadParameterError;
        *can = p->writable ? 1 : 0;
        return 0;
    }
    // Counts a read or write and answers the injected fault, if this is the one.
    static bool Faulted(bool write, int32_t& code) {
        Host* h = Host::Current();
        // Reads and writes have separate counters, numbered from 1. An "at" value of 0 or less
        // disables the fault. Only the call whose number equals "at" fails.
        const int number = write ? ++h->portWrites_ : ++h->portReads_;
        const PortFault& fault = write ? h->faults.writes : h->faults.reads;
        if (fault.at > 0 && number == fault.at) {
            code = fault.code;
            return true;
        }
        return false;
    }
    static SPErr ReadPixelsFromLevel(ChannelPort port, int32_t level, VRect* bounds,
                                     const PixelMemoryDesc* memory) {
        Host::Port* p = FindPort(port);
        if (!p)
            return host::errUnknownPort;
        if (!bounds || !memory)
            return host::kSPBadParameterError;
        int32_t code = 0;
        // Checked only after the port and arguments pass, so rejected calls do not advance the
        // read count.
        if (Faulted(false, code))
            return code;
        return p->channel->Read(p->view, level, *bounds, *memory);
    }
    static SPErr WritePixelsToBaseLevel(ChannelPort port, VRect* bounds,
                                        const PixelMemoryDesc* memory) {
        Host::Port* p = FindPort(port);
        if (!p)
            return host::errUnknownPort;
        // A write to a read-only port is rejected as a bad parameter, and like other rejected
        // writes it does not advance the write count.
        if (!bounds || !memory || !p->writable)
            return host::kSPBadParameterError;
        int32_t code = 0;
        if (Faulted(true, code))
            return code;
        return p->channel->Write(*bounds, *memory);
    }
    static SPErr ReadScaledPixels(ChannelPort port, VRect* rect, const PSScaling* scaling,
                                  const PixelMemoryDesc* memory) {
        Host::Port* p = FindPort(port);
        if (!p)
            return host::errUnknownPort;
        if (!rect || !scaling || !memory)
            return host::kSPBadParameterError;
        int32_t code = 0;
        if (Faulted(false, code))
            return code;
        return p->channel->ReadScaled(p->view, *rect, *scaling, *memory);
    }
    static SPErr FindSourceForScaledRead(ChannelPort port, const VRect* rect,
                                         const PSScaling* scaling, int32_t, int32_t* level,
                                         VRect* sourceRect, VRect* sourceScalingBounds) {
        Host::Port* p = FindPort(port);
        if (!p)
            return host::errUnknownPort;
        if (!rect || !scaling || !level || !sourceRect || !sourceScalingBounds)
            return host::kSPBadParameterError;
        const int32_t l = p->channel->ScaledSourceLevel(*scaling);
        if (l < 0)
            return host::kSPBadParameterError;
        const VRect& s = scaling->sourceRect;
        const VRect& d = scaling->destinationRect;
        const int64_t sh = int64_t(s.bottom) - s.top, sw = int64_t(s.right) - s.left;
        const int64_t dh = int64_t(d.bottom) - d.top, dw = int64_t(d.right) - d.left;
        // Maps the destination rect back to base coordinates in proportion to source size over
        // destination size, using 64 bits for the products. For example, source {0,0,100,100},
        // destination {0,0,50,50} and rect {10,10,20,20} give base {20,20,40,40}. The start is
        // floored and the end ceiled so the base rect covers the whole rect.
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
        Host* h = Host::Current();
        if (!h)
            return host::errPlugInHostInsufficient;
        // Only non-empty rects and depths of 1 or 8 are accepted.
        if (!port || !rect || IsEmpty(*rect))
            return host::kSPBadParameterError;
        if (depth != 1 && depth != 8)
            return host::errUnsupportedDepth;
        try {
            // Tiles match the document's tiles when there is a document, and are 128 by 128
            // otherwise.
            const VPoint tile = h->document ? h->document->TileSize() : VPoint{128, 128};
            auto p = std::make_unique<Host::Port>();
            // The port owns its channel, so disposing of the port frees it. Such ports count as
            // scratch ports.
            p->owned = std::make_unique<Channel>(*rect, depth, tile, 0);
            p->owned->SetDirect(true);
            p->channel = p->owned.get();
            p->view = ChannelView::Written;
            p->writable = true;
            *port = reinterpret_cast<ChannelPort>(p.get());
            h->ports_.emplace(*port, std::move(p));
            return 0;
        } catch (const std::bad_alloc&) {
            return host::kSPOutOfMemoryError;
        }
    }
    static SPErr DisposePort(ChannelPort* port) {
        Host* h = Host::Current();
        if (!h)
            return host::errPlugInHostInsufficient;
        if (!port)
            return host::kSPBadParameterError;
        Host::Port* p = FindPort(*port);
        if (!p)
            return host::errUnknownPort;
        if (!p->owned)
            return host::kSPBadParameterError; // the document's ports are not the plug-in's
        // Erasing the port destroys its owned channel. The caller's handle is then cleared.
        h->ports_.erase(*port);
        *port = nullptr;
        return 0;
    }
    static SPErr SupportsOperation(const char*, Boolean* supported) {
        // No operations are ever reported as supported, even though the call still succeeds.
        if (supported)
            *supported = 0;
        return 0;
    }
    static SPErr ApplyOperation(const char*, ChannelPort, ChannelPort, ChannelPort, void*, VRect*) {
        return host::kSPUnimplementedError;
    }
    static SPErr
    AddOperation(const char*,
                 SPErr (*)(ChannelPort, ChannelPort, ChannelPort, void*, VRect*, void*), void*) {
        return host::kSPUnimplementedError;
    }
    static SPErr RemoveOperation(const char*, void**) { return host::kSPUnimplementedError; }
    static SPErr NewCopyOnWrite(ChannelPort*, ChannelPort, VRect*, Boolean) {
        return host::kSPUnimplementedError;
    }
    static SPErr Freeze(ChannelPort) { return host::kSPUnimplementedError; }
    static SPErr Restore(ChannelPort, VRect*) { return host::kSPUnimplementedError; }

    // -- the standard channel-port table ---------------------------------------------------------
    static OSErr ReadPixels(ChannelPort port, const PSScaling* scaling, const VRect* rect,
                            const PixelMemoryDesc* memory, VRect* wrote) {
        Host::Port* p = FindPort(port);
        if (!p)
            return host::errUnknownPort;
        if (!rect || !memory)
            return host::paramErr;
        int32_t code = 0;
        // Fault codes go through ToOSErr too, so a cancel code comes back as userCanceledErr.
        if (Faulted(false, code))
            return ToOSErr(code);
        // A mutable copy of the const rect is made for the read call. With no scaling, the read is
        // a plain read of level 0.
        VRect area = *rect;
        const int32_t result = scaling ? p->channel->ReadScaled(p->view, area, *scaling, *memory)
                                       : p->channel->Read(p->view, 0, area, *memory);
        // When asked, the area is reported back after the read call.
        if (wrote)
            *wrote = area;
        return ToOSErr(result);
    }
    static OSErr WriteBasePixels(ChannelPort port, const VRect* rect,
                                 const PixelMemoryDesc* memory) {
        Host::Port* p = FindPort(port);
        if (!p)
            return host::errUnknownPort;
        if (!rect || !memory || !p->writable)
            return host::paramErr;
        int32_t code = 0;
        if (Faulted(true, code))
            return ToOSErr(code);
        VRect area = *rect;
        return ToOSErr(p->channel->Write(area, *memory));
    }
    static OSErr ReadPortForWritePort(ChannelPort* readPort, ChannelPort writePort) {
        Host* h = Host::Current();
        Host::Port* p = FindPort(writePort);
        if (!p || !h)
            return host::errUnknownPort;
        if (!readPort)
            return host::paramErr;
        *readPort = h->OpenPort(*p->channel, ChannelView::Written, false);
        return host::noErr;
    }
};

// ---------------------------------------------------------------------------------------------
// Host

Host::Host() {
    // Registering here makes this host the one every callback answers. The tables below are
    // members, so pointers handed out stay valid while this host is alive.
    Hosts().push_back(this);
    using C = HostCallbacks;
    bufferProcs_ = BufferProcs{2,
                               8,
                               C::AllocateBuffer,
                               C::LockBuffer,
                               C::UnlockBuffer,
                               C::FreeBuffer,
                               C::BufferSpace,
                               C::ReserveBuffer,
                               C::AllocateBuffer64,
                               C::BufferSpace64};
    handleProcs_ = HandleProcs{1,
                               8,
                               C::NewHandle,
                               C::DisposeHandle,
                               C::GetHandleSize,
                               C::SetHandleSize,
                               C::LockHandle,
                               C::UnlockHandle,
                               C::RecoverSpace,
                               C::DisposeHandle};
    propertyProcs_ = PropertyProcs{1, 2, C::GetProperty, C::SetProperty};
    channelPortProcs_ =
        ChannelPortProcs{1, 3, C::ReadPixels, C::WriteBasePixels, C::ReadPortForWritePort};
    basicSuite_ = SPBasicSuite{C::AcquireSuite, C::ReleaseSuite,    C::IsEqual,  C::AllocateBlock,
                               C::FreeBlock,    C::ReallocateBlock, C::Undefined};
    channelPortsSuite_ = PSChannelPortsSuite3{C::CountLevels,
                                              C::GetDepth,
                                              C::GetDataBounds,
                                              C::GetWriteLimit,
                                              C::GetTilingGrid,
                                              C::GetSupportRect,
                                              C::GetDependentRect,
                                              C::CanRead,
                                              C::CanWrite,
                                              C::ReadPixelsFromLevel,
                                              C::WritePixelsToBaseLevel,
                                              C::ReadScaledPixels,
                                              C::FindSourceForScaledRead,
                                              C::NewPort,
                                              C::DisposePort,
                                              C::SupportsOperation,
                                              C::ApplyOperation,
                                              C::AddOperation,
                                              C::RemoveOperation,
                                              C::NewCopyOnWrite,
                                              C::Freeze,
                                              C::Restore};
}

Host::~Host() {
    // Removes every entry for this host, so the previous host, if any, becomes current again.
    std::erase(Hosts(), this);
}

Host* Host::Current() {
    // With no host alive, null is returned, and each callback then answers with its no-host
    // result.
    return Hosts().empty() ? nullptr : Hosts().back();
}

int Host::SuiteUses(const std::string& name, int32_t version) const {
    const auto it = suites_.find({name, version});
    // Acquisitions minus releases. A name and version that was never acquired counts as 0.
    return it == suites_.end() ? 0 : it->second.first - it->second.second;
}

int Host::SuiteAcquisitions(const std::string& name, int32_t version) const {
    const auto it = suites_.find({name, version});
    return it == suites_.end() ? 0 : it->second.first;
}

Handle Host::NewHandle(int32_t size) {
    // The host's own handles do not count as the plug-in's allocations.
    const AllocationFault saved = faults.handles;
    faults.handles = AllocationFault{};
    Handle handle = HostCallbacks::NewHandle(size);
    faults.handles = saved;
    --handleAllocations_;
    return handle;
}

void Host::DisposeHandle(Handle handle) {
    // Unlike the callback, this works on this host directly, whether or not it is current.
    handles_.erase(handle);
}

int32_t Host::HandleSize(Handle handle) const {
    const auto it = handles_.find(handle);
    return it == handles_.end() ? 0 : int32_t(it->second->bytes.size());
}

std::vector<uint8_t> Host::HandleBytes(Handle handle) const {
    const auto it = handles_.find(handle);
    if (it == handles_.end())
        return {};
    const auto& bytes = it->second->bytes;
    // Returns a copy, so it stays valid after the handle changes or is disposed.
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Opens a port over a channel this host does not own. DisposePort refuses such ports, so they must
// be closed with ClosePort.
ChannelPort Host::OpenPort(Channel& channel, ChannelView view, bool writable) {
    auto p = std::make_unique<Port>();
    p->channel = &channel;
    p->view = view;
    p->writable = writable;
    ChannelPort port = reinterpret_cast<ChannelPort>(p.get());
    ports_.emplace(port, std::move(p));
    return port;
}

void Host::ClosePort(ChannelPort port) {
    ports_.erase(port);
}

Channel* Host::PortChannel(ChannelPort port) const {
    const auto it = ports_.find(port);
    return it == ports_.end() ? nullptr : it->second->channel;
}

// Counts the ports still open that were made by NewPort.
int Host::ScratchPorts() const {
    return int(std::count_if(ports_.begin(), ports_.end(),
                             [](const auto& entry) { return entry.second->owned != nullptr; }));
}

BufferProcs* Host::BufferTable() {
    // Each accessor returns null, or no procedure, when its service is omitted.
    return Omits(Service::BufferProcs) ? nullptr : &bufferProcs_;
}
HandleProcs* Host::HandleTable() {
    return Omits(Service::HandleProcs) ? nullptr : &handleProcs_;
}
PropertyProcs* Host::PropertyTable() {
    return Omits(Service::PropertyProcs) ? nullptr : &propertyProcs_;
}
ChannelPortProcs* Host::ChannelPortTable() {
    return Omits(Service::ChannelPortProcs) ? nullptr : &channelPortProcs_;
}
SPBasicSuite* Host::BasicSuite() {
    return Omits(Service::BasicSuite) ? nullptr : &basicSuite_;
}
TestAbortProc Host::AbortProc() const {
    return Omits(Service::Abort) ? nullptr : HostCallbacks::Abort;
}
ProgressProc Host::ProgressProcedure() const {
    return Omits(Service::Progress) ? nullptr : HostCallbacks::Progress;
}
AdvanceStateProc Host::AdvanceStateProcedure() const {
    return Omits(Service::AdvanceState) ? nullptr : HostCallbacks::AdvanceState;
}
DisplayPixelsProc Host::DisplayPixelsProcedure() const {
    return Omits(Service::DisplayPixels) ? nullptr : HostCallbacks::DisplayPixels;
}
ColorServicesProc Host::ColorServicesProcedure() const {
    return Omits(Service::ColorServices) ? nullptr : HostCallbacks::ColourServices;
}
ProcessEventProc Host::ProcessEventProcedure() const {
    return Omits(Service::ProcessEvent) ? nullptr : HostCallbacks::ProcessEvent;
}
GetPropertyProc Host::GetPropertyObsoleteProcedure() const {
    // The same GetProperty function is offered under this older slot.
    return Omits(Service::GetPropertyObsolete) ? nullptr : HostCallbacks::GetProperty;
}

} // namespace hostapp
