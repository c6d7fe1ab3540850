// The headless desktop's services: the defaults store, the clipboard, the
// status bar, the hot-key service and the timers, all in memory. Each
// writes what changes into the backend's journal (backend.h).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/hot_key.h"
#include "platform/services.h"
#include "platform/status_bar.h"

namespace platform::headless {

class Journal;

// The defaults store: integers and floats by key, in memory and,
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

// The clipboard: the declared types, their data and owner, and the plain
// text as the desktop holds it (the program's Mac OS Roman bytes turned into
// Unicode, as a desktop backend hands them over).

class Pasteboard final : public platform::Pasteboard {
  public:
    explicit Pasteboard(Journal& journal) : journal_(journal) {}

    long declareTypes(const std::vector<std::string>& types, void* owner) override;
    bool setData(std::string_view bytes, std::string_view type) override;
    std::string stringForType(std::string_view type) const override;

    // Another program takes the clipboard and puts plain text on it: UTF-8
    // as it comes, malformed bytes, NUL and line ends included. No owner;
    // dataForType then answers the text's Mac OS Roman bytes.
    void putText(std::string_view utf8);

    const std::vector<std::string>& types() const { return types_; }
    void* owner() const { return owner_; }
    long changeCount() const { return changeCount_; }
    // The bytes set for type; nothing when the type holds no data.
    std::optional<std::string> dataForType(std::string_view type) const;

  private:
    Journal& journal_;
    std::vector<std::string> types_;
    std::map<std::string, std::string, std::less<>> data_;
    std::string text_; // the plain text, UTF-8
    void* owner_ = nullptr;
    long changeCount_ = 0;
};

// The status bar: items with their length, view, menu and
// priority, kept after removal so that tests can look at what was removed.

class StatusItem final : public platform::StatusItem {
  public:
    StatusItem(int number, float length, int priority, Journal& journal)
        : number_(number), length_(length), priority_(priority), journal_(journal) {}

    float length() const override { return length_; }
    void setLength(float length) override;
    platform::View* view() const override { return view_; }
    void setView(platform::View* view) override;
    platform::Menu* menu() const override { return menu_; }
    void setMenu(platform::Menu* menu) override;
    int priority() const override { return priority_; }

    // 1 for the first item made, 2 for the next, ...
    int number() const { return number_; }
    bool isRemoved() const { return removed_; }
    void markRemoved() { removed_ = true; }

  private:
    std::string label() const { return "item " + std::to_string(number_); }

    int number_;
    float length_;
    int priority_;
    Journal& journal_;
    platform::View* view_ = nullptr;
    platform::Menu* menu_ = nullptr;
    bool removed_ = false;
};

class StatusBar final : public platform::StatusBar {
  public:
    explicit StatusBar(Journal& journal) : journal_(journal) {}

    platform::StatusItem* statusItemWithLength(float length, int priority) override;
    void removeStatusItem(platform::StatusItem* item) override;

    // Items on the bar from left to right (platform::orderByPriority).
    std::vector<StatusItem*> items() const;
    // Every item ever made, removed ones included, in the order made.
    std::vector<StatusItem*> allItems() const;
    // Destroys the removed items (Backend::forgetRecordings).
    void forgetRemovedItems();

  private:
    Journal& journal_;
    std::vector<std::unique_ptr<StatusItem>> items_;
    int made_ = 0;
};

// The hot-key service: the registrations in force and a log of
// every call. A registration succeeds unless the combination is already
// registered (status taken) or a test asked the next one to fail.

struct HotKeyRegistration final : HotKeyHandle {
    int number = 0; // 1 for the first successful registration, 2 for the next, ...
    std::uint32_t keyCode = 0;
    std::uint32_t modifiers = 0;
    std::uint32_t signature = 0;
    std::uint32_t id = 0;
    bool registered = true;
};

struct HotKeyCall {
    enum class Kind { registration, unregistration };
    Kind kind;
    std::uint32_t keyCode = 0; // registrations only, like the next three
    std::uint32_t modifiers = 0;
    std::uint32_t signature = 0;
    std::uint32_t id = 0;
    HotKeyRef ref = nullptr; // the reference made or handed in; null for a failed registration
    std::int32_t status = 0;
};

class HotKeys final : public HotKeyService {
  public:
    explicit HotKeys(Journal& journal) : journal_(journal) {}

    std::int32_t registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                std::uint32_t signature, std::uint32_t id,
                                HotKeyRef* outRef) override;
    std::int32_t unregisterHotKey(HotKeyRef ref) override;

    // The next registration fails with status (non-zero) and registers nothing.
    void failNextRegistration(std::int32_t status) { nextFailure_ = status; }
    // The next registration is made but answered later, as a desktop that
    // asks the user first: status pending.
    void deferNextAnswer() { deferNext_ = true; }
    // The desktop's answer to the deferred registration, when it is still
    // in force; answers whether one was given.
    bool answerDeferred(std::int32_t status);
    // Registrations in force, oldest first.
    std::vector<const HotKeyRegistration*> current() const;
    // The registration in force for the combination, or null.
    const HotKeyRegistration* find(std::uint32_t keyCode, std::uint32_t modifiers) const;
    const std::vector<HotKeyCall>& calls() const { return calls_; }
    // Drops the calls and destroys the registrations no longer in force
    // (Backend::forgetRecordings).
    void forgetPast();

  private:
    Journal& journal_;
    std::vector<std::unique_ptr<HotKeyRegistration>> registrations_;
    std::vector<HotKeyCall> calls_;
    std::optional<std::int32_t> nextFailure_;
    bool deferNext_ = false;
    const HotKeyRegistration* deferred_ = nullptr;
    int made_ = 0;
};

// Timers: nothing runs by itself; tick() stands for one interval
// of time passing for every timer.

class Timer final : public platform::Timer {
  public:
    Timer(double interval, std::function<void()> function)
        : interval_(interval), function_(std::move(function)) {}

    void fire() override;
    void invalidate() override { valid_ = false; }
    bool isValid() const override { return valid_; }
    double timeInterval() const override { return interval_; }

    // Calls so far, by fire() or by tick().
    int fireCount() const { return fires_; }

  private:
    double interval_;
    std::function<void()> function_;
    bool valid_ = true;
    int fires_ = 0;
};

class Timers {
  public:
    Timer* schedule(double interval, std::function<void()> function);
    // Fires every valid timer once, oldest first; timers made meanwhile wait
    // for the next tick.
    void tick();
    std::vector<Timer*> all() const;

  private:
    std::vector<std::unique_ptr<Timer>> timers_;
};

} // namespace platform::headless
