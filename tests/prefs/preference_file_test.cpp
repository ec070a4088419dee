// The preferences store: the record file format, the two-pass reader, the writers and the
// registry, on real files in a temporary folder.
//
// Other preference objects of the linked libraries (parameters, colour lists) are registered
// in this program too; the tests look only at their own objects' records, and compare whole
// files against a fresh write rather than against fixed sizes.

#include "base/os_error.h"
#include "preference_test_support.h"
#include "prefs/preference_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>

using namespace preftest;

// The largest single allocation made while `trackAllocations` is set: a damaged length must
// never be allocated.
namespace {
// While this is true, the replaced operator new records the largest size requested. It is set only
// around the single call being measured, so the framework's own allocations are not counted.
std::atomic<bool> trackAllocations{false};
// Holds the running maximum of sizes seen while tracking. operator new only ever raises it, so a
// test zeroes it before the call it measures.
std::atomic<size_t> largestAllocation{0};
} // namespace

// The replacements pair malloc with free; when they are inlined, GCC wrongly sees a new
// expression freed with free.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// Replaces every plain new in the program. When tracking is on, it records the size before
// allocating, so even a request that malloc refuses is counted. A failed malloc throws bad_alloc,
// as the standard requires.
void* operator new(size_t size) {
    if (trackAllocations && size > largestAllocation)
        largestAllocation = size;
    // A zero-byte request asks malloc for one byte, so a successful new never returns null.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Both delete forms release with free, matching the malloc in the replaced new. The sized form
// ignores its size.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

namespace {

// Tags built from four characters. kUnknownTag belongs to no Probe, so it shows that records
// nobody claims are still offered to every object.
constexpr uint32_t kTagA = FourCharCode("TstA");
constexpr uint32_t kTagB = FourCharCode("TstB");
constexpr uint32_t kUnknownTag = FourCharCode("Zzzz");

// A preference object that logs what it is offered and writes what it is told to.
class Probe : public FPreference {
public:
    // Constructing a Probe adds it to the registry and destroying it removes it, as the registry
    // test checks. Each test's probes are therefore the objects its read or write reaches.
    explicit Probe(uint32_t tag) : tag_(tag) {}

    // A log of callbacks in order. Consecutive record offers within one pass collapse into a
    // single "first" or "second" entry, so the log shows pass boundaries rather than record
    // counts.
    std::vector<std::string> calls;
    // Every record offered in each pass, whatever its tag, as a tag paired with a copy of its
    // bytes.
    std::vector<std::pair<uint32_t, Bytes>> first, second;
    // One entry per record offer in either pass, holding the workspace flag the reader passed.
    std::vector<bool> workspaceFlags;
    // The bytes Write emits under this probe's tag. When writes is false, the probe writes no
    // record.
    Bytes data = {1, 2, 3, 4};
    bool writes = true;
    // Hooks let a test destroy other objects during BeginRead, or throw after any second-pass
    // offer, in the middle of a read.
    std::function<void()> onBeginRead;
    std::function<void()> onSecond;

    void FirstRun() override { calls.push_back("FirstRun"); }
    void BeginRead() override {
        calls.push_back("BeginRead");
        if (onBeginRead)
            onBeginRead();
    }
    void BeginValidRead() override { calls.push_back("BeginValidRead"); }
    void ReadRecordFirstPass(uint32_t tag, std::span<const uint8_t> d, bool ws) override {
        first.emplace_back(tag, Bytes(d.begin(), d.end()));
        workspaceFlags.push_back(ws);
        // "first" is appended only when the previous entry is not already "first". Five records in
        // one pass give one entry, while alternating passes still show as separate entries.
        if (calls.empty() || calls.back() != "first")
            calls.push_back("first");
    }
    void ReadRecordSecondPass(uint32_t tag, std::span<const uint8_t> d, bool ws) override {
        second.emplace_back(tag, Bytes(d.begin(), d.end()));
        workspaceFlags.push_back(ws);
        if (calls.empty() || calls.back() != "second")
            calls.push_back("second");
        if (onSecond)
            onSecond();
    }
    void EndRead() override { calls.push_back("EndRead"); }
    // Called by the writers. WriteRecord appends to the file being written and throws logic_error
    // when no write is under way, as the registry test shows.
    void Write() override {
        if (writes)
            WriteRecord(tag_, data);
    }

    // The data of the records with this probe's tag, in the order offered.
    std::vector<Bytes> Mine(const std::vector<std::pair<uint32_t, Bytes>>& offered) const {
        std::vector<Bytes> out;
        for (const auto& [tag, d] : offered)
            if (tag == tag_)
                out.push_back(d);
        return out;
    }

private:
    uint32_t tag_;
};

// Each test gets its own temporary folder, so the file at path never carries over between tests.
class PreferenceFileTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::filesystem::path path = folder / "prefs";

    // Writes the given bytes, reopens them read-only and runs a full read against the expected
    // version string, returning the status.
    PrefStatus Read(const Bytes& bytes, bool isWorkspace = false) {
        WriteFile(path, bytes);
        FBinaryFile file(path, FBinaryFile::Access::Read);
        return ReadPreferences(file, "Selvage 4.0.1", isWorkspace);
    }
};

// With only a header, the first pass offers nothing. The second pass offers the header record
// itself, and every object still receives BeginRead, BeginValidRead and EndRead.
TEST_F(PreferenceFileTest, HeaderOnlyResetsEveryObjectAndEndsTheRead) {
    Probe a(kTagA), b(kTagB);
    EXPECT_EQ(Read(Header()), PrefStatus::Ok);
    for (Probe* p : {&a, &b}) {
        EXPECT_EQ(p->calls,
                  (std::vector<std::string>{"BeginRead", "BeginValidRead", "second", "EndRead"}));
        EXPECT_TRUE(p->first.empty());
        ASSERT_EQ(p->second.size(), 1u); // the header itself, in the second pass only
        EXPECT_EQ(p->second[0].first, kHeaderTag);
        EXPECT_EQ(p->second[0].second, Text("Selvage 4.0.1"));
    }
}

// If the leading word is not the magic, including files shorter than a record head, the status is
// NotThisFormat. A version differing even by a trailing zero byte, or an empty one, gives
// OtherVersion. Once the magic matches, any shortfall, a wrong later magic or a length past the
// end gives Damaged. Two trailing bytes, too few for a record head, are ignored.
TEST_F(PreferenceFileTest, StatusOfFilesThatDoNotMatch) {
    const Bytes good = Header() + Record(kTagA, {9, 9, 9, 9});
    struct Case {
        const char* name;
        Bytes bytes;
        PrefStatus status;
    };
    const Case cases[] = {
        {"empty file", {}, PrefStatus::NotThisFormat},
        {"three bytes", {'f', 'e', 'r'}, PrefStatus::NotThisFormat},
        {"not this format", U32(0x12345678) + U32(kHeaderTag) + U32(0), PrefStatus::NotThisFormat},
        {"older version", Header("Selvage 3.0"), PrefStatus::OtherVersion},
        {"version with a terminator", Record(kHeaderTag, Text("Selvage 4.0.1") + Bytes{0}),
         PrefStatus::OtherVersion},
        {"empty version", Record(kHeaderTag, {}), PrefStatus::OtherVersion},
        {"header head cut short", U32(kPreferenceMagic) + U32(kHeaderTag), PrefStatus::Damaged},
        {"header data cut short", U32(kPreferenceMagic) + U32(kHeaderTag) + U32(13) + Text("Sel"),
         PrefStatus::Damaged},
        {"later magic wrong", good + U32(0x50726567) + U32(kTagA) + U32(0), PrefStatus::Damaged},
        {"later record cut short", good + U32(kPreferenceMagic) + U32(kTagA) + U32(8) + Bytes{1},
         PrefStatus::Damaged},
        {"length beyond the file", good + U32(kPreferenceMagic) + U32(kTagA) + U32(0xFFFFFFFF),
         PrefStatus::Damaged},
        {"stray bytes after the last record", good + Bytes{'f', 'e'}, PrefStatus::Ok},
    };
    for (const Case& c : cases) {
        // Labels any failure in this iteration with the case name.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.bytes), c.status);
    }
}

// In preferences mode, a file of another version gets only BeginRead and then the read stops. In
// workspace mode, any unreadable file stops the read before BeginRead, so no object changes.
TEST_F(PreferenceFileTest, PreferencesFileOfAnotherVersionKeepsDefaultsWorkspaceTouchesNothing) {
    Probe a(kTagA);
    EXPECT_EQ(Read(Header("Selvage 9"), false), PrefStatus::OtherVersion);
    EXPECT_EQ(a.calls, std::vector<std::string>{"BeginRead"});

    a.calls.clear();
    // The three files are another version, an empty file and three zero bytes. Each is followed by
    // a TstA record that must still never be offered.
    for (const Bytes& bytes : {Header("Selvage 9"), Bytes{}, Bytes(3, 0)}) {
        Read(bytes + Record(kTagA, {}), true);
        EXPECT_TRUE(a.calls.empty());
    }
    // A workspace whose header is cut short is damaged, and still nothing has been touched.
    EXPECT_EQ(Read(U32(kPreferenceMagic) + U32(kHeaderTag) + U32(99), true), PrefStatus::Damaged);
    EXPECT_TRUE(a.calls.empty());
}

TEST_F(PreferenceFileTest, TwoPassesOfferEveryRecordToEveryObjectInFileOrder) {
    Probe a(kTagA), b(kTagB);
    const Bytes file = Header() + Record(kTagA, {1}) + Record(kUnknownTag, {7, 7}) +
                       Record(kTagB, {2, 2}) + Record(kTagA, {}) + Record(kTagB, {3});
    ASSERT_EQ(Read(file, true), PrefStatus::Ok);
    for (Probe* p : {&a, &b}) {
        EXPECT_EQ(p->calls, (std::vector<std::string>{"BeginRead", "BeginValidRead", "first",
                                                      "second", "EndRead"}));
        // The first pass skips the header, giving five offers. The second pass includes it, giving
        // six.
        EXPECT_EQ(p->first.size(), 5u);
        EXPECT_EQ(p->second.size(), 6u);
        // Index 0 is the header, 1 is the first TstA record and 2 is the unknown record. Unclaimed
        // records are offered in file order like any other.
        EXPECT_EQ(p->second[2].first, kUnknownTag);
        EXPECT_TRUE(std::all_of(p->workspaceFlags.begin(), p->workspaceFlags.end(),
                                [](bool w) { return w; }));
    }
    EXPECT_EQ(a.Mine(a.first), (std::vector<Bytes>{{1}, {}}));
    EXPECT_EQ(b.Mine(b.second), (std::vector<Bytes>{{2, 2}, {3}}));
}

// The last record declares 100 bytes, but only 10 follow.
TEST_F(PreferenceFileTest, DamagedRecordStopsTheReadWithEarlierRecordsApplied) {
    Probe a(kTagA);
    const Bytes file = Header() + Record(kTagA, {1}) + Record(kTagA, {2}) + U32(kPreferenceMagic) +
                       U32(kTagA) + U32(100) + Bytes(10, 0);
    EXPECT_EQ(Read(file), PrefStatus::Damaged);
    // The damage is met in the first pass; both passes still offer the whole records before
    // it, and the read ends there without EndRead.
    EXPECT_EQ(a.Mine(a.first), (std::vector<Bytes>{{1}, {2}}));
    EXPECT_EQ(a.Mine(a.second), (std::vector<Bytes>{{1}, {2}}));
    // The read stops after the second pass, without EndRead.
    EXPECT_EQ(a.calls.back(), "second");
}

// The declared length, about 2 GiB, is far beyond the 64 bytes that follow. ReadRecord must
// compare it with what is left in the file before sizing its buffer. The 1 MiB bound sits well
// above the small allocations the read makes and far below the declared length.
TEST_F(PreferenceFileTest, RecordLengthBeyondTheFileIsDamagedBeforeAnythingIsAllocated) {
    const Bytes file =
        Header() + U32(kPreferenceMagic) + U32(kTagA) + U32(0x7FFFFFF0) + Bytes(64, 1);
    WriteFile(path, file);
    FBinaryFile in(path, FBinaryFile::Access::Read);
    std::vector<uint8_t> data;
    // A matching header leaves the file at the following record, which ReadRecord then reads.
    ASSERT_EQ(CheckHeader(in, "Selvage 4.0.1"), PrefStatus::Ok);
    largestAllocation = 0;
    trackAllocations = true;
    try {
        ReadRecord(in, data);
        ADD_FAILURE() << "a record longer than the file was read";
    } catch (const XFileError& error) {
        // The error code converted to int32_t must equal the short-record code.
        EXPECT_EQ(int32_t(error.Code()), kShortRecordError);
    }
    // Tracking stops before the expectation, so the framework's own allocations are not counted.
    trackAllocations = false;
    EXPECT_LT(largestAllocation.load(), size_t(1) << 20);
}

// A reader throwing an ordinary runtime_error, not a file error, still makes the read Damaged. The
// read also releases its current file.
TEST_F(PreferenceFileTest, AnyExceptionFromAReaderIsDamageAndTheFileIsReleased) {
    Probe a(kTagA);
    a.onSecond = [] { throw std::runtime_error("reader failed"); };
    EXPECT_EQ(Read(Header() + Record(kTagA, {1})), PrefStatus::Damaged);
    // Cleared so the throwing hook cannot fire during any later read in this test.
    a.onSecond = nullptr;
    // The current file was cleared: a write works at once.
    FBinaryFile out(folder / "next", FBinaryFile::Access::ReadWrite);
    EXPECT_EQ(WritePreferences(out, "Selvage 4.0.1"), PrefStatus::Ok);
}

// The window probe is destroyed during the manager's BeginRead. The broadcast must step over it,
// and the read still completes, with the manager receiving EndRead.
TEST_F(PreferenceFileTest, ObjectsDestroyedDuringABroadcastAreSkipped) {
    // A manager whose BeginRead destroys the windows it made (like the navigators).
    auto window = std::make_unique<Probe>(kTagB);
    Probe manager(kTagA);
    manager.onBeginRead = [&] { window.reset(); };
    EXPECT_EQ(Read(Header() + Record(kTagB, {1})), PrefStatus::Ok);
    EXPECT_EQ(manager.calls.back(), "EndRead");
}

// newer is registered after older, so its record comes first after the header.
TEST_F(PreferenceFileTest, WriteStartsWithTheHeaderAndRunsNewestObjectFirst) {
    Probe older(kTagA), newer(kTagB);
    older.data = {0xAA};
    newer.data = {0xBB, 0xBB};
    FBinaryFile out(path, FBinaryFile::Access::ReadWrite);
    ASSERT_EQ(WritePreferences(out, "Selvage 4.0.1"), PrefStatus::Ok);
    const Bytes expected = Header() + Record(kTagB, {0xBB, 0xBB}) + Record(kTagA, {0xAA});
    const Bytes bytes = ReadFile(path);
    // Objects registered earlier, including the linked libraries' own, write after these two, so
    // only the prefix is compared.
    ASSERT_GE(bytes.size(), expected.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + ptrdiff_t(expected.size())), expected);
    // The first eight bytes are the magic followed by the header tag, in the byte order PutU32
    // writes.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), Text("ferPgiSP"));
}

