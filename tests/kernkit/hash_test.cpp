// Tests of the case-insensitive hash table: lookup and rebinding, the order of
// a walk, the bucket arithmetic, strcmpi, and the assertion sites.
#include "Libraries/Kernkit/hash.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace {

using kernkit::hash_add;
using kernkit::hash_cmp;
using kernkit::hash_func;
using kernkit::hash_init;
using kernkit::hash_retrieve;
using kernkit::HashNode;
using kernkit::HashTable;
using kernkit::kBuckets;
using kernkit::strcmpi;

struct Visit {
    int bucket;
    const char* key;
    void* data;
};

// Walks a table the way its users do: buckets 0 to 100, each chain from its head.
std::vector<Visit> walk(const HashTable& table) {
    std::vector<Visit> visits;
    for (int bucket = 0; bucket < kBuckets; ++bucket) {
        for (const HashNode* node = table.head[bucket]; node != nullptr; node = node->next)
            visits.push_back({bucket, node->key, node->data});
    }
    return visits;
}

std::vector<std::string> walkKeys(const HashTable& table) {
    std::vector<std::string> keys;
    for (const Visit& visit : walk(table)) keys.emplace_back(visit.key);
    return keys;
}

class HashTableTest : public testing::Test {
  protected:
    void SetUp() override { hash_init(&table); }

    // Adds and answers what the table printed on standard output meanwhile.
    std::string add(const char* key, void* data) {
        testing::internal::CaptureStdout();
        hash_add(&table, key, data);
        return testing::internal::GetCapturedStdout();
    }

    HashTable table;
    int one = 1, two = 2, three = 3, four = 4;
};

