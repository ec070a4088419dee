/*
 * Holds an ordered list of colour sets; the last set takes new samples, and attached views are
 * told of every change. Edits go through InsertColour, EraseColour and EraseSet, and each of these
 * sends one notification. Public operations end with EndChange so that views can settle once. The
 * list always keeps at least one set, and a set whose last non-empty colour is erased is removed.
 * The static Move and Merge functions work across two lists and insert into the target before
 * erasing from the source.
 */
#include "keepdrop/keep_drop_list.h"

#include <algorithm>
#include <stdexcept>

bool TKeepDropSet::HasColour() const {
    return std::any_of(colours.begin(), colours.end(),
                       [](const TKeepDropColour& c) { return !c.IsEmpty(); });
}

// Moves to the next colour the engine sees, skipping empty colours and disabled sets. When none is
// left it stops with set_ at the set count and colour_ at 0.
void TKeepDropList::colour_iterator::SkipHidden() {
    while (set_ < sets_->size()) {
        const TKeepDropSet& set = (*sets_)[set_];
        if (set.enabled) {
            while (colour_ < set.colours.size() && set.colours[colour_].IsEmpty())
                ++colour_;
            if (colour_ < set.colours.size())
                return;
        }
        ++set_;
        colour_ = 0;
    }
    colour_ = 0;
}

// The list starts with one set, so sets_.back() is valid from the start.
TKeepDropList::TKeepDropList() : sets_(1) {}

template <typename Fn> void TKeepDropList::Tell(Fn fn) {
    // A copy, so that a view may detach during the notification; one detached meanwhile is not
    // told.
    const std::vector<TKeepDropListUI*> views = views_;
    for (TKeepDropListUI* view : views)
        if (std::find(views_.begin(), views_.end(), view) != views_.end())
            fn(*view);
}

void TKeepDropList::EndChange() {
    Tell([&](TKeepDropListUI& v) { v.ChangeEnded(*this); });
}

const TKeepDropColour* TKeepDropList::CurrentColour() const {
    // Only the last set, the one that takes samples, is looked at; a set with no colours gives
    // null.
    const TKeepDropSet& last = sets_.back();
    return last.colours.empty() ? nullptr : &last.colours.back();
}

size_t TKeepDropList::ColourCount() const {
    // Every non-empty colour counts, in enabled and disabled sets alike.
    size_t count = 0;
    for (const TKeepDropSet& set : sets_)
        count += size_t(std::count_if(set.colours.begin(), set.colours.end(),
                                      [](const TKeepDropColour& c) { return !c.IsEmpty(); }));
    return count;
}

bool TKeepDropList::CurrentEntryWouldExceed() const {
    const TKeepDropColour* current = CurrentColour();
    // A current entry that already holds samples can always take more because it adds no colour;
    // only a fresh or missing entry counts against a full list.
    return (!current || current->IsEmpty()) && IsFull();
}

TKeepDropColour& TKeepDropList::CurrentEntry() {
    const size_t set = sets_.size() - 1;
    // A set without colours first gets an empty one, announced through ColourAdded, so the caller
    // always has an entry to write.
    if (sets_[set].colours.empty())
        InsertColour(set, 0, TKeepDropColour());
    return sets_[set].colours.back();
}

void TKeepDropList::InsertColour(size_t set, size_t index, const TKeepDropColour& colour) {
    std::vector<TKeepDropColour>& colours = sets_.at(set).colours;
    // An index equal to the size appends.
    if (index > colours.size())
        throw std::out_of_range("colour position");
    colours.insert(colours.begin() + ptrdiff_t(index), colour);
    Tell([&](TKeepDropListUI& v) { v.ColourAdded(*this, set, index); });
}

void TKeepDropList::EraseSet(size_t set) {
    if (set >= sets_.size())
        throw std::out_of_range("set index");
    // Erasing the only set would leave the list empty, so views first see a fresh set inserted at
    // 1, and then set 0 removed.
    if (sets_.size() == 1) {
        sets_.emplace_back();
        Tell([&](TKeepDropListUI& v) { v.SetInserted(*this, 1); });
    }
    sets_.erase(sets_.begin() + ptrdiff_t(set));
    Tell([&](TKeepDropListUI& v) { v.SetRemoved(*this, set); });
}

