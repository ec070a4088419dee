/*
 * Turns menus, submenus and items into string numbers through fixed offsets and a few per-submenu
 * substitutions, and fills the key placeholder into an item's shortcut text.
 */
#include "ui/menu_texts.h"

namespace {

// The submenus that stand in for the Mode and Colour channels items keep those items' texts.
constexpr int kChannels = 1900, kRgbChannels = 1903, kCmykChannels = 1904, kLabChannels = 1909;
constexpr int kMode = 1910, kFilterMode = 1911, kSelectionMode = 1912;

constexpr int kSingleLayer = 32903;
constexpr int kQuickMaskText = 33903;
constexpr int kCmykOffset = 1000, kLabOffset = 2000;

} // namespace

int TopMenuTextId(TopMenu menu) {
    // The enumerator's value is added to 19001, so one with value 2 gives 19003.
    return 19001 + static_cast<int>(menu);
}

int SubmenuTextId(int submenu) {
    switch (submenu) {
    case kRgbChannels:
    case kCmykChannels:
    case kLabChannels:
        return kChannels;
    case kFilterMode:
    case kSelectionMode:
        return kMode;
    default:
        return submenu;
    }
}

int MenuItemTextId(int submenu, int command) {
    if (command == 0)
        return 0;
    switch (submenu) {
    case kCmykChannels:
        return command + kCmykOffset;
    case kLabChannels:
        return command + kLabOffset;
    case kSelectionMode:
        return command == kSingleLayer ? kQuickMaskText : command;
    default:
        return command;
    }
}

std::u16string WithKeyCharacter(std::u16string text, char16_t keyCharacter) {
    const size_t tab = text.find(u'\t');
    if (tab == std::u16string::npos)
        return text;
    // Only the text after the first tab changes: a "~" before it is kept, and each "~" after it is
    // replaced.
    for (size_t i = tab + 1; i < text.size(); ++i)
        if (text[i] == u'~')
            text[i] = keyCharacter;
    return text;
}
