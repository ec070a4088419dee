// The piece pass: order of the host-thread steps, the window, the workers, and how errors and
// cancels stop every thread before they reach the caller.

#include "base/piece_pass.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

// What a pass did, as the calling thread and the workers record it.
struct TTrace {
    // Sized to the pass's window, piece i uses slot i % window, so a slot found already set means
    // more pieces were loaded and not yet stored than the window allows.
    explicit TTrace(size_t window) : slots(window) {}

    std::vector<size_t> loads, stores;
    std::vector<std::atomic<int>> slots; // 1 while a slot's piece is loaded and not stored
    std::atomic<int> computing{0};
    std::atomic<int> computed{0};
    // The callbacks raise these when a rule breaks, and they are checked once Run has returned.
    std::atomic<bool> slotReused{false}, workerTwice{false}, computedUnloaded{false};
    // One busy flag per worker index, 64 of them; a flag already set when a worker starts a piece
    // means that worker ran two pieces at once.
    std::vector<std::atomic<int>> busyWorkers = std::vector<std::atomic<int>>(64);
};

struct TPassCase {
    int32_t threads;
    size_t count;
};

class PiecePassOrder : public ::testing::TestWithParam<TPassCase> {};

TEST_P(PiecePassOrder, HostStepsInOrderComputeOnceWindowBounded) {
    const auto [threads, count] = GetParam();
    const TPiecePass pass(threads);
    TTrace trace(pass.Window());
    std::vector<uint64_t> results(count, 0);
    // Load and store push onto plain vectors, so the expected order below holds only if Run calls
    // them from one thread, in index order.
    pass.Run(
        count,
        [&](size_t i) {
            trace.loads.push_back(i);
            // exchange returns the slot's old value; with a window of 4, loading piece 4 while
            // piece 0 is still unstored finds a 1 there.
            if (trace.slots[i % pass.Window()].exchange(1) != 0)
                trace.slotReused = true;
        },
        [&](size_t i, int32_t worker) {
            ASSERT_GE(worker, 0);
            ASSERT_LT(worker, pass.Threads());
            if (trace.busyWorkers[size_t(worker)].exchange(1) != 0)
                trace.workerTwice = true;
            // Compute must come after its piece's load and before its store.
            if (trace.slots[i % pass.Window()].load() != 1)
                trace.computedUnloaded = true;
            ++trace.computing;
            uint64_t h = i + 1;
            // These rounds only make compute take time, so pieces overlap across workers.
            for (int k = 0; k < 2000; ++k)
                h = h * 6364136223846793005u + 1442695040888963407u;
            results[i] = h;
            --trace.computing;
            ++trace.computed;
            trace.busyWorkers[size_t(worker)] = 0;
        },
        [&](size_t i) {
            trace.stores.push_back(i);
            trace.slots[i % pass.Window()] = 0;
        });
    std::vector<size_t> expected(count);
    for (size_t i = 0; i < count; ++i)
        expected[i] = i;
    EXPECT_EQ(trace.loads, expected);
    EXPECT_EQ(trace.stores, expected);
    EXPECT_EQ(trace.computed.load(), int(count));
    EXPECT_FALSE(trace.slotReused) << "a slot was loaded again before its piece was stored";
    EXPECT_FALSE(trace.workerTwice) << "one worker ran two pieces at once";
    EXPECT_FALSE(trace.computedUnloaded);
    for (size_t i = 0; i < count; ++i)
        EXPECT_NE(results[i], 0u) << i;
}

// The cases include no pieces, one piece, and more threads than pieces.
INSTANTIATE_TEST_SUITE_P(Threads, PiecePassOrder,
                         ::testing::Values(TPassCase{1, 7}, TPassCase{2, 0}, TPassCase{2, 1},
                                           TPassCase{2, 37}, TPassCase{3, 5}, TPassCase{8, 3},
                                           TPassCase{8, 200}));

// A failure anywhere stops the pass: nothing is stored past it, no compute is running or
// starts once Run has returned, and the error reaches the caller.
struct TFailCase {
    int32_t threads;
    bool inCompute; // else store throws, as a cancel does
};

class PiecePassFailure : public ::testing::TestWithParam<TFailCase> {};

TEST_P(PiecePassFailure, StopsEveryThreadThenRethrows) {
    const auto [threads, inCompute] = GetParam();
    constexpr size_t kCount = 400, kFailing = 17;
    std::atomic<int> running{0}, computed{0};
    std::vector<size_t> stores;
    const TPiecePass pass(threads);
    const auto run = [&] {
        pass.Run(
            kCount, [](size_t) {},
            [&](size_t i, int32_t) {
                ++running;
                ++computed;
                // running is lowered before the throw, so the zero check below counts only
                // computes still inside.
                if (inCompute && i == kFailing) {
                    --running;
                    throw std::bad_alloc();
                }
                --running;
            },
            [&](size_t i) {
                // A store that throws stands for a cancel arriving on the calling thread.
                if (!inCompute && i == kFailing)
                    throw std::runtime_error("cancelled");
                stores.push_back(i);
            });
    };
    if (inCompute)
        EXPECT_THROW(run(), std::bad_alloc);
    else
        EXPECT_THROW(run(), std::runtime_error);
    // Zero means no compute was still running when the error left Run.
    EXPECT_EQ(running.load(), 0);
    const int after = computed.load();
    // Exactly pieces 0 to 16 were stored: 17 stores, the last being 16.
    ASSERT_EQ(stores.size(), kFailing);
    EXPECT_EQ(stores.back(), kFailing - 1);
    // Pieces past the failure may still have been computed, but at most one window plus one beyond
    // it; with a window of 8 that caps computed at 17 + 8 + 1 = 26.
    EXPECT_LE(after, int(kFailing + pass.Window() + 1));
    EXPECT_EQ(computed.load(), after) << "a worker went on after Run returned";
}

INSTANTIATE_TEST_SUITE_P(Threads, PiecePassFailure,
                         ::testing::Values(TFailCase{1, true}, TFailCase{2, true},
                                           TFailCase{8, true}, TFailCase{1, false},
                                           TFailCase{2, false}, TFailCase{8, false}));

// Pieces 9, 11 and 12 all throw, and workers may reach 11 or 12 first; Run must still rethrow the
// error of 9, the lowest index.
TEST(PiecePass, TheLowestFailingPieceGivesTheError) {
    for (int32_t threads : {1, 2, 8}) {
        const TPiecePass pass(threads);
        try {
            pass.Run(
                50, [](size_t) {},
                [](size_t i, int32_t) {
                    if (i == 9 || i == 11 || i == 12)
                        throw std::runtime_error(std::to_string(i));
                },
                [](size_t) {});
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "9") << threads << " threads";
        }
    }
}

TEST(PiecePass, DefaultThreadsAreSetAndRestored) {
    const int32_t processors = DefaultPieceThreads();
    EXPECT_GE(processors, 1);
    {
        // The scoped default is used when no count is given, an explicit count overrides it, and
        // 1000 is clamped to kMaxThreads; leaving the scope restores the earlier default.
        const TScopedPieceThreads three(3);
        EXPECT_EQ(TPiecePass().Threads(), 3);
        EXPECT_EQ(TPiecePass(2).Threads(), 2);
        EXPECT_EQ(TPiecePass(1000).Threads(), TPiecePass::kMaxThreads);
    }
    EXPECT_EQ(DefaultPieceThreads(), processors);
}

} // namespace
