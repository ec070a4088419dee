/*
 * Holds, in one process-wide object, the procedure tables that the host passes in either a filter
 * record or a selection parameter block, and wraps each procedure in a checked call. Each Set
 * method first clears the object, then copies the pointers in. Calls that need a missing procedure
 * throw XPlugInError with errPlugInHostInsufficient, or bad_alloc for NewHandle, while unlock,
 * free and dispose calls quietly do nothing. Handle, buffer and lock requests that fail retry
 * after ReleaseMemory asks the memory releasers for space. The channel ports suite is acquired
 * lazily through the basic suite and counted by Acquire/ReleaseChannelPorts, and Clear releases
 * it.
 */
#include "hostapi/host_services.h"

#include "base/memory_releaser.h"
#include "hostapi/plugin_error.h"
#include "hostapi/suite_error.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Memory asked of the releasers before retrying a request whose size is unknown (a lock).
constexpr uint32_t kUnknownSizeRelease = 0x40000;

// Rescales a hue from 0–255 to the host's 0–359 degrees, adding half the divisor to round. For
// example, 128 gives (45952 + 127) / 255 = 180 and 255 gives 359.
int16_t ScaleHueToHost(int16_t hue) {
    return int16_t((int32_t(hue) * 359 + 127) / 255);
}
int16_t ScaleHueFromHost(int16_t hue) {
    // Inverse of ScaleHueToHost, rounding the same way, so 180 maps back to (45900 + 179) / 359 =
    // 128 and 359 maps back to 255.
    return int16_t((int32_t(hue) * 255 + 179) / 359);
}

} // namespace

THostServices& THostServices::Instance() {
    // A function-local static is built once, on the first call, and then shared by every caller.
    static THostServices instance;
    return instance;
}

void THostServices::SetFromFilterRecord(FilterRecord& record) {
    // Clearing first releases a channel ports suite acquired under the previous block, using the
    // previous basicSuite, before that pointer is overwritten.
    Clear();
    hostSig = record.hostSig;
    abortProc = record.abortProc;
    progressProc = record.progressProc;
    advanceState = record.advanceState;
    getPropertyObsolete = record.getPropertyObsolete;
    displayPixels = record.displayPixels;
    colorServices = record.colorServices;
    bufferProcs = record.bufferProcs;
    handleProcs = record.handleProcs;
    propertyProcs = record.propertyProcs;
    channelPortProcs = record.channelPortProcs;
    basicSuite = record.sSPBasic;
    platformData = record.platformData;
    documentInfo = record.documentInfo;
}

void THostServices::SetFromSelectionParams(PISelectionParams& params) {
    Clear();
    hostSig = params.hostSig;
    abortProc = params.abortProc;
    progressProc = params.progressProc;
    // The selection block has neither an advance-state nor an obsolete property procedure.
    displayPixels = params.displayPixels;
    colorServices = params.colorServices;
    bufferProcs = params.bufferProcs;
    handleProcs = params.handleProcs;
    propertyProcs = params.propertyProcs;
    channelPortProcs = params.channelPortProcs;
    basicSuite = params.sSPBasic;
    platformData = params.platformData;
    documentInfo = params.documentInfo;
}

void THostServices::Clear() {
    // The suite is released only if it was acquired. The assignment then resets every member,
    // including the user count, to its value-initialised state.
    if (channelPorts_ && basicSuite)
        basicSuite->ReleaseSuite(host::kChannelPortsSuiteName, host::kChannelPortsSuiteVersion3);
    *this = THostServices();
}

// ---------------------------------------------------------------------------------------------
// Properties

intptr_t THostServices::GetSimpleProperty(OSType key, int32_t index) const {
    // The getter is the first procedure in the table, so a count of at least one is required
    // before it is called.
    if (!propertyProcs || propertyProcs->numPropertyProcs < 1 || !propertyProcs->getPropertyProc)
        throw XPlugInError(host::errPlugInHostInsufficient);
    intptr_t value = 0;
    CheckHostError(
        propertyProcs->getPropertyProc(host::signature8BIM, key, index, &value, nullptr));
    return value;
}

