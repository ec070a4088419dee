// Our host's services as a plug-in calls them: handles, buffers, properties, the basic suite,
// colour services, and the fault injection that makes them fail on purpose.

#include "host/model/colour.h"
#include "host/testing/test_host.h"
#include "hostapi/host_services.h"
#include "hostapi/suite_error.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using hostapp::Components;

// Each test builds its own fixture, so every test starts from a 30 by 20 RGB document titled "Cat"
// and an unused Host. Counts such as LiveHandles therefore reflect only this test's calls.
class Services : public ::testing::Test {
protected:
    Services() : doc(hostapp::MakeDocument(host::modeRGBColor, 30, 20)) { doc.title = "Cat"; }
    hostapp::Document doc;
    hostapp::Host host;
};

TEST_F(Services, HandlesAreMasterPointersThatSurviveResizingAndAreTracked) {
    hostapp::ScopedHostServices services(doc, host);
    const HandleProcs& procs = *services.Record().handleProcs;
    Handle h = procs.newProc(4);
    ASSERT_NE(h, nullptr);
    std::memcpy(procs.lockProc(h, 0), "abcd", 4);
    procs.unlockProc(h);
    // Growing from 4 to 100000 bytes may move the data. The next check reads through *h, so the
    // host must update the master pointer that h points at rather than hand out a different
    // handle.
    ASSERT_EQ(procs.setSizeProc(h, 100000), 0);
    EXPECT_EQ(procs.getSizeProc(h), 100000);
    EXPECT_EQ(std::string(*h, 4), "abcd"); // the master pointer follows the data
    // LiveHandles counts handles that were made and not yet disposed, so it is 1 here and 0 after
    // disposeProc.
    EXPECT_EQ(host.LiveHandles(), 1);
    procs.disposeProc(h);
    EXPECT_EQ(host.LiveHandles(), 0);
    // Unknown handles are refused, not dereferenced.
    EXPECT_EQ(procs.lockProc(h, 0), nullptr);
    // h is now stale, so resizing it answers nilHandleErr. The second disposeProc on the same
    // handle is expected to return without failing the test.
    EXPECT_EQ(procs.setSizeProc(h, 1), host::nilHandleErr);
    procs.disposeProc(h);
}

TEST_F(Services, BuffersAllocateLockAndFree) {
    hostapp::ScopedHostServices services(doc, host);
    const BufferProcs& procs = *services.Record().bufferProcs;
    BufferID id = nullptr;
    // allocateProc reports through its result code and writes the new id into id; a zero code
    // means the id can be locked.
    ASSERT_EQ(procs.allocateProc(1000, &id), 0);
    // All 1000 bytes are written, so the pointer from lockProc must cover at least the requested
    // size.
    std::memset(procs.lockProc(id, 0), 9, 1000);
    EXPECT_EQ(host.LiveBuffers(), 1);
    procs.freeProc(id);
    EXPECT_EQ(host.LiveBuffers(), 0);
    // A freed id is no longer known, so locking it gives null instead of the old memory.
    EXPECT_EQ(procs.lockProc(id, 0), nullptr);
    // A negative size is refused with paramErr.
    EXPECT_EQ(procs.allocateProc(-1, &id), host::paramErr);
}

TEST_F(Services, PropertiesAnswerTheDocumentAndRecordTheWatchCursor) {
    hostapp::ScopedHostServices services(doc, host);
    // The image mode comes straight from the fixture's document, made with modeRGBColor, and the
    // title checked next is its "Cat".
    EXPECT_EQ(HostServices().GetSimpleProperty(host::propImageMode), host::modeRGBColor);
    EXPECT_EQ(HostServices().GetComplexProperty(host::propTitle), "Cat");
    EXPECT_EQ(host.LiveHandles(), 0); // the title handle was disposed by its reader
    // The host counts each suspension, so one call shows as a suspension count of 1.
    HostServices().SuspendWatchCursor();
    EXPECT_EQ(host.WatchSuspension(), 1);

    const PropertyProcs& procs = *services.Record().propertyProcs;
    intptr_t value = 0;
    // A known key asked under a signature other than signature8BIM is undefined. An unknown key
    // under that signature is undefined too, and both give errPlugInPropertyUndefined instead of a
    // value.
    EXPECT_EQ(procs.getPropertyProc(FourCC("PSAd"), host::propImageMode, 0, &value, nullptr),
              host::errPlugInPropertyUndefined);
    EXPECT_EQ(procs.getPropertyProc(host::signature8BIM, FourCC("none"), 0, &value, nullptr),
              host::errPlugInPropertyUndefined);
}

