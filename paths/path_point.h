#pragma once
// TPathPoint: one anchor of the document's path with its two handles, and the trace of the
// segment arriving at it when the magic pen drew that segment.
//
// Points are (x, y) in document pixels, y growing downward. A handle is a vector relative to
// its anchor; (0, 0) means no handle on that side. A point owns its trace; copying a point
// copies the trace (the path actions keep copies of points).

#include <cstdint>
#include <memory>
#include <vector>

struct TDPoint {
    double x = 0;
    double y = 0;

    friend constexpr TDPoint operator+(TDPoint a, TDPoint b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr TDPoint operator-(TDPoint a, TDPoint b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr TDPoint operator*(TDPoint a, double s) { return {a.x * s, a.y * s}; }
    friend constexpr bool operator==(TDPoint, TDPoint) = default;
    constexpr bool IsZero() const { return x == 0 && y == 0; }
};

constexpr double SquaredDistance(TDPoint a, TDPoint b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// One vertex of a traced segment: the whole pixel it came from and its exact position.
struct TTraceVertex {
    int32_t row = 0;
    int32_t column = 0;
    TDPoint position;

    friend constexpr bool operator==(const TTraceVertex&, const TTraceVertex&) = default;
};

using TTrace = std::vector<TTraceVertex>;

struct TPathPoint {
    TDPoint anchor;
    TDPoint handleIn;  // control vector of the arriving segment
    TDPoint handleOut; // control vector of the leaving segment
    std::unique_ptr<TTrace> trace;
    bool smooth = false;

    TPathPoint() = default;
    explicit TPathPoint(TDPoint at) : anchor(at) {}
    TPathPoint(const TPathPoint& other)
        : anchor(other.anchor), handleIn(other.handleIn), handleOut(other.handleOut),
          trace(other.trace ? std::make_unique<TTrace>(*other.trace) : nullptr),
          smooth(other.smooth) {}
    TPathPoint(TPathPoint&&) noexcept = default;
    TPathPoint& operator=(const TPathPoint& other) {
        if (this != &other)
            *this = TPathPoint(other);
        return *this;
    }
    TPathPoint& operator=(TPathPoint&&) noexcept = default;

    friend bool operator==(const TPathPoint& a, const TPathPoint& b) {
        const bool traces = a.trace && b.trace ? *a.trace == *b.trace : !a.trace && !b.trace;
        return a.anchor == b.anchor && a.handleIn == b.handleIn && a.handleOut == b.handleOut &&
               a.smooth == b.smooth && traces;
    }
};

// Bytes a point counts for in the actions' memory sizes.
inline constexpr uint32_t kPathPointSize = 56;
