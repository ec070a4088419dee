/*
 * Implements clamped integer parameters with observer notification, their 4- and 8-byte preference
 * records, the low/high band with its width-keeping moves, and colour parameters that keep a
 * converted copy. Every change is clamped before Store or SetBand. Notify runs Changed before
 * telling observers, so derived state such as the converted colour is current when they look.
 */
#include "keepdrop/parameter.h"

#include "prefs/preference_record.h"

#include <algorithm>
#include <limits>

namespace {

// Clamps in 64 bits and then narrows; when high < low the range collapses to low, e.g. Clamp(9, 5,
// 3) is 5.
int32_t Clamp(int64_t v, int64_t low, int64_t high) {
    return int32_t(std::clamp(v, low, std::max(low, high)));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TParameter

TParameter::TParameter(uint32_t key, int32_t value, int32_t a, int32_t b)
    : key_(key), value_(0), default_(0), minimum_(std::min(a, b)), maximum_(std::max(a, b)) {
    value_ = std::clamp(value, minimum_, maximum_);
    default_ = value_;
}

void TParameter::SetValue(int32_t v) {
    // ValueCeiling is the maximum, or the high edge for a band, so low never passes high. An
    // unchanged result notifies no one.
    const int32_t clamped = Clamp(v, minimum_, ValueCeiling());
    if (clamped == value_)
        return;
    value_ = clamped;
    Notify();
}

void TParameter::Reset() {
    SetValue(default_);
}

void TParameter::AddObserver(TParameterUI* observer) {
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void TParameter::RemoveObserver(TParameterUI* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void TParameter::Notify() {
    Changed();
    // A copy, so that observers may come and go during the notification; one removed meanwhile
    // is not told.
    const std::vector<TParameterUI*> observers = observers_;
    for (TParameterUI* observer : observers)
        if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end())
            observer->ParameterChanged(*this);
}

// ---------------------------------------------------------------------------------------------
// TPreferenceParameter

void TPreferenceParameter::ReadRecordSecondPass(uint32_t tag, std::span<const uint8_t> data, bool) {
    // Records of another key or length are ignored; a 4-byte one goes through SetValue and is
    // clamped.
    if (tag == Key() && data.size() == 4)
        SetValue(GetI32(data.data()));
}

void TPreferenceParameter::Write() {
    uint8_t data[4];
    PutI32(data, Value());
    WriteRecord(Key(), data);
}

// ---------------------------------------------------------------------------------------------
// TDoubleParameter

TDoubleParameter::TDoubleParameter(uint32_t key, int32_t low, int32_t high, int32_t minimum,
                                   int32_t maximum)
    : TPreferenceParameter(key, low, minimum, maximum), high_(0), defaultHigh_(0) {
    high_ = std::clamp(high, Value(), Maximum());
    defaultHigh_ = high_;
}

void TDoubleParameter::SetBand(int32_t low, int32_t high) {
    // SetBand relies on its callers to have clamped both edges.
    if (low == Value() && high == high_)
        return;
    Store(low);
    high_ = high;
    Notify();
}

void TDoubleParameter::SetLow(int32_t v, bool keepWidth) {
    if (!keepWidth) {
        SetBand(Clamp(v, Minimum(), high_), high_);
        return;
    }
    // The width is computed in 64 bits. With range 0..255, low 128 and high 144 (width 16), v =
    // 250 clamps to 239 and high becomes 255.
    const int64_t width = int64_t(high_) - Value();
    const int32_t low = Clamp(v, Minimum(), Maximum() - width);
    SetBand(low, int32_t(low + width));
}

void TDoubleParameter::SetHigh(int32_t v, bool keepWidth) {
    if (!keepWidth) {
        SetBand(Value(), Clamp(v, Value(), Maximum()));
        return;
    }
    const int64_t width = int64_t(high_) - Value();
    // The same band with v = 5 clamps high to 16, so the band becomes 0..16.
    const int32_t high = Clamp(v, Minimum() + width, Maximum());
    SetBand(int32_t(high - width), high);
}

void TDoubleParameter::Reset() {
    SetBand(Default(), defaultHigh_);
}

void TDoubleParameter::ReadRecordSecondPass(uint32_t tag, std::span<const uint8_t> data, bool) {
    if (tag != Key() || data.size() != 8)
        return;
    // E.g. a record {300, 100} with range 0..255 becomes low 255, high 255, because high is
    // clamped against the clamped low.
    const int32_t low = Clamp(GetI32(data.data()), Minimum(), Maximum());
    SetBand(low, Clamp(GetI32(data.data() + 4), low, Maximum()));
}

void TDoubleParameter::Write() {
    uint8_t data[8];
    PutI32(data, Value());
    PutI32(data + 4, high_);
    WriteRecord(Key(), data);
}

// ---------------------------------------------------------------------------------------------
// TColourParameter

TColourParameter::TColourParameter(uint32_t key, uint32_t colour)
    : TPreferenceParameter(key, int32_t(colour), std::numeric_limits<int32_t>::min(),
                           std::numeric_limits<int32_t>::max()),
      converted_(colour) {}

void TColourParameter::SetConverter(TColourConverter converter) {
    converter_ = std::move(converter);
    // Refreshes the converted copy without notifying observers, since the value itself does not
    // change.
    Changed();
}

void TColourParameter::Changed() {
    converted_ = converter_ ? converter_(Colour()) : Colour();
}