TEST_F(Services, TheBasicSuiteCountsAcquisitionsAndRefusesUnknownSuites) {
    hostapp::ScopedHostServices services(doc, host);
    SPBasicSuite& basic = *services.Record().sSPBasic;
    const void* suite = nullptr;
    // An unknown suite name fails with kSPSuiteNotFoundError and leaves the out pointer null, as
    // the next check shows.
    EXPECT_EQ(basic.AcquireSuite("No Such Suite", 1, &suite), host::kSPSuiteNotFoundError);
    EXPECT_EQ(suite, nullptr);
    // Releases are matched by name and version. Version 3 was never acquired here, so releasing it
    // is a bad parameter.
    EXPECT_EQ(basic.ReleaseSuite(host::kChannelPortsSuiteName, 3), host::kSPBadParameterError);
    ASSERT_EQ(basic.AcquireSuite(host::kChannelPortsSuiteName, 2, &suite), 0);
    // Acquisitions are counted per name and version, and the release on the next line balances
    // this one.
    EXPECT_EQ(host.SuiteUses(host::kChannelPortsSuiteName, 2), 1);
    EXPECT_EQ(basic.ReleaseSuite(host::kChannelPortsSuiteName, 2), 0);
    EXPECT_TRUE(basic.IsEqual("a", "a"));
    EXPECT_FALSE(basic.IsEqual("a", "b"));
}

TEST(Colour, ConversionsUseTheInterfaceUnits) {
    struct Case {
        int16_t from, to;
        Components in, out;
    };
    // Worked case: RGB 128,64,64 has maximum 128, so brightness 128/255 of 359 is about 180.2.
    // Saturation (128-64)/128 = 0.5 of 359 is 179.5, and both come out as 180. In the CMYK rows,
    // white gives 255 in all four components and black gives 0 only in the last. In Lab, white and
    // black both keep 128 in the second and third components.
    const Case cases[] = {
        // HSB and HSL: hue in degrees, saturation and brightness/lightness 0..359 for 0..100 %.
        {host::colorSpaceRGB, host::colorSpaceHSB, {255, 0, 0, 0}, {0, 359, 359, 0}},
        {host::colorSpaceRGB, host::colorSpaceHSB, {0, 0, 255, 0}, {240, 359, 359, 0}},
        {host::colorSpaceRGB, host::colorSpaceHSB, {255, 0, 255, 0}, {300, 359, 359, 0}},
        {host::colorSpaceRGB, host::colorSpaceHSB, {128, 64, 64, 0}, {0, 180, 180, 0}},
        {host::colorSpaceRGB, host::colorSpaceHSB, {51, 51, 51, 0}, {0, 0, 72, 0}},
        {host::colorSpaceHSB, host::colorSpaceRGB, {120, 359, 359, 0}, {0, 255, 0, 0}},
        {host::colorSpaceHSB, host::colorSpaceRGB, {240, 359, 180, 0}, {0, 0, 128, 0}},
        {host::colorSpaceHSB, host::colorSpaceRGB, {0, 0, 359, 0}, {255, 255, 255, 0}},
        {host::colorSpaceRGB, host::colorSpaceHSL, {0, 255, 255, 0}, {180, 359, 180, 0}},
        {host::colorSpaceRGB, host::colorSpaceHSL, {255, 255, 255, 0}, {0, 0, 359, 0}},
        {host::colorSpaceHSL, host::colorSpaceRGB, {0, 359, 180, 0}, {255, 1, 1, 0}},
        {host::colorSpaceHSL, host::colorSpaceRGB, {120, 0, 359, 0}, {255, 255, 255, 0}},
        {host::colorSpaceRGB, host::colorSpaceCMYK, {255, 255, 255, 0}, {255, 255, 255, 255}},
        {host::colorSpaceRGB, host::colorSpaceCMYK, {255, 0, 0, 0}, {255, 0, 0, 255}},
        {host::colorSpaceRGB, host::colorSpaceCMYK, {0, 0, 0, 0}, {255, 255, 255, 0}},
        {host::colorSpaceRGB, host::colorSpaceLab, {255, 255, 255, 0}, {255, 128, 128, 0}},
        {host::colorSpaceRGB, host::colorSpaceLab, {0, 0, 0, 0}, {0, 128, 128, 0}},
        {host::colorSpaceRGB, host::colorSpaceGray, {255, 0, 0, 0}, {76, 0, 0, 0}},
        {host::colorSpaceLab, host::colorSpaceRGB, {255, 128, 128, 0}, {255, 255, 255, 0}},
    };
    // The results are whole numbers nearest the exact value. HSL 0,359,180 has lightness 180/359,
    // just over one half, which gives 255 at the top. The bottom is 2 x 0.5014 - 1 = 0.0028 of
    // 255, about 0.7, so the result is 255,1,1. Each failure message names both spaces and the
    // first three input components.
    for (const Case& c : cases)
        EXPECT_EQ(hostapp::ConvertColour(c.from, c.to, c.in), c.out)
            << c.from << "->" << c.to << " of " << c.in[0] << "," << c.in[1] << "," << c.in[2];
    // Space 9 is not a known target, so the conversion gives a result that tests false instead of
    // components.
    EXPECT_FALSE(hostapp::ConvertColour(host::colorSpaceRGB, 9, Components{}));
}

