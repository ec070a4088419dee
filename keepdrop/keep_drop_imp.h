#pragma once
// TKeepDropImp: the keep/drop operator, the per-pixel rule every magic tool applies.
//
// An operator decides, for each pixel a magic tool touches, how opaque the pixel is from its
// colour, the keep and drop colours, the keep and drop areas and the threshold/transition pair,
// and combines that with the pixel's old opacity by the edit mode (keepdrop/edit_mode.h). The
// concrete operators (one per combination of what is present) are made by the operator scope
// (keepdrop/keep_drop_scope.h); nobody else builds them.
//
// Rows. Operators work a row at a time (TKeepDropRow): `width` pixels from document position
// `position` to the right, with three pixel runs that may have any step:
//   out     where the result goes, in the output layout;
//   old     the pixels as they are, in the output layout (only their opacity, and for colour
//           outputs their colour, is read); `out` may be the same memory as `old`;
//   colour  the source colour bytes (Channels() of them per pixel).
// The output layout is one opacity byte per pixel, or the colour channels followed by one
// opacity byte (ColourOutput()). Rows carry their document position, so operators that read
// the areas find their own bits and local colours; no cursor has to be kept in step.
//
// Areas. Before the rows of a rectangle, call BeginArea (rect); after them, EndArea (). Every
// row processed in between must lie inside the rectangle (std::logic_error otherwise). An
// operator that reads no area ignores both. BeginArea reads the area channels and computes the
// local colours of the rectangle; it does not lock the colour image, so it may be called while
// the caller holds locks.
//
// Pieces: the same on several threads (keepdrop/operator_pass.h). The area data of a rectangle
// is a piece (TOperatorPiece): ReadPiece reads it on the host thread, CompletePiece computes its
// local colours on any thread, KeepPiece hands them to the areas' caches on the host thread.
// Clone makes a copy of the operator for another thread: the same setup and colours with its
// own scratch and caches; UsePiece gives it the piece its next rows lie in. BeginArea is those
// steps in a row with a piece of the operator's own. An operator and each of its copies are
// used by one thread at a time; pieces are read and kept only while the scope is open.
//
// Lifetime: owned by the outermost operator scope, which creates it when it opens and deletes
// it when it closes. The operator refers to the process-wide lists' colours copied at creation
// and to the areas (which no tool changes while a scope is open).

#include "base/vrect.h"
#include "keepdrop/edit_mode.h"
#include "keepdrop/keep_drop_context.h"

#include <cstdint>
#include <memory>

struct TKeepDropRow {
    uint8_t* out = nullptr;
    int32_t outStep = 0; // bytes from one output pixel to the next
    const uint8_t* old = nullptr;
    int32_t oldStep = 0;
    const uint8_t* colour = nullptr;
    int32_t colourStep = 0;
    int32_t width = 0;
    VPoint position; // document position of pixel 0
};

// What an operator is built for; fixed when the outermost scope opens.
struct TKeepDropSetup {
    int32_t channels = 3;      // colour channels of the colour image, 1..4
    bool colourOutput = false; // output pixels are the colour channels, then opacity
    EditMode mode = EditMode::Erase;
    int32_t low = 32; // the threshold/transition pair (0 ≤ low ≤ high ≤ 255)
    int32_t high = 224;
    VPoint colourTileSize{128, 128}; // the colour image's tiles (local colours are per tile)
};

// The area data of one rectangle of work: one piece per side of the operator.
struct TOperatorPiece {
    XRect rect;
    TAreaPiece sides[2];
};

class TKeepDropImp {
public:
    virtual ~TKeepDropImp() = default;
    TKeepDropImp& operator=(const TKeepDropImp&) = delete;

    // Starts and ends the work on one rectangle (document coordinates).
    virtual void BeginArea(const VRect& rect);
    virtual void EndArea();

    // The area data of `rect`, read from the host (host thread).
    std::unique_ptr<TOperatorPiece> ReadPiece(const VRect& rect) const;
    // Computes what the piece still lacks (any thread).
    static void CompletePiece(TOperatorPiece& piece);
    // Hands what CompletePiece computed to the areas' caches (host thread).
    void KeepPiece(TOperatorPiece& piece) const;
    // The piece the next rows lie in (null: none); the caller keeps it alive meanwhile.
    void UsePiece(const TOperatorPiece* piece) { piece_ = piece; }
    // A copy for another thread, with no piece in use.
    virtual std::unique_ptr<TKeepDropImp> Clone() const = 0;
    // Computes one row.
    virtual void Process(const TKeepDropRow& row) = 0;
    // Computes one pixel at document point `at` (floods test pixels one by one).
    void ProcessPixel(uint8_t* out, const uint8_t* old, const uint8_t* colour, VPoint at);

    const TKeepDropSetup& Setup() const { return setup_; }
    int32_t Channels() const { return setup_.channels; }
    bool ColourOutput() const { return setup_.colourOutput; }
    EditMode Mode() const { return setup_.mode; }
    // 1, or the channels plus one.
    int32_t OutputBytesPerPixel() const { return setup_.colourOutput ? setup_.channels + 1 : 1; }

protected:
    // Throws std::invalid_argument for a channel count outside 1..4 or a band outside 0..255.
    explicit TKeepDropImp(const TKeepDropSetup& setup);
    // For Clone: the setup, no piece.
    TKeepDropImp(const TKeepDropImp& other) : setup_(other.setup_) {}

    // The sides whose areas the operator reads (0, 1 or 2 of them).
    virtual int32_t SideCount() const { return 0; }
    virtual const TKeepDropContext& Side(int32_t side) const;
    // Side `side`'s row of the piece in use.
    TKeepDropContext::Row SideRow(int32_t side, VPoint position, int32_t width) const {
        return Side(side).RowAt(piece_ ? &piece_->sides[side] : nullptr, position, width);
    }

    // Writes one output pixel for computed opacity `n`: the opacity combined with old's by the
    // edit mode and, with kColour, the colour restored toward the source colour `p` by as much
    // as the opacity rose: with a = old opacity and b the new one, when b > a every channel
    // moves from old's colour toward p by (b − a) / (255 − a), rounded to nearest; otherwise it
    // keeps old's colour.
    template <int N, bool kColour>
    static void Finish(uint8_t* out, const uint8_t* old, const uint8_t* p, uint8_t n,
                       EditMode mode) {
        if constexpr (!kColour) {
            out[0] = CombineOpacity(mode, n, old[0]);
        } else {
            const uint8_t a = old[N];
            const uint8_t b = CombineOpacity(mode, n, a);
            if (b > a) {
                const uint32_t span = 255u - a; // not 0: b > a
                const uint32_t rise = uint32_t(b - a);
                for (int c = 0; c < N; ++c)
                    out[c] = uint8_t((p[c] * rise + old[c] * (span - rise) + span / 2) / span);
            } else {
                for (int c = 0; c < N; ++c)
                    out[c] = old[c];
            }
            out[N] = b;
        }
    }

    // Calls f.template operator()<N>() with the channel count as a constant.
    template <class F> static void ForChannels(int32_t channels, F&& f) {
        switch (channels) {
        case 1:
            f.template operator()<1>();
            break;
        case 2:
            f.template operator()<2>();
            break;
        case 3:
            f.template operator()<3>();
            break;
        default:
            f.template operator()<4>();
            break;
        }
    }

private:
    TKeepDropSetup setup_;
    const TOperatorPiece* piece_ = nullptr;
    std::unique_ptr<TOperatorPiece> own_; // BeginArea's
};
