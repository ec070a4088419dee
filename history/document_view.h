#pragma once
// IDocumentView: what a document needs of a view that shows it.
//
// The document keeps its views in an intrusive singly linked list, newest first; each view
// holds the link to the next one, so linking costs no allocation. The views of the editing
// window (the magnified views and navigators) implement this; a view must unlink itself
// (FDocument::RemoveView) before it is destroyed.
//
// Host thread only.

#include "base/vrect.h"

class FDocument;

class IDocumentView {
public:
    IDocumentView() = default;
    virtual ~IDocumentView() = default;
    IDocumentView(const IDocumentView&) = delete;
    IDocumentView& operator=(const IDocumentView&) = delete;

    // The document's pixels in `documentRect` (document coordinates) changed: convert the
    // rectangle to the view's own coordinates and invalidate that area.
    virtual void InvalidateDocumentRect(const VRect& documentRect) = 0;

private:
    friend class FDocument;
    IDocumentView* nextView_ = nullptr;
};
