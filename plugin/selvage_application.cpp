#include "plugin/selvage_application.h"

#include "base/message_box.h"
#include "base/string_table.h"
#include "framework/tool.h"
#include "framework/tool_keys.h"
#include "history/end_tracking.h"
#include "hostapi/host_services.h"
#include "hostdoc/host_doc.h"
#include "paths/document_path.h"
#include "plugin/script_replay.h"
#include "plugin/session.h"
#include "plugin/session_backend.h"
#include "prefs/session_preferences.h"
#include "prefs/workspace_file.h"
#include "tools/actions/revert_path.h"
#include "tools/brush/pen_pressure.h"
#include "tools/brush/sample_ring.h"
#include "tools/brush/stroke_sampler.h"
#include "tools/brush_tool.h"

#include <filesystem>
#include <system_error>

namespace {
constexpr int kApplied = 0;
constexpr int kApplyBeforeClosingMessage = 25;
constexpr int kTooFewColoursMessage = 2069;
constexpr int kHelpNotFoundMessage = 2072;
constexpr int kHelpFolderName = 20105;
constexpr int kHelpFileName = 20106;

// The path a revert action holds: swapped with the document's path, which the work view then
// shows again.
class TRevertDocumentPath final : public IRevertPath {
public:
    explicit TRevertDocumentPath(TSelvageApplication& application) : application_(application) {}
    void SwapWithDocument() override {
        path_.Swap(DocumentPath());
        application_.RedrawDocumentPath();
    }
    uint32_t MemorySize() const override { return uint32_t(16 + 56 * path_.Count()); }

private:
    TSelvageApplication& application_;
    TPath path_;
};

FScrollRequest ScrollRequestOf(ui::ScrollPart part) {
    switch (part) {
    case ui::ScrollPart::LineBack:
        return FScrollRequest::kLineBack;
    case ui::ScrollPart::LineForward:
        return FScrollRequest::kLineForward;
    case ui::ScrollPart::PageBack:
        return FScrollRequest::kPageBack;
    case ui::ScrollPart::PageForward:
        return FScrollRequest::kPageForward;
    case ui::ScrollPart::Thumb:
        return FScrollRequest::kThumbTrack;
    case ui::ScrollPart::Top:
        return FScrollRequest::kTop;
    case ui::ScrollPart::Bottom:
        return FScrollRequest::kBottom;
    }
    return FScrollRequest::kEndScroll;
}
} // namespace

TSelvageApplication& TSelvageApplication::Instance() {
    static TSelvageApplication application;
    return application;
}

int TSelvageApplication::RunSession() {
    lastPreferences_.reset();
    if (platform::Platform().DisplayBitsPerPixel() <= 8) {
        ShowStringMessage(kTooFewColoursMessage, platform::MessageKind::Stop);
        return kSessionNotApplied;
    }
    // The navigators are preference owners: bound to this session before the preferences are
    // read, closed after they are written.
    const VRect document = THostDoc::Instance().Bounds();
    navigators_.Open(SessionBackend(),
                     VPoint{document.bottom - document.top, document.right - document.left},
                     TRenderingSetup::ForCurrentCall());
    // The options palette's record carries the tablet switch.
    panels_.Open(SessionBackend(), navigators_,
                 ui::TTabletSetting{[this] { return tabletSupport_; },
                                    [this](bool on) {
                                        tabletSupport_ = on;
                                        UpdateTablet();
                                    }});
    EnsureSessionTools();
    SampleRing().Reset();
    UpdateTablet();
    SetRevertPathFactory([this] { return std::make_unique<TRevertDocumentPath>(*this); });
    accelerators_ = AcceleratorTable(platform::Platform().KeyLeftOfOne());
    const TSessionPreferencesRead read = ReadSessionPreferences();
    lastPreferences_ = read.status;
    if (read.resetWorkspace)
        DoCommand(command_id::kResetWorkspace);

    // Where the session's events are its whole input (a script, a test), each mouse event is
    // one sample of a brush stroke, and the script's own events go to the replay.
    const TScopedStrokeSampling sampling(SessionBackend().PointerReadable()
                                             ? TStrokeSampling::kPointerThread
                                             : TStrokeSampling::kMouseEvents);
    const TScriptReplay replay(*this, platform::Platform().ScriptedInput());
    int result = kSessionNotApplied;
    try {
        result = TPlugInApplication::RunSession();
    } catch (...) {
        EmptyToolStack();
        CloseSessionWindows();
        throw;
    }
    EmptyToolStack();
    workView_.reset(); // the work window goes first; the navigators' places are written
    workRendering_.reset();

    // A failure is reported inside; it never changes the result.
    WriteSessionPreferences();
    SetRevertPathFactory({});
    panels_.Close();
    navigators_.Close();
    return result;
}