TEST_F(Services, ColourServicesConvertWithTheHueScaledAndPickAsScripted) {
    hostapp::ScopedHostServices services(doc, host);
    // THostServices works in 0..255 for every component; the host's hue runs 0..359.
    int16_t colour[4] = {0, 0, 255, 0};
    HostServices().ConvertColour(host::colorSpaceRGB, host::colorSpaceHSB, colour);
    // The host's hue of 240 is rescaled from 0..359 to 0..255 with rounding. (240 x 255 + 179) /
    // 359 = 61379 / 359 truncates to 170, the integer nearest 170.47.
    EXPECT_EQ(colour[0], (240 * 255 + 179) / 359);

    // Scripted answers are used one per PickColour call, in order: first a colour, then nullopt,
    // which acts as the user cancelling.
    host.QueuePickerAnswer(std::array<int16_t, 4>{10, 20, 30, 0});
    host.QueuePickerAnswer(std::nullopt);
    int16_t picked[4] = {1, 2, 3, 0};
    // A scripted colour is written into picked and the call returns true; only the first three
    // components are compared.
    EXPECT_TRUE(HostServices().PickColour(u"Keep colour", host::colorSpaceRGB, picked));
    EXPECT_EQ(std::vector<int16_t>(picked, picked + 3), (std::vector<int16_t>{10, 20, 30}));
    // The cancelled pick returns false and does not overwrite picked, so picked[0] is still 10 at
    // the later check.
    EXPECT_FALSE(HostServices().PickColour(u"Drop colour", host::colorSpaceRGB, picked));
    // Each call so far has recorded its prompt as a UTF-8 string, in call order.
    EXPECT_EQ(host.PickerPrompts(), (std::vector<std::string>{"Keep colour", "Drop colour"}));
    // Unscripted, the picker keeps the colour, as a user pressing OK would.
    EXPECT_TRUE(HostServices().PickColour(u"Again", host::colorSpaceRGB, picked));
    EXPECT_EQ(picked[0], 10);

    // info{} zeroes every field, so besides size and selector the only field set is reserved,
    // which alone draws the paramErr.
    ColorServicesInfo info{};
    info.infoSize = sizeof info;
    info.selector = host::colorServicesConvertColor;
    info.reserved = &info; // must be null
    EXPECT_EQ(services.Record().colorServices(&info), host::paramErr);
}

TEST_F(Services, AllocationFaultsHitTheNumberedCallsOnly) {
    // Fault numbers count calls from 1. Handles fail from the 2nd call for two calls, so of the
    // five newProc calls the 2nd and 3rd give null.
    host.faults.handles = {.at = 2, .count = 2};
    // Only the first buffer allocation is hit, so the plug-in's first AllocateBuffer throws and
    // the second gets a buffer.
    host.faults.buffers = {.at = 1};
    hostapp::ScopedHostServices services(doc, host);
    const HandleProcs& handles = *services.Record().handleProcs;
    std::vector<bool> made;
    for (int i = 0; i < 5; ++i) {
        Handle h = handles.newProc(8);
        made.push_back(h != nullptr);
        // Failed allocations give null, and null is passed to disposeProc as well. The services
        // must accept it, which the exception test also checks.
        handles.disposeProc(h);
    }
    EXPECT_EQ(made, (std::vector<bool>{true, false, false, true, true}));

    // The plug-in's own retry gives up when nothing can be released.
    EXPECT_THROW(HostServices().AllocateBuffer(16), std::bad_alloc);
    BufferID id = HostServices().AllocateBuffer(16); // the second allocation succeeds
    HostServices().FreeBuffer(id);
}

