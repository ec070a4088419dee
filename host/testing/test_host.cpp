/*
 * Gives tests a one-layer document and a filter or selection call built around it for one scope. A
 * constructor picks or creates the Host, Install builds the call and hands its record to the
 * plug-in's host services, and ports are opened on first use per channel and cached. The
 * destructor undoes this in a fixed order.
 */
#include "host/testing/test_host.h"

#include "hostapi/host_services.h"

#include <stdexcept>

namespace hostapp {

Document MakeDocument(int32_t mode, int32_t width, int32_t height, VPoint tileSize,
                      LayerOptions layer) {
    Document document(mode, width, height, tileSize);
    document.AddLayer("Layer 1", layer.transparency, layer.mask);
    return document;
}

// ownHost_ is declared before host_, so it is already built when host_ takes its pointer.
ScopedHostServices::ScopedHostServices(Document& document, RecordKind kind)
    : document_(document), ownHost_(std::make_unique<Host>()), host_(ownHost_.get()) {
    Install(kind);
}

ScopedHostServices::ScopedHostServices(Document& document, Host& host, RecordKind kind)
    : document_(document), host_(&host) {
    Install(kind);
}

// Exactly one of filter_ and selection_ is set for the object's life, which Record, Params and
// DocumentInfo rely on.
void ScopedHostServices::Install(RecordKind kind) {
    if (kind == RecordKind::Filter) {
        filter_ = std::make_unique<FilterCall>(document_, *host_);
        HostServices().SetFromFilterRecord(filter_->Record());
    } else {
        selection_ = std::make_unique<SelectionCall>(document_, *host_);
        HostServices().SetFromSelectionParams(selection_->Params());
    }
}

ScopedHostServices::~ScopedHostServices() {
    // Clearing may release the channel-ports suite, which needs the host and its tables.
    HostServices().Clear();
    // Ports are closed while the host is still alive, before the call objects are destroyed.
    for (auto& [channel, port] : readPorts_)
        host_->ClosePort(port);
    for (auto& [channel, port] : writePorts_)
        host_->ClosePort(port);
    filter_.reset();
    selection_.reset();
}

FilterRecord& ScopedHostServices::Record() {
    if (!filter_)
        throw std::logic_error("not a filter record");
    return filter_->Record();
}

PISelectionParams& ScopedHostServices::Params() {
    if (!selection_)
        throw std::logic_error("not a selection block");
    return selection_->Params();
}

ReadImageDocumentDesc* ScopedHostServices::DocumentInfo() {
    // Install always built one of the two calls, so the selection branch is taken only when no
    // filter call exists.
    return filter_ ? filter_->Record().documentInfo : selection_->Params().documentInfo;
}

ChannelPort ScopedHostServices::ReadPort(Channel& channel) {
    // try_emplace keys by channel address, so a channel gets at most one read port per scope, and
    // later calls return the cached one.
    auto [it, added] = readPorts_.try_emplace(&channel, nullptr);
    if (added)
        it->second = host_->OpenPort(channel, ChannelView::Original, false);
    return it->second;
}

ChannelPort ScopedHostServices::WritePort(Channel& channel) {
    auto [it, added] = writePorts_.try_emplace(&channel, nullptr);
    if (added)
        it->second = host_->OpenPort(channel, ChannelView::Written, true);
    return it->second;
}

// Commits every channel of the document, not just those that have ports here.
void ScopedHostServices::Commit() {
    for (Channel* channel : document_.AllChannels())
        channel->Commit();
}

void ScopedHostServices::Discard() {
    for (Channel* channel : document_.AllChannels())
        channel->Discard();
}

} // namespace hostapp
