// The texts of the work window's menus: every item any menu can show has both texts, the keys an
// item names agree with the accelerator table, mnemonics are unique within each menu, the
// channel and Mode items read by submenu, and "~" becomes the layout's key only after the tab.

#include "base/string_table.h"
#include "framework/tool_keys.h"
#include "platform/platform.h"
#include "ui/command_table.h"
#include "ui/menu_texts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using strings::Language;

constexpr Language kLanguages[] = {Language::English, Language::Chinese};

class MenuTextsTest : public ::testing::Test {
protected:
    void TearDown() override { strings::SetLanguage(Language::English); }

    static std::string Text(int id, Language language = Language::English) {
        strings::SetLanguage(language);
        return strings::Load(id);
    }
};

std::string Label(const std::string& text) {
    return text.substr(0, text.find('\t'));
}
std::string Keys(const std::string& text) {
    const size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// One menu as the shell builds it: its own text and the texts of its entries (items and the
// labels of the submenus it holds).
struct Menu {
    int textId;
    std::vector<int> entryTextIds;
    std::vector<std::pair<int, int>> items; // (submenu, command) of each command item
};

void AddItems(Menu& menu, const TSubmenu& submenu) {
    for (int command : submenu.commands)
        if (command != 0) {
            menu.entryTextIds.push_back(MenuItemTextId(submenu.resource, command));
            menu.items.emplace_back(submenu.resource, command);
        }
}

// Every menu the work window can show: the bar, its top menus with their fixed submenus, and
// each Mode and Colour channels submenu the plug-in kind and image mode can choose.
std::vector<Menu> AllMenus() {
    std::vector<Menu> menus;
    Menu bar{0, {}, {}};
    std::map<TopMenu, Menu> tops;
    std::map<int, Menu> fixed;
    std::map<int, int> parentOf{{1921, 1920}}; // Opacity sits in Highlight
    for (const TMenuEntry& entry : MenuBar()) {
        if (!tops.contains(entry.menu)) {
            tops[entry.menu] = Menu{TopMenuTextId(entry.menu), {}, {}};
            bar.entryTextIds.push_back(TopMenuTextId(entry.menu));
        }
        if (entry.submenu == 1900 || entry.submenu == 1910) {
            tops[entry.menu].entryTextIds.push_back(SubmenuTextId(entry.submenu));
            continue;
        }
        Menu* holder = &tops[entry.menu];
        if (entry.submenu != 0) {
            if (!fixed.contains(entry.submenu)) {
                fixed[entry.submenu] = Menu{SubmenuTextId(entry.submenu), {}, {}};
                const auto parent = parentOf.find(entry.submenu);
                Menu& owner = parent == parentOf.end() ? tops[entry.menu] : fixed[parent->second];
                owner.entryTextIds.push_back(SubmenuTextId(entry.submenu));
            }
            holder = &fixed[entry.submenu];
        }
        if (entry.command != 0) {
            holder->entryTextIds.push_back(MenuItemTextId(entry.submenu, entry.command));
            holder->items.emplace_back(entry.submenu, entry.command);
        }
    }
    menus.push_back(bar);
    for (auto& [top, menu] : tops)
        menus.push_back(menu);
    for (auto& [submenu, menu] : fixed)
        menus.push_back(menu);
    for (const TSubmenu& chosen : {ModeSubmenu(true, true), ModeSubmenu(false, false),
                                   *ChannelSubmenu(3), *ChannelSubmenu(4), *ChannelSubmenu(9)}) {
        Menu menu{SubmenuTextId(chosen.resource), {}, {}};
        AddItems(menu, chosen);
        menus.push_back(menu);
    }
    return menus;
}

TEST_F(MenuTextsTest, EveryTextAMenuCanShowIsInBothLanguages) {
    int items = 0;
    for (const Menu& menu : AllMenus()) {
        std::vector<int> ids = menu.entryTextIds;
        if (menu.textId != 0)
            ids.push_back(menu.textId);
        for (int id : ids) {
            EXPECT_TRUE(strings::Has(id)) << id;
            for (Language language : kLanguages)
                EXPECT_FALSE(Label(Text(id, language)).empty()) << id;
        }
        items += int(menu.items.size());
    }
    EXPECT_EQ(items, 53 + 7 + 6 + 4 + 5 + 4) << "menu bar, both Mode menus, three channel menus";
}

TEST_F(MenuTextsTest, ChosenSubmenusKeepTheLabelOfTheItemTheyReplace) {
    for (int submenu : {1903, 1904, 1909})
        EXPECT_EQ(SubmenuTextId(submenu), 1900);
    for (int submenu : {1911, 1912})
        EXPECT_EQ(SubmenuTextId(submenu), 1910);
    EXPECT_EQ(SubmenuTextId(1921), 1921);
    EXPECT_EQ(TopMenuTextId(TopMenu::File), 19001);
    EXPECT_EQ(TopMenuTextId(TopMenu::Help), 19006);
}

// The channel items read by image mode and the selection's Mode menu calls mode 2 quick mask;
// items shared by every submenu keep one text.
TEST_F(MenuTextsTest, ChannelAndModeItemsReadBySubmenu) {
    for (int command : {32952, 32953, 32954}) {
        std::set<std::string> english, chinese;
        for (int submenu : {1903, 1904, 1909}) {
            english.insert(Text(MenuItemTextId(submenu, command)));
            chinese.insert(Text(MenuItemTextId(submenu, command), Language::Chinese));
        }
        EXPECT_EQ(english.size(), 3u) << command;
        EXPECT_EQ(chinese.size(), 3u) << command;
    }
    EXPECT_EQ(Label(Text(MenuItemTextId(1904, 32955))), "Blac&k");
    EXPECT_EQ(Label(Text(MenuItemTextId(1909, 32952))), "&Lightness");
    EXPECT_EQ(Label(Text(MenuItemTextId(1903, 32952))), "&Red");

    EXPECT_EQ(Label(Text(MenuItemTextId(1912, 32903))), "&Quick Mask");
    EXPECT_EQ(Label(Text(MenuItemTextId(1911, 32903))), "Single &Layer");
    for (int command : {32901, 32902, 32904, 32905, 32907})
        EXPECT_EQ(MenuItemTextId(1912, command), MenuItemTextId(1911, command)) << command;
    EXPECT_EQ(MenuItemTextId(0, command_id::kSaveApply), command_id::kSaveApply);
    EXPECT_EQ(MenuItemTextId(1930, 230), 230);
}

// "Ctrl+Shift+Z" for the accelerator Ctrl+Shift+Z; "~" for the key left of 1.
std::string KeyName(const TAccelerator& accelerator) {
    std::string name;
    if (accelerator.modifiers & kAccelControl)
        name += "Ctrl+";
    if (accelerator.modifiers & kAccelShift)
        name += "Shift+";
    if (accelerator.modifiers & kAccelAlt)
        name += "Alt+";
    const uint16_t key = accelerator.key;
    if (key == kTildeKey)
        return name + "~";
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return name + char(key);
    if (key >= 0x70 && key <= 0x7B)
        return name + "F" + std::to_string(key - 0x70 + 1);
    if (key == 107 || key == 187)
        return name + "+";
    if (key == 109 || key == 189)
        return name + "-";
    return name + "?";
}

// An item with keys names one of its command's accelerators after the tab; an item without
// any names none. Tab (hide panels) comes from the key handler, not the table.
TEST_F(MenuTextsTest, KeysNamedInTextsAreTheAccelerators) {
    for (const Menu& menu : AllMenus())
        for (const auto& [submenu, command] : menu.items) {
            std::set<std::string> names;
            for (const TAccelerator& accelerator : AcceleratorTemplate())
                if (accelerator.command == command)
                    names.insert(KeyName(accelerator));
            if (command == command_id::kHidePanels)
                names.insert("Tab");
            const std::string keys = Keys(Text(MenuItemTextId(submenu, command)));
            if (names.empty())
                EXPECT_EQ(keys, "") << command;
            else
                EXPECT_TRUE(names.contains(keys)) << command << " names \"" << keys << "\"";
        }
}

// Alt with a mnemonic must reach one entry: no two entries of a menu share a mnemonic.
TEST_F(MenuTextsTest, MnemonicsAreUniqueWithinEachMenu) {
    for (Language language : kLanguages)
        for (const Menu& menu : AllMenus()) {
            std::map<char, int> seen;
            for (int id : menu.entryTextIds) {
                const std::string label = Label(Text(id, language));
                const size_t amp = label.find('&');
                ASSERT_TRUE(amp != std::string::npos && amp + 1 < label.size()) << id;
                const char mnemonic =
                    char(std::toupper(static_cast<unsigned char>(label[amp + 1])));
                const auto [it, added] = seen.emplace(mnemonic, id);
                EXPECT_TRUE(added) << id << " and " << it->second << " share " << mnemonic;
            }
        }
}

// The texts swapped in at run time carry no keys (the shell keeps the item's own), and the
// item's built-in text is the label of its first state.
TEST_F(MenuTextsTest, SwappedInTextsMatchTheirItems) {
    struct Case {
        int command;
        int current; // the text the item shows by default
        int other;
    } cases[] = {{33000, 1072, 1071},
                 {command_id::kHidePanels, 1073, 1074},
                 {command_id::kTablet, 1075, 1076}};
    for (Language language : kLanguages)
        for (const Case& c : cases) {
            EXPECT_EQ(Keys(Text(c.current, language)), "") << c.current;
            EXPECT_EQ(Keys(Text(c.other, language)), "") << c.other;
            EXPECT_EQ(Label(Text(c.command, language)), Text(c.current, language)) << c.command;
        }
}

TEST(WithKeyCharacter, ReplacesTheTildeOnlyAfterTheTab) {
    struct Case {
        std::u16string text;
        char16_t key;
        std::u16string expected;
    } cases[] = {
        {u"a\tCtrl+~", u'`', u"a\tCtrl+`"},
        {u"&Original\t~", u'^', u"&Original\t^"},
        {u"~a", u'`', u"~a"},
        {u"~a\tShift+~", u'\u00B2', u"~a\tShift+\u00B2"},
        {u"no tab ~", u'`', u"no tab ~"},
        {u"", u'`', u""},
        {u"a\t", u'`', u"a\t"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithKeyCharacter(c.text, c.key), c.expected);
}

// Each tool's tip names the keys that select it.
TEST_F(MenuTextsTest, ToolTipsNameTheToolKeys) {
    std::set<int> tools;
    for (int key = 'A'; key <= 'Z'; ++key) {
        const int tool = ToolIdForKey(key, 0);
        if (tool == 0)
            continue;
        tools.insert(tool);
        for (Language language : kLanguages) {
            const std::string tip = Text(tool, language);
            const size_t open = tip.rfind('(');
            ASSERT_NE(open, std::string::npos) << tool;
            std::set<char> named;
            for (size_t i = open + 1; i < tip.size(); ++i)
                if (std::isupper(static_cast<unsigned char>(tip[i])) &&
                    !std::isalpha(static_cast<unsigned char>(tip[i + 1])))
                    named.insert(tip[i]);
            EXPECT_TRUE(named.contains(char(key))) << tip << " lacks " << char(key);
        }
    }
    const int hand = ToolIdForKey(platform::vk::Space, 0);
    EXPECT_NE(Text(hand).find("Space)"), std::string::npos);
    tools.insert(hand);
    EXPECT_EQ(tools.size(), 16u);
}

} // namespace
