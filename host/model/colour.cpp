/*
 * Converts colour components between the host's colour spaces by way of an sRGB triple held in
 * doubles. ToRgb decodes a space's interface encoding into Rgb, and FromRgb encodes Rgb back,
 * clamping and rounding each component. Lab and XYZ pass through the linear-light XYZ helpers and
 * the CIE Lab curve, while HSB and HSL share the hue and chroma helpers. ConvertColour chains the
 * two, and PixelToRgb uses it for image modes whose pixels are not already gray or RGB.
 */
#include "host/model/colour.h"

#include "hostapi/host_api.h"

#include <algorithm>
#include <cmath>

namespace hostapp {

namespace {

struct Rgb {
    double r, g, b; // 0..255
};

// HSB and HSL carry saturation and brightness (lightness) as 0..359 for 0..100 %.
constexpr double kPercentUnits = 359.0;

// D65 white of the sRGB primaries.
constexpr double kXn = 0.95047, kYn = 1.0, kZn = 1.08883;

// Clamps before rounding, so the result always fits int16_t. For example, Round(255.6, 0, 255)
// gives 255 and Round(-3, 0, 255) gives 0.
int16_t Round(double v, double low, double high) {
    return int16_t(std::lround(std::clamp(v, low, high)));
}

// Standard sRGB decoding turns a 0..255 component into linear light 0..1, with a straight segment
// near black and a 2.4 power curve above it.
double ToLinear(double c) {
    c /= 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Inverse of ToLinear. The clamp to 0..1 makes colours outside the sRGB gamut, which can come from
// Lab or XYZ, clip to the nearest bound instead of going negative or past 255.
double FromLinear(double c) {
    c = std::clamp(c, 0.0, 1.0);
    return 255.0 * (c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055);
}

// Converts linear sRGB to XYZ with the D65 matrix. White (255,255,255) gives about (0.9505, 1.0,
// 1.0888), which is the kXn, kYn, kZn white.
void RgbToXyz(const Rgb& in, double& x, double& y, double& z) {
    const double r = ToLinear(in.r), g = ToLinear(in.g), b = ToLinear(in.b);
    x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
}

Rgb XyzToRgb(double x, double y, double z) {
    const double r = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
    const double g = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
    const double b = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
    return Rgb{FromLinear(r), FromLinear(g), FromLinear(b)};
}

// CIE Lab companding: a cube root above (6/29)^3 and a linear segment below it, so dark values
// keep a finite slope.
double LabF(double t) {
    constexpr double d = 6.0 / 29.0;
    return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
}

double LabFInverse(double t) {
    constexpr double d = 6.0 / 29.0;
    return t > d ? t * t * t : 3 * d * d * (t - 4.0 / 29.0);
}

// Hue in degrees from RGB; 0 for grays.
double Hue(const Rgb& c, double max, double min) {
    const double delta = max - min;
    if (delta <= 0)
        return 0;
    double h;
    if (max == c.r)
        h = std::fmod((c.g - c.b) / delta, 6.0);
    else if (max == c.g)
        h = (c.b - c.r) / delta + 2;
    else
        h = (c.r - c.g) / delta + 4;
    // Converts the sector position 0..6 into degrees. fmod can leave the red sector negative: RGB
    // (255,0,51) gives -51/255 = -0.2, which is -12 degrees and is returned as 348.
    h *= 60;
    return h < 0 ? h + 360 : h;
}

// RGB from hue (degrees), chroma and the smallest component (all 0..255).
Rgb FromHueChroma(double hue, double chroma, double min) {
    // Normalises any hue, negative ones included, to a sector position from 0 up to 6. For
    // example, -60 degrees gives 300/60 = 5, the magenta sector.
    const double h = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0) / 60.0;
    // The second-largest component before min is added. It rises from 0 to chroma across even
    // sectors and falls back across odd ones.
    const double x = chroma * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    Rgb c{0, 0, 0};
    switch (int(h)) {
    case 0:
        c = {chroma, x, 0};
        break;
    case 1:
        c = {x, chroma, 0};
        break;
    case 2:
        c = {0, chroma, x};
        break;
    case 3:
        c = {0, x, chroma};
        break;
    case 4:
        c = {x, 0, chroma};
        break;
    default:
        c = {chroma, 0, x};
        break;
    }
    // Adding the smallest component lifts all three channels equally. For example, hue 0, chroma
    // 255 and min 0 give (255,0,0).
    return Rgb{c.r + min, c.g + min, c.b + min};
}

// Decodes without rounding; returns nullopt for any space other than the seven listed.
std::optional<Rgb> ToRgb(int16_t space, const Components& in) {
    switch (space) {
    case host::colorSpaceRGB:
        return Rgb{double(in[0]), double(in[1]), double(in[2])};
    case host::colorSpaceGray:
        return Rgb{double(in[0]), double(in[0]), double(in[0])};
    // Each colour component is scaled by the stored black, so in[3] = 0 gives black regardless of
    // the others. For example, (255,128,0,255) decodes to RGB (255,128,0).
    case host::colorSpaceCMYK: {
        // Stored 255 = no ink.
        const double k = in[3] / 255.0;
        return Rgb{in[0] * k, in[1] * k, in[2] * k};
    }
    case host::colorSpaceHSB: {
        // Brightness 359 maps to 255 and saturation 359 maps to 1. For example, (0,359,359) gives
        // v 255, chroma 255 and min 0, which is pure red.
        const double v = in[2] * 255.0 / kPercentUnits, s = in[1] / kPercentUnits;
        const double chroma = v * s;
        return FromHueChroma(in[0], chroma, v - chroma);
    }
    case host::colorSpaceHSL: {
        const double l = in[2] / kPercentUnits, s = in[1] / kPercentUnits;
        // HSL chroma peaks at lightness 0.5 and falls to 0 at black and at white. The smallest
        // component is the lightness minus half the chroma.
        const double chroma = (1 - std::fabs(2 * l - 1)) * s * 255.0;
        return FromHueChroma(in[0], chroma, l * 255.0 - chroma / 2);
    }
    case host::colorSpaceLab: {
        // Undoes the interface scaling. For example, (255,128,128) gives L 100 and a = b = 0, so
        // fx = fy = fz = 1, which decodes to the D65 white.
        const double l = in[0] * 100.0 / 255.0, a = in[1] - 128.0, b = in[2] - 128.0;
        const double fy = (l + 16) / 116, fx = fy + a / 500, fz = fy - b / 200;
        return XyzToRgb(kXn * LabFInverse(fx), kYn * LabFInverse(fy), kZn * LabFInverse(fz));
    }
    case host::colorSpaceXYZ:
        return XyzToRgb(in[0] / 255.0 * kXn, in[1] / 255.0 * kYn, in[2] / 255.0 * kZn);
    default:
        return std::nullopt;
    }
}

std::optional<Components> FromRgb(int16_t space, const Rgb& c) {
    const double max = std::max({c.r, c.g, c.b}), min = std::min({c.r, c.g, c.b});
    switch (space) {
    case host::colorSpaceRGB:
        return Components{Round(c.r, 0, 255), Round(c.g, 0, 255), Round(c.b, 0, 255), 0};
    case host::colorSpaceGray:
        return Components{Round(0.299 * c.r + 0.587 * c.g + 0.114 * c.b, 0, 255), 0, 0, 0};
    case host::colorSpaceCMYK: {
        // Black has no largest channel to scale against, so it is stored as full components with
        // black 0.
        if (max <= 0)
            return Components{255, 255, 255, 0};
        // The largest channel becomes the stored black, and the others are scaled against it. For
        // example, RGB (100,50,0) gives (255,128,0,100), since 127.5 rounds to 128.
        return Components{Round(c.r / max * 255, 0, 255), Round(c.g / max * 255, 0, 255),
                          Round(c.b / max * 255, 0, 255), Round(max, 0, 255)};
    }
    case host::colorSpaceHSB: {
        // A hue that rounds up to 360 wraps to 0, so hue stays within 0..359.
        const int16_t hue = int16_t(Round(Hue(c, max, min), 0, 360) % 360);
        return Components{hue, Round(max > 0 ? (max - min) / max * kPercentUnits : 0, 0, 359),
                          Round(max / 255.0 * kPercentUnits, 0, 359), 0};
    }
    case host::colorSpaceHSL: {
        const int16_t hue = int16_t(Round(Hue(c, max, min), 0, 360) % 360);
        const double l = (max + min) / 2 / 255.0;
        const double chroma = (max - min) / 255.0;
        // A gray has chroma 0 and gets saturation 0, so pure white and pure black never divide by
        // zero.
        const double s = chroma <= 0 ? 0 : chroma / (1 - std::fabs(2 * l - 1));
        return Components{hue, Round(s * kPercentUnits, 0, 359), Round(l * kPercentUnits, 0, 359),
                          0};
    }
    case host::colorSpaceLab: {
        double x, y, z;
        RgbToXyz(c, x, y, z);
        const double fx = LabF(x / kXn), fy = LabF(y / kYn), fz = LabF(z / kZn);
        // L 0..100 is stored as 0..255, and a and b are offset by 128. Values outside about
        // -128..127 saturate at the clamp.
        return Components{Round((116 * fy - 16) * 255.0 / 100.0, 0, 255),
                          Round(500 * (fx - fy) + 128, 0, 255),
                          Round(200 * (fy - fz) + 128, 0, 255), 0};
    }
    case host::colorSpaceXYZ: {
        double x, y, z;
        RgbToXyz(c, x, y, z);
        return Components{Round(x / kXn * 255, 0, 255), Round(y / kYn * 255, 0, 255),
                          Round(z / kZn * 255, 0, 255), 0};
    }
    default:
        return std::nullopt;
    }
}

} // namespace

// When from equals to, `in` is returned untouched, so converting to the same space never loses
// precision to a round trip.
std::optional<Components> ConvertColour(int16_t from, int16_t to, const Components& in) {
    const std::optional<Rgb> rgb = ToRgb(from, in);
    // Converting a default Rgb only tests that `to` is a known space, so an unknown target is
    // refused even when from equals to.
    if (!rgb || !FromRgb(to, Rgb{}))
        return std::nullopt;
    if (from == to)
        return in;
    return FromRgb(to, *rgb);
}

bool PixelToRgb(int32_t mode, const uint8_t* planes, uint8_t rgb[3]) {
    Components in{};
    int16_t space;
    switch (mode) {
    case host::modeGrayScale:
    case host::modeDuotone:
        rgb[0] = rgb[1] = rgb[2] = planes[0];
        return true;
    case host::modeRGBColor:
        rgb[0] = planes[0];
        rgb[1] = planes[1];
        rgb[2] = planes[2];
        return true;
    case host::modeCMYKColor:
        in = {planes[0], planes[1], planes[2], planes[3]};
        space = host::colorSpaceCMYK;
        break;
    case host::modeLabColor:
        in = {planes[0], planes[1], planes[2], 0};
        space = host::colorSpaceLab;
        break;
    default:
        return false;
    }
    // Both spaces here are known, so `out` is always set. FromRgb has already clamped each
    // component to 0..255 before the byte casts.
    const std::optional<Components> out = ConvertColour(space, host::colorSpaceRGB, in);
    rgb[0] = uint8_t((*out)[0]);
    rgb[1] = uint8_t((*out)[1]);
    rgb[2] = uint8_t((*out)[2]);
    return true;
}

} // namespace hostapp
