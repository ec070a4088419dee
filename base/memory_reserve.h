#pragma once
// A block of memory held during every call so that an out-of-memory message can still be
// shown: it is given back before any message box and taken again afterwards, and given back at
// the end of the call.
//
// Take allocates up to 131072 bytes, three quarters of the size at a time on failure, and gives
// up below 4096 bytes.

#include <cstddef>
#include <memory>

class TMemoryReserve {
public:
    static TMemoryReserve& Instance();

    void Take();
    void Give();
    size_t Size() const { return size_; }

private:
    std::unique_ptr<char[]> block_;
    size_t size_ = 0;
};

// Gives the reserve back for a scope (a message box) and takes it again afterwards when it was
// held.
class TReserveReleased {
public:
    TReserveReleased() : held_(TMemoryReserve::Instance().Size() > 0) {
        TMemoryReserve::Instance().Give();
    }
    ~TReserveReleased() {
        if (held_)
            TMemoryReserve::Instance().Take();
    }
    TReserveReleased(const TReserveReleased&) = delete;
    TReserveReleased& operator=(const TReserveReleased&) = delete;

private:
    bool held_;
};
