/*
 * Builds the unit tables: a category table maps each category name to its own hash table, which
 * maps each unit name to a pointer to that unit's factor. The tables and factors come from two
 * pools allocated with new on every call and not freed here, because the hash tables keep pointers
 * into both pools for the rest of the run.
 */
#include "engine/builtins.h"

namespace engine {

namespace {

struct Unit {
    const char* name;
    double factor; // size of one unit in the category's base unit
};

struct Category {
    const char* name;
    Unit units[3];
    int count;
};

// Temperatures convert by formula; their factors are never used.
const Category kCategories[] = {
    {"Distance", {{"cm", 0.01}, {"m", 1}, {"km", 1000}}, 3},
    {"Temperature", {{"Celsius", 1}, {"Fahrenheit", 1}}, 2},
    {"Force", {{"N", 1}, {"dyne", 1e-5}}, 2},
};

} // namespace

void initUnits(HashTable* categories) {
    // One table per category and one factor slot per unit are taken in order from these pools, so
    // the pools must hold at least as many as kCategories lists.
    HashTable* tables = new HashTable[kUnitPoolSize];
    double* factors = new double[kUnitPoolSize];
    int nextFactor = 0;

    kernkit::hash_init(categories);
    int nextTable = 0;
    for (const Category& category : kCategories) {
        HashTable* table = &tables[nextTable++];
        kernkit::hash_init(table);
        for (int i = 0; i < category.count; ++i) {
            double* factor = &factors[nextFactor++];
            *factor = category.units[i].factor;
            kernkit::hash_add(table, category.units[i].name, factor);
        }
        kernkit::hash_add(categories, category.name, table);
    }
}

} // namespace engine
