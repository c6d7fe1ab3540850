/*
 * Keeps each key's value as a long or a float, and the getters convert between the two kinds.
 * Setters journal the call, then set() stores the value and, when the store is bound to a file,
 * rewrites the whole file through serialize. bindToFile loads a file through parse, and the
 * "integer:" and "float:" tags let a value come back as the kind it was stored as. A missing key
 * reads as 0.
 */
#include "platform/headless/defaults.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string_view>
#include <system_error>

#include "platform/headless/journal.h"
#include "platform/text.h"

namespace platform::headless {

namespace {

constexpr std::string_view kIntegerTag = "integer:";
constexpr std::string_view kFloatTag = "float:";

// A float read as an integer: toward zero, saturating; NaN gives 0.
long truncated(float value) {
    if (std::isnan(value)) return 0;
    // The float nearest the largest long may lie above it, so >= also catches values the cast
    // below could not hold; both bounds saturate.
    if (value >= static_cast<float>(std::numeric_limits<long>::max())) {
        return std::numeric_limits<long>::max();
    }
    if (value <= static_cast<float>(std::numeric_limits<long>::min())) {
        return std::numeric_limits<long>::min();
    }
    // The cast truncates toward zero, so -12.7 reads as -12.
    return static_cast<long>(value);
}

std::string floatText(float value) {
    char buffer[32];
    // to_chars without a precision gives the shortest text that reads back as the same float, and
    // 32 bytes are enough for any float.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

template <class Number> bool readWhole(std::string_view text, Number& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The whole text must be consumed, so "12x" or an empty text is rejected and the caller skips
    // the line.
    return result.ec == std::errc() && result.ptr == end;
}

} // namespace

long UserDefaults::integerForKey(const std::string& key) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return 0;
    if (const long* integer = std::get_if<long>(&found->second)) return *integer;
    return truncated(std::get<float>(found->second));
}

float UserDefaults::floatForKey(const std::string& key) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return 0;
    if (const float* real = std::get_if<float>(&found->second)) return *real;
    // A long far from zero may round to the nearest representable float.
    return static_cast<float>(std::get<long>(found->second));
}

void UserDefaults::setInteger(long value, const std::string& key) {
    journal_.add("setInteger " + std::to_string(value) + ' ' + key);
    set(key, value);
}

void UserDefaults::setFloat(float value, const std::string& key) {
    journal_.add("setFloat " + floatText(value) + ' ' + key);
    set(key, value);
}

void UserDefaults::set(const std::string& key, Value value) {
    values_[key] = value;
    if (path_.empty()) return;
    // Truncating and rewriting everything keeps the file equal to the map after each change.
    std::ofstream file(path_, std::ios::binary | std::ios::trunc);
    file << serialize(values_);
    file.close();
    // The state is checked after close, so a failure while flushing also counts; the flag is reset
    // by the next successful write.
    writeFailed_ = !file;
    if (writeFailed_) journal_.add("defaults: cannot write " + path_);
}

bool UserDefaults::bindToFile(const std::string& path) {
    std::error_code error;
    // The error_code overload does not throw; a path whose status cannot be read gives a type
    // other than not_found or regular and is refused.
    const std::filesystem::file_type type = std::filesystem::status(path, error).type();
    if (type == std::filesystem::file_type::not_found) {
        values_.clear(); // a first start: nothing stored yet
    } else if (type != std::filesystem::file_type::regular) {
        return false; // a directory, or a path we may not look into
    } else {
        std::ifstream file(path, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file),
                               std::istreambuf_iterator<char>()};
        // The store and path_ are left unchanged when the read fails, because the function returns
        // before either is assigned.
        if (!file.is_open() || file.bad()) return false;
        values_ = parse(text);
    }
    path_ = path;
    return true;
}

std::string UserDefaults::serialize(const std::map<std::string, Value>& values) {
    std::string text;
    // Map order makes the keys come out sorted, one line such as "hotKey=integer:3" per entry.
    for (const auto& [key, value] : values) {
        text += key;
        text += '=';
        if (const long* integer = std::get_if<long>(&value)) {
            text += std::string(kIntegerTag) + std::to_string(*integer);
        } else {
            text += std::string(kFloatTag) + floatText(std::get<float>(value));
        }
        text += '\n';
    }
    return text;
}

std::map<std::string, UserDefaults::Value> UserDefaults::parse(const std::string& text) {
    std::map<std::string, Value> values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // A trailing carriage return is dropped, so a file with CRLF line ends still parses.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t equals = line.find('=');
        // A line without '=' or with an empty key is skipped; the key ends at the first '=', and a
        // value with an unknown tag is skipped too.
        if (equals == std::string::npos || equals == 0) continue;
        const std::string key = line.substr(0, equals);
        const std::string_view rest = std::string_view(line).substr(equals + 1);
        if (rest.starts_with(kIntegerTag)) {
            long integer;
            // A later line with the same key overwrites an earlier one, because the map is
            // assigned by key.
            if (readWhole(rest.substr(kIntegerTag.size()), integer)) values[key] = integer;
        } else if (rest.starts_with(kFloatTag)) {
            // Read as a double and rounded to single precision, as a desktop
            // store hands a stored number to its float getter: 1e39 reads
            // as infinity, not as a line to skip.
            double real;
            // "float:-12" gives -12.0f; text that does not fully parse leaves the key out.
            if (readWhole(rest.substr(kFloatTag.size()), real))
                values[key] = static_cast<float>(real);
        }
    }
    return values;
}

} // namespace platform::headless
