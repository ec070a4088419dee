#pragma once
// The navigator windows: TMapWindow, a palette window holding one TMapView with its own
// rendering settings, and TMapWindowManager, which creates them and keeps them in the
// preferences and workspaces.
//
// A navigator shows the whole image, fitted to the largest zoom level that fits its window,
// and its caption names its view mode (strings 12401 to 12406 for modes 0 to 5). At most
// kMaxNavigators exist at a time.
//
// The manager is a preference owner (`MapW`, 12 bytes per navigator: its client area on the
// screen and its view mode). Reading destroys every navigator, each record makes one again
// (moved to the recorded place, set to its view mode, fitted, captioned) and the end of the
// read shows them all; writing stores one record per navigator in list order.
//
// Navigators exist only inside an editing session: Open binds the manager to the session's
// backend and document before the preferences are read; Close destroys the windows. Records
// offered to a closed manager are ignored, and a closed manager writes nothing.
//
// Host thread only.

#include "prefs/preference.h"
#include "render/rendering.h"
#include "ui/host_view.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class TMapWindow {
public:
    // Opens a hidden navigator window of `clientSize` with the settings of a navigator.
    TMapWindow(IUiBackend& backend, VPoint clientSize, VPoint documentSize,
               const TRenderingSetup& setup);

    TMapView& View() { return view_; }
    const TMapView& View() const { return view_; }
    TRendering& Rendering() { return rendering_; }
    int32_t ViewMode() const { return rendering_.ViewMode().Value(); }
    // Sets the view mode (clamped to the settings' range), renames and repaints the window.
    void SetViewMode(int32_t mode);
    // Sets the caption from the view mode.
    void UpdateCaption();
    void Show(bool shown);
    bool IsShown() const { return shown_; }
    // Set while the window is hidden by the hide-panels command (Tab).
    bool hiddenByTab = false;

    static std::u16string CaptionFor(int32_t viewMode);

private:
    IUiBackend& backend_;
    bool shown_ = false;
    TRendering rendering_; // before the view, which draws with it
    TMapView view_;
};

class TMapWindowManager final : public FPreference {
public:
    static constexpr int kMaxNavigators = 20;
    static constexpr int kNewNavigatorCommand = 32803;
    // 230 to 235: a navigator in view mode 0 to 5.
    static constexpr int kFirstViewModeCommand = 230;
    static constexpr int kLastViewModeCommand = 235;
    // The client size a new navigator is fitted into.
    static constexpr VPoint kNewNavigatorSize{180, 240};

    ~TMapWindowManager() override;

    // Binds the manager to a session: its backend, the document's size and the rendering
    // bounds of the call. Close destroys the navigators and unbinds.
    void Open(IUiBackend& backend, VPoint documentSize, const TRenderingSetup& setup);
    void Close();
    bool IsOpen() const { return backend_ != nullptr; }

    const std::vector<std::unique_ptr<TMapWindow>>& Windows() const { return windows_; }

    // Command 32803: a new navigator in view mode 0, fitted and shown. Null when the manager
    // is closed or kMaxNavigators exist.
    TMapWindow* NewNavigator();
    // Commands 230 to 235: shows the navigator of that view mode, making it when no window
    // has its caption. The composite mode's command does nothing when that mode is not
    // possible.
    TMapWindow* ShowNavigatorOfMode(int32_t viewMode);
    void CloseNavigator(TMapWindow& window);

    // The manager's commands: handled (true) or not its own (false).
    bool DoCommand(int command);
    // Whether one of the manager's commands is enabled; nullopt for other commands.
    std::optional<bool> IsCommandEnabled(int command) const;

    // FPreference
    void BeginRead() override;
    void ReadRecordSecondPass(uint32_t tag, std::span<const uint8_t> data,
                              bool isWorkspace) override;
    void EndRead() override;
    void Write() override;

private:
    TMapWindow& Add(VPoint clientSize, int32_t viewMode);
    void DestroyAll();

    IUiBackend* backend_ = nullptr;
    VPoint documentSize_;
    TRenderingSetup setup_;
    std::vector<std::unique_ptr<TMapWindow>> windows_;
};

} // namespace ui
