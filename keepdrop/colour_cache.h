#pragma once
// TColourCache: remembers what an operator computed for the colours it saw last.
//
// Where no area's local colour is involved, a two-sided operator's result depends on the
// pixel's colour alone, and photographs repeat colours a great deal from one pixel to the
// next (smooth areas, flat backgrounds). The cache is direct-mapped: each colour has one slot,
// chosen by a multiplicative hash of its packed channels; a colour found in its slot gives the
// stored result back, exactly, and a different colour in the slot is simply replaced. Hits
// skip the whole pairing of keep and drop colours; misses cost one compare and one store.
//
// One cache per operator (the operator's colours and band are fixed for its lifetime); host
// thread only, like the operator.

#include <cstddef>
#include <cstdint>
#include <vector>

template <class Value> class TColourCache {
public:
    static constexpr int kSlotBits = 12;

    TColourCache() : slots_(size_t(1) << kSlotBits) {}

    // The channels of a pixel (1 to 4 bytes) packed into one word.
    template <int N> static uint32_t Key(const uint8_t* p) {
        uint32_t key = p[0];
        if constexpr (N > 1)
            key |= uint32_t(p[1]) << 8;
        if constexpr (N > 2)
            key |= uint32_t(p[2]) << 16;
        if constexpr (N > 3)
            key |= uint32_t(p[3]) << 24;
        return key;
    }

    // The stored result for `key`, or null.
    const Value* Find(uint32_t key) const {
        const Slot& slot = slots_[Index(key)];
        return slot.used && slot.key == key ? &slot.value : nullptr;
    }
    void Store(uint32_t key, const Value& value) {
        Slot& slot = slots_[Index(key)];
        slot.key = key;
        slot.used = true;
        slot.value = value;
    }

private:
    struct Slot {
        uint32_t key = 0;
        bool used = false;
        Value value{};
    };

    static size_t Index(uint32_t key) { return size_t((key * 2654435761u) >> (32 - kSlotBits)); }

    std::vector<Slot> slots_;
};
