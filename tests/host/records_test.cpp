// The parameter blocks as a plug-in reads them, and what the host does with a selection
// plug-in's answer.

#include "host/testing/test_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Follows the next links until null, collecting the channel names in list order.
std::vector<std::string> Names(const ReadChannelDesc* list) {
    std::vector<std::string> names;
    for (; list; list = list->next)
        names.push_back(list->name);
    return names;
}

// A 40 x 30 RGB document with 16 x 16 tiles and three layers, one of them marked not pixel-based.
// The selection covers rows 5 to 8 and columns 10 to 29, so its bounding box is {5, 10, 9, 30}.
hostapp::Document LayeredDocument() {
    hostapp::Document doc(host::modeRGBColor, 40, 30, {16, 16});
    doc.AddLayer("Background");
    doc.AddLayer("Hidden", true).pixelBased = 0;
    doc.AddLayer("Cat", true, true);
    doc.AddAlpha("Alpha 1", true);
    doc.AddSelection().Fill(
        [](int32_t v, int32_t h) { return v >= 5 && v < 9 && h >= 10 && h < 30 ? 255 : 0; });
    return doc;
}

TEST(Records, TheFilterRecordDescribesTheDocumentAndOffersEveryService) {
    hostapp::Document doc = LayeredDocument();
    hostapp::ScopedHostServices services(doc);
    const FilterRecord& r = services.Record();
    // The box's bottom and right are exclusive: the last selected row is 8 and the last column 29.
    EXPECT_EQ(r.filterRect.top, 5); // the selected pixels' bounding box
    EXPECT_EQ(r.filterRect.left, 10);
    EXPECT_EQ(r.filterRect.bottom, 9);
    EXPECT_EQ(r.filterRect.right, 30);
    EXPECT_EQ(r.wholeSize.v, 30);
    EXPECT_EQ(r.wholeSize.h, 40);
    EXPECT_EQ(r.floatCoord.v, 5); // no float: the filter rectangle's own top left
    EXPECT_EQ(r.floatCoord.h, 10);
    // Four planes: the three colour channels plus the target layer's transparency.
    EXPECT_EQ(r.planes, 4);
    EXPECT_EQ(r.filterCase, 5); // editable transparency with a selection
    EXPECT_EQ(r.haveMask, 1);
    EXPECT_EQ(r.imageMode, host::modeRGBColor);
    EXPECT_EQ(r.depth, 8);
    EXPECT_EQ(r.inputPadding, host::plugInWantsErrorOnBoundsException);
    EXPECT_EQ(r.bigDocumentData->filterRect32, (VRect{5, 10, 9, 30}));
    EXPECT_EQ(r.bigDocumentData->wholeSize32, (VPoint{30, 40}));
    // Each service pointer must be filled in, whatever the plug-in goes on to use.
    for (const void* service :
         {(const void*)r.abortProc, (const void*)r.progressProc, (const void*)r.advanceState,
          (const void*)r.displayPixels, (const void*)r.colorServices, (const void*)r.processEvent,
          (const void*)r.bufferProcs, (const void*)r.handleProcs, (const void*)r.propertyProcs,
          (const void*)r.channelPortProcs, (const void*)r.sSPBasic, (const void*)r.documentInfo,
          (const void*)r.platformData, (const void*)r.errorString})
        EXPECT_NE(service, nullptr);
    EXPECT_EQ(r.handleProcs->numHandleProcs, 8);
    EXPECT_EQ(r.bufferProcs->numBufferProcs, 8);
}

