/*
 * Implements the in-memory desktop services, each writing its changes into the shared journal. The
 * defaults store keeps typed values in a map and, once bound to a file, rewrites the whole file
 * after every set. The status bar and hot-key service keep removed items and ended registrations
 * until a forget call destroys them, so stale pointers can still be compared by identity. Timers
 * run only when fire or tick is called.
 */
#include "platform/headless/services.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/headless/backend.h"
#include "platform/text.h"

namespace platform::headless {

// The defaults store.

namespace {

constexpr std::string_view kIntegerTag = "integer:";
constexpr std::string_view kFloatTag = "float:";

std::string floatText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// True only when the whole text parses and the value fits, so "3x" or an out-of-range integer
// fails and parse skips that line.
template <class Number> bool readWhole(std::string_view text, Number& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

} // namespace

long UserDefaults::integerForKey(const std::string& key) const {
    const auto found = values_.find(key);
    // A missing key reads as 0; a float stored under the key goes through truncatedToLong.
    if (found == values_.end()) return 0;
    if (const long* integer = std::get_if<long>(&found->second)) return *integer;
    return truncatedToLong(std::get<float>(found->second));
}

float UserDefaults::floatForKey(const std::string& key) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return 0;
    if (const float* real = std::get_if<float>(&found->second)) return *real;
    // A key stored as an integer reads back as that integer converted to float.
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
    std::ofstream file(path_, std::ios::binary | std::ios::trunc);
    file << serialize(values_);
    // Closing flushes, so the check after it also catches a failed flush; writeFailed_ reflects
    // only this latest write.
    file.close();
    writeFailed_ = !file;
    if (writeFailed_) journal_.add("defaults: cannot write " + path_);
}

bool UserDefaults::bindToFile(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(path, error).type();
    // status answers not_found when nothing is at path; any other failure gives none and falls
    // through to return false.
    if (type == std::filesystem::file_type::not_found) {
        values_.clear(); // a first start: nothing stored yet
    } else if (type != std::filesystem::file_type::regular) {
        return false; // a directory, or a path we may not look into
    } else {
        std::ifstream file(path, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file),
                               std::istreambuf_iterator<char>()};
        // On any false return, both the stored values and the bound path stay as they were.
        if (!file.is_open() || file.bad()) return false;
        values_ = parse(text);
    }
    // Binding to a missing file creates nothing yet; the file first appears at the next set.
    path_ = path;
    return true;
}

std::string UserDefaults::serialize(const std::map<std::string, Value>& values) {
    std::string text;
    // std::map iterates in key order, so the file lists keys sorted: a store holding hotKey as 3
    // yields the line hotKey=integer:3.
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
        // Strips a carriage return so that files with CRLF line ends parse the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t equals = line.find('=');
        // A line with no '=' or with an empty key is skipped. The key ends at the first '=', which
        // is why a key holding one cannot round-trip.
        if (equals == std::string::npos || equals == 0) continue;
        const std::string key = line.substr(0, equals);
        const std::string_view rest = std::string_view(line).substr(equals + 1);
        // A line with an unknown tag, or a tagged value that does not parse whole, is skipped; a
        // key seen twice keeps its later value.
        if (rest.starts_with(kIntegerTag)) {
            long integer;
            if (readWhole(rest.substr(kIntegerTag.size()), integer)) values[key] = integer;
        } else if (rest.starts_with(kFloatTag)) {
            // Read as a double and rounded to single precision, as a desktop
            // store hands a stored number to its float getter: 1e39 reads
            // as infinity, not as a line to skip.
            double real;
            if (readWhole(rest.substr(kFloatTag.size()), real))
                values[key] = static_cast<float>(real);
        }
    }
    return values;
}

// The clipboard.

long Pasteboard::declareTypes(const std::vector<std::string>& types, void* owner) {
    types_ = types;
    owner_ = owner;
    data_.clear();
    // The text copy is cleared with the data, so stringForType answers nothing until new string
    // data is set.
    text_.clear();
    std::string line = "declareTypes";
    for (const std::string& type : types) line += ' ' + type;
    journal_.add(line);
    return ++changeCount_;
}

bool Pasteboard::setData(std::string_view bytes, std::string_view type) {
    if (std::find(types_.begin(), types_.end(), type) == types_.end()) {
        journal_.add("setData for undeclared type " + std::string(type));
        return false;
    }
    data_[std::string(type)] = std::string(bytes);
    if (type == kStringPboardType) text_ = stringWithMacRoman(bytes);
    journal_.add("setData " + std::string(type) + ' ' + quoted(bytes));
    return true;
}

