// The basic suite (suites by name and version, blocks) and the small procedures: abort,
// progress, advance state and process event.

#include "host/services/callback_guard.h"
#include "host/services/service_tables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace hostapp {

namespace {

// These names are accepted by Table besides the basic and channel-ports suite names from
// host_api.h. Matching is on the whole string, so any other spelling is not found.
constexpr const char* kStandardChannelPortsName = "Photoshop Channel Ports Suite for Plug-ins";
constexpr const char* kBufferProcsName = "Photoshop Buffer Procs for Plug-ins";
constexpr const char* kPropertySuiteName = "Photoshop Property Suite for Plug-ins";

} // namespace

// Every procedure first asks ServingHost for the host, which also raises any fault injected for
// the basic suite, even where the host itself is not used.
struct SuiteCallbacks {
    // Returns the basic suite for versions 1 to 4. The channel-ports suite member is returned for
    // version 2 or 3, the channel port procedures for version 1, and the buffer and property
    // procedures each for one version, each only while the host does not omit it; any other pair
    // gives null.
    static const void* Table(Host& h, const std::string& name, int32_t version) {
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
    // A missing host reports the suite as not found before the arguments are checked. On a miss
    // *suite is left null, and each success adds one to the acquire count for that name and
    // version.
    static SPErr Acquire(const char* name, int32_t version, const void** suite) {
        Host* h = ServingHost(Service::BasicSuite);
        if (!h)
            return host::kSPSuiteNotFoundError;
        if (!name || !suite)
            return host::kSPBadParameterError;
        *suite = Table(*h, name, version);
        if (!*suite)
            return host::kSPSuiteNotFoundError;
        ++h->suites_[{name, version}].first;
        return host::kSPNoError;
    }
    static SPErr Release(const char* name, int32_t version) {
        Host* h = ServingHost(Service::BasicSuite);
        if (!h || !name)
            return host::kSPBadParameterError;
        const auto it = h->suites_.find({name, version});
        // suites_ keeps an acquire count and a release count per name and version. After two
        // acquires, the third release is refused.
        if (it == h->suites_.end() || it->second.second >= it->second.first)
            return host::kSPBadParameterError; // released more often than acquired
        ++it->second.second;
        return host::kSPNoError;
    }
    static SPBoolean IsEqual(const char* a, const char* b) {
        ServingHost(Service::BasicSuite);
        return a && b && std::strcmp(a, b) == 0 ? 1 : 0;
    }
    // A zero size is raised to one byte, so success always yields a non-null block of its own
    // instead of whatever malloc(0) returns.
    static SPErr AllocateBlock(size_t size, void** block) {
        ServingHost(Service::BasicSuite);
        if (!block)
            return host::kSPBadParameterError;
        *block = std::malloc(std::max<size_t>(size, 1));
        return *block ? host::kSPNoError : host::kSPOutOfMemoryError;
    }
    static SPErr FreeBlock(void* block) {
        ServingHost(Service::BasicSuite);
        std::free(block);
        return host::kSPNoError;
    }
    // With a null block realloc allocates afresh. When it fails, the old block stays valid and
    // *out is null, and a zero size is raised to one as in AllocateBlock.
    static SPErr ReallocateBlock(void* block, size_t size, void** out) {
        ServingHost(Service::BasicSuite);
        if (!out)
            return host::kSPBadParameterError;
        *out = std::realloc(block, std::max<size_t>(size, 1));
        return *out ? host::kSPNoError : host::kSPOutOfMemoryError;
    }
    static SPErr Undefined() {
        ServingHost(Service::BasicSuite);
        return host::kSPUnimplementedError;
    }
};

struct SmallCallbacks {
    static Boolean Abort() {
        Host* h = ServingHost(Service::Abort);
        // Reports abort only when a host exists and its abort fault is set.
        return h && h->faults.abort ? 1 : 0;
    }
    static void Progress(int32_t done, int32_t total) {
        if (Host* h = ServingHost(Service::Progress)) {
            // The call is counted even when no progressShown callback is set.
            ++h->progressCalls_;
            if (h->progressShown)
                h->progressShown(done, total);
        }
    }
    static OSErr AdvanceState() {
        Host* h = ServingHost(Service::AdvanceState);
        if (!h)
            return host::errPlugInHostInsufficient;
        // An unset advanceState counts as success.
        return h->advanceState ? h->advanceState() : host::noErr;
    }
    // The event is ignored; the call only looks up the host.
    static void ProcessEvent(void*) { ServingHost(Service::ProcessEvent); }
};

SPBasicSuite MakeBasicSuite() {
    using C = SuiteCallbacks;
    // Aggregate initialisation is positional, so this order must follow SPBasicSuite's fields.
    // IsEqual alone is guarded with Failure::Zero.
    return SPBasicSuite{Guarded<&C::Acquire>::Call,
                        Guarded<&C::Release>::Call,
                        Guarded<&C::IsEqual, Failure::Zero>::Call,
                        Guarded<&C::AllocateBlock>::Call,
                        Guarded<&C::FreeBlock>::Call,
                        Guarded<&C::ReallocateBlock>::Call,
                        Guarded<&C::Undefined>::Call};
}

TestAbortProc AbortCallback() {
    return Guarded<&SmallCallbacks::Abort>::Call;
}
ProgressProc ProgressCallback() {
    return Guarded<&SmallCallbacks::Progress>::Call;
}
AdvanceStateProc AdvanceStateCallback() {
    return Guarded<&SmallCallbacks::AdvanceState>::Call;
}
ProcessEventProc ProcessEventCallback() {
    return Guarded<&SmallCallbacks::ProcessEvent>::Call;
}

} // namespace hostapp