void TSelvageApplication::UpdateTablet() const {
    // The window shell's tablet, once its work window has one; until then, and without one, the
    // packets are a scripted pen's: an axis of 0 to kScriptedPenPressureMax, no pressure button.
    TTabletInfo tablet;
    tablet.enabled = tabletSupport_;
    if (std::optional<ui::TabletDevice> device = SessionBackend().Tablet()) {
        tablet.pressureMinimum = device->pressureMinimum;
        tablet.pressureMaximum = device->pressureMaximum;
        if (device->cursor)
            tablet.cursor = [cursor = std::move(device->cursor)](int32_t index) {
                const ui::TabletCursor found = cursor(uint32_t(index));
                return TPenCursor{found.pressureButtonMask, found.pressMark};
            };
    } else {
        tablet.pressureMinimum = 0;
        tablet.pressureMaximum = ui::kScriptedPenPressureMax;
    }
    SetTabletInfo(std::move(tablet));
}

void TSelvageApplication::RedrawDocumentPath() {
    if (workView_)
        workView_->InvalidateAll();
}

void TSelvageApplication::EmptyToolStack() {
    // A drag still open when the session ends (Ctrl+S with the button held) ends as cancelled,
    // so the next session does not start in the middle of it.
    ToolCancel();
    PopToolsTo(nullptr);
}

void TSelvageApplication::CloseSessionWindows() {
    SetRevertPathFactory({});
    workView_.reset();
    workRendering_.reset();
    panels_.Close();
    navigators_.Close();
}

void TSelvageApplication::Exit() {
    if (!THostDoc::Instance().IsModified()) {
        Quit(kSessionNotApplied);
        return;
    }
    switch (AskStringMessage(kApplyBeforeClosingMessage, platform::MessageKind::Warning,
                             platform::MessageButtons::YesNoCancel)) {
    case platform::MessageAnswer::Yes:
        Quit(kApplied);
        break;
    case platform::MessageAnswer::No:
        Quit(kSessionNotApplied);
        break;
    default: // Cancel, or a box that could not be shown: the session goes on
        break;
    }
}

void TSelvageApplication::ResetWorkspace() {
    ++workspaceResets_;
    // Every preference owner goes back to its defaults (tools, colours, parameters, navigators)
    // while the shown palettes step aside; they come back afterwards, with the default ones.
    panels_.HiddenWhile([] { ::ResetWorkspace(); });
}

void TSelvageApplication::ShowHelp() const {
    const std::filesystem::path file = platform::Platform().ModuleFolder() /
                                       std::filesystem::path(strings::LoadWide(kHelpFolderName)) /
                                       std::filesystem::path(strings::LoadWide(kHelpFileName));
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error))
        platform::Platform().OpenWithShell(file);
    else
        ShowStringMessage(kHelpNotFoundMessage, platform::MessageKind::Information);
}

namespace {

std::u16string DocumentTitle() {
    try {
        return platform::Widen(HostServices().GetComplexProperty(host::propTitle));
    } catch (const std::exception&) {
        return {}; // a host without the property: the caption shows the zoom alone
    }
}

// A packet's five fields as the tools take them, unchanged.
FTabletPacket TabletPacketOf(const ui::TabletPacket& packet) {
    return FTabletPacket{int32_t(packet.cursor), int32_t(packet.buttons), packet.x, packet.y,
                         packet.pressure};
}

} // namespace

