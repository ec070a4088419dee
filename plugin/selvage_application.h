#pragma once
// TSelvageApplication: the editing session the filter's start and the selection's execute run.
//
// RunSession: a display of 256 colours or fewer is refused (message 2069, result 1110); else
// the preferences are read (a missing, foreign or damaged file resets the workspace), the
// message loop runs, and the preferences are written. The loop's exit code is the result: 0
// after Save/Apply, 1110 when the user left without applying.
//
// There is one application object per process (Instance); tests may make their own. Host
// thread only.

#include "plugin/plug_in_application.h"
#include "prefs/preference_file.h"

#include <optional>

namespace command {
inline constexpr int kSaveApply = 32768;
inline constexpr int kExit = 32771;
inline constexpr int kExitToo = 32778;
inline constexpr int kResetWorkspace = 32777;
inline constexpr int kHelp = 32786;
} // namespace command

class TSelvageApplication : public TPlugInApplication {
public:
    static TSelvageApplication& Instance();

    int RunSession() override;
    bool DoCommand(int command) override;

    // Observation: how the preferences read went in the last session (none when the display
    // was refused), and how often the workspace was reset.
    std::optional<PrefStatus> LastPreferencesStatus() const { return lastPreferences_; }
    int WorkspaceResets() const { return workspaceResets_; }

private:
    // Exit: leaves at once when nothing changed, else asks whether to apply first.
    void Exit();
    void ResetWorkspace();
    void ShowHelp() const;

    std::optional<PrefStatus> lastPreferences_;
    int workspaceResets_ = 0;
};
