#pragma once
// Telling one document from another across plug-in calls.
//
// The library may stay loaded from one call to the next, and the objects that live as long as
// the library (the history of THostDoc, the keep and drop areas, the per-invocation caches)
// describe the document of the call that made them. At the start of every call that carries a
// document description, NoteCallDocument takes the call's fingerprint:
//   - the plug-in kind, the image mode and depth, the document bounds and title;
//   - the document rectangle and the host origin of the geometry;
//   - the output channel: its kind of source, read and write ports, bounds, depth and type;
//   - the target composite channels and the target transparency: ports and bounds.
// When it differs from the fingerprint of the last such call, everything that belonged to the
// old document is reset: THostDoc forgets its history and flags, the per-invocation caches
// (target layer, layer below, the built new-selection description) are dropped, and every
// registered TDocumentChangeHook runs. A call without a document description compares nothing
// and keeps the last fingerprint.
//
// Ports are compared by value: a host that hands out new ports for the same document makes us
// forget the history, which loses undo steps but never applies them to the wrong pixels.
//
// Host thread only.

#include "base/vrect.h"

#include <cstdint>
#include <string>
#include <vector>

struct TDocumentFingerprint {
    struct Channel {
        const void* port = nullptr;
        const void* writePort = nullptr;
        VRect bounds;
        int32_t depth = 0;
        int16_t type = 0;
        friend bool operator==(const Channel&, const Channel&) = default;
    };

    int kind = 0;
    int32_t imageMode = 0;
    int32_t depth = 0;
    VRect bounds;
    std::string title;
    VRect documentRect;
    VPoint hostOrigin;
    int outputSource = 0; // 0 none, 1 a host channel, 2 the new selection
    Channel output;
    std::vector<Channel> composite;
    Channel transparency;

    friend bool operator==(const TDocumentFingerprint&, const TDocumentFingerprint&) = default;
};

// A hook that runs when a call starts on another document. Instances link themselves into a
// process-wide list on construction and unlink on destruction; make them static objects of
// the module that keeps per-document state.
bool NoteCallDocument();

class TDocumentChangeHook {
public:
    explicit TDocumentChangeHook(void (*onChange)());
    ~TDocumentChangeHook();
    TDocumentChangeHook(const TDocumentChangeHook&) = delete;
    TDocumentChangeHook& operator=(const TDocumentChangeHook&) = delete;

private:
    friend bool NoteCallDocument();
    void (*onChange_)();
    TDocumentChangeHook* next_ = nullptr;
};

// Called by the entry at the start of every call, after the parameter block is set. Returns
// true when the document changed and the old state was reset.
bool NoteCallDocument();

// Forgets the last fingerprint (the next call with a document counts as a change). Tests.
void ForgetCallDocument();
