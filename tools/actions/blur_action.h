#pragma once
// TBlurAction: softens the mask, under a blur stroke or over the whole document.
//
// The blurred values are computed first (progress caption 1225, twice the area): a horizontal
// pass over the action's rectangle reads the current mask with 12 replicated pixels on both
// sides into a temporary buffer, and a vertical pass reads that buffer, with its first and
// last rows repeated above and below, into the result (tools/actions/separable_pass.h). Each pixel
// is filtered with its own kernel (tools/actions/blur_kernels.h): over the whole document (amount
// a = BlAm / 10) kernel min(trunc(a × 10), 40) = min(BlAm, 40), under a stroke (a = BlAm / 20)
// the kernel its coverage byte maps to (CoverageKernels), so uncovered pixels stay as they are.
// The actions take the setting BlAm itself, so that the arithmetic is exact. Then every pixel
// outside the keep area takes its result (caption 1214).
//
// The coverage buffer is only read during construction and stays the caller's.

#include "tools/actions/host_action.h"

class TBlurAction final : public THostOpacityAction {
public:
    static constexpr int kBlurCaptionIndex = 15;      // string 1225
    static constexpr int kDifferenceCaptionIndex = 4; // string 1214
    static constexpr int32_t kMargin = 12;

    // A stroke blurred with the amount setting BlAm.
    TBlurAction(TBufferImage& coverage, int amountSetting, bool startsStroke);
    // The whole document blurred with the amount setting BlAm; starts a stroke.
    explicit TBlurAction(int amountSetting);

    // The largest kernel number the action used.
    int LargestKernel() const { return largestKernel_; }

private:
    void Compute(const TBufferImage* coverage, int amountSetting);
    int largestKernel_ = 0;
};
