#pragma once
// The rendering commands of the active view (the work view or a navigator): their effects,
// enabling, check marks and texts, for the command dispatcher and the menu update handler.
//
//   command          effect                                        enabled      checked when
//   32901            toggle Original: leave a mode other than 0    always       VwMd = 0
//                    for 0 (remembering it), or go back from 0 to
//                    the remembered mode (2 when none)
//   32902..32905     VwMd = command - 32901                        always       VwMd = that
//   32906            VwMd = 5                                      composite    VwMd = 5
//                                                                  possible
//   32907, 32908     pick the solid colour (prompt 1051, SolC), the quick-mask colour (1054,
//   33001, 33002     QuiC), the keep (1052, KepC) and drop (1053, DrpC) highlight colours with
//                    the host's colour picker; a cancel changes nothing            always
//   32951..32954     Chan = 1 << (command - 32951)                 always       Chan has it
//   32955            Chan = 16, only in CMYK documents             always       Chan has 16
//   33000            toggle highlights: hide (remembering the      always       (text 1072
//                    opacity) or show again (the remembered one,                hide / 1071
//                    128 when it is below 1)                                    show)
//   33004..33013     opacity = ceil(k * 255 / 10), k = command - 33003          always
//                    checked when opacity * 100 / 255 (integer division) = 10 * k
//
// "Composite possible" is the view's own bound: the filter with a layer below the target
// (render/rendering.h), so the composite command is never enabled where 5 would be clamped to
// another mode.
//
// Host thread only; the pickers need the current call's host services.

#include "render/rendering.h"

#include <optional>

namespace rendering_command {
constexpr int Original = 32901;
constexpr int SolidColour = 32902;
constexpr int SingleLayer = 32903;
constexpr int Mask = 32904;
constexpr int Clear = 32905;
constexpr int Composite = 32906;
constexpr int PickSolidColour = 32907;
constexpr int PickQuickMaskColour = 32908;
constexpr int AllChannels = 32951;
constexpr int BlackChannel = 32955;
constexpr int ToggleHighlights = 33000;
constexpr int PickKeepHighlightColour = 33001;
constexpr int PickDropHighlightColour = 33002;
constexpr int Opacity10 = 33004;
constexpr int Opacity100 = 33013;
} // namespace rendering_command

// What the menu shows for a command.
struct TCommandStatus {
    bool enabled = true;
    bool checked = false;
    int textId = 0; // a string to show instead of the menu's own text, or 0
};

// Asks the host's colour picker for an RGB colour, starting from the parameter's, and stores
// the answer (the fourth byte is kept). A cancel changes nothing. Also the highlighters' pick.
void PickParameterColour(TColourParameter& parameter, int prompt);

// Carries out `command` on the view's settings; false when it is not a rendering command.
bool DoRenderingCommand(TRendering& view, int command);

// The status of `command` for the view; nullopt when it is not a rendering command.
std::optional<TCommandStatus> RenderingCommandStatus(const TRendering& view, int command);