TEST_F(Services, PortFaultsReturnTheChosenCodeOnTheNumberedCall) {
    // The second port read returns kCancel and the first write returns errUnsupportedDepth; every
    // other call runs normally.
    host.faults.reads = {.at = 2, .code = hostapp::kCancel};
    host.faults.writes = {.at = 1, .code = host::errUnsupportedDepth};
    hostapp::ScopedHostServices services(doc, host);
    TChannelPorts ports;
    const ReadChannelDesc* red = services.DocumentInfo()->targetCompositeChannels;
    uint8_t pixel = 0;
    // This describes one 8-bit pixel. The fields after the base address are row bits, column bits,
    // bit offset and depth, which the PortErrors cases below vary one at a time.
    PixelMemoryDesc memory{&pixel, 8, 8, 0, 8};
    VRect rect{0, 0, 1, 1};
    EXPECT_EQ(ports->ReadPixelsFromLevel(red->port, 0, &rect, &memory), 0);
    // The rectangle is passed by pointer, so it is set again before each read to keep every call
    // asking for the same pixel.
    rect = VRect{0, 0, 1, 1};
    const SPErr cancelled = ports->ReadPixelsFromLevel(red->port, 0, &rect, &memory);
    // CheckSuiteError turns the injected kCancel into suites::user_canceled, the exception a
    // plug-in sees for a cancel.
    EXPECT_THROW(CheckSuiteError(cancelled), suites::user_canceled);
    rect = VRect{0, 0, 1, 1};
    // Only the numbered call is hit, so the third read succeeds again.
    EXPECT_EQ(ports->ReadPixelsFromLevel(red->port, 0, &rect, &memory), 0);
    EXPECT_EQ(ports->WritePixelsToBaseLevel(red->writePort, &rect, &memory),
              host::errUnsupportedDepth);
    // The standard table reports a cancel as the host's cancel code.
    host.faults.reads = {.at = host.PortReads() + 1, .code = hostapp::kCancel};
    // PortReads() counts the reads so far, so .at = PortReads() + 1 hits exactly this call.
    // Through channelPortProcs the same kCancel comes back as userCanceledErr.
    EXPECT_EQ(services.Record().channelPortProcs->readPixelsProc(red->port, nullptr, &rect, &memory,
                                                                 &rect),
              host::userCanceledErr);
}

TEST_F(Services, OmittedServicesAndTheSignatureShowInTheRecords) {
    // The configured signature shows up unchanged in hostSig.
    host.signature = host::signaturePSAd;
    // An omitted proc appears as a null entry in the record. An omitted suite cannot be acquired.
    host.Omit(hostapp::Service::AdvanceState);
    host.Omit(hostapp::Service::ChannelPortsSuite);
    hostapp::ScopedHostServices services(doc, host);
    const FilterRecord& record = services.Record();
    EXPECT_EQ(record.hostSig, host::signaturePSAd);
    // Copies: the record is packed, its pointers may sit off their natural alignment.
    const AdvanceStateProc advance = record.advanceState;
    const ProgressProc progress = record.progressProc;
    EXPECT_EQ(advance, nullptr);
    EXPECT_NE(progress, nullptr);
    // With the channel ports suite omitted, the TChannelPorts constructor cannot acquire it and
    // throws suites::generic_exception.
    EXPECT_THROW(TChannelPorts ports, suites::generic_exception);
}

