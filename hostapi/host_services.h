#pragma once
// THostServices: the host's services for the duration of one entry-point call.
//
// SetParameterBlock copies the host's callbacks and tables from the filter record or the
// selection block into the one process-wide table; the end of every call clears it. Every host
// call of the plug-in goes through here, so nothing else knows which host it runs in.
//
// Memory: NewHandle, LockHandle, AllocateBuffer and LockBuffer ask the memory releasers
// (base/memory_releaser.h) for memory and retry when the host runs out, and throw
// std::bad_alloc only when nothing more can be freed.
//
// The channel-ports suite is acquired from the basic suite on first use and released when its
// last user goes (TChannelPorts holds one use).
//
// Host thread only.

#include "hostapi/host_api.h"

#include <cstdint>
#include <string>

class THostServices {
public:
    // The one table of the process.
    static THostServices& Instance();

    void SetFromFilterRecord(FilterRecord& record);
    void SetFromSelectionParams(PISelectionParams& params);
    // Forgets every service (releasing the channel-ports suite if it is still held).
    void Clear();

    // The raw services, null where the host gave none.
    OSType hostSig = 0;
    TestAbortProc abortProc = nullptr;
    ProgressProc progressProc = nullptr;
    AdvanceStateProc advanceState = nullptr;
    GetPropertyProc getPropertyObsolete = nullptr;
    DisplayPixelsProc displayPixels = nullptr;
    ColorServicesProc colorServices = nullptr;
    BufferProcs* bufferProcs = nullptr;
    HandleProcs* handleProcs = nullptr;
    PropertyProcs* propertyProcs = nullptr;
    ChannelPortProcs* channelPortProcs = nullptr;
    SPBasicSuite* basicSuite = nullptr;
    PlatformData* platformData = nullptr;
    ReadImageDocumentDesc* documentInfo = nullptr;

    // Properties (signature '8BIM'). GetSimpleProperty throws through CheckHostError.
    intptr_t GetSimpleProperty(OSType key, int32_t index = 0) const;
    // A complex property as bytes: the handle's size is read, its bytes copied, and the handle
    // disposed.
    std::string GetComplexProperty(OSType key, int32_t index = 0) const;
    // Sets the 'wtch' property to 1 (the host's busy cursor is suspended); the result is
    // ignored.
    void SuspendWatchCursor() const;

    // Handles.
    Handle NewHandle(int32_t size) const;
    void DisposeHandle(Handle handle) const;
    int32_t HandleSize(Handle handle) const;
    Ptr LockHandle(Handle handle) const;
    void UnlockHandle(Handle handle) const;

    // Buffers.
    BufferID AllocateBuffer(int32_t size) const;
    Ptr LockBuffer(BufferID buffer) const;
    void UnlockBuffer(BufferID buffer) const;
    void FreeBuffer(BufferID buffer) const;

    // Colour services. Components are in 0..255 for every space: for HSB (space 1) the hue is
    // scaled to the host's 0..359 before the call and back after it.
    void ConvertColour(int16_t fromSpace, int16_t toSpace, int16_t components[4]) const;
    // Shows the host's colour picker with a prompt. Returns false when the user cancelled;
    // otherwise `components` (in and out) hold the picked colour in `space`.
    bool PickColour(const std::u16string& prompt, int16_t space, int16_t components[4]) const;

    // Display pixels: draws a pixel map into the platform context.
    void DisplayPixels(const PSPixelMap& map, const VRect& source, int32_t row, int32_t column,
                       void* platformContext) const;

    // The channel-ports suite table; throws when the host has none. Prefer TChannelPorts.
    const PSChannelPortsSuite3& ChannelPorts();
    void AcquireChannelPorts();
    void ReleaseChannelPorts();
    int ChannelPortsUsers() const { return channelPortsUsers_; }

private:
    const PSChannelPortsSuite3* channelPorts_ = nullptr;
    int channelPortsUsers_ = 0;
};

inline THostServices& HostServices() {
    return THostServices::Instance();
}

// One use of the channel-ports suite: acquired on construction (from the host on the first
// use), released on destruction (to the host with the last one).
class TChannelPorts {
public:
    TChannelPorts() { HostServices().AcquireChannelPorts(); }
    ~TChannelPorts() { HostServices().ReleaseChannelPorts(); }
    TChannelPorts(const TChannelPorts&) = delete;
    TChannelPorts& operator=(const TChannelPorts&) = delete;

    const PSChannelPortsSuite3* operator->() const { return &HostServices().ChannelPorts(); }
    const PSChannelPortsSuite3& operator*() const { return HostServices().ChannelPorts(); }
};

// A locked host handle, unlocked on destruction.
class THandleLock {
public:
    explicit THandleLock(Handle handle)
        : handle_(handle), data_(HostServices().LockHandle(handle)) {}
    ~THandleLock() { HostServices().UnlockHandle(handle_); }
    THandleLock(const THandleLock&) = delete;
    THandleLock& operator=(const THandleLock&) = delete;
    Ptr Data() const { return data_; }

private:
    Handle handle_;
    Ptr data_;
};

// Owns a host handle until Release() hands it on.
class TOwnedHandle {
public:
    TOwnedHandle() = default;
    explicit TOwnedHandle(int32_t size) : handle_(HostServices().NewHandle(size)) {}
    // Takes over a handle the host gave us.
    explicit TOwnedHandle(Handle handle) : handle_(handle) {}
    ~TOwnedHandle() { Reset(); }
    TOwnedHandle(TOwnedHandle&& other) noexcept : handle_(other.Release()) {}
    TOwnedHandle& operator=(TOwnedHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = other.Release();
        }
        return *this;
    }
    Handle Get() const { return handle_; }
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }
    void Reset() {
        if (handle_)
            HostServices().DisposeHandle(handle_);
        handle_ = nullptr;
    }

private:
    Handle handle_ = nullptr;
};