std::string THostServices::GetComplexProperty(OSType key, int32_t index) const {
    if (!propertyProcs || propertyProcs->numPropertyProcs < 1 || !propertyProcs->getPropertyProc)
        throw XPlugInError(host::errPlugInHostInsufficient);
    intptr_t simple = 0;
    Handle handle = nullptr;
    CheckHostError(
        propertyProcs->getPropertyProc(host::signature8BIM, key, index, &simple, &handle));
    // A host that returns no handle for the property yields an empty string rather than an error.
    if (!handle)
        return {};
    // owned is declared before lock, so the lock is destroyed first and the handle is unlocked
    // before owned lets it go.
    TOwnedHandle owned(handle);
    const int32_t size = HandleSize(handle);
    const THandleLock lock(handle);
    // A negative size is clamped to zero so it cannot turn into a huge size_t length.
    return std::string(lock.Data(), size_t(std::max(0, size)));
}

void THostServices::SuspendWatchCursor() const {
    // The setter is the second procedure, so two are required. A host without it just keeps its
    // watch cursor, and no error is raised.
    if (propertyProcs && propertyProcs->numPropertyProcs >= 2 && propertyProcs->setPropertyProc)
        propertyProcs->setPropertyProc(host::signature8BIM, host::propWatchSuspension, 0, 1,
                                       nullptr);
}

// ---------------------------------------------------------------------------------------------
// Handles

Handle THostServices::NewHandle(int32_t size) const {
    // Failure here is reported as bad_alloc, not as an insufficient host, so callers handle it
    // like any other allocation failure.
    if (!handleProcs || !handleProcs->newProc)
        throw std::bad_alloc();
    for (;;) {
        if (Handle handle = handleProcs->newProc(size))
            return handle;
        // Retries only while the releasers free at least the requested size. For a request of 1000
        // bytes where 600 are freed, the loop throws.
        if (ReleaseMemory(uint32_t(size)) < uint32_t(size))
            throw std::bad_alloc();
    }
}

void THostServices::DisposeHandle(Handle handle) const {
    // A handle may outlive the call that made it (an undo record freed at unload); with no host
    // to give it back to there is nothing to do.
    if (handle && handleProcs && handleProcs->disposeProc)
        handleProcs->disposeProc(handle);
}

int32_t THostServices::HandleSize(Handle handle) const {
    if (!handleProcs || !handleProcs->getSizeProc)
        throw XPlugInError(host::errPlugInHostInsufficient);
    return handleProcs->getSizeProc(handle);
}

Ptr THostServices::LockHandle(Handle handle) const {
    if (!handleProcs || !handleProcs->lockProc)
        throw XPlugInError(host::errPlugInHostInsufficient);
    for (;;) {
        if (Ptr data = handleProcs->lockProc(handle, false))
            return data;
        // A lock has no known size, so a fixed amount is requested. The loop keeps retrying as
        // long as any memory at all is freed.
        if (ReleaseMemory(kUnknownSizeRelease) == 0)
            throw std::bad_alloc();
    }
}

void THostServices::UnlockHandle(Handle handle) const {
    if (handle && handleProcs && handleProcs->unlockProc)
        handleProcs->unlockProc(handle);
}

// ---------------------------------------------------------------------------------------------
// Buffers

BufferID THostServices::AllocateBuffer(int32_t size) const {
    if (!bufferProcs || !bufferProcs->allocateProc)
        throw XPlugInError(host::errPlugInHostInsufficient);
    for (;;) {
        BufferID buffer = nullptr;
        const OSErr result = bufferProcs->allocateProc(size, &buffer);
        // Only memFullErr is retried, and only when the releasers freed at least size bytes. Every
        // other result, including an unrecovered memFullErr, goes to CheckHostError.
        if (result == host::memFullErr && ReleaseMemory(uint32_t(size)) >= uint32_t(size))
            continue;
        CheckHostError(result);
        return buffer;
    }
}

Ptr THostServices::LockBuffer(BufferID buffer) const {
    if (!bufferProcs || !bufferProcs->lockProc)
        throw XPlugInError(host::errPlugInHostInsufficient);
    for (;;) {
        if (Ptr data = bufferProcs->lockProc(buffer, false))
            return data;
        if (ReleaseMemory(kUnknownSizeRelease) == 0)
            throw std::bad_alloc();
    }
}

void THostServices::UnlockBuffer(BufferID buffer) const {
    if (buffer && bufferProcs && bufferProcs->unlockProc)
        bufferProcs->unlockProc(buffer);
}

void THostServices::FreeBuffer(BufferID buffer) const {
    if (buffer && bufferProcs && bufferProcs->freeProc)
        bufferProcs->freeProc(buffer);
}

// ---------------------------------------------------------------------------------------------
// Colour services

