#pragma once
// The parameter blocks our host hands a plug-in, filled from a document.
//
// DocumentDescription builds the document description and every channel and layer
// description: the target layer's colour channels, its transparency and layer mask, the alpha
// channels, the selection and the layer list (bottom layer first). Read ports see the original
// contents of a channel, write ports what has been written (host/model/channel.h); the selection
// has no write port (writing a selection means writing the new selection). The layer list and the
// document's target lists are separate descriptions of the same ports, as a plug-in may change
// the flags of either.
//
// FilterCall holds a filter record (and its big-document record, error string and platform
// data) for one run of the filter protocol, and serves the classic rectangle protocol: before
// every continue call and whenever the plug-in calls advance state it writes back the output
// buffer of the previous round and fills the input, output and mask buffers for the rectangles
// the plug-in asks for (interleaved planes, the padding rules of the record).
//
// SelectionCall holds a selection parameter block with the new-selection description (a write
// port onto the document's fresh new-selection channel).
//
// Each object owns what it points to and closes its ports when destroyed; the document and the
// host must outlive it. Host thread only.

#include "host/model/document.h"
#include "host/services/host.h"
#include "hostapi/host_api.h"

#include <deque>
#include <string>
#include <vector>

namespace hostapp {

class DocumentDescription {
public:
    DocumentDescription(Document& document, Host& host);
    ~DocumentDescription();
    DocumentDescription(const DocumentDescription&) = delete;
    DocumentDescription& operator=(const DocumentDescription&) = delete;

    ReadImageDocumentDesc* Get() { return &desc_; }

private:
    ReadChannelDesc* Describe(Channel& channel, bool writable);
    ReadChannelDesc* DescribeList(std::vector<Channel*> channels, bool writable);

    Host& host_;
    int32_t channelVersion_;
    ReadImageDocumentDesc desc_{};
    std::deque<ReadChannelDesc> channels_;
    std::deque<ReadLayerDesc> layers_;
    std::deque<std::u16string> names_;
    std::vector<ChannelPort> ports_;
};

class FilterCall {
public:
    FilterCall(Document& document, Host& host);
    ~FilterCall();
    FilterCall(const FilterCall&) = delete;
    FilterCall& operator=(const FilterCall&) = delete;

    FilterRecord& Record() { return record_; }
    Document& GetDocument() { return document_; }

    // The classic protocol: flush the last output buffer, then serve the rectangles now asked
    // for. Returns 0, or -50 for a rectangle outside the image with padding "error".
    OSErr Advance();
    // Writes back the output buffer of the last round, if any.
    void FlushOutput();
    // Any of the input, output and mask rectangles non-empty.
    bool WantsData() const;

private:
    VRect InRect() const;
    VRect OutRect() const;
    VRect MaskRect() const;
    Channel* Plane(int index) const;
    OSErr Fill(std::vector<uint8_t>& buffer, const VRect& rect, int loPlane, int hiPlane,
               int16_t padding, bool selection, int32_t& rowBytes);

    Document& document_;
    Host& host_;
    DocumentDescription description_;
    FilterRecord record_{};
    BigDocumentStruct big_{};
    PlatformData platform_{};
    uint8_t errorString_[256] = {};
    std::vector<uint8_t> in_, out_, mask_;
    VRect pendingOut_{};
    int pendingLo_ = 0, pendingHi_ = -1;
};

class SelectionCall {
public:
    SelectionCall(Document& document, Host& host);
    ~SelectionCall();
    SelectionCall(const SelectionCall&) = delete;
    SelectionCall& operator=(const SelectionCall&) = delete;

    PISelectionParams& Params() { return params_; }

private:
    Host& host_;
    DocumentDescription description_;
    PISelectionParams params_{};
    WriteChannelDesc newSelection_{};
    PlatformData platform_{};
    uint8_t errorString_[256] = {};
    ChannelPort newSelectionPort_ = nullptr;
};

// The platform data every record carries (the host's main window on Windows, else 0).
intptr_t HostWindow();
void SetHostWindow(intptr_t window);

// The filter rectangle a host computes: the bounding box of the selected pixels, or the whole
// image when there is no selection or nothing is selected.
VRect DefaultFilterRect(const Document& document);

} // namespace hostapp
