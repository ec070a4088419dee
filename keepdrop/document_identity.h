#pragma once
// TDocumentIdentity: what the keep/drop colours of a workspace remember about the document
// they were sampled from (the KDIn record): the document rectangle, the colour image's bytes
// per pixel and image mode, and the document's title.
//
// The plug-in gives the identity of its call's document (plugin/engine_inputs.h); a plain
// value.

#include "base/vrect.h"

#include <cstdint>
#include <string>

struct TDocumentIdentity {
    VRect rect;
    int32_t bytesPerPixel = 0;
    int32_t mode = -1;
    std::string title; // the host's bytes, no terminator

    friend bool operator==(const TDocumentIdentity&, const TDocumentIdentity&) = default;
};
