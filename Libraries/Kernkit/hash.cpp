#include "hash.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace kernkit {
namespace {

// The assertion sites keep the line numbers the library has always reported,
// so logs and crash reports stay comparable across versions.
constexpr const char* kSourcePath = "Libraries/Kernkit/hash";
constexpr unsigned kLineAddKey = 63;
constexpr unsigned kLineAddAlloc = 67;
constexpr unsigned kLineRetrieveKey = 100;

[[noreturn]] void failAssertion(unsigned line, const char* expression) {
    std::fprintf(stderr, "%s:%u: failed assertion `%s'\n", kSourcePath, line, expression);
    std::fflush(stderr);
    std::abort();
}

int fold(unsigned char b) {
    if (b >= 0x80) return static_cast<int>(b) - 256;
    if (b >= 'A' && b <= 'Z') return b - 'A' + 'a';
    return b;
}

// Unsigned accumulation wraps instead of overflowing; the bit pattern is the
// signed 32-bit sum.
int bucketOfSum(unsigned sum) {
    int remainder = static_cast<int>(sum) % kBuckets;
    return remainder < 0 ? remainder + kBuckets : remainder;
}

int bucketOf(const char* key) {
    unsigned sum = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key); *p; ++p)
        sum += static_cast<unsigned>(fold(*p));
    return bucketOfSum(sum);
}

// strcmpi of a NUL-terminated key and the length bytes at span.
bool equalsSpan(const char* key, const unsigned char* span, std::size_t length) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(key);
    for (std::size_t i = 0; i < length; ++i, ++p) {
        if (*p == '\0') return false; // key is shorter
        if (*p != span[i] && fold(*p) != fold(span[i])) return false;
    }
    return *p == '\0';
}

} // namespace

// One pass over both strings: equal lengths and equal folded bytes. Only NUL
// folds to 0, so the strings end together exactly when their lengths match.
int strcmpi(const char* a, const char* b) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    for (;; ++p, ++q) {
        if (*p != *q && fold(*p) != fold(*q)) return 1;
        if (*p == '\0') return 0; // and so is *q
    }
}

int hash_cmp(const char* a, const char* b) {
    return strcmpi(a, b) == 0 ? 1 : 0;
}

int hash_func(const char* key) {
    return bucketOf(key);
}

void hash_init(HashTable* table) {
    for (HashNode*& head : table->head) head = nullptr;
}

void hash_add(HashTable* table, const char* key, void* data) {
    if (key == nullptr) failAssertion(kLineAddKey, "key");
    int bucket = bucketOf(key);
    HashNode* node = new (std::nothrow) HashNode{key, data, nullptr};
    if (node == nullptr) failAssertion(kLineAddAlloc, "add");

    HashNode* cursor = table->head[bucket];
    if (cursor == nullptr) {
        table->head[bucket] = node;
        return;
    }
    for (;;) {
        if (strcmpi(cursor->key, key) == 0) {
            std::puts("DUplicate!");
            cursor->data = data;
            delete node; // never linked, so nothing can reach it
            return;
        }
        if (cursor->next == nullptr) break;
        cursor = cursor->next;
    }
    cursor->next = node;
}

void* hash_retrieve(const HashTable* table, const char* key) {
    if (key == nullptr) failAssertion(kLineRetrieveKey, "key");
    for (HashNode* node = table->head[bucketOf(key)]; node != nullptr; node = node->next) {
        if (strcmpi(node->key, key) == 0) return node->data;
    }
    return nullptr;
}

void* hash_retrieve_n(const HashTable* table, const char* key, std::size_t length) {
    const unsigned char* span = reinterpret_cast<const unsigned char*>(key);
    unsigned sum = 0;
    for (std::size_t i = 0; i < length; ++i) sum += static_cast<unsigned>(fold(span[i]));
    for (HashNode* node = table->head[bucketOfSum(sum)]; node != nullptr; node = node->next) {
        if (equalsSpan(node->key, span, length)) return node->data;
    }
    return nullptr;
}

} // namespace kernkit
