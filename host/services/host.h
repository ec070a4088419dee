#pragma once
// Host: the services our host offers a plug-in, with their bookkeeping and fault injection.
//
// The interface's callbacks are plain C functions without a context argument, so the services
// are process-wide: the newest Host alive is the current host (constructing one makes it
// current, destroying it makes the newest remaining one current again). Every callback asks
// Host::Current(); with no current host they answer as a host without that service would (null, or
// -30900).
//
// What a Host offers:
//  - handles (master-pointer handles) and buffers, counted, with live-object tracking;
//  - properties: 'mode', 'docW', 'docH', 'nuch', 'titl' (a new handle the caller disposes),
//    'unnm', 'wkpa'/'clpa'/'tgpa' (-1), and 'wtch' to get and set; the signature must be '8BIM';
//  - colour services: conversion (host/model/colour.h), the picker (answers queued by the caller;
//    unscripted it keeps the colour as a user pressing OK would; a real dialog on Windows when
//    `interactivePicker` is set), the special colours (black foreground, white background),
//    sample point (refused with -30903);
//  - display pixels into a framebuffer per platform context (host/services/display.h);
//  - the basic suite, handing out the channel-ports suite ("Photoshop ChannelPorts Suite for
//    Plug-ins", versions 2 and 3), the standard channel-port table (version 1), the buffer and
//    property tables and the basic suite itself, with acquisitions and releases counted;
//  - channel ports onto the document's channels and scratch channels (host/model/channel.h);
//  - abort (false unless told), progress (recorded, and passed to `progressShown`), advance state
//  (delegated to the filter
//    call that runs), process event (nothing).
//
// Every procedure is wrapped once (host/services/callback_guard.h): nothing a service throws
// reaches the plug-in; it gets the interface's out-of-memory code or a generic failure instead. The
// callbacks live in one file per service: handle_buffer_services.cpp, property_services.cpp,
// colour_services.cpp, display_services.cpp, channel_port_services.cpp and suite_services.cpp
// (the basic suite and the small procedures); service_tables.h joins them to the Host.
//
// Fault injection (FaultInjection below) makes chosen calls fail or throw; Omits() leaves
// services out of the records.
//
// Host thread only. The Host owns its handles, buffers, scratch ports and framebuffers; whatever
// the plug-in leaves behind is freed with the Host.

