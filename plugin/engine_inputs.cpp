#include "plugin/engine_inputs.h"

#include "base/message_box.h"
#include "hostapi/call_state.h"
#include "hostapi/document_geometry.h"
#include "hostapi/host_services.h"
#include "hostdoc/document_change.h"
#include "hostdoc/host_doc.h"
#include "image/image_mode.h"
#include "keepdrop/keep_drop_area.h"
#include "keepdrop/keep_drop_lists.h"
#include "keepdrop/keep_drop_preferences.h"
#include "keepdrop/parameters.h"
#include "paths/document_path.h"

#include <exception>

namespace {

// Another document: both areas start again, and so does the path (the history its actions
// lived in is gone with the old document; a path drawn on one picture never shows on another).
const TDocumentChangeHook resetAreas([] { ResetKeepDropAreas(); });
const TDocumentChangeHook clearPath([] { DocumentPath().Clear(); });

void ShowWarning(int stringId) {
    ShowStringMessage(stringId, platform::MessageKind::Warning);
}

// The host's colour space for a document's mode; -1 when colours need no conversion (RGB) and
// -2 when the mode has no colour space.
int16_t ColourSpaceOf(int32_t mode) {
    switch (mode) {
    case host::modeRGBColor:
        return -1;
    case host::modeGrayScale:
    case host::modeDuotone:
        return host::colorSpaceGray;
    case host::modeCMYKColor:
        return host::colorSpaceCMYK;
    case host::modeLabColor:
        return host::colorSpaceLab;
    default:
        return -2;
    }
}

} // namespace

std::optional<TDocumentIdentity> CallDocumentIdentity() {
    const TCallState& call = CallState();
    if (call.pluginKind == PluginKind::None || !IImageMode::IsKnown(call.imageMode))
        return std::nullopt;
    TDocumentIdentity identity;
    identity.rect = DocumentGeometry().documentRect;
    identity.mode = call.imageMode;
    identity.bytesPerPixel = IImageMode(call.imageMode).BytesPerPixel();
    try {
        identity.title = HostServices().GetComplexProperty(host::propTitle);
    } catch (const std::exception&) {
        // A host without a title property: the document is known by its mode alone.
    }
    return identity;
}

TColourConverter DocumentColourConverter(int32_t mode) {
    const int16_t space = ColourSpaceOf(mode);
    if (space == -2 || !HostServices().colorServices)
        return nullptr;
    if (space == -1)
        return [](uint32_t colour) { return colour; };
    return [space](uint32_t colour) {
        int16_t components[4] = {int16_t(colour & 0xFF), int16_t((colour >> 8) & 0xFF),
                                 int16_t((colour >> 16) & 0xFF), 0};
        try {
            HostServices().ConvertColour(host::colorSpaceRGB, space, components);
        } catch (const std::exception&) {
            return colour; // no host to ask (between calls), or the host refused
        }
        uint32_t converted = 0;
        for (int i = 0; i < 4; ++i)
            converted |= uint32_t(uint8_t(components[i])) << (8 * i);
        return converted;
    };
}

TColourConverter ScreenColourConverter(int32_t mode) {
    const int16_t space = ColourSpaceOf(mode);
    if (space == -1)
        return [](uint32_t colour) { return colour & 0xFFFFFF; };
    if (space == host::colorSpaceGray)
        return [](uint32_t colour) { return (colour & 0xFF) * 0x010101u; };
    if (space == -2)
        return nullptr;
    return [space](uint32_t colour) {
        int16_t components[4];
        for (int i = 0; i < 4; ++i)
            components[i] = int16_t((colour >> (8 * i)) & 0xFF);
        try {
            HostServices().ConvertColour(space, host::colorSpaceRGB, components);
        } catch (const std::exception&) {
            return colour & 0xFFFFFF;
        }
        return uint32_t(uint8_t(components[0])) | uint32_t(uint8_t(components[1])) << 8 |
               uint32_t(uint8_t(components[2])) << 16;
    };
}

void ConnectEngineInputs() {
    SetKeepDropDocument(THostDoc::Instance().Bounds());
    // A workspace's KDCo colours apply only to a document of the mode they were sampled in, so
    // they are already the document's channel bytes: the preferences keep them as stored.
    TKeepDropPreferences& preferences = KeepDropPreferences();
    preferences.SetDocumentSource(CallDocumentIdentity);
    preferences.SetWarning(ShowWarning);
    SetColourParameterConverter(DocumentColourConverter(CallState().imageMode));
}
