// The kept session's files: the snapshot format read back bit for bit, and
// refused whole when damaged; the journal; the lock; the failures a store
// meets on disk.
#include "app/session_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using session::Binding;
using session::ReadError;
using session::Snapshot;
using session::Store;
using session::TapeRecord;

// Reinterprets a 64-bit pattern as a double through memcpy, so NaN payloads and signed zeros can
// be built exactly; an arithmetic conversion would change the bits instead of copying them.
double fromBits(std::uint64_t bits) {
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The inverse of fromBits: it gives the raw bits so tests compare exact patterns, since == calls
// -0.0 equal to 0.0 and any NaN unequal to itself.
std::uint64_t bitsOf(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Every kind of value and name a session can hold.
Snapshot awkwardSnapshot() {
    Snapshot snapshot;
    // A nonzero mode, so a decoder that drops the mode line shows up as a difference.
    snapshot.mode = 1;
    // 0.1 + 0.2 differs from 0.3 in its last bits, so it checks that values are written at full
    // precision; the list also holds -0.0, the smallest denormal and the most negative finite
    // double.
    snapshot.stack = {0.1 + 0.2,
                      -0.0,
                      fromBits(0x7ff8000000000123), // a quiet NaN with a payload
                      fromBits(0xfff0000000000001), // a signalling NaN, sign set
                      std::numeric_limits<double>::infinity(),
                      -std::numeric_limits<double>::infinity(),
                      std::numeric_limits<double>::denorm_min(),
                      -1.7976931348623157e308};
    // 127 bytes: the "a 128-byte name" case below is refused, so this is the longest name expected
    // to pass.
    std::string longName(127, 'n');
    // A space, a 0xff byte and a backslash inside the name check that any byte survives, not only
    // printable text; names travel as hex pairs, as the bindings lines below show.
    longName[5] = ' ';
    longName[6] = '\xff';
    longName[7] = '\\';
    // The empty name must come back as a name of its own, and "x" is bound to -0.0 so the sign of
    // a bound zero is checked too.
    snapshot.bindings = {
        {"", 42}, {"pi", 3}, {"x", -0.0}, {longName, fromBits(0x7ff0000000000abc)}};
    return snapshot;
}

// Reads the whole file as raw bytes; a missing file reads as an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the file with exactly these bytes; binary mode keeps line ends untranslated.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class StoreTest : public ::testing::Test {
  protected:
    // Each test gets a folder named by its test name and the process id, so runs in parallel never
    // share files; the folder is wiped first so leftovers of an earlier run cannot leak in.
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = testing::TempDir() + "tallywick_session_" + test->name() + "_" +
                 std::to_string(::getpid());
        fs::remove_all(folder);
        fs::create_directories(folder);
        // locationOf derives the snapshot, journal and lock paths from one base path, and the
        // tests reach the files through those fields.
        location = session::locationOf(folder + "/session");
    }
    void TearDown() override { fs::remove_all(folder); }

    // Each store made here sends its one-line reports into reports, which the tests count to check
    // how often a problem is said.
    std::unique_ptr<Store> makeStore() {
        return std::make_unique<Store>(
            location, [this](const std::string& line) { reports.push_back(line); });
    }

    std::string folder;
    session::Location location;
    std::vector<std::string> reports;
};

TEST(SnapshotFormat, ReadsBackEveryBitOfAwkwardValuesAndNames) {
    Snapshot big;
    // Fills the stack to kMaxStackValues, so the largest stack the format allows must still
    // round-trip.
    for (std::size_t k = 0; k < session::kMaxStackValues; ++k)
        big.stack.push_back(fromBits(0x0123456789abcdefULL * (k + 1)));
    // The empty Snapshot{} is included: no values and no bindings must encode and decode as well.
    for (const Snapshot& original : {awkwardSnapshot(), big, Snapshot{}}) {
        Snapshot read;
        ASSERT_EQ(session::decodeSnapshot(session::encodeSnapshot(original), read),
                  ReadError::none);
        EXPECT_TRUE(session::sameBits(read, original));
    }
    // NaN payloads and the sign of zero survive: sameBits must not be fooled
    // by == on doubles.
    Snapshot read;
    // The result is not checked again because the loop above already asserted that this text
    // decodes.
    session::decodeSnapshot(session::encodeSnapshot(awkwardSnapshot()), read);
    EXPECT_EQ(bitsOf(read.stack[1]), 0x8000000000000000ULL);
    EXPECT_EQ(bitsOf(read.stack[2]), 0x7ff8000000000123ULL);
    EXPECT_EQ(bitsOf(read.stack[3]), 0xfff0000000000001ULL);
    Snapshot positiveZero = awkwardSnapshot();
    positiveZero.stack[1] = 0.0;
    // Only the sign of one zero differs from what was read, so sameBits must compare bits to see
    // the change.
    EXPECT_FALSE(session::sameBits(read, positiveZero));
}

