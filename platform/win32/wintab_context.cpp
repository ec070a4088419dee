#include "platform/win32/wintab_context.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// ---- The driver's interface, as far as we use it.

using TabletContextHandle = HANDLE;

// Information categories and indices.
constexpr UINT kInterfaceCategory = 1;
constexpr UINT kInterfaceDeviceCount = 4;
constexpr UINT kDefaultSystemContextCategory = 4;
constexpr UINT kDevicesCategory = 100; // + device index
constexpr UINT kDeviceCursorTypeCount = 3;
constexpr UINT kDeviceFirstCursor = 4;
constexpr UINT kDeviceNormalPressure = 15;
constexpr UINT kDeviceTangentPressure = 16;
constexpr UINT kCursorsCategory = 200;          // + cursor index
constexpr UINT kCursorButtonMap = 7;            // 32 bytes: the logical button of each physical one
constexpr UINT kCursorPressureButton = 9;       // a byte: the physical button pressure presses
constexpr UINT kCursorPressureButtonMarks = 10; // two UINTs: release and press marks

// Context options.
constexpr UINT kSystemCursorOption = 0x0001;
constexpr UINT kMessagesOption = 0x0004;

// The first message of the context's range; its packet message comes first.
constexpr UINT kMessageBase = WintabContext::kPacketMessage;

// A range of values of one axis of the device.
struct Axis {
    LONG minimum;
    LONG maximum;
    UINT units;
    DWORD resolution; // fixed point 16.16
};
static_assert(sizeof(Axis) == 16);

// A context's settings, in the wide-character form.
struct LogicalContext {
    WCHAR name[40];
    UINT options;
    UINT status;
    UINT locks;
    UINT messageBase;
    UINT device;
    UINT packetRate;
    DWORD packetData; // which fields the packets hold
    DWORD packetMode; // which of them are relative
    DWORD moveMask;
    DWORD buttonDownMask;
    DWORD buttonUpMask;
    LONG inOriginX, inOriginY, inOriginZ;
    LONG inExtentX, inExtentY, inExtentZ;
    LONG outOriginX, outOriginY, outOriginZ;
    LONG outExtentX, outExtentY, outExtentZ;
    DWORD sensitivityX, sensitivityY, sensitivityZ;
    BOOL systemMode;
    int systemOriginX, systemOriginY;
    int systemExtentX, systemExtentY;
    DWORD systemSensitivityX, systemSensitivityY;
};
static_assert(sizeof(LogicalContext) == 212);

using InfoFunction = UINT(WINAPI*)(UINT category, UINT index, LPVOID output);
using OpenFunction = TabletContextHandle(WINAPI*)(HWND window, LogicalContext* context,
                                                  BOOL enable);
using CloseFunction = BOOL(WINAPI*)(TabletContextHandle context);
using EnableFunction = BOOL(WINAPI*)(TabletContextHandle context, BOOL enable);
using OverlapFunction = BOOL(WINAPI*)(TabletContextHandle context, BOOL toTop);
using PacketFunction = BOOL(WINAPI*)(TabletContextHandle context, UINT serial, LPVOID packet);
using QueueSizeSetFunction = BOOL(WINAPI*)(TabletContextHandle context, int packets);
using GetFunction = BOOL(WINAPI*)(TabletContextHandle context, LogicalContext* settings);
using SetFunction = BOOL(WINAPI*)(TabletContextHandle context, LogicalContext* settings);

constexpr uint32_t kWantedFields = wintab::kCursorField | wintab::kButtonsField | wintab::kXField |
                                   wintab::kYField | wintab::kNormalPressureField;
constexpr int kQueueSize = 32;

} // namespace

struct WintabContext::Library {
    HMODULE module = nullptr;
    InfoFunction info = nullptr;
    OpenFunction open = nullptr;
    CloseFunction close = nullptr;
    EnableFunction enable = nullptr;
    OverlapFunction overlap = nullptr;
    PacketFunction packet = nullptr;
    QueueSizeSetFunction queueSizeSet = nullptr;
    // Optional: without them the context keeps whatever settings it has.
    GetFunction get = nullptr;
    SetFunction set = nullptr;

    Library() = default;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library() {
        if (module)
            FreeLibrary(module);
    }

    // The library with all its functions, or null.
    static std::unique_ptr<Library> Load() {
        auto library = std::make_unique<Library>();
        // Without a driver there is no library; a missing file must not bring up a box.
        const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
        library->module = LoadLibraryW(L"Wintab32.dll");
        SetErrorMode(previous);
        if (!library->module)
            return nullptr;
        const bool complete = library->Find(library->info, "WTInfoW") &&
                              library->Find(library->open, "WTOpenW") &&
                              library->Find(library->close, "WTClose") &&
                              library->Find(library->enable, "WTEnable") &&
                              library->Find(library->overlap, "WTOverlap") &&
                              library->Find(library->packet, "WTPacket") &&
                              library->Find(library->queueSizeSet, "WTQueueSizeSet");
        library->Find(library->get, "WTGetW");
        library->Find(library->set, "WTSetW");
        return complete ? std::move(library) : nullptr;
    }

    template <class Function> bool Find(Function& function, const char* name) {
        function =
            reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
        return function != nullptr;
    }

