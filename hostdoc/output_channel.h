#pragma once
// The host channel that receives the mask, chosen by the kind of plug-in that is running.
//
// filter: the target layer mask when the host gave one and it is targeted; else the target
//   transparency when the host gave one; else the first targeted alpha channel; else none.
// selection: the document's selection channel when there is one; else a description built
//   from the new-selection description (read port null, write port the new selection's port),
//   built once per invocation.
// any other kind: none.

#include "hostapi/host_api.h"

// The output channel of the current call, or null.
const ReadChannelDesc* OutputChannel();

// The filter's rule applied to a document whatever plug-in runs: the channel a mask would be
// kept in (make-work-path traces it).
const ReadChannelDesc* TargetMaskChannel(const ReadImageDocumentDesc* document);

// Forgets the description built from the new selection (the invocation ended).
void ResetBuiltNewSelection();
