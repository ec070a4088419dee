/*
 * Tracks each session palette, keyed by its show command, as a shown flag plus a hidden-by-Tab
 * mark, and passes the actual showing and hiding to the backend. The navigators join the Tab
 * toggle through the manager's window list. The preference objects in places_ call back into this
 * object for visibility, so they are created after the palette entries and released before them.
 */
#include "ui/panels.h"

#include "ui/command_table.h"

#include <algorithm>

namespace ui {

void TPanels::Open(IUiBackend& backend, TMapWindowManager& navigators, TTabletSetting tablet) {
    // Reopening first tears down the previous session's palettes and preferences.
    Close();
    backend_ = &backend;
    navigators_ = &navigators;
    for (int command : kSessionPalettes) {
        backend.CreatePalette(command);
        // The entry is reset to hidden and unmarked, discarding any earlier state for that
        // command.
        palettes_[command] = Palette{};
    }
    // The order of places_ is the order ShowDefaults and HiddenWhile visit the palettes.
    places_.push_back(std::make_unique<TOptionsPalette>(backend, *this, std::move(tablet)));
    for (int command : {command_id::kKeepColoursPalette, command_id::kDropColoursPalette,
                        command_id::kToolboxPalette})
        places_.push_back(std::make_unique<FPreferencePaletteWindow>(
            backend, *this, command, FPreferencePaletteWindow::kRectangleRecord, true));
    places_.push_back(std::make_unique<FPreferencePaletteWindow>(
        backend, *this, command_id::kTipsPalette, FPreferencePaletteWindow::kCornerRecord, true));
    places_.push_back(
        std::make_unique<FPreferencePaletteWindow>(backend, *this, command_id::kKeepDropDetails,
                                                   FPreferencePaletteWindow::kCornerRecord, false));
    workWindow_ = std::make_unique<TWorkWindow>(backend);
}

void TPanels::ShowDefaults() {
    for (const auto& place : places_)
        Show(place->ShowCommand(), place->ShownByDefault());
}

bool TPanels::IsShownOrHiddenByTab(int showCommand) const {
    const auto found = palettes_.find(showCommand);
    return found != palettes_.end() && (found->second.shown || found->second.hiddenByTab);
}

void TPanels::Close() {
    // The preference objects hold references to this object and the backend, so they go first.
    places_.clear();
    workWindow_.reset();
    if (backend_)
        for (const auto& [command, palette] : palettes_)
            backend_->DestroyPalette(command);
    palettes_.clear();
    backend_ = nullptr;
    navigators_ = nullptr;
}

bool TPanels::IsShown(int showCommand) const {
    const auto found = palettes_.find(showCommand);
    return found != palettes_.end() && found->second.shown;
}

void TPanels::Show(int showCommand, bool shown) {
    const auto found = palettes_.find(showCommand);
    if (found == palettes_.end())
        return;
    found->second.shown = shown;
    // Any explicit show or hide cancels the Tab mark. HideShownByTab sets the mark again after
    // calling this.
    found->second.hiddenByTab = false;
    if (shown)
        backend_->ShowPalette(showCommand);
    else
        backend_->HidePalette(showCommand);
}

bool TPanels::AnyHiddenByTab(bool withToolbox) const {
    for (const auto& [command, palette] : palettes_)
        if (palette.hiddenByTab && (withToolbox || command != command_id::kToolboxPalette))
            return true;
    if (navigators_)
        for (const auto& window : navigators_->Windows())
            if (window->hiddenByTab)
                return true;
    return false;
}

void TPanels::ToggleHidden(bool withToolbox) {
    if (AnyHiddenByTab(withToolbox))
        ShowHiddenByTab(withToolbox);
    else
        HideShownByTab(withToolbox);
}

void TPanels::HideShownByTab(bool withToolbox) {
    for (auto& [command, palette] : palettes_) {
        if ((withToolbox || command != command_id::kToolboxPalette) && palette.shown) {
            Show(command, false);
            // Set after Show, because Show has just cleared it.
            palette.hiddenByTab = true;
        }
    }
    if (navigators_)
        for (const auto& window : navigators_->Windows())
            if (window->IsShown()) {
                window->Show(false);
                window->hiddenByTab = true;
            }
}

void TPanels::ShowHiddenByTab(bool withToolbox) {
    for (auto& [command, palette] : palettes_)
        if ((withToolbox || command != command_id::kToolboxPalette) && palette.hiddenByTab)
            Show(command, true);
    if (navigators_)
        for (const auto& window : navigators_->Windows())
            if (window->hiddenByTab) {
                window->Show(true);
                window->hiddenByTab = false;
            }
}

void TPanels::HiddenWhile(const std::function<void()>& change) {
    HideShownByTab(true);
    // A palette whose mark `change` cleared (any Show clears it) is not restored by
    // ShowHiddenByTab. The loop below then shows every palette shown by default that is still
    // hidden.
    change();
    ShowHiddenByTab(true);
    for (const auto& place : places_)
        if (place->ShownByDefault() && !IsShown(place->ShowCommand()))
            Show(place->ShowCommand(), true);
}

bool TPanels::DoCommand(int command) {
    if (!IsOpen())
        return false;
    switch (command) {
    case command_id::kHidePanels:
        ToggleHidden(true);
        return true;
    case command_id::kHidePanelsButToolbox:
        ToggleHidden(false);
        return true;
    case command_id::kShowAllPalettes:
        for (int palette : kPaletteCommands)
            if (!IsShown(palette))
                Show(palette, true);
        return true;
    default:
        if (palettes_.count(command)) {
            // A palette hidden by Tab counts as not shown, so this shows it and clears its mark.
            Show(command, !IsShown(command));
            return true;
        }
        return false;
    }
}

std::optional<TPanelCommandStatus> TPanels::CommandStatus(int command) const {
    switch (command) {
    case command_id::kHidePanels:
        return TPanelCommandStatus{true, false, AnyHiddenByTab(true) ? kShowTextId : kHideTextId};
    case command_id::kHidePanelsButToolbox:
        // Enabled, unchecked, with the menu's own text.
        return TPanelCommandStatus{};
    case command_id::kShowAllPalettes: {
        // IsShown is false for a missing palette, so allExist is needed separately for the enabled
        // state.
        const bool allExist = std::all_of(std::begin(kPaletteCommands), std::end(kPaletteCommands),
                                          [&](int p) { return palettes_.count(p) != 0; });
        const bool oneHidden = std::any_of(std::begin(kPaletteCommands), std::end(kPaletteCommands),
                                           [&](int p) { return !IsShown(p); });
        return TPanelCommandStatus{allExist && oneHidden, false, 0};
    }
    default:
        if (std::find(std::begin(kSessionPalettes), std::end(kSessionPalettes), command) !=
            std::end(kSessionPalettes))
            return TPanelCommandStatus{palettes_.count(command) != 0, IsShown(command), 0};
        return std::nullopt;
    }
}

} // namespace ui
