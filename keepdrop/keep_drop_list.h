#pragma once
// The keep and drop colour lists: sampled colours (keepdrop/keep_drop_colour.h) grouped into
// sets that the user enables and disables as a whole.
//
// TKeepDropList is an ordered list of TKeepDropSet and is never empty: removing the last set
// first appends a fresh, empty, enabled set. New colours go into the last set; its last colour
// is the "current colour", the one an eyedropper click fills and a drag widens. A set may end
// with an empty entry (count 0) that the next sample fills.
//
// The engine reads a list only through colour_iterator (or Colours()): every non-empty colour
// of every enabled set, in list order. Disabling a set hides its colours from the engine
// without deleting them. Iterating is a walk over two vectors; copy the colours out once per
// operator scope rather than iterating per pixel.
//
// Observers (TKeepDropListUI, the list views) are told of every change: each operation sends
// one notification per elementary change (colour added, changed or removed; set inserted,
// removed or enabled/disabled), with the indices as they are at that moment, and then
// ChangeEnded, after which a view redraws. Operations that touch two lists end the change on
// both. Attaching a view replays the whole list to it. Observers may detach themselves during
// a notification. The list does not own its observers; a view must detach before it goes.
//
// Indices passed to the operations must be valid (std::out_of_range otherwise).
//
// Lifetime: the four lists are static objects of the library (keepdrop/keep_drop_lists.h).
// Host thread only.

#include "keepdrop/keep_drop_colour.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

class TKeepDropList;

// What an operation that may add a colour did. A list holds at most TKeepDropList::kMaxColours
// non-empty colours; an operation that would add one more changes nothing and says ListFull,
// and the caller shows message kListFullMessage.
enum class TColourAdd { Done, ListFull };
constexpr int kListFullMessage = 1022;

struct TKeepDropSet {
    bool enabled = true;
    std::vector<TKeepDropColour> colours;

    // True when the set holds at least one non-empty colour.
    bool HasColour() const;
};

class TKeepDropListUI {
public:
    virtual ~TKeepDropListUI() = default;
    virtual void ColourAdded(TKeepDropList& /*list*/, size_t /*set*/, size_t /*colour*/) {}
    // Samples were added to a colour, or it was replaced or merged into.
    virtual void ColourChanged(TKeepDropList& /*list*/, size_t /*set*/, size_t /*colour*/) {}
    virtual void ColourRemoved(TKeepDropList& /*list*/, size_t /*set*/, size_t /*colour*/) {}
    virtual void SetInserted(TKeepDropList& /*list*/, size_t /*set*/) {}
    virtual void SetRemoved(TKeepDropList& /*list*/, size_t /*set*/) {}
    virtual void SetEnabledChanged(TKeepDropList& /*list*/, size_t /*set*/) {}
    // The operation is complete; redraw.
    virtual void ChangeEnded(TKeepDropList& /*list*/) {}
};

class TKeepDropList {
public:
    // The most non-empty colours a list holds, over all its sets, enabled or not. What is
    // saved is then always what loads (a preferences file holds no more per list).
    static constexpr size_t kMaxColours = 1024;

    TKeepDropList();
    TKeepDropList(const TKeepDropList&) = delete;
    TKeepDropList& operator=(const TKeepDropList&) = delete;

    // --- Reading -------------------------------------------------------------------------

    const std::vector<TKeepDropSet>& Sets() const { return sets_; }
    size_t SetCount() const { return sets_.size(); }
    const TKeepDropSet& Set(size_t set) const { return sets_.at(set); }
    // The last set's last colour, or null when the last set holds no entry.
    const TKeepDropColour* CurrentColour() const;

    // Walks every non-empty colour of every enabled set, in list order.
    class colour_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TKeepDropColour;
        using difference_type = std::ptrdiff_t;
        using pointer = const TKeepDropColour*;
        using reference = const TKeepDropColour&;

        colour_iterator() = default;
        reference operator*() const { return (*sets_)[set_].colours[colour_]; }
        pointer operator->() const { return &**this; }
        colour_iterator& operator++() {
            ++colour_;
            SkipHidden();
            return *this;
        }
        colour_iterator operator++(int) {
            colour_iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const colour_iterator& a, const colour_iterator& b) {
            return a.set_ == b.set_ && a.colour_ == b.colour_;
        }

