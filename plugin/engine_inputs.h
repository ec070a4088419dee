#pragma once
// The keep/drop engine's inputs, given at the plug-in's edge. The engine (keepdrop/) never asks
// the host or the call state itself, so tests and batch jobs drive it without a plug-in call;
// at every call the plug-in hands it what it needs:
//  - the document rectangle the keep and drop areas cover;
//  - the identity of the call's document, which decides whether a workspace's colours apply,
//    and the warning shown when they do not;
//  - the colour converter of the document's mode for the colour parameters;
//  - another document than last time resets both areas (a document-change hook).
//
// Host thread only; needs the host services of the current call.

#include "keepdrop/document_identity.h"
#include "keepdrop/parameter.h"

#include <cstdint>
#include <optional>

// Hands the current call's document to the engine. Called after the call's document change
// has been noted.
void ConnectEngineInputs();

// The identity of the current call's document: the image mode from the call state, the
// document rectangle from the document geometry and the title from the host's 'titl' property
// (asked every time, so that a library that stays loaded never labels one document's workspace
// with another's title). None without a call in progress.
std::optional<TDocumentIdentity> CallDocumentIdentity();

// Converts a packed RGB colour into the channel bytes of image mode `mode` through the host's
// colour services: identity for RGB, the host's conversion for grayscale and duotone (gray),
// CMYK and Lab. Null for other modes, or when the host has no colour services. A failed
// conversion leaves the colour as it is.
TColourConverter DocumentColourConverter(int32_t mode);

// The other way, for showing list colours: the channel bytes of image mode `mode` as a packed
// RGB colour. RGB as it is, grayscale and duotone spread to the three channels, CMYK and Lab
// converted by the host (the first three bytes when it cannot). Null for other modes.
TColourConverter ScreenColourConverter(int32_t mode);
