#pragma once
// The process-wide colour lists and the preference object that stores two of them.
//
//   KeepList, DropList     the colours the keep/drop engine reads (keepdrop/keep_drop_list.h)
//   KeepHighlightList,     the colours painted over by the keep and drop highlighters, shown
//   DropHighlightList      in the highlighter panes; the engine does not read them and they
//                          are not stored
//   KeepDropPreferences    writes and reads the keep and drop lists with the preferences and
//                          workspaces (keepdrop/keep_drop_preferences.h)
//
// All five are static objects of one translation unit, created when the library loads, so the
// preference object is registered before any preferences are read. Host thread only.

#include "keepdrop/keep_drop_list.h"
#include "keepdrop/keep_drop_preferences.h"

TKeepDropList& KeepList();
TKeepDropList& DropList();
TKeepDropList& KeepHighlightList();
TKeepDropList& DropHighlightList();
TKeepDropPreferences& KeepDropPreferences();
