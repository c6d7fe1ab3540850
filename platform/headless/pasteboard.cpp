/*
 * Keeps a clipboard in memory and journals each change. Declaring types replaces the type list and
 * owner, drops all data and bumps the change count; data can then be set only for a declared type.
 */
#include "platform/headless/pasteboard.h"

#include <algorithm>

#include "platform/headless/journal.h"

namespace platform::headless {

long Pasteboard::declareTypes(const std::vector<std::string>& types, void* owner) {
    types_ = types;
    owner_ = owner;
    data_.clear();
    std::string line = "declareTypes";
    for (const std::string& type : types) line += ' ' + type;
    journal_.add(line);
    // Pre-increment: the first declaration answers 1.
    return ++changeCount_;
}

bool Pasteboard::setData(std::string_view bytes, std::string_view type) {
    if (std::find(types_.begin(), types_.end(), type) == types_.end()) {
        journal_.add("setData for undeclared type " + std::string(type));
        return false;
    }
    data_[std::string(type)] = std::string(bytes);
    journal_.add("setData " + std::string(type) + ' ' + quoted(bytes));
    return true;
}

std::optional<std::string> Pasteboard::dataForType(std::string_view type) const {
    const auto found = data_.find(type);
    // An absent type gives nothing, which is distinct from data that is empty.
    if (found == data_.end()) return std::nullopt;
    return found->second;
}

} // namespace platform::headless