// A 5000-byte record is written first and then a 1-byte one into the same file. Byte equality with
// a fresh write shows the second write shortens the file to what it wrote.
TEST_F(PreferenceFileTest, WritingFewerRecordsOverALongerFileLeavesNoStaleTail) {
    Probe a(kTagA);
    a.data = Bytes(5000, 0x55);
    {
        FBinaryFile out(path, FBinaryFile::Access::ReadWrite);
        ASSERT_EQ(WritePreferences(out, "Selvage 4.0.1"), PrefStatus::Ok);
    }
    a.data = {1};
    {
        FBinaryFile out(path, FBinaryFile::Access::ReadWrite);
        ASSERT_EQ(WritePreferences(out, "Selvage 4.0.1"), PrefStatus::Ok);
    }
    FBinaryFile fresh(folder / "fresh", FBinaryFile::Access::ReadWrite);
    ASSERT_EQ(WritePreferences(fresh, "Selvage 4.0.1"), PrefStatus::Ok);
    EXPECT_EQ(ReadFile(path), ReadFile(folder / "fresh"));
    // And it reads back as written.
    a.second.clear();
    FBinaryFile in(path, FBinaryFile::Access::Read);
    EXPECT_EQ(ReadPreferences(in, "Selvage 4.0.1", false), PrefStatus::Ok);
    EXPECT_EQ(a.Mine(a.second), std::vector<Bytes>{{1}});
}

