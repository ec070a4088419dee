#pragma once
// TRestoreColourOp<Op>: an opacity operator for outputs that carry colour and opacity (the
// colour magic tools' working image). It runs Op on the opacity, then brings the stored colour
// back toward the source colour by as much as the opacity rose: with a the old opacity and b
// the new one, when b > a each channel becomes
//     (p × (b − a) + o × ((255 − a) − (b − a)) + (255 − a) / 2) / (255 − a)
// with p the source colour and o the stored one (at b = 255 it is the source colour);
// otherwise the stored colour stays. This is how restoring undoes earlier decontamination.
//
// Made for TNonePresentOp, TKeepPresentOp, TDropPresentOp and TKeepAndDropPresentOp (the
// decontaminating operator writes colours itself). Owned by the operator scope; one thread at a
// time (Clone for others).

#include "keepdrop/keep_drop_imp.h"

#include <stdexcept>
#include <utility>

template <class Op> class TRestoreColourOp final : public Op {
public:
    // Op's arguments; throws std::invalid_argument unless the setup has a colour output.
    template <class... Args>
    explicit TRestoreColourOp(const TKeepDropSetup& setup, Args&&... args)
        : Op(setup, std::forward<Args>(args)...) {
        if (!setup.colourOutput)
            throw std::invalid_argument("colour restore needs a colour output");
    }

    void Process(const TKeepDropRow& row) override { this->template RunRow<true>(row); }
    std::unique_ptr<TKeepDropImp> Clone() const override {
        return std::make_unique<TRestoreColourOp>(*this);
    }
};
