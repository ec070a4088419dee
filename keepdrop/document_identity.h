#pragma once
// TDocumentIdentity: what the keep/drop colours of a workspace remember about the document
// they were sampled from (the KDIn record): the document rectangle, the colour image's bytes
// per pixel and image mode, and the document's title.
//
// CurrentDocumentIdentity asks the host of the current call: the image mode from the document
// description (selection) or the call state (filter), the document rectangle from the document
// geometry, and the title from the host's 'titl' property. The title is asked for every time
// rather than once per process, so that a library that stays loaded across calls never labels
// one document's workspace with another document's title. Without a call in progress there is
// no identity.
//
// Host thread only.

#include "base/vrect.h"

#include <cstdint>
#include <optional>
#include <string>

struct TDocumentIdentity {
    VRect rect;
    int32_t bytesPerPixel = 0;
    int32_t mode = -1;
    std::string title; // the host's bytes, no terminator

    friend bool operator==(const TDocumentIdentity&, const TDocumentIdentity&) = default;
};

std::optional<TDocumentIdentity> CurrentDocumentIdentity();