TEST(Records, TheDocumentDescriptionListsTargetChannelsLayersAlphasAndSelection) {
    hostapp::Document doc = LayeredDocument();
    hostapp::ScopedHostServices services(doc);
    const ReadImageDocumentDesc& d = *services.DocumentInfo();
    EXPECT_EQ(d.maxVersion, 3);
    // VRect is top, left, bottom, right, so the 40-wide, 30-high document gives {0, 0, 30, 40}.
    EXPECT_EQ(d.bounds, (VRect{0, 0, 30, 40}));
    EXPECT_EQ(Names(d.targetCompositeChannels), (std::vector<std::string>{"Red", "Green", "Blue"}));
    EXPECT_EQ(d.targetCompositeChannels->channelType, host::ctRed);
    EXPECT_TRUE(d.targetCompositeChannels->target);
    EXPECT_EQ(d.targetCompositeChannels->tileSize, (VPoint{16, 16}));
    ASSERT_NE(d.targetTransparency, nullptr);
    EXPECT_STREQ(d.targetTransparency->name, "Cat Transparency");
    EXPECT_NE(d.targetTransparency->writePort, nullptr);
    ASSERT_NE(d.targetLayerMask, nullptr);
    EXPECT_TRUE(d.targetLayerMask->target);
    EXPECT_EQ(d.targetLayerMask->channelType, host::ctLayerMask);
    EXPECT_EQ(Names(d.alphaChannels), (std::vector<std::string>{"Alpha 1"}));
    EXPECT_TRUE(d.alphaChannels->target);
    // The selection is read through its port; writing it means writing the new selection.
    ASSERT_NE(d.selection, nullptr);
    EXPECT_GE(d.selection->maxVersion, 1);
    EXPECT_EQ(d.selection->writePort, nullptr);
    EXPECT_EQ(d.compositeChannelCount, 3);
    // The layer count includes the layer that is not pixel-based.
    EXPECT_EQ(d.layerCount, 3);

    // The layer list runs from the bottom; the target layer's colour channels are targeted
    // there too, others not; the pixel-based byte is what the plug-in tests.
    std::vector<std::string> layers;
    std::vector<int> pixelBased;
    const ReadLayerDesc* target = nullptr;
    // The layers come bottom first, and only the layer named Cat has targeted composite channels.
    for (const ReadLayerDesc* l = d.layersDescriptor; l; l = l->next) {
        layers.push_back(l->name);
        pixelBased.push_back(l->isPixelBased);
        EXPECT_EQ(l->compositeChannelsList->target != 0, std::string(l->name) == "Cat");
        if (std::string(l->name) == "Cat")
            target = l;
    }
    EXPECT_EQ(layers, (std::vector<std::string>{"Background", "Hidden", "Cat"}));
    EXPECT_EQ(pixelBased, (std::vector<int>{1, 0, 1}));
    // The layer list's descriptions are separate records of the same channels.
    ASSERT_NE(target, nullptr);
    // Two separate descriptor records, yet PortChannel resolves both ports to the same channel.
    EXPECT_NE(target->compositeChannelsList, d.targetCompositeChannels);
    EXPECT_EQ(services.GetHost().PortChannel(target->compositeChannelsList->port),
              services.GetHost().PortChannel(d.targetCompositeChannels->port));
}

TEST(Records, OlderDescriptionVersionsLeaveOutWhatTheyDoNotHave) {
    hostapp::Document doc = LayeredDocument();
    // At version 0 the document carries no layer list, and the channel descriptions carry no write
    // port.
    doc.versions.document = 0;
    doc.versions.channel = 0;
    hostapp::ScopedHostServices services(doc);
    const ReadImageDocumentDesc& d = *services.DocumentInfo();
    EXPECT_EQ(d.layersDescriptor, nullptr);
    EXPECT_EQ(d.targetCompositeChannels->maxVersion, 0);
    EXPECT_EQ(d.targetCompositeChannels->writePort, nullptr);
}

TEST(Records, TheSelectionBlockCarriesAWritableNewSelection) {
    hostapp::Document doc = LayeredDocument();
    hostapp::ScopedHostServices services(doc, hostapp::RecordKind::Selection);
    const PISelectionParams& p = services.Params();
    ASSERT_NE(p.newSelection, nullptr);
    // The new selection spans the whole document, not just the filter rectangle of the old
    // selection.
    EXPECT_EQ(p.newSelection->bounds, doc.Bounds());
    EXPECT_EQ(p.newSelection->depth, 8);
    EXPECT_EQ(p.newPath, nullptr);
    EXPECT_EQ(p.treatment, host::treatmentMask);
    // Two treatments are offered, the two lowest bits.
    EXPECT_EQ(p.supportedTreatments, 0b011);
    EXPECT_NE(p.documentInfo, nullptr);
    // Writing through this port lands in the document's pending new selection, not in the current
    // selection.
    EXPECT_EQ(services.GetHost().PortChannel(p.newSelection->port), doc.CurrentNewSelection());
    EXPECT_EQ(p.newSelection->maxVersion, 1);
}

