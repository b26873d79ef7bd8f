#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace platform::foundation {

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter center;
  return center;
}

std::shared_ptr<NotificationCenter::Observer> NotificationCenter::addObserver(std::string name, const void* sender,
                                                                              Callback callback) {
  auto observer = std::make_shared<Observer>(std::move(callback));
  observer->name_ = std::move(name);
  observer->sender_ = sender;
  std::lock_guard lock(mutex_);
  // Observers that went are swept here, so the list does not grow with dropped tokens.
  std::erase_if(observers_, [](const std::weak_ptr<Observer>& entry) { return entry.expired(); });
  observers_.push_back(observer);
  return observer;
}

void NotificationCenter::removeObserver(const std::shared_ptr<Observer>& observer) {
  if (!observer) return;
  std::lock_guard lock(mutex_);
  observer->removed_ = true;
  std::erase_if(observers_, [&](const std::weak_ptr<Observer>& entry) {
    const auto held = entry.lock();
    return !held || held == observer;
  });
}

void NotificationCenter::postNotification(const Notification& notification) {
  std::vector<std::weak_ptr<Observer>> receivers;
  {
    std::lock_guard lock(mutex_);
    for (const auto& entry : observers_) {
      const auto observer = entry.lock();
      if (!observer) continue;
      if (!observer->name_.empty() && observer->name_ != notification.name) continue;
      if (observer->sender_ && observer->sender_ != notification.sender) continue;
      receivers.push_back(observer);
    }
  }
  // Called without the lock, so that a callback may post, add or remove. A receiver that
  // was removed (or whose token was dropped) by an earlier one in this delivery is skipped.
  for (const auto& receiver : receivers) {
    auto observer = receiver.lock();
    Callback callback;
    {
      std::lock_guard lock(mutex_);
      if (observer && !observer->removed_) callback = observer->callback_;
    }
    // Let go before the call (never under the lock, as the last owner may be here): a
    // callback that drops its own token finishes on its copy and is not reached again by
    // what it posts.
    observer.reset();
    if (callback) callback(notification);
  }
}

void NotificationCenter::postNotificationName(std::string name, const void* sender, Notification::UserInfo userInfo) {
  postNotification(Notification{std::move(name), sender, std::move(userInfo)});
}

}  // namespace platform::foundation
