// The notification centre: observers called by name whenever a notification
// of that name is posted. The same on every backend; a backend posts the
// activation notifications here when the program gains or loses the focus.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr std::string_view kApplicationDidBecomeActive =
    "NSApplicationDidBecomeActiveNotification";
inline constexpr std::string_view kApplicationDidResignActive =
    "NSApplicationDidResignActiveNotification";

struct Notification {
    std::string name;
};

class NotificationCenter {
  public:
    using Observer = std::function<void(const Notification&)>;
    using ObserverId = std::size_t;

    // Calls observer for every later post of name, from any sender.
    ObserverId addObserver(std::string_view name, Observer observer);
    void removeObserver(ObserverId id);
    // Calls the observers of name in the order they were added. Observers
    // added during the post are first called by the next post.
    void postNotification(std::string_view name);

  private:
    struct Entry {
        ObserverId id;
        std::string name;
        Observer observer;
    };
    std::vector<Entry> entries_;
    ObserverId nextId_ = 1;
};

} // namespace platform
