#include "base/piece_pass.h"

#include "platform/platform.h"
#include "platform/sync.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

namespace {

int32_t& DefaultSetting() {
    static int32_t threads = 0;
    return threads;
}

// What the calling thread and the workers share, under the mutex.
struct TPieceBoard {
    explicit TPieceBoard(size_t count) : done(count, 0) {}

    platform::Mutex mutex;
    platform::ConditionVariable changed;
    size_t loaded = 0;  // pieces 0..loaded-1 are loaded
    size_t claimed = 0; // pieces 0..claimed-1 were taken by a thread
    std::vector<uint8_t> done;
    bool stop = false;
    std::exception_ptr error;
    size_t errorPiece = 0;
};

// Computes one claimed piece and marks it done, keeping the error of the lowest failing piece.
void ComputeClaimed(TPieceBoard& board,
                    const std::function<void(size_t piece, int32_t worker)>& compute, size_t piece,
                    int32_t worker) {
    std::exception_ptr error;
    try {
        compute(piece, worker);
    } catch (...) {
        error = std::current_exception();
    }
    const platform::MutexLock lock(board.mutex);
    board.done[piece] = 1;
    if (error && (!board.error || piece < board.errorPiece)) {
        board.error = error;
        board.errorPiece = piece;
    }
    board.changed.NotifyAll();
}

// The worker threads of one Run; stopping them (the destructor) lets each finish its piece.
class TCrew {
public:
    TCrew(TPieceBoard& board, const std::function<void(size_t, int32_t)>& compute, int32_t workers)
        : board_(board) {
        for (int32_t worker = 1; worker <= workers; ++worker) {
            try {
                threads_.push_back(std::make_unique<platform::WorkerThread>(
                    [this, &compute, worker] { Work(compute, worker); },
                    platform::ThreadPriority::Normal));
            } catch (...) {
                break; // the system has no thread for us: go on with those we have
            }
        }
    }
    ~TCrew() {
        {
            const platform::MutexLock lock(board_.mutex);
            board_.stop = true;
            board_.changed.NotifyAll();
        }
        threads_.clear(); // joins
    }
    TCrew(const TCrew&) = delete;
    TCrew& operator=(const TCrew&) = delete;

private:
    void Work(const std::function<void(size_t, int32_t)>& compute, int32_t worker) {
        platform::MutexLock lock(board_.mutex);
        for (;;) {
            if (board_.stop || board_.error)
                return;
            if (board_.claimed < board_.loaded) {
                const size_t piece = board_.claimed++;
                board_.mutex.Unlock();
                ComputeClaimed(board_, compute, piece, worker);
                board_.mutex.Lock();
                continue;
            }
            board_.changed.Wait(lock);
        }
    }

    TPieceBoard& board_;
    std::vector<std::unique_ptr<platform::WorkerThread>> threads_;
};

} // namespace

int32_t DefaultPieceThreads() {
    const int32_t set = DefaultSetting();
    return set > 0 ? set : int32_t(std::min<uint32_t>(platform::ProcessorCount(), 1u << 16));
}

int32_t SetDefaultPieceThreads(int32_t threads) {
    const int32_t previous = DefaultSetting();
    DefaultSetting() = std::max(threads, 0);
    return previous;
}

TPiecePass::TPiecePass(int32_t threads)
    : threads_(std::clamp(threads > 0 ? threads : DefaultPieceThreads(), 1, kMaxThreads)) {}

void TPiecePass::Run(size_t count, const std::function<void(size_t piece)>& load,
                     const std::function<void(size_t piece, int32_t worker)>& compute,
                     const std::function<void(size_t piece)>& store) const {
    const size_t threads = std::min(size_t(threads_), count);
    if (threads <= 1) {
        for (size_t piece = 0; piece < count; ++piece) {
            load(piece);
            compute(piece, 0);
            store(piece);
        }
        return;
    }
    const size_t window = Window();
    TPieceBoard board(count);
    const TCrew crew(board, compute, int32_t(threads) - 1);
    size_t loaded = 0, stored = 0;
    while (stored < count) {
        if (loaded < count && loaded - stored < window) {
            load(loaded);
            ++loaded;
            const platform::MutexLock lock(board.mutex);
            board.loaded = loaded;
            board.changed.NotifyAll();
            continue;
        }
        // The next piece in order is stored once done; meanwhile this thread computes too.
        // After a compute failed, the pieces before it are still stored, as one thread would
        // have, and then its error goes on.
        std::exception_ptr error;
        size_t piece = count;
        {
            platform::MutexLock lock(board.mutex);
            for (;;) {
                if (board.error && stored == board.errorPiece) {
                    error = board.error;
                    break;
                }
                if (board.done[stored])
                    break;
                if (!board.error && board.claimed < board.loaded) {
                    piece = board.claimed++;
                    break;
                }
                board.changed.Wait(lock);
            }
        }
        if (error)
            std::rethrow_exception(error);
        if (piece < count) {
            ComputeClaimed(board, compute, piece, 0);
            continue;
        }
        store(stored);
        ++stored;
    }
}