void TKeepDropList::EraseColour(size_t set, size_t colour) {
    std::vector<TKeepDropColour>& colours = sets_.at(set).colours;
    if (colour >= colours.size())
        throw std::out_of_range("colour index");
    colours.erase(colours.begin() + ptrdiff_t(colour));
    // A set left holding only empty colours is removed whole, and views get SetRemoved instead of
    // ColourRemoved.
    if (!sets_[set].HasColour()) {
        EraseSet(set);
        return;
    }
    Tell([&](TKeepDropListUI& v) { v.ColourRemoved(*this, set, colour); });
}

TColourAdd TKeepDropList::AddSample(const uint8_t pixel[TKeepDropColour::kChannels]) {
    // When a full list would need a new entry, nothing changes and no view is told.
    if (CurrentEntryWouldExceed())
        return TColourAdd::ListFull;
    CurrentEntry().AddSample(pixel);
    const size_t set = sets_.size() - 1;
    const size_t colour = sets_[set].colours.size() - 1;
    Tell([&](TKeepDropListUI& v) { v.ColourChanged(*this, set, colour); });
    EndChange();
    return TColourAdd::Done;
}

void TKeepDropList::StartNewColour() {
    const size_t set = sets_.size() - 1;
    const std::vector<TKeepDropColour>& colours = sets_[set].colours;
    // At most one trailing empty entry is added, so a second call in a row does nothing.
    if (colours.empty() || !colours.back().IsEmpty()) {
        InsertColour(set, colours.size(), TKeepDropColour());
        EndChange();
    }
}

void TKeepDropList::AddSet() {
    sets_.emplace_back();
    const size_t set = sets_.size() - 1;
    Tell([&](TKeepDropListUI& v) { v.SetInserted(*this, set); });
    // The new set opens with an empty colour, which becomes the current entry for the next sample.
    InsertColour(set, 0, TKeepDropColour());
    EndChange();
}

TColourAdd TKeepDropList::SetCurrentColour(const TKeepDropColour& colour) {
    // An empty colour can always be set, as it adds no colour to the count.
    if (!colour.IsEmpty() && CurrentEntryWouldExceed())
        return TColourAdd::ListFull;
    CurrentEntry() = colour;
    const size_t set = sets_.size() - 1;
    const size_t index = sets_[set].colours.size() - 1;
    Tell([&](TKeepDropListUI& v) { v.ColourChanged(*this, set, index); });
    EndChange();
    return TColourAdd::Done;
}

TColourAdd TKeepDropList::MergeIntoCurrentColour(const TKeepDropColour& colour) {
    if (!colour.IsEmpty() && CurrentEntryWouldExceed())
        return TColourAdd::ListFull;
    CurrentEntry().Merge(colour);
    const size_t set = sets_.size() - 1;
    const size_t index = sets_[set].colours.size() - 1;
    Tell([&](TKeepDropListUI& v) { v.ColourChanged(*this, set, index); });
    EndChange();
    return TColourAdd::Done;
}

TColourAdd TKeepDropList::AddColour(const TKeepDropColour& colour) {
    if (!colour.IsEmpty() && IsFull())
        return TColourAdd::ListFull;
    const size_t set = sets_.size() - 1;
    std::vector<TKeepDropColour>& colours = sets_[set].colours;
    // A trailing empty entry, such as one left by StartNewColour, is filled in place, so no empty
    // gap is left behind the new colour.
    if (!colours.empty() && colours.back().IsEmpty()) {
        colours.back() = colour;
        const size_t index = colours.size() - 1;
        Tell([&](TKeepDropListUI& v) { v.ColourChanged(*this, set, index); });
    } else {
        InsertColour(set, colours.size(), colour);
    }
    EndChange();
    return TColourAdd::Done;
}

void TKeepDropList::RemoveColour(size_t set, size_t colour) {
    EraseColour(set, colour);
    EndChange();
}

void TKeepDropList::RemoveSet(size_t set) {
    EraseSet(set);
    EndChange();
}

void TKeepDropList::EnableSet(size_t set, bool enabled) {
    TKeepDropSet& target = sets_.at(set);
    if (target.enabled == enabled)
        return;
    target.enabled = enabled;
    Tell([&](TKeepDropListUI& v) { v.SetEnabledChanged(*this, set); });
    EndChange();
}

