#include "tools/actions/choke_action.h"

#include "hostdoc/host_doc.h"
#include "hostdoc/host_image.h"
#include "image/image_mode.h"
#include "image/mix.h"
#include "tools/actions/keep_area_rows.h"
#include "tools/actions/separable_pass.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct TSteps {
    int32_t whole;
    int32_t fraction;
};

TSteps Steps(double distance) {
    const int32_t t = int32_t(std::fabs(distance) * 256 + 0.5);
    return {t >> 8, t & 255};
}

// Running extreme over windows of `window` pixels: out[i] = extreme of in[i .. i + window).
// A ring buffer holds the window; the extreme and its age are kept, and the window is scanned
// again only when the extreme leaves it.
template <class Better>
void RunningExtreme(const uint8_t* in, uint8_t* out, int32_t count, int32_t window, Better better) {
    std::vector<uint8_t> ring(static_cast<size_t>(window));
    int32_t head = 0; // the oldest value
    uint8_t extreme = in[0];
    int32_t age = 0; // how many values came after the extreme
    for (int32_t i = 0; i < window; ++i) {
        ring[size_t(i)] = in[i];
        if (i == 0 || !better(extreme, in[i])) {
            extreme = in[i]; // ties take the newest, which stays longest
            age = 0;
        } else {
            ++age;
        }
    }
    out[0] = extreme;
    for (int32_t i = 1; i < count; ++i) {
        const uint8_t incoming = in[i + window - 1];
        ring[size_t(head)] = incoming;
        head = (head + 1) % window;
        if (!better(extreme, incoming)) {
            extreme = incoming;
            age = 0;
        } else if (++age >= window) {
            // The extreme left the window: scan it again, oldest first.
            extreme = ring[size_t(head)];
            age = window - 1;
            for (int32_t j = 1; j < window; ++j) {
                const uint8_t value = ring[size_t((head + j) % window)];
                if (!better(extreme, value)) {
                    extreme = value;
                    age = window - 1 - j;
                }
            }
        }
        out[i] = extreme;
    }
}

// Over the whole document the new value is the choked one. Under a stroke it is
// mix(base, choked, c) with `base` the stroke's snapshot, and the current value where the
// coverage is 0. Keep-area pixels keep their value. Tiles are computed on every processor.
struct TChokeRule {
    struct TTile {
        std::vector<uint8_t> pixels, covered, original;
        TKeepAreaRows keep;
        bool anyKept = false;
        int32_t width = 0;
    };

    const TBufferImage& result;
    TBufferImage* coverage;
    const IOfflineImage* base;

    bool BeginTile(const XRect& tile, TTile& state) const {
        if (coverage) {
            state.covered = ReadPixels(*coverage, tile);
            if (std::all_of(state.covered.begin(), state.covered.end(),
                            [](uint8_t c) { return c == 0; }))
                return false;
            state.original = ReadPixels(*base, tile);
        }
        state.pixels = ReadPixels(result, tile);
        state.width = tile.Width();
        state.anyKept = state.keep.Load(tile);
        return true;
    }
    void Row(const TRuleRow& row, TTile& state, int32_t) const {
        const size_t start = size_t(row.index) * size_t(state.width);
        for (int32_t x = 0; x < row.width; ++x) {
            const size_t i = start + size_t(x);
            if (state.anyKept && state.keep.Kept(row.position.v, row.position.h + x))
                row.result[x] = row.current[x];
            else if (!coverage)
                row.result[x] = state.pixels[i];
            else if (state.covered[i] == 0)
                row.result[x] = row.current[x];
            else
                row.result[x] = Mix(state.original[i], state.pixels[i], state.covered[i]);
        }
    }
};

} // namespace

void ChokeLine(const uint8_t* in, uint8_t* out, int32_t length, double distance) {
    const TSteps steps = Steps(distance);
    const int32_t w = steps.whole;
    const bool choke = distance > 0;
    // The extreme for positions -1 .. length (length + 2 values), each over in[p - W .. p + W].
    std::vector<uint8_t> extreme(size_t(length) + 2);
    const uint8_t* first = in + (w + 1) - 1 - w; // window of position -1 starts here
    if (w > 0) {
        if (choke)
            RunningExtreme(first, extreme.data(), length + 2, 2 * w + 1,
                           [](uint8_t a, uint8_t b) { return a < b; });
        else
            RunningExtreme(first, extreme.data(), length + 2, 2 * w + 1,
                           [](uint8_t a, uint8_t b) { return a > b; });
    } else {
        std::copy_n(first, length + 2, extreme.data());
    }
    const int32_t f = steps.fraction;
    for (int32_t i = 0; i < length; ++i) {
        int32_t v = extreme[size_t(i) + 1];
        if (f > 0) {
            const int32_t left = extreme[size_t(i)], right = extreme[size_t(i) + 2];
            if (choke) {
                const int32_t m = std::min(left, right);
                if (m < v)
                    v -= (f * (v - m)) >> 8;
            } else {
                const int32_t m = std::max(left, right);
                if (m > v)
                    v += (f * (m - v)) >> 8;
            }
        }
        out[i] = uint8_t(v);
    }
}

int32_t TChokeAction::Reach(double distance) {
    return 2 * (Steps(distance).whole + 1);
}

TChokeAction::TChokeAction(double distance)
    : THostOpacityAction(THostDoc::Instance().Bounds(), true, kModified) {
    const TReadOutOpacityHostImage mask;
    Compute(mask, nullptr, distance);
}

TChokeAction::TChokeAction(const TBufferImage& snapshot, TBufferImage& coverage, double distance,
                           bool startsStroke)
    : THostOpacityAction(coverage.Bounds(), startsStroke, kModified) {
    Compute(snapshot, &coverage, distance);
}

void TChokeAction::Compute(const IOfflineImage& source, TBufferImage* coverage, double distance) {
    const XRect rect = difference_->Bounds();
    if (rect.IsEmpty())
        return;
    const int32_t margin = Steps(distance).whole + 1;
    const VPoint tile = source.TileSize();
    const XRect grown = XRect::Intersection(
        XRect(rect.top - margin, rect.left - margin, rect.bottom + margin, rect.right + margin),
        source.Bounds());
    const IImageMode grey(mode::Grayscale);
    TBufferImage across(grey, grown, tile), result(grey, rect, tile);
    const TLineFilter filter = [distance](const uint8_t* in, uint8_t* out, int32_t length, VPoint) {
        ChokeLine(in, out, length, distance);
    };
    {
        framework::TProgressReport report(kChokeCaptionIndex, 0,
                                          grown.PixelCount() + rect.PixelCount());
        TPassProgress progress{&report};
        HorizontalPass(source, grown, margin, std::max(1, tile.v / 2), across, filter, progress);
        VerticalPass(across, rect, margin, std::max(1, tile.h / 2), result, filter, progress);
    }
    TChokeRule rule{result, coverage, &source};
    Build(kDifferenceCaptionIndex, rule);
}
