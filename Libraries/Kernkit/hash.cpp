#include "hash.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

int bucketOf(const char* key) {
    // Unsigned accumulation wraps instead of overflowing; the bit pattern is
    // the signed 32-bit sum.
    unsigned sum = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key); *p; ++p)
        sum += static_cast<unsigned>(fold(*p));
    int remainder = static_cast<int>(sum) % kBuckets;
    return remainder < 0 ? remainder + kBuckets : remainder;
}

} // namespace

int strcmpi(const char* a, const char* b) {
    std::size_t length = std::strlen(a);
    if (length != std::strlen(b)) return 1;
    for (std::size_t i = 0; i < length; ++i) {
        if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i])))
            return 1;
    }
    return 0;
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

} // namespace kernkit