    private:
        friend class TKeepDropList;
        colour_iterator(const std::vector<TKeepDropSet>* sets, size_t set)
            : sets_(sets), set_(set) {
            SkipHidden();
        }
        // Moves to the next visible colour at or after the position.
        void SkipHidden();

        const std::vector<TKeepDropSet>* sets_ = nullptr;
        size_t set_ = 0;
        size_t colour_ = 0;
    };

    struct ColourRange {
        colour_iterator first, last;
        colour_iterator begin() const { return first; }
        colour_iterator end() const { return last; }
    };

    colour_iterator begin() const { return colour_iterator(&sets_, 0); }
    colour_iterator end() const { return colour_iterator(&sets_, sets_.size()); }
    ColourRange Colours() const { return {begin(), end()}; }
    // True when the engine sees at least one colour (the list counts as present).
    bool HasColours() const { return begin() != end(); }
    // The non-empty colours of every set, enabled or not.
    size_t ColourCount() const;
    bool IsFull() const { return ColourCount() >= kMaxColours; }

    // --- Sampling (eyedroppers, highlighters, reading records) ---------------------------

    // The operations that may add a colour return ListFull, and change nothing, when the list
    // is full and the colour would be one more (a sample into an empty entry, a colour into a
    // new entry); samples widening a colour that is there already always go in.
    //
    // Adds one pixel to the current colour, creating an empty entry first when the last set
    // holds none.
    TColourAdd AddSample(const uint8_t pixel[TKeepDropColour::kChannels]);
    // Makes the last set end with an empty entry (unless its last entry is empty already).
    void StartNewColour();
    // Appends a new enabled set holding one empty entry; it becomes the last set.
    void AddSet();
    // Replaces the current colour (creating the entry when the last set holds none).
    TColourAdd SetCurrentColour(const TKeepDropColour& colour);
    // Merges samples into the current colour (creating the entry when needed).
    TColourAdd MergeIntoCurrentColour(const TKeepDropColour& colour);
    // Adds a colour as a new entry of the last set (filling a trailing empty entry).
    TColourAdd AddColour(const TKeepDropColour& colour);

    // --- Editing (list views) ------------------------------------------------------------

    // Removes a colour; a set left without any non-empty colour is removed with it.
    void RemoveColour(size_t set, size_t colour);
    // Removes a set; removing the only set leaves one fresh, empty, enabled set.
    void RemoveSet(size_t set);
    void EnableSet(size_t set, bool enabled);
    // Removes every set; one fresh, empty, enabled set remains.
    void Clear();

    // Drag and drop between sets and between lists (`from` and `to` may be the same list). An
    // empty entry is never moved or merged. A set that loses its last colour is removed.
    //
    // Moving a colour into another list that is full changes nothing and says ListFull.
    //
    // Moves a colour to position `index` (0..size) of set `toSet` of `to`.
    static TColourAdd MoveColour(TKeepDropList& from, size_t set, size_t colour, TKeepDropList& to,
                                 size_t toSet, size_t index);
    // Moves a colour into a new set appended to `to`.
    static TColourAdd MoveColourToNewSet(TKeepDropList& from, size_t set, size_t colour,
                                         TKeepDropList& to);
    // Merges a colour into colour `toColour` of set `toSet` of `to` and removes it.
    static void MergeColour(TKeepDropList& from, size_t set, size_t colour, TKeepDropList& to,
                            size_t toSet, size_t toColour);

    // --- Observers -----------------------------------------------------------------------

    // Adds a view and replays every set and colour to it, then ChangeEnded.
    void Attach(TKeepDropListUI* view);
    void Detach(TKeepDropListUI* view);

private:
    template <typename Fn> void Tell(Fn fn);
    void EndChange();
    TKeepDropColour& CurrentEntry(); // creates the entry when needed
    // True when the current entry is empty (or missing) and the list is full.
    bool CurrentEntryWouldExceed() const;
    void InsertColour(size_t set, size_t index, const TKeepDropColour& colour);
    // Removes without ending the change.
    void EraseColour(size_t set, size_t colour);
    void EraseSet(size_t set);

    std::vector<TKeepDropSet> sets_;
    std::vector<TKeepDropListUI*> views_;
};