std::string Pasteboard::stringForType(std::string_view type) const {
    // Empty for any other type, and for the string type when it is declared but holds no data.
    if (type != kStringPboardType || !data_.contains(type)) return {};
    return text_;
}

void Pasteboard::putText(std::string_view utf8) {
    const std::string type(kStringPboardType);
    types_ = {type};
    owner_ = nullptr;
    data_.clear();
    // The bytes keep what cString makes of the UTF-8, while text_ keeps the UTF-8 itself, so
    // stringForType hands back exactly what was put.
    data_[type] = cString(utf8);
    text_ = std::string(utf8);
    ++changeCount_;
    journal_.add("putText " + quoted(utf8));
}

std::optional<std::string> Pasteboard::dataForType(std::string_view type) const {
    const auto found = data_.find(type);
    if (found == data_.end()) return std::nullopt;
    return found->second;
}

// The status bar.

namespace {

std::string viewName(platform::View* view) {
    if (!view) return "none";
    const auto* record = dynamic_cast<const ViewRecord*>(view);
    return record ? record->name() : "unnamed view";
}

} // namespace

void StatusItem::setLength(float length) {
    length_ = length;
    journal_.add(label() + " setLength " + stringWithDouble(length));
}

void StatusItem::setView(platform::View* view) {
    view_ = view;
    journal_.add(label() + " setView " + viewName(view));
}

void StatusItem::setMenu(platform::Menu* menu) {
    menu_ = menu;
    journal_.add(label() + " setMenu " + (menu ? "menu" : "none"));
}

platform::StatusItem* StatusBar::statusItemWithLength(float length, int priority) {
    // Numbers count every item made and are never reused, even after forgetRemovedItems.
    const int number = ++made_;
    items_.push_back(std::make_unique<StatusItem>(number, length, priority, journal_));
    journal_.add("statusItemWithLength " + stringWithDouble(length) + " priority " +
                 std::to_string(priority) + " -> item " + std::to_string(number));
    return items_.back().get();
}

void StatusBar::removeStatusItem(platform::StatusItem* item) {
    for (const auto& own : items_) {
        if (own.get() == item) {
            own->markRemoved();
            journal_.add("removeStatusItem item " + std::to_string(own->number()));
            return;
        }
    }
    journal_.add("removeStatusItem of an item not on this bar");
}

std::vector<StatusItem*> StatusBar::items() const {
    std::vector<StatusItem*> onBar;
    for (const auto& item : items_) {
        if (!item->isRemoved()) onBar.push_back(item.get());
    }
    orderByPriority(onBar);
    return onBar;
}

void StatusBar::forgetRemovedItems() {
    // Destroys the removed items; pointers to them obtained earlier from allItems no longer hold
    // afterwards.
    std::erase_if(items_, [](const auto& item) { return item->isRemoved(); });
}

std::vector<StatusItem*> StatusBar::allItems() const {
    std::vector<StatusItem*> all;
    for (const auto& item : items_) all.push_back(item.get());
    return all;
}

// Hot keys.

namespace {

std::string signatureText(std::uint32_t signature) {
    std::string text;
    // Reads the bytes from most to least significant, and any unprintable byte switches the whole
    // signature to hex. A signed char byte from 0x80 up is negative and fails the first test; an
    // unsigned one fails the second.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((signature >> shift) & 0xFF);
        if (c < 0x20 || c > 0x7E) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08X", signature);
            return hex;
        }
        text += c;
    }
    return "'" + text + "'";
}

std::string refText(const HotKeyRegistration* registration) {
    return registration ? "ref " + std::to_string(registration->number) : "unknown ref";
}

} // namespace

