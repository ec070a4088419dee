#pragma once
// THostDoc: the one document of the plug-in, the host's own document edited in place.
//
// It is the action history of the session (FDocument), the colours-modified flag, and the
// answer to the memory-release ring: a destructive release drops one history entry (the far
// redo end first, then the oldest undo entry); a polite one frees nothing.
//
// Lifetime: created on first use and kept until the library is unloaded, so the history
// survives from one plug-in call to the next. When a call starts on another document or
// output channel (hostdoc/document_change.h) the history and the flags are forgotten, so that
// no action is ever toggled on pixels other than those it was recorded on.
//
// Host thread only.

#include "base/memory_releaser.h"
#include "base/vrect.h"
#include "history/document.h"

class THostDoc final : public FDocument, public TMemoryReleaser {
public:
    static THostDoc& Instance();

    // The target's colour channels differ from the host's original (decontamination); only
    // the colour actions change it.
    bool ColoursModified() const { return coloursModified_; }
    void SetColoursModified(bool modified) { coloursModified_ = modified; }

    // The document rectangle of the current call.
    VRect Bounds() const;

    uint32_t Release(bool force) override { return ReleaseHistoryEntry(force); }

    // Forgets the previous document: empties the history, clears the modified and
    // colours-modified flags.
    void ForgetDocument();

private:
    THostDoc() = default;

    bool coloursModified_ = false;
};