#include "host/model/channel.h"
#include "host/services/display.h"
#include "hostapi/host_api.h"

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace hostapp {

class Document;

// Services that can be left out of the records.
enum class Service : uint32_t {
    Abort = 1u << 0,
    Progress = 1u << 1,
    AdvanceState = 1u << 2,
    DisplayPixels = 1u << 3,
    BufferProcs = 1u << 4,
    HandleProcs = 1u << 5,
    PropertyProcs = 1u << 6,
    ColorServices = 1u << 7,
    ChannelPortProcs = 1u << 8,
    BasicSuite = 1u << 9,
    ChannelPortsSuite = 1u << 10, // the basic suite answers "not found" for it
    DocumentInfo = 1u << 11,
    NewSelection = 1u << 12,
    ProcessEvent = 1u << 13,
    GetPropertyObsolete = 1u << 14,
};

// A user cancel as a port fault: the suite answers 'stop', the standard table -128.
constexpr int32_t kCancel = host::kSPUserCanceledError;

// The `at`-th allocation (counting from 1) fails, and so do the `count` - 1 after it; a
// negative count fails every allocation from `at` on. `at` 0 fails nothing.
struct AllocationFault {
    int at = 0;
    int count = 1;
    bool Fails(int number) const {
        return at > 0 && number >= at && (count < 0 || number < at + count);
    }
};

// The `at`-th port read (or write), counting from 1, returns `code` instead of moving pixels.
struct PortFault {
    int at = 0;
    int32_t code = kCancel;
};

// Every callback of the services named (Service bits) throws on entry: std::bad_alloc when
// `outOfMemory`, else std::runtime_error. Shows that no exception reaches the plug-in.
struct ThrowFault {
    uint32_t services = 0;
    bool outOfMemory = true;
};

struct FaultInjection {
    AllocationFault handles; // newProc returns null
    AllocationFault buffers; // allocateProc answers -108
    PortFault reads;         // suite reads (levels and scaled) and the table's readPixelsProc
    PortFault writes;        // suite writes and the table's writeBasePixelsProc
    ThrowFault throws;
    uint32_t omitted = 0; // Service bits
    bool abort = false;   // abortProc answers "cancel"
};

struct PropertySet {
    OSType key;
    int32_t index;
    intptr_t value;
};

class Host {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    static Host* Current();

    // The host's signature in the records.
    OSType signature = FourCC("SlvH");
    FaultInjection faults;
    void Omit(Service service) { faults.omitted |= uint32_t(service); }
    bool Omits(Service service) const { return (faults.omitted & uint32_t(service)) != 0; }

    // The document the properties describe; set by the records of a call.
    Document* document = nullptr;

    // Called for the advance-state procedure while a filter call runs.
    std::function<OSErr()> advanceState;

    // Called with every progress call of the plug-in (done of total), when set.
    std::function<void(int32_t done, int32_t total)> progressShown;

    // Colour picker: answers in the space asked, in the host's units (HSB hue 0..359); nullopt
    // is a cancel. The prompts shown are recorded.
    void QueuePickerAnswer(std::optional<std::array<int16_t, 4>> answer) {
        pickerAnswers_.push_back(answer);
    }
    bool interactivePicker = false;
    const std::vector<std::string>& PickerPrompts() const { return pickerPrompts_; }

    // Display: the framebuffer for a platform context (natively any pointer, null included).
    Framebuffer& Screen(void* context = nullptr) { return screens_[context]; }
    int DisplayCalls() const { return displayCalls_; }

    // Marks a call into a plug-in's entry point for its scope (the protocol runner makes one per
    // call); InPluginCall() tells whether the host is inside one, e.g. to tell the plug-in's
    // allocations from the host's own.
    class PluginCall {
    public:
        explicit PluginCall(Host& host) : host_(host) { ++host_.pluginCalls_; }
        ~PluginCall() { --host_.pluginCalls_; }
        PluginCall(const PluginCall&) = delete;
        PluginCall& operator=(const PluginCall&) = delete;

    private:
        Host& host_;
    };
    bool InPluginCall() const { return pluginCalls_ > 0; }

    // Bookkeeping.
    int HandleAllocations() const { return handleAllocations_; }
    int LiveHandles() const { return int(handles_.size()); }
    int BufferAllocations() const { return bufferAllocations_; }
    int LiveBuffers() const { return int(buffers_.size()); }
    int PortReads() const { return portReads_; }
    int PortWrites() const { return portWrites_; }
    // Acquisitions minus releases of a suite.
    int SuiteUses(const std::string& name, int32_t version) const;
    int SuiteAcquisitions(const std::string& name, int32_t version) const;
    const std::vector<PropertySet>& PropertySets() const { return propertySets_; }
    intptr_t WatchSuspension() const { return watch_; }
    int ProgressCalls() const { return progressCalls_; }

    // Host-side handle access (the plug-in's path handle, the title handle).
    Handle NewHandle(int32_t size);
    void DisposeHandle(Handle handle);
    bool IsHandle(Handle handle) const { return handles_.count(handle) != 0; }
    int32_t HandleSize(Handle handle) const;
    std::vector<uint8_t> HandleBytes(Handle handle) const;

    // Ports onto channels. A port of the Original view reads the original contents; a port of
    // the Written view reads what was written and, when writable, writes. Scratch ports made
    // by the plug-in own their channel.
    ChannelPort OpenPort(Channel& channel, ChannelView view, bool writable);
    void ClosePort(ChannelPort port);
    Channel* PortChannel(ChannelPort port) const;
    int ScratchPorts() const;

    // The tables and procedures as a record carries them: null when omitted.
    BufferProcs* BufferTable();
    HandleProcs* HandleTable();
    PropertyProcs* PropertyTable();
    ChannelPortProcs* ChannelPortTable();
    SPBasicSuite* BasicSuite();
    TestAbortProc AbortProc() const;
    ProgressProc ProgressProcedure() const;
    AdvanceStateProc AdvanceStateProcedure() const;
    DisplayPixelsProc DisplayPixelsProcedure() const;
    ColorServicesProc ColorServicesProcedure() const;
    ProcessEventProc ProcessEventProcedure() const;
    GetPropertyProc GetPropertyObsoleteProcedure() const;

private:
    friend struct HandleCallbacks;
    friend struct BufferCallbacks;
    friend struct PropertyCallbacks;
    friend struct ColourCallbacks;
    friend struct DisplayCallbacks;
    friend struct PortCallbacks;
    friend struct SuiteCallbacks;
    friend struct SmallCallbacks;

    struct HandleBlock {
        char* master = nullptr; // the handle is the address of this pointer
        std::vector<char> bytes;
        bool locked = false;
    };
    struct Port {
        Channel* channel = nullptr;
        ChannelView view = ChannelView::Original;
        bool writable = false;
        std::unique_ptr<Channel> owned; // scratch ports
    };

    std::unordered_map<Handle, std::unique_ptr<HandleBlock>> handles_;
    int handleAllocations_ = 0;
    std::unordered_map<BufferID, std::unique_ptr<std::vector<char>>> buffers_;
    int bufferAllocations_ = 0;
    std::unordered_map<ChannelPort, std::unique_ptr<Port>> ports_;
    int portReads_ = 0;
    int portWrites_ = 0;
    std::map<std::pair<std::string, int32_t>, std::pair<int, int>> suites_; // acquired, released
    std::vector<PropertySet> propertySets_;
    intptr_t watch_ = 0;
    int progressCalls_ = 0;
    std::deque<std::optional<std::array<int16_t, 4>>> pickerAnswers_;
    std::vector<std::string> pickerPrompts_;
    std::map<void*, Framebuffer> screens_;
    int displayCalls_ = 0;
    int pluginCalls_ = 0;

    BufferProcs bufferProcs_{};
    HandleProcs handleProcs_{};
    PropertyProcs propertyProcs_{};
    ChannelPortProcs channelPortProcs_{};
    SPBasicSuite basicSuite_{};
    PSChannelPortsSuite3 channelPortsSuite_{};
};

} // namespace hostapp
