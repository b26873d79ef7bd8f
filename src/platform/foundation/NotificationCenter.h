#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform::foundation {

// A named event with the object that sent it (an identity only, never followed) and
// texts that go with it.
struct Notification {
  using UserInfo = std::map<std::string, std::string, std::less<>>;

  std::string name;
  const void* sender = nullptr;
  UserInfo userInfo;
};

// Hands notifications to the observers of their name. Delivery is synchronous, on the
// thread that posts, in the order the observers were added. An observer is a token: the
// centre holds it weakly, so dropping the token (or removeObserver) ends the observation,
// even during a delivery, and no callback runs after that.
class NotificationCenter {
 public:
  using Callback = std::function<void(const Notification&)>;

  // What addObserver answers; keep it as long as the observation is wanted.
  class Observer {
   public:
    explicit Observer(Callback callback) : callback_(std::move(callback)) {}

   private:
    friend class NotificationCenter;
    Callback callback_;
    std::string name_;
    const void* sender_ = nullptr;
    bool removed_ = false;
  };

  // The process-wide centre.
  static NotificationCenter& defaultCenter();

  NotificationCenter() = default;
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  // Observes `name` (an empty name: every notification) from `sender` (null: from any).
  [[nodiscard]] std::shared_ptr<Observer> addObserver(std::string name, const void* sender, Callback callback);
  void removeObserver(const std::shared_ptr<Observer>& observer);

  void postNotification(const Notification& notification);
  void postNotificationName(std::string name, const void* sender = nullptr, Notification::UserInfo userInfo = {});

 private:
  std::mutex mutex_;
  std::vector<std::weak_ptr<Observer>> observers_;
};

}  // namespace platform::foundation
