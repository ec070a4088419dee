#include "keepdrop/document_identity.h"

#include "hostapi/call_state.h"
#include "hostapi/document_geometry.h"
#include "hostapi/host_services.h"

#include <exception>
#include <iterator>

namespace {

// Bytes per pixel of the host's image modes 0 to 14 (8 bits per channel).
constexpr int32_t kBytesPerPixel[] = {1, 1, 1, 3, 4, 3, 3, 1, 1, 3, 2, 6, 4, 4, 4};

} // namespace

std::optional<TDocumentIdentity> CurrentDocumentIdentity() {
    const TCallState& call = CallState();
    if (call.pluginKind == PluginKind::None || call.imageMode < 0 ||
        call.imageMode >= int32_t(std::size(kBytesPerPixel)))
        return std::nullopt;
    TDocumentIdentity identity;
    identity.rect = DocumentGeometry().documentRect;
    identity.mode = call.imageMode;
    identity.bytesPerPixel = kBytesPerPixel[call.imageMode];
    try {
        identity.title = HostServices().GetComplexProperty(host::propTitle);
    } catch (const std::exception&) {
        // A host without a title property: the document is known by its mode alone.
    }
    return identity;
}
