/*
 * Builds the work window's menu bar from the command table's entries and refreshes each opening
 * menu from the running session. The constructor keeps the setup and this keyboard's character for
 * the key left of 1. Rebuild creates each top menu and submenu the first time an entry names it,
 * then swaps the new bar into the frame. UpdateItems, given a menu about to open, rewrites the
 * text and state of every command item in it.
 */
#include "ui/win32/menu_bar.h"

#include "base/string_table.h"
#include "platform/platform.h"
#include "ui/command_table.h"
#include "ui/menu_texts.h"
#include "ui/win32/palette_control.h"

#include <map>
#include <optional>
#include <string>

namespace ui::win32 {

TMenuBar::TMenuBar(const TShellSetup& setup)
    : filter_(setup.filter), compositePossible_(setup.compositePossible),
      imageMode_(setup.imageMode) {
    if (const auto key = platform::Platform().KeyLeftOfOne()) {
        // MapVirtualKeyW flags a dead key in its top bit, which the mask drops. With no key or no
        // character, the backtick default stays.
        const UINT character = MapVirtualKeyW(*key, MAPVK_VK_TO_CHAR) & 0x7FFF;
        if (character)
            keyLeftOfOne_ = char16_t(towlower(wchar_t(character)));
    }
}

void TMenuBar::Rebuild(HWND frame) const {
    HMENU bar = CreateMenu();
    std::map<TopMenu, HMENU> tops;
    std::map<int, HMENU> submenus;
    // A command of 0 marks a separator. Otherwise the text is looked up by submenu and command,
    // and the command becomes the item's id.
    auto append = [&](HMENU menu, int submenu, int command) {
        if (command == 0) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            return;
        }
        AppendMenuW(menu, MF_STRING, UINT_PTR(command),
                    WideChars(strings::LoadWide(MenuItemTextId(submenu, command))));
    };
    auto popup = [&](HMENU parent, int textId) {
        HMENU menu = CreatePopupMenu();
        AppendMenuW(parent, MF_POPUP | MF_STRING, UINT_PTR(menu),
                    WideChars(strings::LoadWide(textId)));
        return menu;
    };
    for (const TMenuEntry& entry : MenuBar()) {
        // operator[] inserts a null handle for an unseen top menu, so each top popup is created
        // once, in the order the entries first name it.
        HMENU& top = tops[entry.menu];
        if (!top)
            top = popup(bar, TopMenuTextId(entry.menu));
        if (entry.submenu == 0) {
            append(top, 0, entry.command);
            continue;
        }
        // The Mode and Colour channels items stand for the submenus of this plug-in and mode.
        if (entry.submenu == 1910) {
            const TSubmenu mode = ModeSubmenu(filter_, compositePossible_);
            HMENU menu = popup(top, SubmenuTextId(1910));
            for (int command : mode.commands)
                append(menu, mode.resource, command);
            continue;
        }
        if (entry.submenu == 1900) {
            if (const auto channels = ChannelSubmenu(imageMode_)) {
                HMENU menu = popup(top, SubmenuTextId(1900));
                for (int command : channels->commands)
                    append(menu, channels->resource, command);
            }
            continue;
        }
        HMENU& sub = submenus[entry.submenu];
        if (!sub) {
            // Opacity sits inside Highlight.
            const HMENU parent = entry.submenu == 1921 ? submenus[1920] : top;
            sub = popup(parent ? parent : top, SubmenuTextId(entry.submenu));
        }
        append(sub, entry.submenu, entry.command);
    }
    HMENU old = GetMenu(frame);
    // The new bar is set before the old one is destroyed, so the frame never holds a destroyed
    // menu.
    SetMenu(frame, bar);
    if (old)
        DestroyMenu(old);
    DrawMenuBar(frame);
}

void TMenuBar::UpdateItems(HMENU menu, ILoopClient* client) const {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const UINT command = GetMenuItemID(menu, i);
        // GetMenuItemID gives -1 for a popup and 0 for a separator.
        if (command == UINT(-1) || command == 0)
            continue; // a submenu or a separator
        std::optional<CommandStatus> status;
        try {
            // A throwing status query counts as no status, so one failing command does not stop
            // the rest of the menu from updating.
            status = client ? client->StatusOf(int(command)) : std::nullopt;
        } catch (...) {
            status.reset();
        }
        // The text is the item's own, or the session's replacement with the item's keys, and
        // the key left of 1 as this keyboard writes it.
        wchar_t buffer[256] = {};
        // Reads back the item's current text, with its tab and keys; anything past 255 characters
        // is cut.
        GetMenuStringW(menu, i, buffer, 256, MF_BYPOSITION);
        std::u16string text = reinterpret_cast<const char16_t*>(buffer);
        if (status && status->textId) {
            std::u16string replaced = strings::LoadWide(status->textId);
            // The replacement keeps everything from the original's tab on: "Undo\tCtrl+Z" with the
            // replacement "Redo" becomes "Redo\tCtrl+Z".
            if (const size_t tab = text.find(u'\t'); tab != std::u16string::npos)
                replaced += text.substr(tab);
            text = std::move(replaced);
        }
        text = WithKeyCharacter(std::move(text), keyLeftOfOne_);
        MENUITEMINFOW item{};
        item.cbSize = sizeof(item);
        item.fMask = MIIM_STRING | MIIM_STATE;
        item.dwTypeData = const_cast<wchar_t*>(WideChars(text));
        // MFS_ENABLED and MFS_UNCHECKED are both zero, so an item without a status is written as
        // enabled and unchecked.
        item.fState = 0;
        if (status) {
            item.fState |= status->enabled ? MFS_ENABLED : MFS_DISABLED;
            item.fState |= status->checked ? MFS_CHECKED : MFS_UNCHECKED;
        }
        SetMenuItemInfoW(menu, UINT(i), TRUE, &item);
    }
}

} // namespace ui::win32
