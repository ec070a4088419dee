/*
 * Maps rendering command numbers onto one view's settings and reports their menu state. Both
 * functions decode the numbers the same way: view-mode commands by subtracting Original, channel
 * commands to one Chan bit, opacity commands to tenths of 255; a number that no branch claims
 * gives false or nullopt. The two toggles store what they leave in the view's remembered values,
 * which the next toggle reads back.
 */
#include "render/rendering_commands.h"

#include "base/string_table.h"
#include "hostapi/host_services.h"
#include "keepdrop/parameters.h"

namespace rc = rendering_command;

namespace {

constexpr int kShowHighlightText = 1071;
constexpr int kHideHighlightText = 1072;

// The opacity of the command 33003 + k: ceil(k * 255 / 10).
int32_t OpacityOf(int command) {
    const int32_t k = command - (rc::Opacity10 - 1);
    // Example: 33004 gives k = 1 and (255 + 9) / 10 = 26; 33013 gives k = 10 and 2559 / 10 = 255.
    return (k * 255 + 9) / 10;
}

} // namespace

// Asks the host's colour picker for an RGB colour, starting from the parameter's, and stores
// the answer (the fourth byte is kept). A cancel changes nothing.
void PickParameterColour(TColourParameter& parameter, int prompt) {
    const uint32_t old = parameter.Colour();
    // The colour keeps red in the low byte, then green, then blue; the picker works on 16-bit
    // values.
    int16_t c[4] = {int16_t(old & 0xFF), int16_t((old >> 8) & 0xFF), int16_t((old >> 16) & 0xFF),
                    0};
    if (!HostServices().PickColour(strings::LoadWide(prompt), host::colorSpaceRGB, c))
        return;
    // Clamps each answer to 0..255 before repacking.
    auto byte = [](int16_t v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    parameter.SetColour(byte(c[0]) | byte(c[1]) << 8 | byte(c[2]) << 16 | (old & 0xFF000000u));
}

bool DoRenderingCommand(TRendering& view, int command) {
    TParameter& mode = view.ViewMode();
    switch (command) {
    case rc::Original:
        if (mode.Value() != view_mode::Original) {
            // Remembers only when leaving another mode, so with nothing remembered (a navigator
            // starting in 0) the toggle goes to SingleLayer.
            view.RememberedViewMode() = mode.Value();
            mode.SetValue(view_mode::Original);
        } else {
            mode.SetValue(view.RememberedViewMode().value_or(view_mode::SingleLayer));
        }
        return true;
    case rc::SolidColour:
    case rc::SingleLayer:
    case rc::Mask:
    case rc::Clear:
        // 32902..32905 minus 32901 gives VwMd 1..4; Clear, 32905, gives 4.
        mode.SetValue(command - rc::Original);
        return true;
    case rc::Composite:
        // Without a possible composite the command is still handled but changes nothing.
        if (view.CompositePossible())
            mode.SetValue(view_mode::Composite);
        return true;
    case rc::PickSolidColour:
        PickParameterColour(SolidColourParameter(), 1051);
        return true;
    case rc::PickQuickMaskColour:
        PickParameterColour(QuickMaskColourParameter(), 1054);
        return true;
    case rc::PickKeepHighlightColour:
        PickParameterColour(KeepHighlightColourParameter(), 1052);
        return true;
    case rc::PickDropHighlightColour:
        PickParameterColour(DropHighlightColourParameter(), 1053);
        return true;
    case rc::ToggleHighlights: {
        TParameter& opacity = view.HighlightOpacity();
        if (opacity.Value() > 0) {
            view.RememberedOpacity() = opacity.Value();
            opacity.SetValue(0);
        } else {
            const int32_t remembered = view.RememberedOpacity();
            // A remembered value below 1 (nothing hidden yet) restores 128.
            opacity.SetValue(remembered < 1 ? TRendering::kDefaultHighlightOpacity : remembered);
        }
        return true;
    }
    default:
        break;
    }
    // Excludes BlackChannel, which has its own CMYK check; 32951 gives 1 (all), 32952 gives 2
    // (channel 0), 32954 gives 8.
    if (command >= rc::AllChannels && command < rc::BlackChannel) {
        view.Channels().SetValue(1 << (command - rc::AllChannels));
        return true;
    }
    if (command == rc::BlackChannel) {
        if (view.ImageMode() == host::modeCMYKColor)
            view.Channels().SetValue(16);
        return true;
    }
    if (command >= rc::Opacity10 && command <= rc::Opacity100) {
        view.HighlightOpacity().SetValue(OpacityOf(command));
        return true;
    }
    return false;
}

std::optional<TCommandStatus> RenderingCommandStatus(const TRendering& view, int command) {
    const int32_t mode = view.ViewMode().Value();
    TCommandStatus status;
    switch (command) {
    case rc::Original:
        status.checked = mode == view_mode::Original;
        return status;
    case rc::SolidColour:
    case rc::SingleLayer:
    case rc::Mask:
    case rc::Clear:
        status.checked = mode == command - rc::Original;
        return status;
    case rc::Composite:
        status.enabled = view.CompositePossible();
        status.checked = mode == view_mode::Composite;
        return status;
    case rc::PickSolidColour:
    case rc::PickQuickMaskColour:
    case rc::PickKeepHighlightColour:
    case rc::PickDropHighlightColour:
        return status;
    case rc::ToggleHighlights:
        status.textId =
            view.HighlightOpacity().Value() > 0 ? kHideHighlightText : kShowHighlightText;
        return status;
    default:
        break;
    }
    if (command >= rc::AllChannels && command <= rc::BlackChannel) {
        status.checked = (view.Channels().Value() & (1 << (command - rc::AllChannels))) != 0;
        return status;
    }
    if (command >= rc::Opacity10 && command <= rc::Opacity100) {
        const int32_t k = command - (rc::Opacity10 - 1);
        // Integer division: opacity 128 gives 12800 / 255 = 50, so k = 5 is checked; 26 gives 10,
        // so k = 1.
        status.checked = view.HighlightOpacity().Value() * 100 / 255 == 10 * k;
        return status;
    }
    return std::nullopt;
}
