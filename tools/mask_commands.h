#pragma once
// The document-wide mask commands the application dispatches, with their enabling.
//
//   32776 Revert       RevertCommand; enabled while the document is modified
//                      (RevertCommandEnabled)
//   32795 Invert Mask  InvertMaskCommand; enabled while the colours are not modified
//                      (InvertMaskCommandEnabled)
//
// Revert makes a TRevertOpacityAction while the colours are unmodified, else a TRevertAction,
// and does it unless it changes nothing in the pixels. Invert does a TInvertAction. Both show
// the wait cursor. Host thread only, inside a plug-in call with a host document.

namespace mask_command {
constexpr int kRevert = 32776;
constexpr int kInvertMask = 32795;
} // namespace mask_command

void RevertCommand();
bool RevertCommandEnabled();
void InvertMaskCommand();
bool InvertMaskCommandEnabled();