// A file opened only for reading fails on write, and WritePreferences reports that as Damaged
// rather than throwing.
TEST_F(PreferenceFileTest, WriteFailureIsDamage) {
    Probe a(kTagA);
    WriteFile(path, Header());
    FBinaryFile readOnly(path, FBinaryFile::Access::Read); // cannot be written
    EXPECT_EQ(WritePreferences(readOnly, "Selvage 4.0.1"), PrefStatus::Damaged);
}

// Only the named object receives callbacks. Its log alternates between second and first passes
// rather than running one whole pass and then the other. It sees only its own TstA record in the
// first-pass list, always with the workspace flag false.
TEST_F(PreferenceFileTest, ReadSinglePreferenceOffersBothPassesToTheOneObjectOnly) {
    Probe a(kTagA), other(kTagB);
    WriteFile(path, Header() + Record(kTagA, {5}) + Record(kTagB, {6}));
    FBinaryFile in(path, FBinaryFile::Access::Read);
    EXPECT_EQ(ReadSinglePreference(in, "Selvage 4.0.1", a), PrefStatus::Ok);
    EXPECT_EQ(a.calls, (std::vector<std::string>{"BeginRead", "BeginValidRead", "second", "first",
                                                 "second", "first", "EndRead"}));
    EXPECT_EQ(a.Mine(a.first), std::vector<Bytes>{{5}});
    EXPECT_TRUE(
        std::none_of(a.workspaceFlags.begin(), a.workspaceFlags.end(), [](bool w) { return w; }));
    EXPECT_TRUE(other.calls.empty());

    // A file of another version behaves as in a full read in preferences mode: the object gets
    // BeginRead only.
    Probe b(kTagA);
    WriteFile(path, Header("Selvage 1"));
    FBinaryFile old(path, FBinaryFile::Access::Read);
    EXPECT_EQ(ReadSinglePreference(old, "Selvage 4.0.1", b), PrefStatus::OtherVersion);
    EXPECT_EQ(b.calls, std::vector<std::string>{"BeginRead"});
}

