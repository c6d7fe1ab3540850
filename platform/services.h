// Small services of the desktop: clipboard, per-user defaults store and
// repeating timers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The one type the program puts on the clipboard: plain text whose bytes are
// the program's own Mac OS Roman text (the backend converts for the desktop).
inline constexpr std::string_view kStringPboardType = "text/plain";

class Pasteboard {
  public:
    virtual ~Pasteboard() = default;

    // Empties the clipboard and announces the types that will be set, owned
    // by owner (compared by identity only). Answers the clipboard's new change
    // count.
    virtual long declareTypes(const std::vector<std::string>& types, void* owner) = 0;
    // Sets the data of a declared type; false, and nothing set, for a type
    // that the last declareTypes did not name.
    virtual bool setData(std::string_view bytes, std::string_view type) = 0;
    // The clipboard's text of type, whichever program put it there, as a
    // platform string (UTF-8, text.h): the desktop holds Unicode text, of
    // which the program's own Mac OS Roman is only a part. "" when the
    // clipboard holds no text of that type; only kStringPboardType is text.
    virtual std::string stringForType(std::string_view type) const = 0;
};

// The per-user defaults store. A key that the store does not hold answers
// 0. An integer read as a float, or a float read as an integer (truncated
// toward zero, saturating), converts. Every set is kept at once; the program
// never asks for it to be saved.
// A stored number read as an integer: toward zero, saturating at the ends of
// long; NaN gives 0.
long truncatedToLong(double value);

class UserDefaults {
  public:
    virtual ~UserDefaults() = default;

    virtual long integerForKey(const std::string& key) const = 0;
    virtual void setInteger(long value, const std::string& key) = 0;
    virtual float floatForKey(const std::string& key) const = 0;
    virtual void setFloat(float value, const std::string& key) = 0;
};

// A repeating timer on the main loop (backend.h: scheduledTimer).
class Timer {
  public:
    virtual ~Timer() = default;

    // Calls the timer's function now, outside its schedule.
    virtual void fire() = 0;
    // Stops it for good; fire() then does nothing.
    virtual void invalidate() = 0;
    virtual bool isValid() const = 0;
    // Seconds between calls.
    virtual double timeInterval() const = 0;
};

} // namespace platform
