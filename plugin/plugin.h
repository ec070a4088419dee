#pragma once
// The plug-in class tree: one object per entry-point call turns the host's selector into the
// plug-in's own operations and the result code the host gets back.
//
// The objects hold no data; all state of a call lives in the host services table, the document
// geometry and the call flags (hostapi/call_state.h). Main never lets an exception out.

#include <cstdint>

class TPlugIn {
public:
    virtual ~TPlugIn() = default;

    virtual void DoAbout() {}
    virtual void SetParameterBlock(void* block) = 0;
    virtual bool HostIsInsufficient() { return false; }
    virtual int16_t DoSelector(int16_t selector) = 0;

    // Runs one call: selector, the host's parameter block, its data word, the result word.
    void Main(int16_t selector, void* block, intptr_t* data, int16_t* result);

protected:
    // Clears the host services table, the call flags and the geometry (SetParameterBlock(null)).
    static void ClearCall();
};

class TFilter : public TPlugIn {
public:
    void SetParameterBlock(void* block) override;
    bool HostIsInsufficient() override;
    int16_t DoSelector(int16_t selector) override;

    virtual int16_t DoParameters() { return 0; }
    virtual int16_t DoPrepare();
    virtual int16_t DoStart();
    virtual int16_t DoContinue();
    virtual int16_t DoFinish() { return 0; }

    // Buffer space the filter asks for at prepare.
    static constexpr int32_t kBufferSpace = 262144;

protected:
    struct FilterRecord& Record() const;
    // Empties the input, output and mask rectangles so the host sends no more tiles.
    void EmptyRectangles() const;
};

class TSelection : public TPlugIn {
public:
    void SetParameterBlock(void* block) override;
    bool HostIsInsufficient() override;
    int16_t DoSelector(int16_t selector) override;

    virtual int16_t DoExecute() { return 0; }

protected:
    struct PISelectionParams& Params() const;
    // The check both of our selection plug-ins make: a document description is required, a
    // host signed 'PSAd' is refused, then the selection check.
    bool DocumentHostIsInsufficient();
};
