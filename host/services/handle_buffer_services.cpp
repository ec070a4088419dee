// Handles (master-pointer handles) and buffers: counted, tracked, failed on demand.

#include "host/services/callback_guard.h"
#include "host/services/service_tables.h"

#include <algorithm>
#include <climits>

namespace hostapp {

namespace {

// What the buffer space procedure reports: enough for any document we open.
constexpr int64_t kBufferSpace = int64_t(1) << 30;

} // namespace

// Each handle is the address of the `master` field inside a heap-allocated HandleBlock, and
// `handles_` is keyed by that address. Moving the unique_ptr into the map leaves the block where
// it is, so the handle stays valid until Dispose erases it.
struct HandleCallbacks {
    static Handle Make(Host& h, int32_t size) {
        auto block = std::make_unique<Host::HandleBlock>();
        // Growing to size + 1 and then shrinking keeps the capacity above zero, so `data()` is
        // non-null even for a zero-byte handle.
        block->bytes.resize(size_t(size) + 1); // never a null master pointer
        block->bytes.resize(size_t(size));
        block->master = block->bytes.data();
        Handle handle = &block->master;
        h.handles_.emplace(handle, std::move(block));
        return handle;
    }
    // Unknown handles, whether disposed, foreign or null, come back as null. Callers then answer
    // null, 0 or nilHandleErr instead of dereferencing them.
    static Host::HandleBlock* Find(Handle handle) {
        Host* h = ServingHost(Service::HandleProcs);
        if (!h || !handle)
            return nullptr;
        const auto it = h->handles_.find(handle);
        return it == h->handles_.end() ? nullptr : it->second.get();
    }

    static Handle New(int32_t size) {
        Host* h = ServingHost(Service::HandleProcs);
        if (!h)
            return nullptr;
        // The counter rises before the size check, so a refused negative size still uses up an
        // allocation number. For example, with at = 3 and count = 2, calls 3 and 4 return null.
        const int number = ++h->handleAllocations_;
        if (size < 0 || h->faults.handles.Fails(number))
            return nullptr;
        return Make(*h, size);
    }
    // Erasing an unknown handle does nothing. The table uses this for both dispose slots.
    static void Dispose(Handle handle) {
        if (Host* h = ServingHost(Service::HandleProcs))
            h->handles_.erase(handle);
    }
    static int32_t GetSize(Handle handle) {
        const Host::HandleBlock* block = Find(handle);
        return block ? int32_t(block->bytes.size()) : 0;
    }
    static OSErr SetSize(Handle handle, int32_t size) {
        Host::HandleBlock* block = Find(handle);
        if (!block)
            return host::nilHandleErr;
        if (size < 0)
            return host::paramErr;
        // Reserving size + 1 keeps `data()` non-null at size 0. The bytes may move, so `master` is
        // reloaded while the handle itself stays the same address.
        block->bytes.reserve(size_t(size) + 1);
        block->bytes.resize(size_t(size));
        block->master = block->bytes.data();
        return host::noErr;
    }
    // The Boolean argument is ignored, and locking only records the flag.
    static Ptr Lock(Handle handle, Boolean) {
        Host::HandleBlock* block = Find(handle);
        if (!block)
            return nullptr;
        block->locked = true;
        return block->master;
    }
    static void Unlock(Handle handle) {
        if (Host::HandleBlock* block = Find(handle))
            block->locked = false;
    }
    // Only ServingHost runs here, so an injected throw fault still applies to this procedure.
    static void RecoverSpace(int32_t) { ServingHost(Service::HandleProcs); }
};

struct BufferCallbacks {
    // `*id` is cleared before any fault, so a failed call leaves null. Bad parameters return
    // before the counter rises, so they use up no fault number.
    static OSErr Allocate64(int64_t size, BufferID* id) {
        Host* h = ServingHost(Service::BufferProcs);
        if (!h)
            return host::errPlugInHostInsufficient;
        if (!id || size < 0)
            return host::paramErr;
        *id = nullptr;
        const int number = ++h->bufferAllocations_;
        if (h->faults.buffers.Fails(number) || size > kBufferSpace)
            return host::memFullErr;
        // A zero-byte request gets one byte. The id is the address of the vector object, not of
        // its bytes.
        auto bytes = std::make_unique<std::vector<char>>(size_t(std::max<int64_t>(size, 1)));
        BufferID made = reinterpret_cast<BufferID>(bytes.get());
        h->buffers_.emplace(made, std::move(bytes));
        *id = made;
        return host::noErr;
    }
    static OSErr Allocate(int32_t size, BufferID* id) { return Allocate64(size, id); }
    static Ptr Lock(BufferID id, Boolean) {
        Host* h = ServingHost(Service::BufferProcs);
        if (!h)
            return nullptr;
        const auto it = h->buffers_.find(id);
        return it == h->buffers_.end() ? nullptr : it->second->data();
    }
    static void Unlock(BufferID) { ServingHost(Service::BufferProcs); }
    static void Free(BufferID id) {
        if (Host* h = ServingHost(Service::BufferProcs))
            h->buffers_.erase(id);
    }
    static int32_t Space() {
        ServingHost(Service::BufferProcs);
        // 2^30 fits in int32_t, and the min only matters if kBufferSpace grows past INT32_MAX.
        return int32_t(std::min<int64_t>(kBufferSpace, INT32_MAX));
    }
    static int64_t Space64() {
        ServingHost(Service::BufferProcs);
        return kBufferSpace;
    }
    static OSErr Reserve(int32_t) {
        ServingHost(Service::BufferProcs);
        return host::noErr;
    }
};

// The table is version 1 with 8 procedures. GetSize returns a size rather than an error code, so
// it is wrapped with Failure::Zero.
HandleProcs MakeHandleProcs() {
    using C = HandleCallbacks;
    return HandleProcs{1,
                       8,
                       Guarded<&C::New>::Call,
                       Guarded<&C::Dispose>::Call,
                       Guarded<&C::GetSize, Failure::Zero>::Call,
                       Guarded<&C::SetSize>::Call,
                       Guarded<&C::Lock>::Call,
                       Guarded<&C::Unlock>::Call,
                       Guarded<&C::RecoverSpace>::Call,
                       Guarded<&C::Dispose>::Call};
}

// The table is version 2 with 8 procedures, in the field order of BufferProcs. Space is wrapped
// with Failure::Zero like GetSize.
BufferProcs MakeBufferProcs() {
    using C = BufferCallbacks;
    return BufferProcs{2,
                       8,
                       Guarded<&C::Allocate>::Call,
                       Guarded<&C::Lock>::Call,
                       Guarded<&C::Unlock>::Call,
                       Guarded<&C::Free>::Call,
                       Guarded<&C::Space, Failure::Zero>::Call,
                       Guarded<&C::Reserve>::Call,
                       Guarded<&C::Allocate64>::Call,
                       Guarded<&C::Space64>::Call};
}

// Host-side handles skip the allocation counter, fault injection and ServingHost. They therefore
// never use up a plug-in's fault number.
Handle MakeHostHandle(Host& host, int32_t size) {
    return size < 0 ? nullptr : HandleCallbacks::Make(host, size);
}

} // namespace hostapp