class WriteSingleTest : public PreferenceFileTest {
protected:
    Probe target{kTagA};

    // Writes before to the file, opens it for reading and writing, and replaces or adds the
    // target's kTagA record.
    PrefStatus WriteSingle(const Bytes& before) {
        WriteFile(path, before);
        FBinaryFile file(path, FBinaryFile::Access::ReadWrite);
        return WriteSinglePreference(file, "Selvage 4.0.1", target, kTagA);
    }
};

TEST_F(WriteSingleTest, RewritesTheRecordInPlaceAndKeepsEverythingElse) {
    target.data = {9, 9, 9, 9};
    const Bytes after = Record(kUnknownTag, {1, 2, 3});
    struct Case {
        const char* name;
        Bytes before, expected;
    };
    // The damaged-tail record claims 500 bytes with none following. It is dropped, and the new
    // record goes after the last whole record.
    const Case cases[] = {
        {"right after the header", Header() + Record(kTagA, {1, 1, 1, 1}) + after,
         Header() + Record(kTagA, {9, 9, 9, 9}) + after},
        {"in the middle", Header() + after + Record(kTagA, {1, 1, 1, 1}) + after,
         Header() + after + Record(kTagA, {9, 9, 9, 9}) + after},
        {"absent: appended", Header() + after, Header() + after + Record(kTagA, {9, 9, 9, 9})},
        // An old record of another length: what follows it is moved, not overwritten.
        {"shorter old record", Header() + Record(kTagA, {1}) + after,
         Header() + Record(kTagA, {9, 9, 9, 9}) + after},
        {"longer old record", Header() + Record(kTagA, Bytes(40, 1)) + after,
         Header() + Record(kTagA, {9, 9, 9, 9}) + after},
        // A damaged tail is replaced, the records before it kept.
        {"damaged tail", Header() + after + U32(kPreferenceMagic) + U32(kTagB) + U32(500),
         Header() + after + Record(kTagA, {9, 9, 9, 9})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WriteSingle(c.before), PrefStatus::Ok);
        EXPECT_EQ(ReadFile(path), c.expected);
    }
}

