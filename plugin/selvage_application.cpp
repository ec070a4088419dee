#include "plugin/selvage_application.h"

#include "base/message_box.h"
#include "base/string_table.h"
#include "framework/tool_keys.h"
#include "framework/view_tools.h"
#include "hostdoc/host_doc.h"
#include "plugin/session.h"
#include "plugin/session_backend.h"
#include "prefs/session_preferences.h"

#include <filesystem>
#include <system_error>

namespace {
constexpr int kApplied = 0;
constexpr int kApplyBeforeClosingMessage = 25;
constexpr int kTooFewColoursMessage = 2069;
constexpr int kHelpNotFoundMessage = 2072;
constexpr int kHelpFolderName = 20105;
constexpr int kHelpFileName = 20106;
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
    // The work window and the palettes are the window shell's; the session's own part starts
    // with the preferences.
    const TSessionPreferencesRead read = ReadSessionPreferences();
    lastPreferences_ = read.status;
    if (read.resetWorkspace)
        DoCommand(command::kResetWorkspace);

    const int result = TPlugInApplication::RunSession();
    workView_.reset(); // the session's windows go with it

    // A failure is reported inside; it never changes the result.
    WriteSessionPreferences();
    return result;
}

bool TSelvageApplication::DoCommand(int command) {
    switch (command) {
    case command::kSaveApply:
        Quit(kApplied);
        return true;
    case command::kExit:
    case command::kExitToo:
        Exit();
        return true;
    case command::kResetWorkspace:
        ResetWorkspace();
        return true;
    case command::kHelp:
        ShowHelp();
        return true;
    case ui::TWorkView::kZoomInCommand:
    case ui::TWorkView::kZoomOutCommand:
    case ui::TWorkView::kFitOnScreenCommand:
    case ui::TWorkView::kActualPixelsCommand:
        if (!ui::TWorkView::DoZoomCommand(command))
            platform::Platform().Beep();
        return true;
    default:
        return TPlugInApplication::DoCommand(command);
    }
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
    // The palettes' default layout belongs to the window shell; here the reset is counted.
    ++workspaceResets_;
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

constexpr int kPageUpKey = 0x21;
constexpr int kPageDownKey = 0x22;

// The tools that work on views live as long as the process and register themselves.
void EnsureViewTools() {
    static TZoomTool zoom;
    static TPanTool hand;
    static TMapTool navigator;
}

} // namespace

bool TSelvageApplication::KeyDown(int key, uint32_t flags, bool repeat) {
    EnsureViewTools();
    if (workView_ && (key == kPageUpKey || key == kPageDownKey) && !repeat) {
        if (key == kPageDownKey)
            workView_->PageDown();
        else
            workView_->PageUp();
        return true;
    }
    return ToolKeyDown(key, FModifiers(flags), repeat);
}

bool TSelvageApplication::KeyUp(int key, uint32_t flags) {
    return ToolKeyUp(key, FModifiers(flags));
}

void TSelvageApplication::RouteViewEvent(const ui::SessionEvent& event) {
    EnsureViewTools();
    if (const auto* size = std::get_if<ui::ViewSizeEvent>(&event)) {
        const VPoint client{size->height, size->width};
        if (!workView_) {
            const VRect document = THostDoc::Instance().Bounds();
            workView_ = std::make_unique<ui::TWorkView>(
                SessionBackend(), client,
                VPoint{document.bottom - document.top, document.right - document.left});
            workView_->Activated();
        } else {
            workView_->Resize(client);
        }
        return;
    }
    const auto* mouse = std::get_if<ui::MouseEvent>(&event);
    if (!mouse || !workView_)
        return; // pointer samples, tablet packets and snapshots arrive with their tools
    VPoint at{mouse->y, mouse->x};
    if (mouse->image) {
        const FMagnifiedViewGeometry& geometry = workView_->Geometry();
        at = geometry.ViewToClient(geometry.DocToView(at));
    }
    const FModifiers modifiers(mouse->modifiers);
    switch (mouse->phase) {
    case ui::MousePhase::Down:
        workView_->MouseWentDown(at, modifiers);
        break;
    case ui::MousePhase::Drag:
        workView_->MouseMoved(at, modifiers);
        break;
    case ui::MousePhase::Up:
        workView_->MouseWentUp(at, modifiers);
        break;
    }
}
