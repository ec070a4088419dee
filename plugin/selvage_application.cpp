#include "plugin/selvage_application.h"

#include "base/message_box.h"
#include "base/string_table.h"
#include "framework/tool.h"
#include "framework/tool_keys.h"
#include "hostapi/host_services.h"
#include "hostdoc/host_doc.h"
#include "paths/document_path.h"
#include "platform/headless/headless_platform.h"
#include "plugin/session.h"
#include "plugin/session_backend.h"
#include "prefs/session_preferences.h"
#include "prefs/workspace_file.h"
#include "tools/actions/revert_path.h"
#include "tools/area_image_loader.h"
#include "tools/brush/pen_pressure.h"
#include "tools/brush/sample_ring.h"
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
// The normal-pressure axis of a scripted pen runs from 0 to this.
constexpr int32_t kTabletPressureMax = 1023;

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

    int result = kSessionNotApplied;
    try {
        result = TPlugInApplication::RunSession();
    } catch (...) {
        CloseSessionWindows();
        throw;
    }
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
    // Scripted pens report their pressure on an axis of 0 to kTabletPressureMax and have no
    // pressure button; the window shell hands over a real tablet's axes.
    TTabletInfo tablet;
    tablet.enabled = tabletSupport_;
    tablet.pressureMinimum = 0;
    tablet.pressureMaximum = kTabletPressureMax;
    SetTabletInfo(std::move(tablet));
}