// Every service in turn throws from inside its callbacks; the plug-in must see the interface's
// out-of-memory code or a failure code, never the exception.
TEST_F(Services, NoServiceLetsAnExceptionReachThePlugIn) {
    hostapp::ScopedHostServices services(doc, host);
    FilterRecord& record = services.Record();
    const ChannelPort port = services.DocumentInfo()->targetCompositeChannels->port;
    const HandleProcs& handles = *record.handleProcs;
    // This handle is made before any fault is injected, so the resize and size cases have a real
    // handle to work on. It is disposed after the loop.
    const Handle handle = handles.newProc(4);
    SPBasicSuite& basic = *record.sSPBasic;
    const void* table = nullptr;
    // Version 3 of the channel ports suite is acquired once for all cases and released after the
    // loop.
    ASSERT_EQ(basic.AcquireSuite(host::kChannelPortsSuiteName, 3, &table), 0);
    const auto& suite = *static_cast<const PSChannelPortsSuite3*>(table);
    uint8_t pixel = 0;
    const PixelMemoryDesc memory{&pixel, 8, 8, 0, 8};
    uint8_t rgb[3] = {1, 2, 3};
    // This one-pixel RGB map is for displayPixels. Its three bytes are interleaved, so rows and
    // columns both step by 3 and planes by 1.
    PSPixelMap map{};
    map.version = 1;
    map.bounds = VRect{0, 0, 1, 1};
    map.imageMode = host::modeRGBColor;
    map.rowBytes = 3;
    map.colBytes = 3;
    map.planeBytes = 1;
    map.baseAddr = rgb;

    using hostapp::Service;
    constexpr int32_t kNoCode = 1; // a call without a result code: it must merely return
    struct Case {
        Service service;
        std::function<int32_t()> call;
        // These are the expected answers when the injected exception is out of memory, and when it
        // is any other exception.
        int32_t outOfMemory, other;
    };
    // The handle, buffer, property, colour, display, advance and port procs report a non-memory
    // exception with this code; the suites use kSPLogicError instead.
    const int32_t failed = host::errPlugInHostInsufficient;
    // Some calls have no failure code and give a neutral answer instead. newProc yields null (so
    // 0), getSizeProc gives 0, abortProc gives 0 and IsEqual gives false, while calls returning
    // nothing give kNoCode once they come back.
    const std::vector<Case> cases = {
        {Service::HandleProcs, [&] { return int32_t(handles.setSizeProc(handle, 64)); },
         host::memFullErr, failed},
        {Service::HandleProcs, [&] { return handles.newProc(8) ? -1 : 0; }, 0, 0},
        {Service::HandleProcs, [&] { return handles.getSizeProc(handle); }, 0, 0},
        {Service::HandleProcs,
         [&] {
             handles.disposeProc(nullptr);
             return kNoCode;
         },
         kNoCode, kNoCode},
        {Service::BufferProcs,
         [&] {
             BufferID id = nullptr;
             return int32_t(record.bufferProcs->allocateProc(16, &id));
         },
         host::memFullErr, failed},
        {Service::PropertyProcs,
         [&] {
             intptr_t value = 0;
             return int32_t(record.propertyProcs->getPropertyProc(
                 host::signature8BIM, host::propImageMode, 0, &value, nullptr));
         },
         host::memFullErr, failed},
        {Service::ColorServices,
         [&] {
             ColorServicesInfo info{};
             info.infoSize = sizeof info;
             info.selector = host::colorServicesConvertColor;
             return int32_t(record.colorServices(&info));
         },
         host::memFullErr, failed},
        {Service::DisplayPixels,
         [&] {
             const VRect area{0, 0, 1, 1};
             return int32_t(record.displayPixels(&map, &area, 0, 0, nullptr));
         },
         host::memFullErr, failed},
        {Service::AdvanceState, [&] { return int32_t(record.advanceState()); }, host::memFullErr,
         failed},
        {Service::Abort, [&] { return int32_t(record.abortProc()); }, 0, 0},
        {Service::Progress,
         [&] {
             record.progressProc(1, 2);
             return kNoCode;
         },
         kNoCode, kNoCode},
        {Service::BasicSuite,
         [&] {
             const void* s = nullptr;
             // Even acquiring the basic suite goes through the failing service, so it answers
             // memFullErr or kSPLogicError.
             return basic.AcquireSuite(host::kBasicSuiteName, 1, &s);
         },
         host::memFullErr, host::kSPLogicError},
        {Service::BasicSuite, [&] { return basic.IsEqual("a", "a"); }, 0, 0},
        {Service::ChannelPortsSuite,
         [&] {
             VRect rect{0, 0, 1, 1};
             return suite.ReadPixelsFromLevel(port, 1, &rect, &memory);
         },
         host::memFullErr, host::kSPLogicError},
        {Service::ChannelPortsSuite,
         [&] {
             ChannelPort fresh = nullptr;
             const VRect rect{0, 0, 4, 4};
             // Creating a new 4 by 4 port at depth 8 goes through the same injected failure.
             return suite.New(&fresh, &rect, 8, 0);
         },
         host::memFullErr, host::kSPLogicError},
        {Service::ChannelPortProcs,
         [&] {
             VRect rect{0, 0, 1, 1};
             return int32_t(
                 record.channelPortProcs->readPixelsProc(port, nullptr, &rect, &memory, &rect));
         },
         host::memFullErr, failed},
    };
    for (const Case& c : cases) {
        for (const bool outOfMemory : {true, false}) {
            // throws names the service by its enum value and chooses the exception kind; it stays
            // set until it is cleared after the loop.
            host.faults.throws = {uint32_t(c.service), outOfMemory};
            int32_t answer = 0;
            // The assignment sits inside EXPECT_NO_THROW. If an exception escapes, answer keeps 0
            // and the next check fails as well.
            EXPECT_NO_THROW(answer = c.call()) << uint32_t(c.service);
            EXPECT_EQ(answer, outOfMemory ? c.outOfMemory : c.other)
                << "service " << uint32_t(c.service) << (outOfMemory ? " out of memory" : "");
        }
    }
    // The injection is cleared before the checks below, which expect ordinary results.
    host.faults.throws = {};
    // The services work again once nothing is injected.
    EXPECT_EQ(handles.setSizeProc(handle, 64), 0);
    handles.disposeProc(handle);
    // This release balances the acquisition made before the cases.
    EXPECT_EQ(basic.ReleaseSuite(host::kChannelPortsSuiteName, 3), 0);
}

