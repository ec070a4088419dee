#include "keepdrop/keep_drop_lists.h"

namespace {

// In this order: the preference object refers to the two lists above it.
TKeepDropList keepList;
TKeepDropList dropList;
TKeepDropList keepHighlightList;
TKeepDropList dropHighlightList;
TKeepDropPreferences keepDropPreferences(keepList, dropList);

} // namespace

TKeepDropList& KeepList() {
    return keepList;
}
TKeepDropList& DropList() {
    return dropList;
}
TKeepDropList& KeepHighlightList() {
    return keepHighlightList;
}
TKeepDropList& DropHighlightList() {
    return dropHighlightList;
}
TKeepDropPreferences& KeepDropPreferences() {
    return keepDropPreferences;
}
