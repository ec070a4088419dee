/*
 * Keeps a process-wide list of live Hosts so the context-free C callbacks can find the newest one
 * through Host::Current. ServingHost is the entry each callback calls: it returns that host or
 * throws the injected fault for the service. The host-side accessors for handles and ports read
 * the same maps the callbacks fill. The table getters hand out null for omitted services.
 */
#include "host/services/host.h"

#include "host/services/service_tables.h"

#include <algorithm>
#include <stdexcept>

namespace hostapp {

namespace {

// Hosts alive, the newest last: the newest one answers the callbacks.
std::vector<Host*>& Hosts() {
    // A function-local static is built on first use, so a Host constructed during static
    // initialisation still finds the list.
    static std::vector<Host*> hosts;
    return hosts;
}

} // namespace

Host* ServingHost(Service service) {
    Host* h = Host::Current();
    // The throw only happens when the service's bit is set. The callback guard is what turns it
    // into an error code.
    if (h && (h->faults.throws.services & uint32_t(service)) != 0) {
        if (h->faults.throws.outOfMemory)
            throw std::bad_alloc();
        throw std::runtime_error("injected service failure");
    }
    return h;
}

Host::Host()
    : bufferProcs_(MakeBufferProcs()), handleProcs_(MakeHandleProcs()),
      propertyProcs_(MakePropertyProcs()), channelPortProcs_(MakeChannelPortProcs()),
      basicSuite_(MakeBasicSuite()), channelPortsSuite_(MakeChannelPortsSuite()) {
    // Construction makes this host current until a newer one exists.
    Hosts().push_back(this);
}

Host::~Host() {
    // The pointer is erased wherever it sits in the list. With hosts A then B, destroying A leaves
    // B current.
    std::erase(Hosts(), this);
}

Host* Host::Current() {
    return Hosts().empty() ? nullptr : Hosts().back();
}

int Host::SuiteUses(const std::string& name, int32_t version) const {
    const auto it = suites_.find({name, version});
    // The pair holds acquired and released counts, so 3 acquisitions and 2 releases give 1. A
    // suite that was never acquired gives 0.
    return it == suites_.end() ? 0 : it->second.first - it->second.second;
}

int Host::SuiteAcquisitions(const std::string& name, int32_t version) const {
    const auto it = suites_.find({name, version});
    return it == suites_.end() ? 0 : it->second.first;
}

// This goes through MakeHostHandle, so it is neither counted nor subject to handle faults.
Handle Host::NewHandle(int32_t size) {
    return MakeHostHandle(*this, size);
}

void Host::DisposeHandle(Handle handle) {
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
    // The chars are copied out as unsigned bytes, leaving the handle untouched.
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

ChannelPort Host::OpenPort(Channel& channel, ChannelView view, bool writable) {
    auto p = std::make_unique<Port>();
    p->channel = &channel;
    p->view = view;
    p->writable = writable;
    // The port id is the address of the heap Port, which stays fixed while it sits in `ports_`.
    ChannelPort port = reinterpret_cast<ChannelPort>(p.get());
    ports_.emplace(port, std::move(p));
    return port;
}

void Host::ClosePort(ChannelPort port) {
    // Erasing the port also frees a scratch channel the port owns.
    ports_.erase(port);
}

Channel* Host::PortChannel(ChannelPort port) const {
    const auto it = ports_.find(port);
    return it == ports_.end() ? nullptr : it->second->channel;
}

// Only ports with an `owned` channel are counted. OpenPort never sets `owned`.
int Host::ScratchPorts() const {
    return int(std::count_if(ports_.begin(), ports_.end(),
                             [](const auto& entry) { return entry.second->owned != nullptr; }));
}

// Each getter returns null once its Service bit is omitted, so records carry no table for that
// service.
BufferProcs* Host::BufferTable() {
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
    return Omits(Service::Abort) ? nullptr : AbortCallback();
}
ProgressProc Host::ProgressProcedure() const {
    return Omits(Service::Progress) ? nullptr : ProgressCallback();
}
AdvanceStateProc Host::AdvanceStateProcedure() const {
    return Omits(Service::AdvanceState) ? nullptr : AdvanceStateCallback();
}
DisplayPixelsProc Host::DisplayPixelsProcedure() const {
    return Omits(Service::DisplayPixels) ? nullptr : DisplayPixelsCallback();
}
ColorServicesProc Host::ColorServicesProcedure() const {
    return Omits(Service::ColorServices) ? nullptr : ColourServicesCallback();
}
ProcessEventProc Host::ProcessEventProcedure() const {
    return Omits(Service::ProcessEvent) ? nullptr : ProcessEventCallback();
}
GetPropertyProc Host::GetPropertyObsoleteProcedure() const {
    return Omits(Service::GetPropertyObsolete) ? nullptr : GetPropertyCallback();
}

} // namespace hostapp