    // One item of information into `out`; false when the driver has none. The driver is asked
    // for the size first, so that a larger record than ours cannot overrun it.
    template <class T> bool Info(UINT category, UINT index, T& out) const {
        const UINT size = info(category, index, nullptr);
        if (size == 0)
            return false;
        std::vector<uint8_t> buffer(std::max<size_t>(size, sizeof(T)));
        if (info(category, index, buffer.data()) == 0)
            return false;
        std::memcpy(&out, buffer.data(), sizeof(T));
        return true;
    }

    TabletCursorPressure CursorPressure(uint32_t cursor) const {
        TabletCursorPressure pressure;
        BYTE physical = 0;
        std::array<BYTE, 32> map{};
        std::array<UINT, 2> marks{};
        if (!Info(kCursorsCategory + cursor, kCursorPressureButton, physical) || physical >= 32 ||
            !Info(kCursorsCategory + cursor, kCursorButtonMap, map) || map[physical] >= 32)
            return pressure;
        pressure.buttonMask = uint32_t(1) << map[physical];
        if (Info(kCursorsCategory + cursor, kCursorPressureButtonMarks, marks))
            pressure.pressMark = int32_t(marks[1]);
        return pressure;
    }
};

struct WintabContext::Settings {
    LogicalContext context{};
};

std::unique_ptr<WintabContext> WintabContext::Open(void* window) {
    std::unique_ptr<Library> library = Library::Load();
    if (!library)
        return nullptr;
    UINT devices = 0;
    if (!library->Info(kInterfaceCategory, kInterfaceDeviceCount, devices) || devices == 0)
        return nullptr;
    LogicalContext settings{};
    if (!library->Info(kDefaultSystemContextCategory, 0, settings))
        return nullptr;

    TabletAxes axes;
    const UINT device = kDevicesCategory + settings.device;
    Axis normal{};
    if (!library->Info(device, kDeviceNormalPressure, normal))
        return nullptr;
    axes.pressureMinimum = normal.minimum;
    axes.pressureMaximum = normal.maximum;
    Axis tangent{};
    if (library->Info(device, kDeviceTangentPressure, tangent) &&
        tangent.maximum > tangent.minimum) {
        axes.hasTangentPressure = true;
        axes.tangentMinimum = tangent.minimum;
        axes.tangentMaximum = tangent.maximum;
    }
    UINT firstCursor = 0, cursorTypes = 0;
    if (library->Info(device, kDeviceFirstCursor, firstCursor) &&
        library->Info(device, kDeviceCursorTypeCount, cursorTypes) && cursorTypes > 0)
        axes.pressureButtonMask = library->CursorPressure(firstCursor).buttonMask;

    // A context asking for fields the device lacks fails to open: tangent pressure only when
    // there is an axis for it.
    const uint32_t fields =
        kWantedFields | (axes.hasTangentPressure ? wintab::kTangentPressureField : 0);
    settings.options |= kSystemCursorOption | kMessagesOption;
    settings.messageBase = kMessageBase;
    settings.packetData = fields;
    settings.packetMode = 0; // all absolute
    settings.moveMask = fields;
    TabletContextHandle context = library->open(static_cast<HWND>(window), &settings, TRUE);
    if (!context)
        return nullptr;
    if (!library->queueSizeSet(context, kQueueSize)) {
        library->close(context);
        return nullptr;
    }
    // The settings as the driver made them, to put back whenever the window is activated
    // (another application's context may have changed the tablet's state meanwhile).
    auto saved = std::make_unique<Settings>();
    if (!library->get || !library->get(context, &saved->context))
        saved.reset();
    return std::unique_ptr<WintabContext>(
        new WintabContext(std::move(library), context, fields, axes, std::move(saved)));
}

WintabContext::WintabContext(std::unique_ptr<Library> library, void* context, uint32_t fields,
                             TabletAxes axes, std::unique_ptr<Settings> saved)
    : library_(std::move(library)), context_(context),
      layout_(wintab::LayoutOf(fields, sizeof(TabletContextHandle))), axes_(axes),
      saved_(std::move(saved)) {}

WintabContext::~WintabContext() {
    library_->close(context_);
}

TabletCursorPressure WintabContext::CursorPressure(uint32_t cursor) const {
    return library_->CursorPressure(cursor);
}

void WintabContext::Activate() {
    library_->enable(context_, TRUE);
    library_->overlap(context_, TRUE);
    if (saved_ && library_->set) {
        // The driver may write to the record it is given: it gets a copy.
        LogicalContext settings = saved_->context;
        library_->set(context_, &settings);
    }
}

void WintabContext::Deactivate() {
    library_->enable(context_, FALSE);
}

std::optional<TabletPacketData> WintabContext::Packet(uintptr_t serial, intptr_t context) {
    if (reinterpret_cast<void*>(context) != context_)
        return std::nullopt;
    // Room for the widest packet our fields can make.
    alignas(8) std::array<uint8_t, 64> bytes{};
    if (layout_.size > bytes.size() || !library_->packet(context_, UINT(serial), bytes.data()))
        return std::nullopt;
    return wintab::DecodePacket(bytes.data(), layout_.size, layout_);
}

} // namespace platform
