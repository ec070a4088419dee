#pragma once
// The texts of the work window's menus, as string numbers of the program's table.
//
//   top-level menus          19001 File, 19002 Edit, 19003 View, 19004 Window, 19005 Tutorials,
//                            19006 Help
//   submenus                 the submenu's own number (1900 Colour channels, 1910 Mode,
//                            1920 Highlight, 1921 Opacity, 1930 Navigator window,
//                            1950 Getting started)
//   items                    the command's number, except where one command reads differently
//                            by submenu: the CMYK channels (1904) add 1000, the Lab channels
//                            (1909) add 2000, and the selection's Mode menu (1912) writes the
//                            quick-mask item 32903 as 33903
//
// An item's text may name its keys after a tab; "~" there stands for the key left of 1 and is
// replaced, when a menu opens, by the character that key gives on the user's keyboard.
//
// Pure functions; any thread.

#include "ui/command_table.h"

#include <string>

int TopMenuTextId(TopMenu menu);
int SubmenuTextId(int submenu);
int MenuItemTextId(int submenu, int command);

// `text` with a "~" after its tab replaced by `keyCharacter` (unchanged when it has none).
std::u16string WithKeyCharacter(std::u16string text, char16_t keyCharacter);
