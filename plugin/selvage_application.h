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
#include "render/rendering.h"
#include "ui/command_table.h"
#include "ui/host_view.h"
#include "ui/map_window_manager.h"
#include "ui/panels.h"

#include <memory>
#include <optional>

class TSelvageApplication : public TPlugInApplication {
public:
    static TSelvageApplication& Instance();

    int RunSession() override;
    bool DoCommand(int command) override;
    bool UpdateCommand(int command, TCommandState& state) override;
    // Keys go to the tools (tool keys, the space-hold rule, parameter keys) and Page Up/Down
    // to the work view.
    bool KeyDown(int key, uint32_t flags, bool repeat) override;
    bool KeyUp(int key, uint32_t flags) override;
    bool MouseWheel(double notches, uint32_t flags) override;
    int AcceleratorCommand(int key, uint32_t flags) const override;
    // The views' events: a size opens or resizes the work view; mouse events go through their
    // view (the work view or a navigator) to the current tool (image coordinates are converted
    // by that view's geometry); scroll bar requests scroll the work view; activations reach
    // their view; pen packets go to the current tool.
    void ViewSized(const ui::ViewSizeEvent& size) override;
    void RouteMouse(const ui::MouseEvent& mouse) override;
    void ScrollBarRequest(const ui::ScrollEvent& scroll) override;
    void ViewActivation(const ui::ActivationEvent& activation) override;
    void PenPacket(const ui::TabletPacket& packet) override;
    // The view an event names: the work view, or a navigator by its id or its place; null
    // when there is no such view.
    ui::THostView* TargetView(const ui::ViewTarget& target) const;

    // The session's work view, or null outside a session or before it has a size.
    ui::TWorkView* WorkView() const { return workView_.get(); }
    ui::TMapWindowManager& Navigators() { return navigators_; }
    // The document's path changed: the views that show it are drawn again.
    void RedrawDocumentPath();
    ui::TPanels& Panels() { return panels_; }
    bool TabletSupport() const { return tabletSupport_; }
    // Whether decontamination may be switched on (Ctrl+D, the options' check box): the layer's
    // colours can be written and every switched-on colour set holds a colour.
    static bool DecontaminationPossible();

    // Observation: how the preferences read went in the last session (none when the display
    // was refused), and how often the workspace was reset.
    std::optional<PrefStatus> LastPreferencesStatus() const { return lastPreferences_; }
    int WorkspaceResets() const { return workspaceResets_; }

private:
    // Exit: leaves at once when nothing changed, else asks whether to apply first.
    void Exit();
    void ResetWorkspace();
    void ShowHelp() const;
    void OpenWorkView(VPoint clientSize);
    // The session's end for the tools: an open drag is cancelled and the stack emptied.
    void EmptyToolStack();
    // The work view and the navigators go, e.g. when the loop ends by an exception.
    void CloseSessionWindows();
    // The keys no tool and no accelerator takes (Ctrl+D, Q, Backspace, Tab, Page Up/Down).
    bool ApplicationKeyDown(int key, uint32_t flags);
    // The tools the session itself offers (hand, zoom, navigator), made once per process.
    static void EnsureSessionTools();
    // Apply Tool to All is enabled for the current toolbox tool.
    static bool ApplyToAllEnabled();
    // The session's tablet: scripted pen packets in headless sessions, switched by 32797.
    void UpdateTablet() const;

    ui::TMapWindowManager navigators_;
    ui::TPanels panels_;
    std::vector<TAccelerator> accelerators_;
    bool tabletSupport_ = true;
    std::unique_ptr<TRendering> workRendering_; // outlives the work view, which draws with it
    std::unique_ptr<ui::TWorkView> workView_;
    std::optional<PrefStatus> lastPreferences_;
    int workspaceResets_ = 0;
};