TEST(Records, AHostCanOfferTheNewSelectionAtVersion0) {
    hostapp::Document doc = LayeredDocument();
    doc.versions.newSelection = 0;
    hostapp::ScopedHostServices services(doc, hostapp::RecordKind::Selection);
    const PISelectionParams& p = services.Params();
    ASSERT_NE(p.newSelection, nullptr);
    EXPECT_EQ(p.newSelection->maxVersion, 0);
    EXPECT_NE(p.newSelection->port, nullptr); // still writable: the port is the record's core
}

// -- what the host does with a selection plug-in's answer ----------------------------------------

struct Answer {
    bool path = false;
    int16_t result = 0;
};
// Set by each selection test before its run, since the plug-in entry point cannot take it as an
// argument.
Answer answer;

// Only the first two bytes are set; the remaining 50 are zero.
const uint8_t kRecords[52] = {0, 6}; // a fill rule record, then an empty closed subpath

// Fills the whole new selection with 99. It optionally hands back a path, setting the treatment to
// work path, and then reports the result from answer.
void TestSelection(int16_t, void* block, intptr_t*, int16_t* result) {
    auto* p = static_cast<PISelectionParams*>(block);
    const void* suite = nullptr;
    p->sSPBasic->AcquireSuite(host::kChannelPortsSuiteName, 3, &suite);
    auto* ports = static_cast<const PSChannelPortsSuite3*>(suite);
    std::vector<uint8_t> ink(size_t(40 * 30), 99);
    VRect rect{0, 0, 30, 40};
    PixelMemoryDesc memory{ink.data(), 40 * 8, 8, 0, 8};
    ports->WritePixelsToBaseLevel(p->newSelection->port, &rect, &memory);
    p->sSPBasic->ReleaseSuite(host::kChannelPortsSuiteName, 3);
    if (answer.path) {
        // The handle comes from the host's own handle procs, so the host can take it over or
        // dispose of it; leakedHandles checks that it was not left behind.
        p->newPath = p->handleProcs->newProc(sizeof kRecords);
        std::memcpy(*p->newPath, kRecords, sizeof kRecords);
        p->treatment = host::treatmentWorkPath;
    }
    *result = answer.result;
}

TEST(SelectionRun, ANewSelectionReplacesTheSelection) {
    hostapp::Document doc = LayeredDocument();
    hostapp::Host host;
    answer = Answer{};
    const hostapp::RunResult run = hostapp::RunSelection(TestSelection, doc, host);
    EXPECT_EQ(run.result, 0);
    EXPECT_FALSE(run.pathRecords);
    // All 40 * 30 selection samples now hold the plug-in's 99.
    EXPECT_EQ(doc.Selection()->Bytes(), std::vector<uint8_t>(40 * 30, 99));
    EXPECT_FALSE(doc.workPath);
}

TEST(SelectionRun, APathBecomesTheWorkPathAndItsHandleIsTakenOver) {
    hostapp::Document doc = LayeredDocument();
    const std::vector<uint8_t> selection = doc.Selection()->Bytes();
    hostapp::Host host;
    answer = Answer{.path = true};
    const hostapp::RunResult run = hostapp::RunSelection(TestSelection, doc, host);
    ASSERT_TRUE(run.pathRecords);
    EXPECT_EQ(*run.pathRecords, std::vector<uint8_t>(kRecords, kRecords + 52));
    // The document keeps the very records the run returned, not a separate copy of them.
    EXPECT_EQ(doc.workPath, run.pathRecords);
    EXPECT_EQ(run.leakedHandles, 0);
    EXPECT_EQ(doc.Selection()->Bytes(), selection); // pixels beside a path are ignored
}

TEST(SelectionRun, AFailedCallChangesNothing) {
    hostapp::Document doc = LayeredDocument();
    const std::vector<uint8_t> selection = doc.Selection()->Bytes();
    hostapp::Host host;
    // The plug-in allocates a path handle and then reports cancel. The host must free that handle
    // and apply neither the path nor the pixels.
    answer = Answer{.path = true, .result = host::userCanceledErr};
    const hostapp::RunResult run = hostapp::RunSelection(TestSelection, doc, host);
    EXPECT_EQ(run.result, host::userCanceledErr);
    EXPECT_FALSE(run.pathRecords);
    EXPECT_EQ(run.leakedHandles, 0);
    EXPECT_FALSE(doc.workPath);
    EXPECT_EQ(doc.Selection()->Bytes(), selection);
}

} // namespace
