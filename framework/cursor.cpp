/*
 * Keeps the current cursor number so it can be read back, and shows each number as it is set.
 */
#include "framework/cursor.h"

#include "platform/platform.h"

namespace {
int currentCursor = cursors::kArrow;
} // namespace

void SetToolCursor(int number) {
    currentCursor = number;
    platform::Platform().SetCursor(number);
}

int ToolCursor() {
    return currentCursor;
}