void TSelvageApplication::OpenWorkView(VPoint clientSize) {
    const VRect document = THostDoc::Instance().Bounds();
    workRendering_ = std::make_unique<TRendering>(TRenderingSetup::ForCurrentCall());
    workView_ = std::make_unique<ui::TWorkView>(
        SessionBackend(), clientSize,
        VPoint{document.bottom - document.top, document.right - document.left});
    workView_->SetRendering(workRendering_.get());
    workView_->SetDocumentTitle(DocumentTitle());
    // The whole picture first, at the zoom level that fits it: a large photograph opens
    // whole, not on its top-left corner at full size.
    workView_->FitOnScreen(true);
    workView_->Activated();
    // The work window has its tablet now, if the system has one.
    UpdateTablet();
}

ui::THostView* TSelvageApplication::TargetView(const ui::ViewTarget& target) const {
    const auto& navigators = navigators_.Windows();
    if (target.navigator)
        return size_t(target.navigator) <= navigators.size()
                   ? &navigators[size_t(target.navigator) - 1]->View()
                   : nullptr;
    if (target.view) {
        if (workView_ && workView_->Id() == target.view)
            return workView_.get();
        for (const auto& window : navigators)
            if (window->View().Id() == target.view)
                return &window->View();
        return nullptr;
    }
    return workView_.get();
}

void TSelvageApplication::ViewSized(const ui::ViewSizeEvent& size) {
    EnsureSessionTools();
    const VPoint client{size.height, size.width};
    if (!workView_)
        OpenWorkView(client);
    else
        workView_->Resize(client);
}

void TSelvageApplication::RouteMouse(const ui::MouseEvent& mouse) {
    EnsureSessionTools();
    ui::THostView* const view = TargetView(mouse.target);
    if (!view)
        return;
    if (mouse.phase == ui::MousePhase::Leave) {
        view->MouseLeft();
        return;
    }
    if (mouse.phase == ui::MousePhase::CaptureLost) {
        // No tool is left in the middle of a drag whose button-up will never come.
        if (view->HoldsCapture())
            framework::EndTracking();
        return;
    }
    VPoint at{mouse.y, mouse.x};
    if (mouse.image) {
        const FMagnifiedViewGeometry& geometry = view->Geometry();
        at = geometry.ViewToClient(geometry.DocToView(at));
    }
    const FModifiers modifiers(mouse.modifiers);
    switch (mouse.phase) {
    case ui::MousePhase::Down:
        // The pointer arrives where it is pressed: tools set their cursor and hit test there.
        if (!view->HoldsCapture())
            view->MouseMoved(at, modifiers);
        view->MouseWentDown(at, modifiers);
        break;
    case ui::MousePhase::Drag:
        view->MouseMoved(at, modifiers);
        break;
    case ui::MousePhase::Up:
        view->MouseWentUp(at, modifiers);
        break;
    case ui::MousePhase::Leave:
    case ui::MousePhase::CaptureLost:
        break;
    }
}

void TSelvageApplication::ScrollBarRequest(const ui::ScrollEvent& scroll) {
    if (workView_)
        workView_->HandleScroll(scroll.vertical ? FScrollAxis::kVertical : FScrollAxis::kHorizontal,
                                ScrollRequestOf(scroll.part), scroll.position);
}

void TSelvageApplication::ViewActivation(const ui::ActivationEvent& activation) {
    if (ui::THostView* view = TargetView(activation.target)) {
        if (activation.active)
            view->Activated();
        else
            view->Deactivated();
    }
}

void TSelvageApplication::PenPacket(const ui::TabletPacket& packet) {
    EnsureSessionTools();
    ToolTabletPacket(TabletPacketOf(packet));
}
