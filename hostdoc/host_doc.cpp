/*
 * Creates the one document on first use, takes its bounds from the call's geometry, and resets it.
 */
#include "hostdoc/host_doc.h"

#include "hostapi/document_geometry.h"

THostDoc& THostDoc::Instance() {
    static THostDoc document;
    return document;
}

VRect THostDoc::Bounds() const {
    return DocumentGeometry().documentRect;
}

void THostDoc::ForgetDocument() {
    ClearHistory();
    ClearModified();
    coloursModified_ = false;
}