// Each input is an empty file, an older version with a 100-byte record, or three junk bytes. Each
// is replaced by a fresh header and only the target's record, yet the status reported is still
// OtherVersion.
TEST_F(WriteSingleTest, StartsAFileThatDoesNotMatchAfresh) {
    target.data = {7};
    for (const Bytes& before :
         {Bytes{}, Header("Selvage 3.0") + Record(kTagB, Bytes(100, 1)), Bytes{'x', 'y', 'z'}}) {
        EXPECT_EQ(WriteSingle(before), PrefStatus::OtherVersion);
        EXPECT_EQ(ReadFile(path), Header() + Record(kTagA, {7}));
    }
}

// There is no fixture here. Counts are taken relative to before, since the linked libraries
// register objects of their own.
TEST(PreferenceRegistryTest, ObjectsLeaveTheRegistryWhenDestroyed) {
    const size_t before = FPreference::RegisteredCount();
    {
        Probe a(kTagA);
        EXPECT_EQ(FPreference::RegisteredCount(), before + 1);
    }
    EXPECT_EQ(FPreference::RegisteredCount(), before);
    // Outside any write, WriteRecord has no file to append to and throws logic_error.
    EXPECT_THROW(WriteRecord(kTagA, {}), std::logic_error);
}

} // namespace
