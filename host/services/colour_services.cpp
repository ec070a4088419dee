// Colour services: conversion, the picker (scripted answers, a real dialog on Windows), the
// special colours and the refused sample point.

#include "host/model/colour.h"
#include "host/services/callback_guard.h"
#include "host/services/service_tables.h"
#include "host/services/system_services.h"

#include <algorithm>
#include <string>

namespace hostapp {

namespace {

// A length-prefixed string: the first byte is the count and the text follows, so bytes
// {3,'a','b','c'} give "abc". A null pointer gives "".
std::string PascalToString(const uint8_t* pascal) {
    if (!pascal)
        return {};
    return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
}

} // namespace

struct ColourCallbacks {
    // Validates the record, then dispatches on the selector. Every result is written back into the
    // same record through `deliver`.
    static OSErr Serve(ColorServicesInfo* info) {
        Host* h = ServingHost(Service::ColorServices);
        if (!h)
            return host::errPlugInHostInsufficient;
        // The record must be at least this build's size, and all three reserved fields must be
        // zero or null. Otherwise paramErr.
        if (!info || info->infoSize < int32_t(sizeof(ColorServicesInfo)) ||
            info->reservedSourceSpaceInfo || info->reservedResultSpaceInfo || info->reserved)
            return host::paramErr;
        const Components in{info->colorComponents[0], info->colorComponents[1],
                            info->colorComponents[2], info->colorComponents[3]};
        // colorSpaceChosen means "keep the space the colour came from". On success the components,
        // the actual result space and an in-gamut answer are all written back.
        auto deliver = [&](int16_t from, const Components& value) -> OSErr {
            const int16_t to =
                info->resultSpace == host::colorSpaceChosen ? from : info->resultSpace;
            const std::optional<Components> out = ConvertColour(from, to, value);
            // An unsupported conversion leaves the record's components untouched.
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
        case host::colorServicesChooseColor:
            return Pick(*h, *info, in, deliver);
        case host::colorServicesSamplePoint:
            return host::errInvalidSamplePoint;
        case host::colorServicesGetSpecialColor: {
            const intptr_t id = info->selectorParameter.specialColorID;
            // Only ids 0 and 1 exist. Any other id is paramErr.
            if (id != 0 && id != 1)
                return host::paramErr;
            const int16_t v = id == 0 ? 0 : 255; // black foreground, white background
            return deliver(host::colorSpaceRGB, Components{v, v, v, 0});
        }
        default:
            return host::paramErr;
        }
    }

    // Each prompt is recorded in order. A scripted answer is used first, and an empty one means
    // cancel. Then comes the system dialog when interactive. Otherwise the colour is returned
    // unchanged.
    template <class Deliver>
    static OSErr Pick(Host& h, const ColorServicesInfo& info, const Components& in,
                      Deliver& deliver) {
        const std::string prompt = PascalToString(info.selectorParameter.pickerPrompt);
        h.pickerPrompts_.push_back(prompt);
        if (!h.pickerAnswers_.empty()) {
            const auto answer = h.pickerAnswers_.front();
            h.pickerAnswers_.pop_front();
            if (!answer)
                return host::userCanceledErr;
            const int16_t space =
                info.resultSpace == host::colorSpaceChosen ? info.sourceSpace : info.resultSpace;
            return deliver(space, *answer);
        }
        if (h.interactivePicker) {
            const std::optional<Components> rgb =
                ConvertColour(info.sourceSpace, host::colorSpaceRGB, in);
            if (!rgb)
                return host::paramErr;
            uint8_t pick[3] = {uint8_t((*rgb)[0]), uint8_t((*rgb)[1]), uint8_t((*rgb)[2])};
            const std::optional<bool> ok = system::PickColour(prompt, pick);
            // No value means no dialog could be shown, so control falls through to answering the
            // colour unchanged.
            if (ok) {
                if (!*ok)
                    return host::userCanceledErr;
                return deliver(host::colorSpaceRGB, Components{pick[0], pick[1], pick[2], 0});
            }
        }
        return deliver(info.sourceSpace, in); // OK with the colour unchanged
    }
};

ColorServicesProc ColourServicesCallback() {
    // Failures answer OSErr: memFullErr, or errPlugInHostInsufficient.
    return Guarded<&ColourCallbacks::Serve>::Call;
}

} // namespace hostapp
