#pragma once
// TRowRange: the rows of a locked piece as a range, for `for (auto row : lock.Rows())`.
//
// Owner::Row(i) makes row i (0 .. count − 1). The range refers to its owner (a lock guard) and
// is valid while the owner is.

#include <cstdint>
#include <iterator>

template <class Owner, class Row> class TRowRange {
public:
    TRowRange(const Owner& owner, int32_t count) : owner_(&owner), count_(count) {}

    class iterator {
    public:
        using value_type = Row;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(const Owner* owner, int32_t index) : owner_(owner), index_(index) {}
        Row operator*() const { return owner_->Row(index_); }
        iterator& operator++() {
            ++index_;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++index_;
            return old;
        }
        bool operator==(const iterator& other) const { return index_ == other.index_; }

    private:
        const Owner* owner_ = nullptr;
        int32_t index_ = 0;
    };

    iterator begin() const { return iterator(owner_, 0); }
    iterator end() const { return iterator(owner_, count_); }
    int32_t size() const { return count_; }

private:
    const Owner* owner_;
    int32_t count_;
};
