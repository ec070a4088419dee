/*
 * Keeps one function-local static reserve; Take does nothing while a block is held, and Give frees
 * it and zeroes the size.
 */
#include "base/memory_reserve.h"

#include <new>

TMemoryReserve& TMemoryReserve::Instance() {
    static TMemoryReserve reserve;
    return reserve;
}

void TMemoryReserve::Take() {
    if (block_)
        return;
    // Tries 131072, 98304, 73728 and so on down to 4151, the last size not below 4096.
    for (size_t size = 131072; size >= 4096; size = size * 3 / 4) {
        block_.reset(new (std::nothrow) char[size]);
        if (block_) {
            size_ = size;
            return;
        }
    }
    size_ = 0;
}

void TMemoryReserve::Give() {
    block_.reset();
    size_ = 0;
}