void THostServices::ConvertColour(int16_t fromSpace, int16_t toSpace, int16_t components[4]) const {
    if (!colorServices)
        throw XPlugInError(host::errPlugInHostInsufficient);
    // The structure is zero-initialised and infoSize tells the host how large it is.
    ColorServicesInfo info{};
    info.infoSize = int32_t(sizeof(ColorServicesInfo));
    info.selector = host::colorServicesConvertColor;
    info.sourceSpace = fromSpace;
    info.resultSpace = toSpace;
    std::copy(components, components + 4, info.colorComponents);
    // Hue is converted only on the side that is HSB. For HSB to RGB, a hue of 128 is sent to the
    // host as 180, and the RGB result is copied back unchanged.
    if (fromSpace == host::colorSpaceHSB)
        info.colorComponents[0] = ScaleHueToHost(info.colorComponents[0]);
    CheckHostError(colorServices(&info));
    std::copy(info.colorComponents, info.colorComponents + 4, components);
    if (toSpace == host::colorSpaceHSB)
        components[0] = ScaleHueFromHost(components[0]);
}

bool THostServices::PickColour(const std::u16string& prompt, int16_t space,
                               int16_t components[4]) const {
    if (!colorServices)
        throw XPlugInError(host::errPlugInHostInsufficient);
    // The prompt travels as a Pascal string in the system's 8-bit code page; characters it
    // cannot hold become '?'.
    uint8_t pascal[256] = {};
    // The length byte limits the prompt to 255 characters. A 300-character prompt is cut to its
    // first 255.
    const size_t length = std::min<size_t>(prompt.size(), 255);
    pascal[0] = uint8_t(length);
    for (size_t i = 0; i < length; ++i)
        pascal[i + 1] = prompt[i] < 0x100 ? uint8_t(prompt[i]) : uint8_t('?');

    ColorServicesInfo info{};
    info.infoSize = int32_t(sizeof(ColorServicesInfo));
    info.selector = host::colorServicesChooseColor;
    info.sourceSpace = space;
    info.resultSpace = space;
    std::copy(components, components + 4, info.colorComponents);
    if (space == host::colorSpaceHSB)
        info.colorComponents[0] = ScaleHueToHost(info.colorComponents[0]);
    // pascal is a local array and stays valid for the synchronous colorServices call below.
    info.selectorParameter.pickerPrompt = pascal;
    const OSErr result = colorServices(&info);
    // On cancel, components is left exactly as the caller passed it, because the copy-back comes
    // after this check.
    if (result == host::userCanceledErr)
        return false;
    CheckHostError(result);
    std::copy(info.colorComponents, info.colorComponents + 4, components);
    if (space == host::colorSpaceHSB)
        components[0] = ScaleHueFromHost(components[0]);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Display

void THostServices::DisplayPixels(const PSPixelMap& map, const VRect& source, int32_t row,
                                  int32_t column, void* platformContext) const {
    if (!displayPixels)
        throw XPlugInError(host::errPlugInHostInsufficient);
    CheckHostError(displayPixels(&map, &source, row, column, platformContext));
}

// ---------------------------------------------------------------------------------------------
// Channel ports

const PSChannelPortsSuite3& THostServices::ChannelPorts() {
    // The suite is acquired at most once and cached in channelPorts_ until ReleaseChannelPorts or
    // Clear drops it.
    if (!channelPorts_) {
        if (!basicSuite || !basicSuite->AcquireSuite)
            throw XPlugInError(host::errPlugInHostInsufficient);
        const void* suite = nullptr;
        CheckSuiteError(basicSuite->AcquireSuite(host::kChannelPortsSuiteName,
                                                 host::kChannelPortsSuiteVersion3, &suite));
        // A success code that comes with a null suite is still treated as an unimplemented suite.
        if (!suite)
            throw suites::generic_exception(host::kSPUnimplementedError);
        channelPorts_ = static_cast<const PSChannelPortsSuite3*>(suite);
    }
    return *channelPorts_;
}

void THostServices::AcquireChannelPorts() {
    // Acquisition runs first, so the user count is raised only when it did not throw.
    ChannelPorts();
    ++channelPortsUsers_;
}

void THostServices::ReleaseChannelPorts() {
    // The count never goes below zero. Only the last user's release returns the suite, and nulling
    // channelPorts_ makes the next ChannelPorts call acquire it again.
    if (channelPortsUsers_ > 0 && --channelPortsUsers_ == 0 && channelPorts_) {
        if (basicSuite && basicSuite->ReleaseSuite)
            basicSuite->ReleaseSuite(host::kChannelPortsSuiteName,
                                     host::kChannelPortsSuiteVersion3);
        channelPorts_ = nullptr;
    }
}
