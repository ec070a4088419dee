#pragma once
// TPiecePass: whole-image work spread over every processor, piece by piece, with the same
// result for any number of threads.
//
// An image pass is cut into pieces (tiles, strips of rows or columns) numbered 0..count-1. For
// each piece the caller gives three steps:
//   load(i)             reads what the piece needs: image locks, source pixels, area bits.
//                       Runs on the calling thread (the host thread: image locks go through the
//                       host's services), in order of i.
//   compute(i, worker)  the per-pixel work of the piece, on any of the pass's threads. It may
//                       touch only what load(i) prepared for the piece and the scratch of its
//                       `worker` (0..Threads()-1: the calling thread is worker 0); `worker`
//                       never runs two pieces at once.
//   store(i)            writes the piece back, unlocks, reports progress and tests for a cancel.
//                       Calling thread, in order of i, once compute(i) has returned.
// At most Window() pieces are loaded and not yet stored, so memory stays bounded whatever the
// image's size: the caller keeps per-piece state in Window() slots, piece i in slot
// i % Window(); a slot is loaded again only after its previous piece was stored.
//
// Since every piece is computed from its own inputs alone, the output does not depend on the
// number of threads or on which thread computed what.
//
// Errors. When load or store throws (a host error, XCancel from the progress report), no
// further piece is started, the pieces being computed are finished, every worker stops, and
// the error goes on to the caller from Run, on the calling thread. When a compute throws on
// any thread (std::bad_alloc...), the pieces before it are still computed and stored, as with
// one thread, and then the error goes on the same way (of several failing pieces, the lowest
// one's). The pieces loaded and not stored are the caller's to release (their slots), after
// Run returns.
//
// The number of threads is the pass's own (tests choose it), else the process-wide default:
// the number of processors, or what SetDefaultPieceThreads set. Worker threads are started for
// each Run and stopped before it returns; when the system refuses one, the pass runs with the
// threads it got. With one thread (or one piece) no thread is started at all.

#include <cstddef>
#include <cstdint>
#include <functional>

// The threads of a pass made without a count: the last value set (0: the processor count).
int32_t DefaultPieceThreads();
// Sets the default (0: the processor count again) and returns the previous setting. Host
// thread; tests and benchmarks use it through TScopedPieceThreads.
int32_t SetDefaultPieceThreads(int32_t threads);

class TScopedPieceThreads {
public:
    explicit TScopedPieceThreads(int32_t threads) : previous_(SetDefaultPieceThreads(threads)) {}
    ~TScopedPieceThreads() { SetDefaultPieceThreads(previous_); }
    TScopedPieceThreads(const TScopedPieceThreads&) = delete;
    TScopedPieceThreads& operator=(const TScopedPieceThreads&) = delete;

private:
    int32_t previous_;
};

class TPiecePass {
public:
    static constexpr int32_t kMaxThreads = 64;

    // `threads` (limited to 1..kMaxThreads), or 0 for the default.
    explicit TPiecePass(int32_t threads = 0);

    int32_t Threads() const { return threads_; }
    // Pieces loaded and not yet stored, at most: two per thread, so that each thread finds
    // the next piece ready while the calling thread stores and loads.
    size_t Window() const { return size_t(threads_) * 2; }

    void Run(size_t count, const std::function<void(size_t piece)>& load,
             const std::function<void(size_t piece, int32_t worker)>& compute,
             const std::function<void(size_t piece)>& store) const;

private:
    int32_t threads_;
};