void TSelvageApplication::RedrawDocumentPath() {
    if (workView_)
        workView_->InvalidateAll();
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
    // Every preference owner goes back to its defaults (tools, colours, parameters, navigators);
    // the palettes are hidden meanwhile and shown after in their default layout.
    for (int palette : ui::TPanels::kSessionPalettes)
        panels_.Show(palette, false);
    ::ResetWorkspace();
    panels_.ShowDefaults();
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

// A script's pen packet as the tablet delivers it: cursor 0, the tip (button 1) down unless
// the pen was lifted, no position, the normal pressure on the axis 0 to kTabletPressureMax.
FTabletPacket TabletPacketOf(const ui::TabletPacket& packet) {
    const int32_t pressure =
        packet.lifted ? 0 : int32_t(packet.pressure * kTabletPressureMax + 0.5);
    return FTabletPacket{0, packet.lifted ? 0 : 1, 0, 0, pressure};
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
    workView_->Activated();
}

void TSelvageApplication::SaveSnapshot(const std::string& file) {
    std::optional<std::string> failure("there is no work view yet (a view line opens it)");
    if (workView_) {
        // The picture is the document as the view shows it, without the pointer's cue.
        FTool* const tool = CurrentTool();
        const bool cue = tool && ToolContext().cueShown && ToolContext().view == workView_.get();
        if (cue)
            tool->HideCue();
        failure = SessionBackend().SaveViewImage(workView_->Id(), std::filesystem::u8path(file));
        if (cue)
            tool->ShowCue();
    }
    if (failure)
        ShowMessageBox("The snapshot " + file + " was not written: " + *failure,
                       platform::MessageKind::Warning);
}

void TSelvageApplication::QueuePointerSample(const ui::PointerSample& sample) const {
    // The sampler reads the pointer on the screen: the work view's client area is placed on it.
    auto* headless = dynamic_cast<platform::HeadlessPlatform*>(&platform::Platform());
    if (!headless)
        return;
    VPoint at{sample.y, sample.x};
    if (workView_) {
        const VRect placed = SessionBackend().ViewScreenRect(workView_->Id());
        at = {at.v + placed.top, at.h + placed.left};
    }
    headless->QueuePointerSample(platform::PointerSample{at.v, at.h, sample.down, sample.shift});
}

void TSelvageApplication::WaitForPointerSampler() const {
    auto* headless = dynamic_cast<platform::HeadlessPlatform*>(&platform::Platform());
    constexpr uint32_t kLongestWait = 5000, kStep = 2;
    for (uint32_t waited = 0;
         headless && headless->PendingPointerSamples() > 0 && waited < kLongestWait;
         waited += kStep)
        platform::SleepMilliseconds(kStep);
}

void TSelvageApplication::LoadArea(const ui::AreaEvent& area) {
    if (!area.gray)
        return; // the picture is read when the script is checked
    const VRect document = THostDoc::Instance().Bounds();
    const int32_t width = document.right - document.left;
    const int32_t height = document.bottom - document.top;
    const std::vector<uint8_t>& gray = *area.gray;
    // The loader marks white pixels into the keep area and black ones into the drop area.
    auto marks = [&](auto marked, uint8_t mark, uint8_t other) {
        std::vector<uint8_t> pixels(gray.size());
        for (size_t i = 0; i < gray.size(); ++i)
            pixels[i] = marked(gray[i]) ? mark : other;
        return pixels;
    };
    auto light = [](uint8_t g) { return g >= 128; };
    constexpr int kKeep = 1, kDrop = 0;
    switch (area.kind) {
    case ui::AreaKind::Keep:
        LoadKeepDropAreaFromGray(kKeep, width, height, marks(light, 255, 0));
        break;
    case ui::AreaKind::Drop:
        LoadKeepDropAreaFromGray(kDrop, width, height, marks(light, 0, 255));
        break;
    case ui::AreaKind::Trimap:
        LoadKeepDropAreaFromGray(kKeep, width, height,
                                 marks([](uint8_t g) { return g >= 192; }, 255, 0));
        LoadKeepDropAreaFromGray(kDrop, width, height,
                                 marks([](uint8_t g) { return g <= 63; }, 0, 255));
        break;
    }
    if (workView_)
        workView_->InvalidateAll();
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

void TSelvageApplication::RouteNavigatorMouse(ui::THostView& navigator, ui::MousePhase phase,
                                              VPoint client, FModifiers modifiers) {
    switch (phase) {
    case ui::MousePhase::Down:
        if (!navigator.HoldsCapture())
            navigator.MouseMoved(client, modifiers);
        navigator.MouseWentDown(client, modifiers);
        break;
    case ui::MousePhase::Drag:
        navigator.MouseMoved(client, modifiers);
        break;
    case ui::MousePhase::Up:
        navigator.MouseWentUp(client, modifiers);
        break;
    }
}

void TSelvageApplication::RouteViewEvent(const ui::SessionEvent& event) {
    EnsureSessionTools();
    if (const auto* size = std::get_if<ui::ViewSizeEvent>(&event)) {
        const VPoint client{size->height, size->width};
        if (!workView_)
            OpenWorkView(client);
        else
            workView_->Resize(client);
        return;
    }
    if (const auto* snapshot = std::get_if<ui::SnapshotEvent>(&event)) {
        SaveSnapshot(snapshot->file);
        return;
    }
    if (const auto* area = std::get_if<ui::AreaEvent>(&event)) {
        LoadArea(*area);
        return;
    }
    if (const auto* packet = std::get_if<ui::TabletPacket>(&event)) {
        ToolTabletPacket(TabletPacketOf(*packet));
        return;
    }
    if (const auto* sample = std::get_if<ui::PointerSample>(&event)) {
        QueuePointerSample(*sample);
        return;
    }
    if (const auto* scroll = std::get_if<ui::ScrollEvent>(&event)) {
        if (workView_)
            workView_->HandleScroll(scroll->vertical ? FScrollAxis::kVertical
                                                     : FScrollAxis::kHorizontal,
                                    ScrollRequestOf(scroll->part), scroll->position);
        return;
    }
    if (const auto* activation = std::get_if<ui::ActivationEvent>(&event)) {
        if (ui::THostView* view = TargetView(activation->target)) {
            if (activation->active)
                view->Activated();
            else
                view->Deactivated();
        }
        return;
    }
    const auto* mouse = std::get_if<ui::MouseEvent>(&event);
    ui::THostView* const view = mouse ? TargetView(mouse->target) : nullptr;
    if (!view)
        return;
    VPoint at{mouse->y, mouse->x};
    if (mouse->image) {
        const FMagnifiedViewGeometry& geometry = view->Geometry();
        at = geometry.ViewToClient(geometry.DocToView(at));
    }
    const FModifiers modifiers(mouse->modifiers);
    if (view != workView_.get()) {
        RouteNavigatorMouse(*view, mouse->phase, at, modifiers);
        return;
    }
    // A real mouse moving during a brush stroke is seen by the brush's pointer sampler too: the
    // scripted positions become its samples, and each event waits until the sampler has taken
    // them, so that a script paints the same stroke every time.
    const bool left = !(modifiers & kRightButton);
    const ui::PointerSample sample{at.h, at.v, true, (modifiers & kShift) != 0};
    switch (mouse->phase) {
    case ui::MousePhase::Down:
        // The pointer arrives where it is pressed: tools set their cursor and hit test there.
        if (!workView_->HoldsCapture())
            workView_->MouseMoved(at, modifiers);
        if (left && IsBrushTool(CurrentTool()) && !TBrushTool::StrokeInProgress())
            QueuePointerSample(sample);
        workView_->MouseWentDown(at, modifiers);
        break;
    case ui::MousePhase::Drag:
        if (TBrushTool::StrokeInProgress()) {
            QueuePointerSample(sample);
            WaitForPointerSampler();
        }
        workView_->MouseMoved(at, modifiers);
        break;
    case ui::MousePhase::Up:
        if (TBrushTool::StrokeInProgress())
            WaitForPointerSampler();
        workView_->MouseWentUp(at, modifiers);
        break;
    }
}
