#pragma once
// The stored parameters of the keep/drop engine and the tools: one static instance each,
// created when the library loads and registered as preference objects (their records go into
// the preferences file and every workspace).
//
//   accessor                    key    class               default     range
//   ThresholdParameter          1021   TDoubleParameter    32, 224     0..255
//   DecontaminateParameter      Deco   TPreferenceParameter 0          0..1
//   SolidColourParameter        SolC   TColourParameter    FF FF FF FF
//   QuickMaskColourParameter    QuiC   TColourParameter    CC 99 00 00
//   KeepHighlightColourParameter KepC  TColourParameter    00 FF 00 00
//   DropHighlightColourParameter DrpC  TColourParameter    FF 00 00 00
//   AirbrushIntensityParameter  AirI   TPreferenceParameter 5          1..96
//   BlurAmountParameter         BlAm   TPreferenceParameter 10         4..40
//   ChiselAmountParameter       ChAm   TPreferenceParameter 50         1..255
//   MagicFillParameter          MFAr   TPreferenceParameter 64         1..127
//   MagicPenAttractionParameter MPAt   TPreferenceParameter 100        0..144
//   MagicPenWidthParameter      MPAr   TPreferenceParameter 128        0..255
//   PathEdgeParameter           PthE   TPreferenceParameter 16         0..128
//   AirbrushSizeParameter       AirS   TDoubleParameter    128, 144    0..255
//   BlurSizeParameter           BlSi   TDoubleParameter    128, 144    0..255
//   BrushSizeParameter          BrSi   TDoubleParameter    128, 144    0..255
//   ChiselSizeParameter         ChSi   TDoubleParameter    128, 144    0..255
//   MagicBrushSizeParameter     MBSi   TDoubleParameter    128, 144    0..255
//
// The colours are bytes in channel order (the packed value holds the first byte lowest). The
// threshold/transition pair is the low and high edge of the transition band; the size pairs
// are a brush's edge (low) and size (high).
//
// Host thread only.

#include "keepdrop/parameter.h"

TDoubleParameter& ThresholdParameter();
TPreferenceParameter& DecontaminateParameter();
TColourParameter& SolidColourParameter();
TColourParameter& QuickMaskColourParameter();
TColourParameter& KeepHighlightColourParameter();
TColourParameter& DropHighlightColourParameter();
TPreferenceParameter& AirbrushIntensityParameter();
TPreferenceParameter& BlurAmountParameter();
TPreferenceParameter& ChiselAmountParameter();
TPreferenceParameter& MagicFillParameter();
TPreferenceParameter& MagicPenAttractionParameter();
TPreferenceParameter& MagicPenWidthParameter();
TPreferenceParameter& PathEdgeParameter();
TDoubleParameter& AirbrushSizeParameter();
TDoubleParameter& BlurSizeParameter();
TDoubleParameter& BrushSizeParameter();
TDoubleParameter& ChiselSizeParameter();
TDoubleParameter& MagicBrushSizeParameter();

// The stored parameter with that key, or null.
TPreferenceParameter* FindStoredParameter(uint32_t key);

// Sets the open document's colour converter on every colour parameter (an empty converter
// when the document closes).
void SetColourParameterConverter(const TColourConverter& converter);