std::int32_t HotKeys::registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                     std::uint32_t signature, std::uint32_t id, HotKeyRef* outRef) {
    HotKeyCall call{HotKeyCall::Kind::registration, keyCode, modifiers, signature, id};
    const HotKeyRegistration* made = nullptr;
    // A requested failure is checked first and is spent even when the combination is taken; it
    // leaves outRef untouched and makes no registration.
    if (nextFailure_) {
        call.status = *nextFailure_;
        nextFailure_.reset();
    } else if (find(keyCode, modifiers)) {
        // Only a registration still in force blocks the combination, so one that was unregistered
        // can be made again.
        call.status = hotKeyStatus::taken;
    } else {
        auto registration = std::make_unique<HotKeyRegistration>();
        // made_ grows only on success, so failed calls use up no number.
        registration->number = ++made_;
        registration->keyCode = keyCode;
        registration->modifiers = modifiers;
        registration->signature = signature;
        registration->id = id;
        call.ref = registration.get();
        // A deferral request is spent only by a successful registration; a failed call leaves it
        // waiting for the next one.
        call.status = deferNext_ ? hotKeyStatus::pending : hotKeyStatus::ok;
        if (deferNext_) deferred_ = registration.get();
        deferNext_ = false;
        made = registration.get();
        if (outRef) *outRef = registration.get();
        registrations_.push_back(std::move(registration));
    }
    // The line reads, for example, registerHotKey 49 0x100 'abcd' 1 -> status 0 ref 1; failed
    // calls end at the status.
    char line[160];
    std::snprintf(line, sizeof line, "registerHotKey %u 0x%X %s %u -> status %d", keyCode,
                  modifiers, signatureText(signature).c_str(), id, call.status);
    journal_.add(std::string(line) + (made ? ' ' + refText(made) : std::string()));
    calls_.push_back(call);
    return call.status;
}

std::int32_t HotKeys::unregisterHotKey(HotKeyRef ref) {
    HotKeyCall call{HotKeyCall::Kind::unregistration};
    call.ref = ref;
    // Known by identity only: a stale or foreign reference is never read.
    HotKeyRegistration* registration = nullptr;
    // Compares addresses only, through the base pointer type of ref; the loop visits every entry
    // and keeps the last match.
    for (const auto& own : registrations_) {
        if (static_cast<HotKeyHandle*>(own.get()) == ref) registration = own.get();
    }
    // A registration already unregistered is still held until forgetPast, so a second unregister
    // answers invalidReference instead of succeeding twice.
    if (registration && registration->registered) {
        registration->registered = false;
        call.status = hotKeyStatus::ok;
    } else {
        call.status = hotKeyStatus::invalidReference;
    }
    // A null ref journals as null; a non-null ref matching nothing held journals as unknown ref.
    journal_.add("unregisterHotKey " + (ref ? refText(registration) : std::string("null")) +
                 " -> status " + std::to_string(call.status));
    calls_.push_back(call);
    return call.status;
}

bool HotKeys::answerDeferred(std::int32_t status) {
    // Cleared before the check, so each deferred registration gets at most one answer, and none if
    // it was unregistered first.
    const HotKeyRegistration* registration = deferred_;
    deferred_ = nullptr;
    if (!registration || !registration->registered) return false;
    journal_.add("hot-key answer " + refText(registration) + " -> status " +
                 std::to_string(status));
    answerLate(status);
    return true;
}

void HotKeys::forgetPast() {
    calls_.clear();
    // Cleared here because the erase below destroys the registration deferred_ would point to,
    // which answerDeferred would then read.
    if (deferred_ && !deferred_->registered) deferred_ = nullptr;
    std::erase_if(registrations_,
                  [](const auto& registration) { return !registration->registered; });
}

std::vector<const HotKeyRegistration*> HotKeys::current() const {
    std::vector<const HotKeyRegistration*> inForce;
    for (const auto& registration : registrations_) {
        if (registration->registered) inForce.push_back(registration.get());
    }
    return inForce;
}

const HotKeyRegistration* HotKeys::find(std::uint32_t keyCode, std::uint32_t modifiers) const {
    for (const auto& registration : registrations_) {
        if (registration->registered && registration->keyCode == keyCode &&
            registration->modifiers == modifiers) {
            return registration.get();
        }
    }
    return nullptr;
}

// Timers.

void Timer::fire() {
    // An invalidated timer neither counts the call nor runs its function.
    if (!valid_) return;
    ++fires_;
    if (function_) function_();
}

Timer* Timers::schedule(double interval, std::function<void()> function) {
    timers_.push_back(std::make_unique<Timer>(interval, std::move(function)));
    return timers_.back().get();
}

void Timers::tick() {
    // The count is taken first, so timers scheduled during this tick wait for the next one.
    // Indexing, unlike iterators, stays valid when a schedule call inside a timer function grows
    // the vector.
    const std::size_t count = timers_.size();
    for (std::size_t k = 0; k < count; ++k) timers_[k]->fire();
}

std::vector<Timer*> Timers::all() const {
    std::vector<Timer*> timers;
    for (const auto& timer : timers_) timers.push_back(timer.get());
    return timers;
}

} // namespace platform::headless
