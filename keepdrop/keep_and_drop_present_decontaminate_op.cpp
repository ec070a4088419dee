/*
 * Builds the decontaminating operator on TKeepAndDropPresentOp's construction, then refuses a
 * setup without colour output, since every processed pixel writes colour channels.
 */
#include "keepdrop/keep_and_drop_present_decontaminate_op.h"

#include <stdexcept>

TKeepAndDropPresentDecontaminateOp::TKeepAndDropPresentDecontaminateOp(const TKeepDropSetup& setup,
                                                                       TKeepDropContext keep,
                                                                       TKeepDropContext drop)
    : TKeepAndDropPresentOp(setup, std::move(keep), std::move(drop)) {
    if (!setup.colourOutput)
        throw std::invalid_argument("decontamination writes colour and opacity");
}