void TKeepDropList::Clear() {
    // The fresh set goes in first, so that the list is never empty, even for the views.
    sets_.emplace_back();
    const size_t fresh = sets_.size() - 1;
    Tell([&](TKeepDropListUI& v) { v.SetInserted(*this, fresh); });
    // Set 0 is removed each time until only the fresh set is left.
    while (sets_.size() > 1) {
        sets_.erase(sets_.begin());
        Tell([&](TKeepDropListUI& v) { v.SetRemoved(*this, 0); });
    }
    EndChange();
}

TColourAdd TKeepDropList::MoveColour(TKeepDropList& from, size_t set, size_t colour,
                                     TKeepDropList& to, size_t toSet, size_t index) {
    const TKeepDropColour moved = from.sets_.at(set).colours.at(colour);
    if (moved.IsEmpty())
        return TColourAdd::Done;
    if (index > to.sets_.at(toSet).colours.size())
        throw std::out_of_range("colour position");
    // Inserting at colour or colour + 1 in the same set would put it back where it already is.
    if (&from == &to && set == toSet && (index == colour || index == colour + 1))
        return TColourAdd::Done; // dropped onto its own place
    // A move within one list leaves its colour count unchanged, so only a different target list is
    // checked for room.
    if (&to != &from && to.IsFull())
        return TColourAdd::ListFull;
    // Insert first, so that removing the source (and perhaps its set) cannot shift the target.
    to.InsertColour(toSet, index, moved);
    // For example, moving colour 3 to index 1 of its own set inserts it at 1 and pushes the source
    // to 4, which is erased; moving it to index 5 leaves the source at 3.
    const size_t source = (&from == &to && set == toSet && index <= colour) ? colour + 1 : colour;
    from.EraseColour(set, source);
    from.EndChange();
    if (&to != &from)
        to.EndChange();
    return TColourAdd::Done;
}

TColourAdd TKeepDropList::MoveColourToNewSet(TKeepDropList& from, size_t set, size_t colour,
                                             TKeepDropList& to) {
    const TKeepDropColour moved = from.sets_.at(set).colours.at(colour);
    if (moved.IsEmpty())
        return TColourAdd::Done;
    if (&to != &from && to.IsFull())
        return TColourAdd::ListFull;
    // The new set goes after all the others, so when from is to the source's set and colour
    // indices stay valid, and the moved colour becomes the target's current colour.
    to.sets_.emplace_back();
    const size_t newSet = to.sets_.size() - 1;
    to.Tell([&](TKeepDropListUI& v) { v.SetInserted(to, newSet); });
    to.InsertColour(newSet, 0, moved);
    from.EraseColour(set, colour);
    from.EndChange();
    if (&to != &from)
        to.EndChange();
    return TColourAdd::Done;
}

void TKeepDropList::MergeColour(TKeepDropList& from, size_t set, size_t colour, TKeepDropList& to,
                                size_t toSet, size_t toColour) {
    const TKeepDropColour merged = from.sets_.at(set).colours.at(colour);
    TKeepDropColour& target = to.sets_.at(toSet).colours.at(toColour);
    // Merging a colour into itself is ignored, since the erase that follows would lose its
    // samples.
    if (merged.IsEmpty() || (&from == &to && set == toSet && colour == toColour))
        return;
    target.Merge(merged);
    to.Tell([&](TKeepDropListUI& v) { v.ColourChanged(to, toSet, toColour); });
    from.EraseColour(set, colour);
    from.EndChange();
    if (&to != &from)
        to.EndChange();
}

void TKeepDropList::Attach(TKeepDropListUI* view) {
    // A null or already attached view is ignored.
    if (!view || std::find(views_.begin(), views_.end(), view) != views_.end())
        return;
    views_.push_back(view);
    // A new view is replayed the whole list as insertions in order, then ChangeEnded, so it builds
    // its state from the same calls as later edits.
    for (size_t s = 0; s < sets_.size(); ++s) {
        view->SetInserted(*this, s);
        for (size_t c = 0; c < sets_[s].colours.size(); ++c)
            view->ColourAdded(*this, s, c);
    }
    view->ChangeEnded(*this);
}

void TKeepDropList::Detach(TKeepDropListUI* view) {
    // A view may detach during a notification; Tell looks each view up again before telling it.
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}