TEST(PortErrors, BadRequestsAreAnsweredWithTheirCodes) {
    hostapp::Document doc = hostapp::MakeDocument(host::modeGrayScale, 8, 8);
    hostapp::ScopedHostServices services(doc);
    TChannelPorts ports;
    const ChannelPort port = services.DocumentInfo()->targetCompositeChannels->port;
    uint8_t bytes[64];
    struct Case {
        const char* what;
        ChannelPort port;
        int32_t level;
        PixelMemoryDesc memory;
        SPErr expected;
    };
    // The address of the test's own byte array was never handed out as a port, so the services
    // must report it as unknown rather than use it.
    const ChannelPort unknown = reinterpret_cast<ChannelPort>(bytes);
    // Each case changes one thing from the valid description {bytes, 64, 8, 0, 8} at level 0 and
    // expects the code for that one change.
    const Case cases[] = {
        {"unknown port", unknown, 0, {bytes, 64, 8, 0, 8}, host::errUnknownPort},
        {"depth 16", port, 0, {bytes, 128, 16, 0, 16}, host::errUnsupportedDepth},
        {"row bits", port, 0, {bytes, 63, 8, 0, 8}, host::errUnsupportedRowBits},
        {"column bits", port, 0, {bytes, 64, 4, 0, 8}, host::errUnsupportedColBits},
        {"bit offset", port, 0, {bytes, 64, 8, 3, 8}, host::errUnsupportedBitOffset},
        {"no memory", port, 0, {nullptr, 64, 8, 0, 8}, host::paramErr},
        {"level", port, 9, {bytes, 64, 8, 0, 8}, host::kSPBadParameterError},
    };
    for (const Case& c : cases) {
        // This is an 8 by 8 rectangle over the 8 by 8 grey image; rows of 64 bits make 8 bytes, so
        // 64 bytes hold it exactly.
        VRect rect{0, 0, 8, 8};
        EXPECT_EQ(ports->ReadPixelsFromLevel(c.port, c.level, &rect, &c.memory), c.expected)
            << c.what;
    }
    ChannelPort fresh = nullptr;
    const VRect bounds{0, 0, 4, 4};
    // New refuses depth 16 with the same code that reading at depth 16 gets.
    EXPECT_EQ(ports->New(&fresh, &bounds, 16, 0), host::errUnsupportedDepth);
    // Dispose takes the port's address, so a local copy is passed rather than the const port.
    ChannelPort documentPort = port;
    EXPECT_NE(ports->Dispose(&documentPort), 0); // the document's ports are not the plug-in's
}

} // namespace
