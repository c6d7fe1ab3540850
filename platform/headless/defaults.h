// The headless defaults store: integers and floats by key, in memory and,
// when bound to a file, on disk.
//
// File format, one entry per line, keys in sorted order:
//
//     hotKey=integer:3
//     xMin=float:-12
//
// A float is written as the shortest decimal that reads back as the same
// float; a decimal beyond single precision reads as the float nearest to it
// (1e39 as infinity). Lines that do not parse are skipped when loading. A bound store
// rewrites the whole file on every change, as a desktop store keeps what was
// set without being asked to save. Keys must not hold '=' or a line break.
#pragma once

#include <map>
#include <string>
#include <variant>

#include "platform/services.h"

namespace platform::headless {

class Journal;

class UserDefaults final : public platform::UserDefaults {
  public:
    using Value = std::variant<long, float>;

    explicit UserDefaults(Journal& journal) : journal_(journal) {}

    long integerForKey(const std::string& key) const override;
    void setInteger(long value, const std::string& key) override;
    float floatForKey(const std::string& key) const override;
    void setFloat(float value, const std::string& key) override;

    // Replaces the store with the file's entries (none when the file does not
    // exist yet) and writes every later change there. Answers false, leaving
    // the store unbound, when an existing file cannot be read.
    bool bindToFile(const std::string& path);
    // Whether the last write to the bound file failed.
    bool writeFailed() const { return writeFailed_; }

    const std::map<std::string, Value>& values() const { return values_; }
    bool contains(const std::string& key) const { return values_.count(key) != 0; }

    // The file text of a store; the entries of a file text.
    static std::string serialize(const std::map<std::string, Value>& values);
    static std::map<std::string, Value> parse(const std::string& text);

  private:
    void set(const std::string& key, Value value);

    Journal& journal_;
    std::map<std::string, Value> values_;
    std::string path_;
    bool writeFailed_ = false;
};

} // namespace platform::headless
