// Kernkit hash: a small, fixed-size, separately chained hash table from
// NUL-terminated byte strings to untyped pointers, keys compared without
// regard to ASCII case.
//
// Layout. A HashTable is nothing but 101 bucket heads. Each distinct key owns
// one HashNode {key, data, next}. The table stores the caller's key pointer and
// data pointer as given: it never copies, reads through or frees either, so the
// caller keeps both alive for as long as the table is used.
//
// Folding. A key byte b below 0x80 folds to its ASCII lower case ('A'..'Z'
// become 'a'..'z'; nothing else changes). A byte from 0x80 up is taken as a
// signed char (b - 256) and is not case-mapped, so it only ever equals itself.
//
// Hash. The bucket of a key is the 32-bit sum of its folded bytes modulo 101
// (truncating division). A negative sum, possible only with bytes from 0x80
// up, maps to the remainder plus 101; adding and looking up agree on it.
//
// Order. Walking a table means buckets 0 to 100, each chain from its head.
// A new key is linked at the tail of its chain; rebinding an existing key
// replaces the node's data in place, keeps the key pointer it was created
// with, and prints "DUplicate!" on standard output. Nodes are never released.
//
// Failure. A null key, or no memory for a node, ends the process through an
// assertion message on standard error ("path:line: failed assertion `expr'")
// and abort(). An absent key is not a failure: hash_retrieve answers null.
#pragma once

#include <cstddef>

namespace kernkit {

constexpr int kBuckets = 101;

struct HashNode {
    const char* key;
    void* data;
    HashNode* next;
};

struct HashTable {
    HashNode* head[kBuckets];
};

// Forgets every chain (nodes are not released).
void hash_init(HashTable* table);
// Enters key with data, or rebinds an existing key (see Order above).
void hash_add(HashTable* table, const char* key, void* data);
// The data of key, or null when the table does not hold it.
void* hash_retrieve(const HashTable* table, const char* key);
// hash_retrieve of the key made of the length bytes at key, which need no
// NUL after them: a name is looked up where it stands in a text, uncopied.
// None of the bytes may be NUL.
void* hash_retrieve_n(const HashTable* table, const char* key, std::size_t length);
// Bucket index of key, 0..100.
int hash_func(const char* key);
// 1 when strcmpi calls the keys equal, else 0.
int hash_cmp(const char* a, const char* b);
// Equality test, not an ordering: 0 when equal ignoring ASCII case, else 1.
int strcmpi(const char* a, const char* b);

} // namespace kernkit
