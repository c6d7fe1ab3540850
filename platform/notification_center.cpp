#include "platform/notification_center.h"

#include <algorithm>
#include <utility>

namespace platform {

NotificationCenter::ObserverId NotificationCenter::addObserver(std::string_view name,
                                                               Observer observer) {
    const ObserverId id = nextId_++;
    entries_.push_back(Entry{id, std::string(name), std::move(observer)});
    return id;
}

void NotificationCenter::removeObserver(ObserverId id) {
    std::erase_if(entries_, [id](const Entry& entry) { return entry.id == id; });
}

void NotificationCenter::postNotification(std::string_view name) {
    const Notification notification{std::string(name)};
    // An observer may add or remove observers: walk by id, not by iterator,
    // and only over those present when the post began.
    std::vector<ObserverId> ids;
    for (const Entry& entry : entries_) {
        if (entry.name == name) ids.push_back(entry.id);
    }
    for (ObserverId id : ids) {
        const auto found = std::find_if(entries_.begin(), entries_.end(),
                                        [id](const Entry& entry) { return entry.id == id; });
        if (found == entries_.end()) continue;     // removed by an earlier observer
        const Observer observer = found->observer; // the entry may move while it runs
        observer(notification);
    }
}

} // namespace platform
