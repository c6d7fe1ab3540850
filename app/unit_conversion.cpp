// The unit window: the category list, the two unit lists filled from the unit
// tables, and the conversion of the top of the stack.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/Tallywick.h"
#include "engine/builtins.h"
#include "engine/evaluator.h"

using engine::np;
using engine::nstack;
using kernkit::HashNode;
using kernkit::HashTable;

namespace {

// Every key of a table in walking order: buckets 0 to 100, each chain from
// its head.
template <typename Visit> void forEachKey(const HashTable& table, Visit visit) {
    for (const HashNode* head : table.head)
        for (const HashNode* node = head; node != nullptr; node = node->next) visit(node->key);
}

// Prints each unit name and adds it to both lists.
void fillUnitList(const HashTable& units, platform::PopUpButton& from, platform::PopUpButton& to) {
    forEachKey(units, [&](const char* key) {
        std::puts(key);
        const std::string title = platform::stringWithCString(key);
        from.addItemWithTitle(title);
        to.addItemWithTitle(title);
    });
}

const HashTable* categoryNamed(const std::string& title) {
    return static_cast<const HashTable*>(
        kernkit::hash_retrieve(&engine::unitTable, platform::cString(title).c_str()));
}

// The size of one unit in its category's base unit; null for a name the table lacks.
const double* factorOf(const HashTable* units, const std::string& name) {
    if (units == nullptr) return nullptr;
    return static_cast<const double*>(kernkit::hash_retrieve(units, name.c_str()));
}

} // namespace

void Tallywick::setUnits() {
    unitPopUp->removeAllItems();
    forEachKey(engine::unitTable, [&](const char* key) {
        std::puts(key);
        unitPopUp->addItemWithTitle(platform::stringWithCString(key));
    });
    changeUnitType(unitPopUp);
}

void Tallywick::changeUnitType(void*) {
    const std::string title = unitPopUp->titleOfSelectedItem();
    platform::log(title + "\n");
    const HashTable* units = categoryNamed(title);
    unitFrom->removeAllItems();
    unitTo->removeAllItems();
    // Without a category (no selection, tables not built) the lists stay empty.
    if (units != nullptr) fillUnitList(*units, *unitFrom, *unitTo);
}

void Tallywick::convert(void*) {
    pushIfNeeded();
    if (underflow(1)) return;
    const HashTable* units = categoryNamed(unitPopUp->titleOfSelectedItem());
    const std::string source = platform::cString(unitFrom->titleOfSelectedItem());
    const std::string target = platform::cString(unitTo->titleOfSelectedItem());
    std::printf("%s -> %s\n", source.c_str(), target.c_str());

    double& v = nstack[np];
    if (source == "Celsius") {
        if (target == "Fahrenheit") v = (v * 9) / 5 + 32;
    } else if (source == "Fahrenheit") {
        if (target == "Celsius") v = ((v - 32) * 5) / 9;
    } else {
        const double* sourceFactor = factorOf(units, source);
        const double* targetFactor = factorOf(units, target);
        // A unit missing from the category (an empty list) converts nothing.
        if (sourceFactor != nullptr && targetFactor != nullptr) {
            std::printf("%f %f\n", *sourceFactor, *targetFactor);
            v = (v * *sourceFactor) / *targetFactor;
        }
    }
    view();
}
