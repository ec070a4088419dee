#pragma once
// EditMode: the one erase/restore mode of the system, and how an operator's computed opacity
// meets the opacity a pixel already has.
//
//   erase (0)    the smaller of the two: opacity can only fall
//   restore (1)  the larger: opacity can only rise
//   dual (2)     the computed opacity as it is (offered only with the magic brush and magic fill)
//
// The numbers are the stored ones (the toolbox record keeps the mode as 0..2).
//
// A value type; any thread.

#include <algorithm>
#include <cstdint>

enum class EditMode : uint8_t { Erase = 0, Restore = 1, Dual = 2 };

// The opacity written for computed opacity `n` over old opacity `old`.
constexpr uint8_t CombineOpacity(EditMode mode, uint8_t n, uint8_t old) {
    switch (mode) {
    case EditMode::Erase:
        return std::min(n, old);
    case EditMode::Restore:
        return std::max(n, old);
    case EditMode::Dual:
        break;
    }
    return n;
}
