/*
 * Shows the current tool's settings in the options palette: a bold title, a note when the tool has
 * none, one slider per parameter, then check boxes. Refresh, called over and over, rebuilds the
 * controls only when the current tool's id changes, and enables the decontaminate check from a
 * probe the session can set. Layout follows dpi and size changes, and Place stacks the controls
 * from the top. The note and the first slider share the same place, but Rebuild shows the note
 * only when there are no controls.
 */
#include "ui/win32/options_pane.h"

#include "framework/tool.h"
#include "framework/tool_ids.h"
#include "keepdrop/parameters.h"
#include "tools/eyedropper_tool.h"
#include "tools/hiliter_tool.h"
#include "ui/win32/palette_strings.h"
#include "ui/win32/parameter_control.h"

#include <algorithm>

namespace ui::win32 {

namespace {

// Empty until SetDecontaminationProbe is called; while empty, Refresh leaves the decontaminate
// check enabled.
std::function<bool()>& DecontaminationProbe() {
    static std::function<bool()> probe;
    return probe;
}

// At 96 dots per inch.
constexpr int kWidth = 232;
constexpr int kMargin = 8;
constexpr int kRowGap = 6;
// The most rows a tool has: the magic brush's three sliders and its check box.
constexpr int kMostSliders = 3;
constexpr int kMostChecks = 1;

using Kind = CParameterSlider::Kind;

// Holds a reference to the parameter, so the row never owns or copies it.
struct SliderRow {
    int label;
    TParameter& parameter;
    Kind kind;
};

// The sliders of tool `id`, in the order they are shown.
std::vector<SliderRow> SlidersOf(int id) {
    using namespace palette_text;
    // Each brush-like tool shows two rows over the same size parameter, one as a Size slider and
    // one as an Edge slider.
    auto brush = [](TDoubleParameter& size) {
        return std::vector<SliderRow>{{kSize, size, Kind::Size}, {kEdge, size, Kind::Edge}};
    };
    std::vector<SliderRow> sliders;
    switch (id) {
    case tool_id::kMagicBrush:
        sliders = brush(MagicBrushSizeParameter());
        sliders.push_back({kThreshold, ThresholdParameter(), Kind::Band});
        break;
    case tool_id::kBrush:
        sliders = brush(BrushSizeParameter());
        break;
    case tool_id::kAirbrush:
        sliders = brush(AirbrushSizeParameter());
        sliders.push_back({kIntensity, AirbrushIntensityParameter(), Kind::Value});
        break;
    case tool_id::kBlur:
        sliders = brush(BlurSizeParameter());
        sliders.push_back({kBlurAmount, BlurAmountParameter(), Kind::Value});
        break;
    case tool_id::kChisel:
        sliders = brush(ChiselSizeParameter());
        sliders.push_back({kChiselAmount, ChiselAmountParameter(), Kind::Value});
        break;
    case tool_id::kMagicFill:
        sliders.push_back({kSpeckSize, MagicFillParameter(), Kind::Value});
        break;
    case tool_id::kMagicWand:
        // The same threshold parameter the magic brush's third row uses.
        sliders.push_back({kThreshold, ThresholdParameter(), Kind::Band});
        break;
    case tool_id::kKeepHighlighter:
    case tool_id::kDropHighlighter:
        sliders.push_back({kHighlighterSize, HiliterSizeParameter(), Kind::Value});
        break;
    case tool_id::kPen:
        sliders.push_back({kMaskEdge, PathEdgeParameter(), Kind::Value});
        break;
    case tool_id::kMagicPen:
        sliders.push_back({kSearchWidth, MagicPenWidthParameter(), Kind::Value});
        sliders.push_back({kAttraction, MagicPenAttractionParameter(), Kind::Value});
        sliders.push_back({kMaskEdge, PathEdgeParameter(), Kind::Value});
        break;
    default:
        break;
    }
    return sliders;
}

// The tools whose results go through the keep/drop engine with colours, which can
// decontaminate.
bool Decontaminates(int id) {
    return id == tool_id::kMagicBrush || id == tool_id::kMagicWand;
}

// 0 when no tool is current: SlidersOf gives no rows, Decontaminates gives false, and the title is
// cleared.
int CurrentToolId() {
    const FTool* tool = CurrentTool();
    return tool ? tool->GetID() : 0;
}

} // namespace

void SetDecontaminationProbe(std::function<bool()> probe) {
    DecontaminationProbe() = std::move(probe);
}

TOptionsPane::TOptionsPane(HWND palette, HWND /*commandTarget*/) : palette_(palette) {
    const HINSTANCE instance = PaneInstance();
    title_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0,
                             0, 0, palette, nullptr, instance, nullptr);
    note_ = CreateWindowExW(0, L"STATIC", LoadText(palette_text::kNoOptions).c_str(),
                            WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, palette, nullptr,
                            instance, nullptr);
    font_.Reset(MakePaneFont(dpi_));
    bold_.Reset(MakePaneFont(dpi_, true));
    Refresh();
}

TOptionsPane::~TOptionsPane() {
    // The raw pointer is cleared before the controls it points into are destroyed; the static
    // windows go last.
    decontaminate_ = nullptr;
    sliders_.clear();
    checks_.clear();
    DestroyWindow(title_);
    DestroyWindow(note_);
}

