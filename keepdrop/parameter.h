#pragma once
// Parameters: clamped integer settings with a four-character key, observed by the controls
// bound to them. Every tool setting of the system is a parameter.
//
//   TParameter            value in [minimum, maximum]; not stored
//   TPreferenceParameter  also an FPreference: stored under its key as a 4-byte record
//   TDoubleParameter      a band low..high (value = low) in [minimum, maximum]; 8-byte record
//   TColourParameter      a packed colour (first channel in the lowest byte), never clamped,
//                         plus its copy converted for the open document
//
// Observers (TParameterUI) are told after every change of a value; a parameter does not own
// them. A control adds itself when it is created and removes itself when destroyed; an
// observer may remove itself (or others) from inside its notification. Destroying a parameter
// forgets its observers.
//
// Records read from a file are applied through the same clamping as any other change, so no
// file can put a parameter outside its range (see TDoubleParameter).
//
// Lifetime: the instances are static objects of the library (keepdrop/parameters.h). Host
// thread only.

#include "prefs/preference.h"

#include <cstdint>
#include <functional>
#include <vector>

class TParameter;

class TParameterUI {
public:
    virtual ~TParameterUI() = default;
    // The parameter's value (or, for a band, either edge) has changed.
    virtual void ParameterChanged(TParameter& parameter) = 0;
};

class TParameter {
public:
    // The range is the smaller and the larger of a and b; the value is clamped into it and
    // becomes the default.
    TParameter(uint32_t key, int32_t value, int32_t a, int32_t b);
    virtual ~TParameter() = default;
    TParameter(const TParameter&) = delete;
    TParameter& operator=(const TParameter&) = delete;

    uint32_t Key() const { return key_; }
    int32_t Value() const { return value_; }
    int32_t Default() const { return default_; }
    int32_t Minimum() const { return minimum_; }
    int32_t Maximum() const { return maximum_; }

    // Clamps `v` to the range (for a band: to [minimum, high]) and, when that differs from the
    // stored value, stores it and notifies every observer.
    void SetValue(int32_t v);
    // Back to the default (for a band: both edges).
    virtual void Reset();

    void AddObserver(TParameterUI* observer);
    void RemoveObserver(TParameterUI* observer);

protected:
    // The largest value SetValue accepts.
    virtual int32_t ValueCeiling() const { return maximum_; }
    // Called after a change, before the observers are told.
    virtual void Changed() {}
    void Store(int32_t value) { value_ = value; }
    // Changed, then every observer (in the order they were added).
    void Notify();

private:
    std::vector<TParameterUI*> observers_;
    uint32_t key_;
    int32_t value_;
    int32_t default_;
    int32_t minimum_;
    int32_t maximum_;
};

class TPreferenceParameter : public TParameter, public FPreference {
public:
    TPreferenceParameter(uint32_t key, int32_t value, int32_t a, int32_t b)
        : TParameter(key, value, a, b) {}

    // FPreference: BeginRead resets; the second pass reads the record with the key and
    // length 4 (SetValue); Write writes {value}.
    void BeginRead() override { Reset(); }
    void ReadRecordSecondPass(uint32_t tag, std::span<const uint8_t> data,
                              bool isWorkspace) override;
    void Write() override;
};

class TDoubleParameter final : public TPreferenceParameter {
public:
    // The low value is clamped to [minimum, maximum] and the high value to [low, maximum].
    TDoubleParameter(uint32_t key, int32_t low, int32_t high, int32_t minimum, int32_t maximum);

    int32_t Low() const { return Value(); }
    int32_t High() const { return high_; }
    int32_t DefaultHigh() const { return defaultHigh_; }

    // Without keepWidth: low = v clamped to [minimum, high]. With keepWidth the band moves:
    // low = v clamped to [minimum, maximum - width] and high follows, keeping the width.
    void SetLow(int32_t v, bool keepWidth = false);
    // Without keepWidth: high = v clamped to [low, maximum]. With keepWidth the band moves:
    // high = v clamped to [minimum + width, maximum] and low follows.
    void SetHigh(int32_t v, bool keepWidth = false);
    void Reset() override;

    // Record of length 8: {low, high}. Read values are clamped like SetLow and SetHigh, so a
    // damaged file cannot break minimum <= low <= high <= maximum.
    void ReadRecordSecondPass(uint32_t tag, std::span<const uint8_t> data,
                              bool isWorkspace) override;
    void Write() override;

protected:
    int32_t ValueCeiling() const override { return high_; }

private:
    // Stores both edges and notifies once when either changed.
    void SetBand(int32_t low, int32_t high);

    int32_t high_;
    int32_t defaultHigh_;
};

// Converts a packed colour (channel 0 in the lowest byte) into the channels of the open
// document's image mode.
using TColourConverter = std::function<uint32_t(uint32_t)>;

class TColourParameter final : public TPreferenceParameter {
public:
    TColourParameter(uint32_t key, uint32_t colour);

    uint32_t Colour() const { return uint32_t(Value()); }
    void SetColour(uint32_t colour) { SetValue(int32_t(colour)); }
    // The colour converted for the open document (the colour itself while none is open).
    uint32_t Converted() const { return converted_; }
    // Sets (or, with an empty converter, clears) the open document's converter and refreshes
    // the converted copy. The copy is refreshed on every later change too.
    void SetConverter(TColourConverter converter);

protected:
    void Changed() override;

private:
    TColourConverter converter_;
    uint32_t converted_;
};
