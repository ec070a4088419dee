// The memory-release registry: polite then forced passes, the rotating cursor, unlinking, and
// the allocation retry built on it.

#include "base/memory_releaser.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> calls; // "name:p" (polite) or "name:f" (forced), in call order

// Answers each call from its scripts; an empty script frees 0.
class TScriptedReleaser : public TMemoryReleaser {
public:
    TScriptedReleaser(std::string name, std::deque<uint32_t> polite, std::deque<uint32_t> forced)
        : name_(std::move(name)), polite_(std::move(polite)), forced_(std::move(forced)) {}
    uint32_t Release(bool force) override {
        calls.push_back(name_ + (force ? ":f" : ":p"));
        std::deque<uint32_t>& script = force ? forced_ : polite_;
        if (script.empty())
            return 0;
        const uint32_t bytes = script.front();
        script.pop_front();
        return bytes;
    }

private:
    std::string name_;
    std::deque<uint32_t> polite_, forced_;
};

using Calls = std::vector<std::string>;

class MemoryReleaserTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
};

TEST_F(MemoryReleaserTest, NothingRegisteredFreesNothing) {
    EXPECT_EQ(ReleaseMemory(100), 0u);
}

TEST_F(MemoryReleaserTest, PolitePassRotatesThroughTheReleasers) {
    // Constructed a, b, c: the list is c, b, a (each links at the head).
    TScriptedReleaser a("a", {100, 100}, {}), b("b", {100, 100}, {}), c("c", {100, 100}, {});
    EXPECT_EQ(ReleaseMemory(150), 200u);
    EXPECT_EQ(calls, (Calls{"c:p", "b:p"}));
    // The next request starts after the last releaser called, wrapping to the head.
    calls.clear();
    EXPECT_EQ(ReleaseMemory(50), 100u);
    EXPECT_EQ(ReleaseMemory(50), 100u);
    EXPECT_EQ(calls, (Calls{"a:p", "c:p"}));
    // The polite pass stops one byte short of the request; the forced pass then asks the next
    // releaser for the last byte.
    calls.clear();
    EXPECT_EQ(ReleaseMemory(101), 100u);
    EXPECT_EQ(calls, (Calls{"b:p", "a:f"}));
}

TEST_F(MemoryReleaserTest, ForcedPassOnlyWhenPolitenessFreedTooLittle) {
    TScriptedReleaser a("a", {}, {10}), b("b", {5}, {10}), c("c", {}, {10});
    EXPECT_EQ(ReleaseMemory(25), 5u + 20u);
    // Polite: a full cycle, then one more that frees nothing; forced: until 20 - 1 is reached.
    EXPECT_EQ(calls, (Calls{"c:p", "b:p", "a:p", "c:p", "b:p", "a:p", "c:f", "b:f"}));
}

TEST_F(MemoryReleaserTest, ZeroMeansAsMuchAsPossible) {
    TScriptedReleaser a("a", {1}, {5, 5}), b("b", {}, {5, 5});
    EXPECT_EQ(ReleaseMemory(0), 1u + 20u);
}

TEST_F(MemoryReleaserTest, UnlinkingMovesTheCursorOn) {
    TScriptedReleaser a("a", {1, 1}, {});
    {
        TScriptedReleaser b("b", {1, 1}, {});
        TScriptedReleaser c("c", {1}, {});
        ReleaseMemory(1); // c; the cursor is left at b
        calls.clear();
    } // b goes while the cursor points at it
    EXPECT_EQ(ReleaseMemory(1), 1u);
    EXPECT_EQ(calls, (Calls{"a:p"}));
}

// Frees its victim (the next releaser in the list) when asked, as a history dropping an entry
// that is itself a releaser would.
class TDestroyingReleaser : public TMemoryReleaser {
public:
    uint32_t Release(bool) override {
        calls.push_back("destroyer");
        victim.reset();
        return 0;
    }
    std::unique_ptr<TMemoryReleaser> victim;
};

TEST_F(MemoryReleaserTest, AReleaserMayDestroyTheNextOneWhileReleasing) {
    TScriptedReleaser last("last", {}, {7});
    auto victim = std::make_unique<TScriptedReleaser>("victim", std::deque<uint32_t>{},
                                                      std::deque<uint32_t>{});
    TDestroyingReleaser destroyer; // the list: destroyer, victim, last
    destroyer.victim = std::move(victim);
    ASSERT_EQ(TMemoryReleaser::Count(), 3u);
    EXPECT_EQ(ReleaseMemory(7), 7u);
    EXPECT_EQ(TMemoryReleaser::Count(), 2u);
    // The polite cycle was counted with three releasers; the forced pass starts after the
    // destroyer.
    EXPECT_EQ(calls, (Calls{"destroyer", "last:p", "destroyer", "last:f"}));
}

TEST_F(MemoryReleaserTest, AllocateWithReleaseRetriesWhileEnoughIsFreed) {
    TScriptedReleaser history("history", {}, {4096, 100});
    int attempts = 0;
    const auto failTwice = [&attempts] {
        if (++attempts <= 2)
            throw std::bad_alloc();
        return attempts;
    };
    // The first retry is paid for by 4096 bytes; the second release frees too little.
    EXPECT_THROW(AllocateWithRelease(4096, failTwice), std::bad_alloc);
    EXPECT_EQ(attempts, 2);
    attempts = 1;
    TScriptedReleaser more("more", {}, {8192});
    EXPECT_EQ(AllocateWithRelease(4096, failTwice), 3);
}

} // namespace