TEST_F(HashTableTest, LookupIgnoresLetterCase) {
    EXPECT_EQ(add("pi", &one), "");
    for (const char* key : {"pi", "PI", "Pi", "pI"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(hash_retrieve(&table, key), &one);
    }
    EXPECT_EQ(hash_retrieve(&table, "p"), nullptr);
    EXPECT_EQ(hash_retrieve(&table, "ip"), nullptr); // same bucket, other key
}

TEST_F(HashTableTest, RebindingPrintsDuplicateAndKeepsFirstKeyAndPlace) {
    // "pi" and "ip" share bucket 15; "Pi" rebinds the first of them.
    static const char kFirst[] = "pi";
    static const char kOther[] = "ip";
    static const char kRebind[] = "Pi";
    add(kFirst, &one);
    add(kOther, &two);
    EXPECT_EQ(add(kRebind, &three), "DUplicate!\n");

    EXPECT_EQ(hash_retrieve(&table, "pi"), &three);
    EXPECT_EQ(hash_retrieve(&table, "PI"), &three);
    EXPECT_EQ(hash_retrieve(&table, "ip"), &two);

    std::vector<Visit> visits = walk(table);
    ASSERT_EQ(visits.size(), 2u);
    EXPECT_EQ(visits[0].bucket, 15);
    EXPECT_EQ(visits[0].key, kFirst); // the pointer first stored, not the new one
    EXPECT_EQ(visits[0].data, &three);
    EXPECT_EQ(visits[1].key, kOther);
    EXPECT_EQ(visits[1].data, &two);
}

TEST_F(HashTableTest, RebindingInTheMiddleOfAChainLeavesTheChainAlone) {
    // "ee" (202), "" (0) and "e" (101) all land in bucket 0.
    static const char kE[] = "e";
    add("ee", &one);
    add("", &two);
    add(kE, &three);
    EXPECT_EQ(add("E", &four), "DUplicate!\n");
    EXPECT_EQ(add("", &one), "DUplicate!\n");

    std::vector<Visit> visits = walk(table);
    ASSERT_EQ(visits.size(), 3u);
    EXPECT_EQ(std::string(visits[0].key), "ee");
    EXPECT_EQ(visits[0].data, &one);
    EXPECT_EQ(std::string(visits[1].key), "");
    EXPECT_EQ(visits[1].data, &one);
    EXPECT_EQ(visits[2].key, kE);
    EXPECT_EQ(visits[2].data, &four);
    for (const Visit& visit : visits) EXPECT_EQ(visit.bucket, 0);
}

TEST_F(HashTableTest, WalkIsByBucketThenByFirstInsertion) {
    // Sums: "x" 120 (19), "cab"/"abc"/"bca" 294 (92), "e" 101 (0), "pi" 217 (15).
    for (const char* key : {"x", "cab", "e", "abc", "pi", "BCA"}) add(key, &one);
    EXPECT_EQ(walkKeys(table), (std::vector<std::string>{"e", "pi", "x", "cab", "abc", "BCA"}));
}

TEST_F(HashTableTest, EmptyKeyIsAKeyInBucketZero) {
    EXPECT_EQ(hash_func(""), 0);
    add("", &one);
    add("e", &two); // bucket 0 as well
    EXPECT_EQ(hash_retrieve(&table, ""), &one);
    EXPECT_EQ(hash_retrieve(&table, "e"), &two);
    EXPECT_EQ(hash_retrieve(&table, " "), nullptr);
    ASSERT_EQ(walk(table).size(), 2u);
    EXPECT_EQ(walk(table)[0].bucket, 0);
}

TEST_F(HashTableTest, KeysThatArePrefixesOfOthersAreDistinct) {
    EXPECT_EQ(add("pi", &one), "");
    EXPECT_EQ(add("pie", &two), "");
    EXPECT_EQ(add("PIES", &three), "");
    EXPECT_EQ(hash_retrieve(&table, "Pi"), &one);
    EXPECT_EQ(hash_retrieve(&table, "pIe"), &two);
    EXPECT_EQ(hash_retrieve(&table, "pies"), &three);
    EXPECT_EQ(hash_retrieve(&table, "p"), nullptr);
    EXPECT_EQ(walk(table).size(), 3u);
}

TEST_F(HashTableTest, AnagramsInOneBucketAreDistinct) {
    ASSERT_EQ(hash_func("ab"), hash_func("ba"));
    add("ab", &one);
    EXPECT_EQ(add("BA", &two), "");
    EXPECT_EQ(hash_retrieve(&table, "ba"), &two);
    EXPECT_EQ(hash_retrieve(&table, "AB"), &one);
}

TEST_F(HashTableTest, BytesFrom0x80UpAreNotCaseMapped) {
    // 0xC3 and 0xE3 differ by 0x20, like an upper- and lower-case pair in Latin-1.
    EXPECT_EQ(add("\xC3", &one), "");
    EXPECT_EQ(add("\xE3", &two), "");
    EXPECT_EQ(hash_retrieve(&table, "\xC3"), &one);
    EXPECT_EQ(hash_retrieve(&table, "\xE3"), &two);
    EXPECT_EQ(hash_retrieve(&table, "C"), nullptr);
    EXPECT_EQ(hash_retrieve(&table, "c"), nullptr);
}

TEST_F(HashTableTest, FreshTableFindsNothingAndPrintsNothing) {
    static HashTable zeroed; // zero-filled storage that never saw hash_init
    testing::internal::CaptureStdout();
    for (const char* key : {"", "pi", "e", "x", "\xC3", "anything at all"}) {
        EXPECT_EQ(hash_retrieve(&table, key), nullptr) << key;
        EXPECT_EQ(hash_retrieve(&zeroed, key), nullptr) << key;
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(walk(table).empty());
}

TEST_F(HashTableTest, InitForgetsEveryChain) {
    add("pi", &one);
    add("e", &two);
    hash_init(&table);
    EXPECT_EQ(hash_retrieve(&table, "pi"), nullptr);
    EXPECT_TRUE(walk(table).empty());
    EXPECT_EQ(add("PI", &three), ""); // a new key again, not a rebinding
    EXPECT_EQ(hash_retrieve(&table, "pi"), &three);
}

TEST(HashFuncTest, BucketIsTheFoldedByteSumModulo101) {
    struct Case {
        const char* key;
        int bucket;
    };
    const Case cases[] = {
        {"e", 0},
        {"E", 0},
        {"", 0},
        {"pi", 15},
        {"PI", 15},
        {"x", 19},
        {"X", 19},
        {"Distance", 35},
        {"KM", 14},
        {"Force", 22},
        {"[", 91},
        {"{", 22},
        {"Temperature", 87},
    };
    for (const Case& c : cases) EXPECT_EQ(hash_func(c.key), c.bucket) << '"' << c.key << '"';
}

TEST_F(HashTableTest, NegativeByteSumLandsInARealBucketAndIsFoundAgain) {
    // 0xC3 counts as -61 and 0xC3 0xC3 as -122: negative remainders, to which
    // 101 is added.
    EXPECT_EQ(hash_func("\xC3"), 40);
    EXPECT_EQ(hash_func("\xC3\xC3"), 80);
    for (const char* key : {"\xC3", "\xC3\xC3", "\xFF\xFF\xFF", "\x80"}) {
        int bucket = hash_func(key);
        EXPECT_GE(bucket, 0) << key;
        EXPECT_LT(bucket, kBuckets) << key;
    }
    add("\xC3", &one);
    add("\xC3\xC3", &two);
    add("\xFF\xFF\xFF", &three);
    EXPECT_EQ(hash_retrieve(&table, "\xC3"), &one);
    EXPECT_EQ(hash_retrieve(&table, "\xC3\xC3"), &two);
    EXPECT_EQ(hash_retrieve(&table, "\xFF\xFF\xFF"), &three);
    std::vector<Visit> visits = walk(table);
    ASSERT_EQ(visits.size(), 3u);
    EXPECT_EQ(visits[0].bucket, 40);
    EXPECT_EQ(visits[0].data, &one);
}

TEST(StrcmpiTest, AnswersZeroForEqualIgnoringAsciiCaseElseOne) {
    struct Case {
        const char* a;
        const char* b;
        int answer;
    };
    const Case cases[] = {
        {"", "", 0},
        {"a", "", 1},
        {"", "a", 1},
        {"abc", "ABC", 0},
        {"Hello_World", "hELLO_wORLD", 0},
        {"abc", "abd", 1},
        {"abd", "abc", 1}, // an equality test: never negative
        {"ab", "abc", 1},
        {"abc", "ab", 1},
        {"[", "{", 1}, // 0x5B and 0x7B are not a case pair
        {"@", "`", 1},
        {"\xC3", "\xC3", 0},
        {"\xC3", "\xE3", 1},
        {"\xC3", "C", 1},
        {"a1", "A1", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strcmpi(c.a, c.b), c.answer) << '"' << c.a << "\" \"" << c.b << '"';
        EXPECT_EQ(hash_cmp(c.a, c.b), c.answer == 0 ? 1 : 0) << '"' << c.a << "\" \"" << c.b << '"';
    }
}

TEST(HashDeathTest, AddWithNullKeyFailsTheAssertionOfLine63) {
    HashTable table{};
    int data = 0;
    EXPECT_EXIT(hash_add(&table, nullptr, &data), testing::KilledBySignal(SIGABRT),
                "Libraries/Kernkit/hash:63: failed assertion `key'\n");
}

TEST(HashDeathTest, RetrieveWithNullKeyFailsTheAssertionOfLine100) {
    HashTable table{};
    EXPECT_EXIT(hash_retrieve(&table, nullptr), testing::KilledBySignal(SIGABRT),
                "Libraries/Kernkit/hash:100: failed assertion `key'\n");
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TALLYWICK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define TALLYWICK_SANITIZED 1
#endif
#endif

#ifndef TALLYWICK_SANITIZED
// Keeps the allocations below from being optimised away.
void* volatile gLastBlock = nullptr;

// Uses up every byte the allocator can still hand out once no new address
// space may be mapped, so that the next small allocation fails.
void exhaustMemory() {
    rlimit limit{0, 0};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = 0; // existing mappings stay; nothing new may be mapped
    setrlimit(RLIMIT_AS, &limit);
    for (std::size_t size = std::size_t{1} << 24; size > 0; size /= 2) {
        for (;;) {
            void* block = std::malloc(size);
            if (block == nullptr) break;
            gLastBlock = block;
        }
    }
}

#endif

TEST(HashDeathTest, AddWithoutMemoryFailsTheAssertionOfLine67) {
#ifdef TALLYWICK_SANITIZED
    GTEST_SKIP() << "sanitizer allocators do not fail small allocations";
#else
    HashTable table{};
    int data = 0;
    EXPECT_EXIT(
        {
            exhaustMemory();
            hash_add(&table, "key", &data);
        },
        testing::KilledBySignal(SIGABRT), "Libraries/Kernkit/hash:67: failed assertion `add'\n");
#endif
}

// A lookup of a span of bytes inside a longer text answers what a lookup of
// the same bytes, copied out and terminated, answers.
TEST_F(HashTableTest, SpanLookupAgreesWithLookupOfTheCopiedKey) {
    add("pie", &two); // shares bucket 15 with "pi", and comes first in it
    add("pi", &one);
    add("\xC3", &three);
    add("", &four);
    const std::string text = "2*PIE+pI-pies*\xC3(x)+\xE3";
    for (std::size_t start = 0; start <= text.size(); ++start) {
        for (std::size_t length = 0; start + length <= text.size(); ++length) {
            const std::string key = text.substr(start, length);
            SCOPED_TRACE("key \"" + key + "\"");
            EXPECT_EQ(kernkit::hash_retrieve_n(&table, text.data() + start, length),
                      hash_retrieve(&table, key.c_str()));
        }
    }
}

} // namespace
