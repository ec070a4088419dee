#pragma once
// TMagicPathTool: the magic pen. Edits the same path as the pen, but every segment it creates
// or touches becomes a trace that follows the strongest image edge between its anchors,
// retraced on every mouse move once the pointer is 20 view pixels from where it went down.
//
// Hit test (button up; Ctrl and Alt from the modifiers; the pen's tolerance; on a trace the
// nearest vertex, t its index):
//   anchor:    Ctrl 0; closed 3; last 1; first 2; else 3
//   segment:   Ctrl 4; else 5
//   elsewhere: closed 6; more than one anchor and Ctrl 8; Alt 1; else 7
// Mouse-down makes the kind's action from the state before the edit and keeps it pending until
// mouse-up, which records it (wrapped in a TMagicCloseAction, closing the path, when the
// gesture ended on the first anchor: kinds 2 and 8). Kind 6 fills the path into the mask with
// the pen's mask edge width. The search width `MPAr` (R) is the horizontal parameter, the edge
// attraction `MPAt` the vertical one.
//
// The colour image is read through `ImageSource` (the target's colours in the session).
// Events from other views than the work view are ignored. One instance, registered under tool
// id 3376. Host thread only.

#include "framework/toolbox_tool.h"
#include "history/action.h"
#include "image/offline_image.h"
#include "paths/path.h"

#include <functional>
#include <memory>

// Toggles its nested action and closes the path (redo), or reopens it and toggles the nested
// action (undo).
class TMagicCloseAction final : public FAction {
public:
    explicit TMagicCloseAction(std::unique_ptr<FAction> nested);
    FAction* Toggle(FDocument& document) override;
    uint32_t GetMemorySize() const override { return 16; }

private:
    bool close_ = false; // the first toggle undoes: the path is closed already
    std::unique_ptr<FAction> nested_;
};

class TMagicPathTool final : public TToolboxTool {
public:
    enum Kind : int {
        kCtrlAnchor = 0,
        kLastAnchor = 1,
        kFirstAnchor = 2,
        kAnchor = 3,
        kCtrlSegment = 4,
        kSegment = 5,
        kAwayFromClosed = 6,
        kEmpty = 7,
        kCtrlEmpty = 8,
    };
    using ImageSource = std::function<std::unique_ptr<IOfflineImage>()>;

    TMagicPathTool();
    ~TMagicPathTool() override;

    void DrawCue(bool show) override;
    void ShowCue() override;
    void MouseDown() override;
    void MouseDrag() override;
    void MouseUp(bool cancelled) override;
    void AdjustCursor() override;
    void Activate() override;
    TParameter* GetHorizontalParameter() override;
    TParameter* GetVerticalParameter() override;

    void HitTest(VPoint viewPoint, FModifiers modifiers);
    int HitKind() const { return kind_; }
    // Replaces where the colours come from (tests); empty: the target's colour channels.
    void SetImageSource(ImageSource source) { source_ = std::move(source); }

private:
    std::unique_ptr<IOfflineImage> Image() const;
    double Radius() const;
    int Attraction() const;
    void BeginAppend(const IOfflineImage& image, TDPoint p);

    int kind_ = kEmpty;
    std::size_t index_ = 0;
    double t_ = 0;
    bool dragging_ = false;
    int32_t cueRadius_ = 0;
    std::unique_ptr<FAction> pending_;
    ImageSource source_;
};