int TOptionsPane::LineHeight() const {
    // 17 pixels at 96 dpi, shared by the title, the note (two lines) and each check box.
    return Scale(17, dpi_);
}

SIZE TOptionsPane::ClientSize(int dpi) const {
    // Room for the tool with the most settings, so the palette never needs to grow.
    const int line = Scale(17, dpi);
    // At 96 dpi: 16 of margins, plus 17 + 6 for the title, plus three slider rows with their gaps,
    // plus 17 + 6 for the check box. That is 80 plus three slider-row heights.
    const int height =
        Scale(kMargin, dpi) * 2 + line + Scale(kRowGap, dpi) +
        kMostSliders * (CParameterSlider::RowHeight(dpi, line) + Scale(kRowGap, dpi)) +
        kMostChecks * (line + Scale(kRowGap, dpi));
    return {Scale(kWidth, dpi), height};
}

void TOptionsPane::Layout(SIZE size, int dpi) {
    if (dpi != dpi_) {
        dpi_ = dpi;
        font_.Reset(MakePaneFont(dpi_));
        bold_.Reset(MakePaneFont(dpi_, true));
    }
    size_ = size;
    Place();
}

void TOptionsPane::Place() {
    const int margin = Scale(kMargin, dpi_);
    const int gap = Scale(kRowGap, dpi_);
    const int line = LineHeight();
    // Keeps the width at least 1 even in a pane narrower than two margins.
    const int left = margin, right = std::max<int>(left + 1, size_.cx - margin);
    int y = margin;
    MoveWindow(title_, left, y, right - left, line, TRUE);
    SendMessageW(title_, WM_SETFONT, reinterpret_cast<WPARAM>(bold_.Get()), TRUE);
    y += line + gap;
    // y is not moved on past the note, so the first slider takes the note's place.
    MoveWindow(note_, left, y, right - left, 2 * line, TRUE);
    SendMessageW(note_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), TRUE);
    const int rowHeight = CParameterSlider::RowHeight(dpi_, line);
    for (const auto& slider : sliders_) {
        slider->Place({left, y, right, y + rowHeight}, dpi_, font_.Get());
        y += rowHeight + gap;
    }
    for (const auto& check : checks_) {
        MoveWindow(check->Window(), left, y, right - left, line + Scale(2, dpi_), TRUE);
        SendMessageW(check->Window(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), TRUE);
        y += line + gap;
    }
}

void TOptionsPane::Rebuild(int tool) {
    tool_ = tool;
    decontaminate_ = nullptr;
    sliders_.clear();
    checks_.clear();
    SetWindowTextW(title_, tool ? LoadText(tool).c_str() : L"");
    // Slider ids count up from 1000. The auto-new-colour check takes the next free id, and the
    // decontaminate check uses kDecontaminateCheck.
    int id = 1000; // control ids of the sliders; the check boxes have their own
    for (const SliderRow& row : SlidersOf(tool)) {
        sliders_.push_back(std::make_unique<CParameterSlider>(palette_, id++, LoadText(row.label),
                                                              row.parameter, row.kind));
    }
    if (Decontaminates(tool)) {
        checks_.push_back(std::make_unique<CParameterCheck>(palette_, kDecontaminateCheck,
                                                            LoadText(palette_text::kDecontaminate),
                                                            DecontaminateParameter()));
        // Lets Refresh enable or disable just this check. It points into checks_ and is cleared
        // wherever checks_ is.
        decontaminate_ = checks_.back().get();
    }
    if (tool == tool_id::kKeepEyedropper || tool == tool_id::kDropEyedropper) {
        checks_.push_back(std::make_unique<CParameterCheck>(
            palette_, id++, LoadText(palette_text::kAutoNewColour), AutoNewColourParameter()));
    }
    // SW_SHOWNA shows the note without activating it.
    ShowWindow(note_, sliders_.empty() && checks_.empty() ? SW_SHOWNA : SW_HIDE);
    Place();
    // Repaints the whole palette, erasing the area the old controls covered.
    InvalidateRect(palette_, nullptr, TRUE);
}

bool TOptionsPane::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_HSCROLL:
        for (const auto& slider : sliders_) {
            // lParam carries the scrolled track bar's window; the first slider that owns it
            // handles the message.
            if (slider->Scrolled(reinterpret_cast<HWND>(lParam))) {
                result = 0;
                return true;
            }
        }
        return false;
    case WM_COMMAND:
        // Only button clicks reach the check boxes; other notifications go back to the palette.
        if (HIWORD(wParam) != BN_CLICKED)
            return false;
        for (const auto& check : checks_) {
            if (check->Clicked(reinterpret_cast<HWND>(lParam))) {
                result = 0;
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}

void TOptionsPane::Refresh() {
    const int tool = CurrentToolId();
    // Rebuilds first, so decontaminate_ belongs to the current tool before it is checked.
    if (tool != tool_)
        Rebuild(tool);
    if (decontaminate_) {
        const auto& probe = DecontaminationProbe();
        // EnableWindow is called only when the check's state differs from what the probe allows.
        const bool possible = !probe || probe();
        if (bool(IsWindowEnabled(decontaminate_->Window())) != possible)
            EnableWindow(decontaminate_->Window(), possible);
    }
}

} // namespace ui::win32
