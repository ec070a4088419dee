#include "plugin/selvage_application.h"

#include "base/message_box.h"
#include "base/string_table.h"
#include "hostdoc/host_doc.h"
#include "plugin/session.h"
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
