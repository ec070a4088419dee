/*
 * Defines each stored parameter once as a namespace-scope object with its key, default and range.
 * It lists all eighteen in kStored for lookup by key and exposes each through a function returning
 * a reference. Objects in this file are constructed in definition order, so kStored is built after
 * all of them.
 */
#include "keepdrop/parameters.h"

#include "prefs/preference_record.h"

namespace {

// Packs colour bytes in channel order: the first byte is the lowest.
constexpr uint32_t Bytes(uint8_t c0, uint8_t c1, uint8_t c2, uint8_t c3) {
    // E.g. Bytes(1, 2, 3, 4) is 0x04030201.
    return uint32_t(c0) | (uint32_t(c1) << 8) | (uint32_t(c2) << 16) | (uint32_t(c3) << 24);
}

// Static objects of this translation unit: each registers as a preference object while the
// library loads. Any use of an accessor below links all of them.
TDoubleParameter threshold(1021, 32, 224, 0, 255);
TPreferenceParameter decontaminate(FourCharCode("Deco"), 0, 0, 1);
// TColourParameter stores the packed colour as int32_t; values above INT32_MAX become negative
// there and Colour() returns the same bits.
TColourParameter solidColour(FourCharCode("SolC"), Bytes(0xFF, 0xFF, 0xFF, 0xFF));
TColourParameter quickMaskColour(FourCharCode("QuiC"), Bytes(0xCC, 0x99, 0x00, 0x00));
TColourParameter keepHighlightColour(FourCharCode("KepC"), Bytes(0x00, 0xFF, 0x00, 0x00));
TColourParameter dropHighlightColour(FourCharCode("DrpC"), Bytes(0xFF, 0x00, 0x00, 0x00));
TPreferenceParameter airbrushIntensity(FourCharCode("AirI"), 5, 1, 96);
TPreferenceParameter blurAmount(FourCharCode("BlAm"), 10, 4, 40);
TPreferenceParameter chiselAmount(FourCharCode("ChAm"), 50, 1, 255);
TPreferenceParameter magicFill(FourCharCode("MFAr"), 64, 1, 127);
TPreferenceParameter magicPenAttraction(FourCharCode("MPAt"), 100, 0, 144);
TPreferenceParameter magicPenWidth(FourCharCode("MPAr"), 128, 0, 255);
TPreferenceParameter pathEdge(FourCharCode("PthE"), 16, 0, 128);
// Low edge 128, high edge 144 within 0..255; the constructor clamps the high edge to at least the
// low one.
TDoubleParameter airbrushSize(FourCharCode("AirS"), 128, 144, 0, 255);
TDoubleParameter blurSize(FourCharCode("BlSi"), 128, 144, 0, 255);
TDoubleParameter brushSize(FourCharCode("BrSi"), 128, 144, 0, 255);
TDoubleParameter chiselSize(FourCharCode("ChSi"), 128, 144, 0, 255);
TDoubleParameter magicBrushSize(FourCharCode("MBSi"), 128, 144, 0, 255);

// This order is the search order of FindStoredParameter.
TPreferenceParameter* const kStored[] = {
    &threshold,         &decontaminate,       &solidColour,
    &quickMaskColour,   &keepHighlightColour, &dropHighlightColour,
    &airbrushIntensity, &blurAmount,          &chiselAmount,
    &magicFill,         &magicPenAttraction,  &magicPenWidth,
    &pathEdge,          &airbrushSize,        &blurSize,
    &brushSize,         &chiselSize,          &magicBrushSize,
};

} // namespace

// Each accessor returns the one object of this file, never a new one.
TDoubleParameter& ThresholdParameter() {
    return threshold;
}
TPreferenceParameter& DecontaminateParameter() {
    return decontaminate;
}
TColourParameter& SolidColourParameter() {
    return solidColour;
}
TColourParameter& QuickMaskColourParameter() {
    return quickMaskColour;
}
TColourParameter& KeepHighlightColourParameter() {
    return keepHighlightColour;
}
TColourParameter& DropHighlightColourParameter() {
    return dropHighlightColour;
}
TPreferenceParameter& AirbrushIntensityParameter() {
    return airbrushIntensity;
}
TPreferenceParameter& BlurAmountParameter() {
    return blurAmount;
}
TPreferenceParameter& ChiselAmountParameter() {
    return chiselAmount;
}
TPreferenceParameter& MagicFillParameter() {
    return magicFill;
}
TPreferenceParameter& MagicPenAttractionParameter() {
    return magicPenAttraction;
}
TPreferenceParameter& MagicPenWidthParameter() {
    return magicPenWidth;
}
TPreferenceParameter& PathEdgeParameter() {
    return pathEdge;
}
TDoubleParameter& AirbrushSizeParameter() {
    return airbrushSize;
}
TDoubleParameter& BlurSizeParameter() {
    return blurSize;
}
TDoubleParameter& BrushSizeParameter() {
    return brushSize;
}
TDoubleParameter& ChiselSizeParameter() {
    return chiselSize;
}
TDoubleParameter& MagicBrushSizeParameter() {
    return magicBrushSize;
}

// Linear search over the eighteen entries; the first with the key wins, and an unknown key gives
// null.
TPreferenceParameter* FindStoredParameter(uint32_t key) {
    for (TPreferenceParameter* p : kStored)
        if (p->Key() == key)
            return p;
    return nullptr;
}

// Each of the four colour parameters gets its own copy of the converter and refreshes its
// converted colour; observers are not told.
void SetColourParameterConverter(const TColourConverter& converter) {
    for (TColourParameter* p :
         {&solidColour, &quickMaskColour, &keepHighlightColour, &dropHighlightColour})
        p->SetConverter(converter);
}
