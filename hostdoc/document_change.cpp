/*
 * Fingerprints the current call's document from the host's description, the call state and the
 * document geometry. It compares that fingerprint with the one kept from the last call that had a
 * description. On a difference, NoteCallDocument resets the host document and the target-layer and
 * new-selection caches. It then runs the hooks in the list that starts at firstHook.
 */
#include "hostdoc/document_change.h"

#include "hostapi/call_state.h"
#include "hostapi/document_geometry.h"
#include "hostapi/host_services.h"
#include "hostdoc/host_doc.h"
#include "hostdoc/output_channel.h"
#include "hostdoc/target_layer.h"

#include <exception>
#include <optional>

namespace {

// Constructors push onto the front of this list, so hooks run newest first.
TDocumentChangeHook* firstHook = nullptr;

std::optional<TDocumentFingerprint>& LastFingerprint() {
    // Stays empty until the first call that has a document, so that call always counts as a
    // change.
    static std::optional<TDocumentFingerprint> last;
    return last;
}

TDocumentFingerprint::Channel Describe(const ReadChannelDesc& channel) {
    TDocumentFingerprint::Channel c;
    c.port = channel.port;
    // The write port is read only from descriptions of version 1 or later; older ones leave it
    // null.
    c.writePort = channel.maxVersion >= 1 ? channel.writePort : nullptr;
    c.bounds = channel.bounds;
    c.depth = channel.depth;
    c.type = channel.channelType;
    return c;
}

std::string Title() {
    try {
        return HostServices().GetComplexProperty(host::propTitle);
    } catch (const std::exception&) {
        return {}; // a host without the property: the other facts still tell documents apart
    }
}

TDocumentFingerprint Fingerprint(const ReadImageDocumentDesc& document) {
    TDocumentFingerprint f;
    f.kind = int(CallState().pluginKind);
    f.imageMode = document.imageMode;
    f.depth = document.depth;
    f.bounds = document.bounds;
    f.title = Title();
    f.documentRect = DocumentGeometry().documentRect;
    f.hostOrigin = DocumentGeometry().hostOrigin;

    // The output channel, found the way OutputChannel finds it but without building anything.
    const ReadChannelDesc* output = nullptr;
    if (CallState().pluginKind == PluginKind::Filter) {
        output = TargetMaskChannel(&document);
    } else if (CallState().pluginKind == PluginKind::Selection) {
        output = document.selection;
        const PISelectionParams* params = CallState().selectionParams;
        // With no current selection but a new-selection description, that description becomes the
        // output with source 2. Its port goes into the write-port slot and the read port stays
        // null.
        if (!output && params && params->newSelection) {
            const WriteChannelDesc& fresh = *params->newSelection;
            f.outputSource = 2;
            f.output = {nullptr, fresh.port, fresh.bounds, fresh.depth, fresh.channelType};
        }
    }
    if (output) {
        f.outputSource = 1;
        f.output = Describe(*output);
    }
    for (const ReadChannelDesc* c = document.targetCompositeChannels; c; c = c->next)
        f.composite.push_back(Describe(*c));
    if (document.targetTransparency)
        f.transparency = Describe(*document.targetTransparency);
    return f;
}

} // namespace

TDocumentChangeHook::TDocumentChangeHook(void (*onChange)())
    : onChange_(onChange), next_(firstHook) {
    firstHook = this;
}

TDocumentChangeHook::~TDocumentChangeHook() {
    // Walks the links by address, so the head and inner links are unlinked the same way; a hook
    // that is not in the list leaves the list unchanged.
    for (TDocumentChangeHook** link = &firstHook; *link; link = &(*link)->next_) {
        if (*link == this) {
            *link = next_;
            break;
        }
    }
}

bool NoteCallDocument() {
    const ReadImageDocumentDesc* document = HostServices().documentInfo;
    if (!document)
        return false;
    TDocumentFingerprint current = Fingerprint(*document);
    auto& last = LastFingerprint();
    const bool changed = !last || *last != current;
    // Stored before the resets, so a hook that throws still leaves the new fingerprint in place,
    // and the next call on the same document resets nothing.
    last = std::move(current);
    if (!changed)
        return false;
    THostDoc::Instance().ForgetDocument();
    ResetTargetLayer();
    ResetBuiltNewSelection();
    for (TDocumentChangeHook* hook = firstHook; hook; hook = hook->next_)
        hook->onChange_();
    return true;
}

void ForgetCallDocument() {
    // After this, the next call with a document resets everything.
    LastFingerprint().reset();
}