TEST(SnapshotFormat, EveryTruncationIsRefused) {
    const std::string text = session::encodeSnapshot(awkwardSnapshot());
    // Every prefix shorter than the full text, the empty one included, must be refused as corrupt
    // rather than read as a smaller snapshot.
    for (std::size_t length = 0; length < text.size(); ++length) {
        Snapshot read;
        EXPECT_EQ(session::decodeSnapshot(text.substr(0, length), read), ReadError::corrupt)
            << "cut at " << length;
    }
}

TEST(SnapshotFormat, EveryChangedByteIsRefused) {
    const std::string text = session::encodeSnapshot(awkwardSnapshot());
    for (std::size_t at = 0; at < text.size(); ++at) {
        std::string changed = text;
        // Flips the low bit of one byte at a time; any refusal counts, not only corrupt, since a
        // changed header may be classed differently.
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        Snapshot read;
        EXPECT_NE(session::decodeSnapshot(changed, read), ReadError::none) << "byte " << at;
    }
}

// Damage with a correct checksum: the body itself is checked.
std::string withSum(const std::string& body) {
    // Hashes the body byte by byte with a 32-bit xor-then-multiply hash and appends it as "sum",
    // eight lower-case hex digits and a line end, so these cases get past the checksum and the
    // body's own checks must refuse them.
    std::uint32_t hash = 2166136261u;
    for (const char c : body) {
        // Bytes are widened as unsigned char so bytes above 0x7f hash the same where char is
        // signed.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    // "sum ", eight digits, the line end and the NUL take 14 of the 16 bytes.
    char sum[16];
    std::snprintf(sum, sizeof sum, "sum %08x\n", hash);
    return body + sum;
}

TEST(SnapshotFormat, RefusesWhatItNeverWrites) {
    // A valid header; most cases append one faulty part after it.
    const std::string head = "tallywick-session 1\nmode 0\n";
    // As the cases show, only versions above 1 are newer, even with no body and no checksum, so
    // the version is judged before the rest; only oversize input is tooLarge, even without a
    // header; version 0 and every other fault are corrupt.
    const struct {
        const char* what;
        std::string text;
        ReadError error;
    } cases[] = {
        {"empty", "", ReadError::corrupt},
        {"a newer version", withSum("tallywick-session 2\nmode 0\nstack 0\nbindings 0\n"),
         ReadError::newer},
        {"a newer version without a body", "tallywick-session 3\n", ReadError::newer},
        {"version zero", withSum("tallywick-session 0\nmode 0\nstack 0\nbindings 0\n"),
         ReadError::corrupt},
        {"over 1 MiB", std::string(session::kMaxSnapshotBytes + 1, 'a'), ReadError::tooLarge},
        {"a third mode", withSum("tallywick-session 1\nmode 2\nstack 0\nbindings 0\n"),
         ReadError::corrupt},
        {"fewer values than counted", withSum(head + "stack 2\n0000000000000000\nbindings 0\n"),
         ReadError::corrupt},
        {"more than 1024 values", withSum(head + "stack 1025\nbindings 0\n"), ReadError::corrupt},
        {"a count with a leading zero", withSum(head + "stack 01\n0000000000000000\nbindings 0\n"),
         ReadError::corrupt},
        {"upper-case hex", withSum(head + "stack 1\n3FF0000000000000\nbindings 0\n"),
         ReadError::corrupt},
        {"a short value", withSum(head + "stack 1\n3ff000000000000\nbindings 0\n"),
         ReadError::corrupt},
        {"a NUL in a name", withSum(head + "stack 0\nbindings 1\n3ff0000000000000 6100\n"),
         ReadError::corrupt},
        {"half a name byte", withSum(head + "stack 0\nbindings 1\n3ff0000000000000 610\n"),
         ReadError::corrupt},
        {"a 128-byte name",
         withSum(head + "stack 0\nbindings 1\n3ff0000000000000 " + std::string(256, '6') + "\n"),
         ReadError::corrupt},
        {"a line after the bindings", withSum(head + "stack 0\nbindings 0\nextra\n"),
         ReadError::corrupt},
        {"carriage returns", withSum("tallywick-session 1\r\nmode 0\r\nstack 0\r\nbindings 0\r\n"),
         ReadError::corrupt},
    };
    for (const auto& c : cases) {
        Snapshot read;
        // The case's name is printed on failure so the failing case can be told apart.
        EXPECT_EQ(session::decodeSnapshot(c.text, read), c.error) << c.what;
    }
    Snapshot read;
    // A value, a space and no hex digits is a binding with the empty name, so an empty name field
    // is accepted while half a byte is not.
    EXPECT_EQ(
        session::decodeSnapshot(withSum(head + "stack 0\nbindings 1\n3ff0000000000000 \n"), read),
        ReadError::none)
        << "the empty name is a name";
    ASSERT_EQ(read.bindings.size(), 1u);
    EXPECT_EQ(read.bindings[0].name, "");
}

TEST(SnapshotFormat, GarbageNeverReadsAsASnapshot) {
    // A fixed seed of 12 feeds the same garbage on every run, so a failure can be repeated.
    std::mt19937 random(12);
    const std::string valid = session::encodeSnapshot(awkwardSnapshot());
    for (int round = 0; round < 2000; ++round) {
        // Pure garbage, or a valid start gone astray.
        std::string text = round % 2 ? valid.substr(0, random() % valid.size()) : std::string();
        const std::size_t length = 1 + random() % 300;
        for (std::size_t k = 0; k < length; ++k) text += static_cast<char>(random());
        Snapshot read;
        EXPECT_NE(session::decodeSnapshot(text, read), ReadError::none);
    }
}

TEST(JournalFormat, RecordsReadBackWithLineEndsAndBackslashes) {
    // The texts include an empty one, a lone line end, and one mixing a real newline with a
    // literal backslash and n, so the escaping must tell a written "\n" from a real line end.
    const TapeRecord records[] = {
        {true, "1+2"}, {false, "3.000000000e+00"}, {true, ""}, {false, "a\\nb\nc\\"}, {true, "\n"}};
    for (const TapeRecord& record : records) {
        const std::string line = session::encodeRecord(record);
        // Each encoded record is exactly one line ending in its only '\n', so every newline inside
        // the text must have been escaped.
        ASSERT_EQ(line.find('\n'), line.size() - 1) << "one line only";
        TapeRecord read;
        // decodeRecord takes the line without its line end.
        ASSERT_TRUE(session::decodeRecord(line.substr(0, line.size() - 1), read));
        EXPECT_EQ(read, record);
    }
    // Refused: an empty line, a first letter the encoder never writes, a dangling backslash and an
    // escape the encoder never makes.
    for (const char* bad : {"", "X1", "C\\", "C\\t", "Tend\\"}) {
        TapeRecord read;
        EXPECT_FALSE(session::decodeRecord(bad, read)) << bad;
    }
    TapeRecord read;
    // The string is built with its length so the NUL stays inside the text; a NUL in a record is
    // refused.
    EXPECT_FALSE(session::decodeRecord(std::string("Ta\0b", 4), read));
}

TEST_F(StoreTest, MissingFilesStartEmptyAndSilently) {
    auto store = makeStore();
    // open(true) restores; with no files it gives no snapshot and an empty tape, keeps the
    // session, and reports nothing.
    const Store::Restored restored = store->open(true);
    EXPECT_FALSE(restored.snapshot);
    EXPECT_TRUE(restored.tape.empty());
    EXPECT_TRUE(store->keeping());
    EXPECT_TRUE(reports.empty());
}

TEST_F(StoreTest, WhatIsSavedComesBackAtTheNextOpen) {
    {
        // Inner scope: the first store is destroyed before the second opens, and the
        // second-program test shows that a live store would stop the next one from keeping.
        auto store = makeStore();
        store->open(true);
        store->save(awkwardSnapshot());
        store->append({true, "1+2"});
        store->append({false, "3.000000000e+00"});
    }
    auto store = makeStore();
    const Store::Restored restored = store->open(true);
    ASSERT_TRUE(restored.snapshot);
    EXPECT_TRUE(session::sameBits(*restored.snapshot, awkwardSnapshot()));
    EXPECT_EQ(restored.tape, (std::vector<TapeRecord>{{true, "1+2"}, {false, "3.000000000e+00"}}));
    EXPECT_TRUE(reports.empty());
    // No snapshot file ending in .tmp is left after the save.
    EXPECT_FALSE(fs::exists(location.snapshot + ".tmp"));
}

TEST_F(StoreTest, EveryTruncatedSnapshotIsSetAsideWithOneLine) {
    const std::string text = session::encodeSnapshot(awkwardSnapshot());
    // Steps of 7 bytes rather than every length, since each round opens a store on disk; length 0
    // writes an empty file.
    for (std::size_t length = 0; length < text.size(); length += 7) {
        writeFile(location.snapshot, text.substr(0, length));
        // Cleared each round so exactly one report per damaged file is counted.
        reports.clear();
        auto store = makeStore();
        const Store::Restored restored = store->open(true);
        EXPECT_FALSE(restored.snapshot) << length;
        ASSERT_EQ(reports.size(), 1u) << length;
        // The one report names the .bad file; that file keeps the damaged bytes unchanged, and the
        // snapshot path is left free for a new one.
        EXPECT_NE(reports[0].find(".bad"), std::string::npos);
        EXPECT_EQ(readFile(location.snapshot + ".bad"), text.substr(0, length));
        EXPECT_FALSE(fs::exists(location.snapshot));
        EXPECT_TRUE(store->keeping()) << "a fresh session is kept again";
    }
}

TEST_F(StoreTest, ANewerOrHugeSnapshotIsSetAsideAndTheTapeStillComesBack) {
    // One text claims a newer version and one is all newlines but larger than kMaxSnapshotBytes;
    // both are set aside while the journal is still read.
    for (const std::string& text :
         {std::string("tallywick-session 2\nwhatever the next version writes\n"),
          std::string(session::kMaxSnapshotBytes + 10, '\n')}) {
        writeFile(location.snapshot, text);
        writeFile(location.journal, session::encodeRecord({true, "2*3"}));
        reports.clear();
        auto store = makeStore();
        const Store::Restored restored = store->open(true);
        EXPECT_FALSE(restored.snapshot);
        EXPECT_EQ(restored.tape, (std::vector<TapeRecord>{{true, "2*3"}}));
        EXPECT_EQ(reports.size(), 1u);
        // Only the size is compared, since one text exceeds kMaxSnapshotBytes.
        EXPECT_EQ(readFile(location.snapshot + ".bad").size(), text.size());
    }
}

TEST_F(StoreTest, AFolderInPlaceOfAFileRunsWithoutKeeping) {
    // First the snapshot path, then the journal path, is a directory; the store must not write
    // through either.
    for (const bool snapshotIsFolder : {true, false}) {
        fs::remove_all(folder);
        // create_directories also recreates the test folder removed just before.
        fs::create_directories(snapshotIsFolder ? location.snapshot : location.journal);
        reports.clear();
        auto store = makeStore();
        const Store::Restored restored = store->open(true);
        EXPECT_FALSE(store->keeping());
        EXPECT_FALSE(restored.snapshot);
        EXPECT_EQ(reports.size(), 1u);
        // Saving, appending and clearing on a store that is not keeping must leave the disk as it
        // is and say nothing more.
        store->save(awkwardSnapshot());
        store->append({true, "1"});
        store->clear();
        EXPECT_TRUE(fs::is_directory(snapshotIsFolder ? location.snapshot : location.journal));
        EXPECT_FALSE(fs::exists(snapshotIsFolder ? location.journal : location.snapshot));
        EXPECT_EQ(reports.size(), 1u) << "said once";
    }
}

TEST_F(StoreTest, AnUnwritablePlaceRunsWithoutKeeping) {
    // /proc takes no new files, not even from root.
    const session::Location places[] = {
        session::locationOf("/proc/self/tallywick-session"),
        {"/proc/tw/session", "/proc/tw/tape", "/proc/tw/lock", "/proc/tw"},
    };
    for (const session::Location& place : places) {
        reports.clear();
        // Built directly instead of through makeStore, which always uses the test folder.
        Store store(place, [this](const std::string& line) { reports.push_back(line); });
        store.open(true);
        EXPECT_FALSE(store.keeping());
        store.save(awkwardSnapshot());
        store.append({false, "x"});
        EXPECT_EQ(reports.size(), 1u);
    }
    if (::geteuid() != 0) { // permissions bind everyone else
        // Drops the write bit from the test folder so no file can be created in it.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        reports.clear();
        auto store = makeStore();
        store->open(true);
        EXPECT_FALSE(store->keeping());
        EXPECT_EQ(reports.size(), 1u);
        // Gives back write permission so TearDown can remove the folder.
        fs::permissions(folder, fs::perms::owner_all);
    }
}

TEST_F(StoreTest, ASecondProgramRestoresButWritesNothing) {
    // The first store keeps the session for as long as it lives.
    auto first = makeStore();
    first->open(true);
    first->save(awkwardSnapshot());
    first->append({true, "1+1"});
    const std::string snapshotBefore = readFile(location.snapshot);
    const std::string journalBefore = readFile(location.journal);

    auto second = makeStore();
    const Store::Restored restored = second->open(true);
    EXPECT_FALSE(second->keeping());
    // The second store says once that another instance holds the session, and still restores what
    // is stored.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("another Tallywick"), std::string::npos);
    ASSERT_TRUE(restored.snapshot);
    EXPECT_TRUE(session::sameBits(*restored.snapshot, awkwardSnapshot()));
    // Nothing written through the second store may change either file.
    second->save(Snapshot{});
    second->append({true, "2+2"});
    second->clear();
    EXPECT_EQ(readFile(location.snapshot), snapshotBefore);
    EXPECT_EQ(readFile(location.journal), journalBefore);

    // Once the first one is gone, the next one keeps the session again.
    first.reset();
    auto third = makeStore();
    third->open(true);
    EXPECT_TRUE(third->keeping());
}

TEST_F(StoreTest, AMillionLineJournalGivesItsLastLinesAndIsCut) {
    {
        // A million records written straight to the journal, alternating between commands and
        // results.
        std::ofstream out(location.journal, std::ios::binary);
        for (int k = 0; k < 1000000; ++k)
            out << session::encodeRecord({k % 2 == 0, std::to_string(k)});
    }
    auto store = makeStore();
    const Store::Restored restored = store->open(true);
    // Only the last kKeptTapeLines records come back, oldest first.
    ASSERT_EQ(restored.tape.size(), session::kKeptTapeLines);
    for (std::size_t k = 0; k < restored.tape.size(); ++k) {
        // The position of this record in the million written, e.g. the first kept one is 1000000 -
        // kKeptTapeLines.
        const std::size_t line = 1000000 - session::kKeptTapeLines + k;
        ASSERT_EQ(restored.tape[k], (TapeRecord{line % 2 == 0, std::to_string(line)})) << k;
    }
    EXPECT_TRUE(reports.empty());
    store->append({true, "last"});
    // The store is destroyed before the journal is read back.
    store.reset();
    std::string expected;
    for (const TapeRecord& record : restored.tape) expected += session::encodeRecord(record);
    // The file now holds exactly the kept records and then the new one, so the journal was cut on
    // disk and not only in what open returned.
    EXPECT_EQ(readFile(location.journal), expected + session::encodeRecord({true, "last"}));
}

TEST_F(StoreTest, AJournalKeepsWhatItCanReadAndSaysOnce) {
    const std::string good =
        session::encodeRecord({true, "1+1"}) + session::encodeRecord({false, "2.000000000e+00"});
    // left counts the records that survive; a stray line between good ones is dropped while both
    // sides are kept, so 3 remain, and a file with no line end at all keeps nothing.
    const struct {
        const char* what;
        std::string text;
        std::size_t left;
    } cases[] = {
        // A program killed while writing leaves its last line cut short.
        {"a line cut short", good + "C3+", 2},
        {"a stray line", session::encodeRecord({true, "a"}) + "?junk\n" + good, 3},
        {"binary garbage", std::string("\0\xff\x01\n\x80\n", 6) + good, 2},
        {"a line of 100 KiB", std::string(100 * 1024, 'T') + "\n" + good, 2},
        {"no line end at all", std::string(200 * 1024, 'C'), 0},
    };
    for (const auto& c : cases) {
        writeFile(location.journal, c.text);
        reports.clear();
        auto store = makeStore();
        const Store::Restored restored = store->open(true);
        EXPECT_EQ(restored.tape.size(), c.left) << c.what;
        // One report per damaged journal, however many lines in it are bad.
        EXPECT_EQ(reports.size(), 1u) << c.what;
        // What could not be read is gone, so the next line starts clean.
        store->append({true, "next"});
        store.reset();
        reports.clear();
        auto again = makeStore();
        const Store::Restored reread = again->open(true);
        // The reread finds left + 1 records and says nothing, so the unreadable part was removed
        // at the first open.
        EXPECT_EQ(reread.tape.size(), c.left + 1) << c.what;
        EXPECT_EQ(reread.tape.back(), (TapeRecord{true, "next"}));
        EXPECT_TRUE(reports.empty()) << c.what;
    }
}

TEST_F(StoreTest, ClearingAndNotRestoringEmptyWhatIsStored) {
    // Either the session is cleared while running and one record appended, or nothing is cleared
    // and the next open does not restore.
    for (const bool clearWhileRunning : {true, false}) {
        {
            auto store = makeStore();
            store->open(true);
            store->save(awkwardSnapshot());
            store->append({true, "1+1"});
            if (clearWhileRunning) {
                store->clear();
                store->append({true, "after"});
            }
        }
        auto store = makeStore();
        // Not restoring starts the kept session afresh.
        const Store::Restored restored = store->open(clearWhileRunning);
        EXPECT_FALSE(restored.snapshot);
        const std::vector<TapeRecord> expected = clearWhileRunning
                                                     ? std::vector<TapeRecord>{{true, "after"}}
                                                     : std::vector<TapeRecord>{};
        EXPECT_EQ(restored.tape, expected);
        EXPECT_TRUE(store->keeping());
        store.reset();
        auto again = makeStore();
        // A later restoring open still finds no snapshot, so the old one is gone from disk and not
        // merely skipped.
        EXPECT_FALSE(again->open(true).snapshot);
        EXPECT_TRUE(reports.empty());
    }
}

TEST(SessionLocation, FollowsTheBaseDirectoryRules) {
    // Copied into strings below, since later setenv calls may invalidate the pointers getenv
    // returned.
    const char* savedState = std::getenv("XDG_STATE_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string state = savedState ? savedState : "";
    const std::string home = savedHome ? savedHome : "";
    // As the cases show, XDG_STATE_HOME counts only when absolute; a relative or empty one falls
    // back to HOME plus .local/state, and with no absolute HOME there is no location.
    const struct {
        const char* state;
        const char* home;
        const char* folder; // nullptr: none
    } cases[] = {
        {"/s", "/h", "/s/Tallywick"},
        {nullptr, "/h", "/h/.local/state/Tallywick"},
        {"relative", "/h", "/h/.local/state/Tallywick"},
        {"", "/h", "/h/.local/state/Tallywick"},
        {nullptr, nullptr, nullptr},
        {"relative", "also-relative", nullptr},
    };
    for (const auto& c : cases) {
        // nullptr unsets the variable, while "" sets it to an empty value, a distinct case.
        c.state ? ::setenv("XDG_STATE_HOME", c.state, 1) : ::unsetenv("XDG_STATE_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        const auto location = session::defaultLocation();
        if (!c.folder) {
            EXPECT_FALSE(location);
            continue;
        }
        ASSERT_TRUE(location);
        EXPECT_EQ(location->folder, c.folder);
        // Named as script mode's --session names them: the two share a lock.
        const session::Location named = session::locationOf(std::string(c.folder) + "/session");
        EXPECT_EQ(location->snapshot, named.snapshot);
        EXPECT_EQ(location->journal, named.journal);
        EXPECT_EQ(location->lock, named.lock);
    }
    // Puts the variables back as they were, unsetting any that were absent.
    savedState ? ::setenv("XDG_STATE_HOME", state.c_str(), 1) : ::unsetenv("XDG_STATE_HOME");
    savedHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
}

} // namespace
