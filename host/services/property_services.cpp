// Properties: the document's mode, size, channel count, title and paths, and the watch cursor.

#include "host/model/document.h"
#include "host/services/callback_guard.h"
#include "host/services/service_tables.h"

#include <cstring>

namespace hostapp {

// Title handles are allocated through the plug-in's own handle table, so they count as plug-in
// allocations.
struct PropertyCallbacks {
    // A handle holding the bytes, allocated as the plug-in's (the plug-in disposes of it).
    static Handle BytesHandle(Host& h, const void* data, size_t size) {
        // Because this goes through newProc, handle faults make it return null, which Get reports
        // as memFullErr.
        Handle handle = h.handleProcs_.newProc(int32_t(size));
        if (handle && size)
            std::memcpy(*handle, data, size);
        return handle;
    }

    static OSErr Get(OSType signature, OSType key, int32_t, intptr_t* simple, Handle* complex) {
        Host* h = ServingHost(Service::PropertyProcs);
        if (!h)
            return host::errPlugInHostInsufficient;
        // Any signature other than '8BIM' answers undefined, whatever the key.
        if (signature != host::signature8BIM)
            return host::errPlugInPropertyUndefined;
        const Document* doc = h->document;
        // Simple properties need a non-null `simple` pointer, else paramErr.
        auto give = [&](intptr_t value) -> OSErr {
            if (!simple)
                return host::paramErr;
            *simple = value;
            return host::noErr;
        };
        switch (key) {
        case host::propImageMode:
            return doc ? give(doc->Mode()) : host::errPlugInPropertyUndefined;
        case FourCC("docW"):
            return doc ? give(doc->Width()) : host::errPlugInPropertyUndefined;
        case FourCC("docH"):
            return doc ? give(doc->Height()) : host::errPlugInPropertyUndefined;
        case FourCC("nuch"):
            // An RGB document with one alpha channel reports 3 + 1 = 4.
            return doc ? give(doc->ColourChannels() + int32_t(doc->Alphas().size()))
                       : host::errPlugInPropertyUndefined;
        case FourCC("nupa"):
            return doc ? give(doc->workPath ? 1 : 0) : host::errPlugInPropertyUndefined;
        case FourCC("wkpa"):
            // Without a document or a work path, the answer is -1 rather than undefined.
            return give(doc && doc->workPath ? 0 : -1);
        case FourCC("clpa"):
        case FourCC("tgpa"):
            return give(-1);
        // The watch suspension is answered even when no document is set.
        case host::propWatchSuspension:
            return give(h->watch_);
        case host::propTitle:
        case FourCC("unnm"): {
            if (!doc)
                return host::errPlugInPropertyUndefined;
            if (!complex)
                return host::paramErr;
            if (key == host::propTitle) {
                *complex = BytesHandle(*h, doc->title.data(), doc->title.size());
            } else {
                // Each title byte is widened to one UTF-16 code unit, low byte first, with no
                // terminator. For example, "ab" becomes 61 00 62 00.
                std::vector<uint8_t> utf16;
                for (unsigned char c : doc->title) {
                    utf16.push_back(c);
                    utf16.push_back(0);
                }
                *complex = BytesHandle(*h, utf16.data(), utf16.size());
            }
            if (simple)
                *simple = 0;
            // A null handle from a failed allocation becomes memFullErr.
            return *complex ? host::noErr : host::memFullErr;
        }
        default:
            return host::errPlugInPropertyUndefined;
        }
    }

    static OSErr Set(OSType signature, OSType key, int32_t index, intptr_t simple, Handle) {
        Host* h = ServingHost(Service::PropertyProcs);
        if (!h)
            return host::errPlugInHostInsufficient;
        // Every set is recorded before the checks, including the ones refused.
        h->propertySets_.push_back({key, index, simple});
        // Only the '8BIM' watch suspension can be set, and the handle argument is ignored.
        if (signature != host::signature8BIM || key != host::propWatchSuspension)
            return host::errPlugInPropertyUndefined;
        h->watch_ = simple;
        return host::noErr;
    }
};

PropertyProcs MakePropertyProcs() {
    // The table is version 1 with its 2 procedures.
    return PropertyProcs{1, 2, Guarded<&PropertyCallbacks::Get>::Call,
                         Guarded<&PropertyCallbacks::Set>::Call};
}

// The obsolete procedure shares Get, so it answers the same keys and faults.
GetPropertyProc GetPropertyCallback() {
    return Guarded<&PropertyCallbacks::Get>::Call;
}

} // namespace hostapp
