#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace platform::foundation {

// A notice that something happened, handed to everyone who asked to hear of it: its name,
// who sent it (an identity only, never used or kept) and what it carries.
struct Notification {
  std::string name;
  const void* object = nullptr;
  std::map<std::string, std::any> userInfo;
};

// The process-wide board where parts of the program tell one another what happened
// without knowing one another. Delivery is synchronous, on the posting thread, to the
// observers registered when the post began, in the order they registered; one removed
// meanwhile (by an earlier observer, or by another thread) is no longer called. Observers
// must not assume the main thread unless only the main thread posts their notification.
class NotificationCenter {
 public:
  using Callback = std::function<void(const Notification&)>;
  using ObserverId = std::uint64_t;

  // An observer's registration: it ends (the observer is removed) when this object goes,
  // unless released to be removed by id later.
  class Observation {
   public:
    Observation() = default;
    Observation(Observation&& other) noexcept;
    Observation& operator=(Observation&& other) noexcept;
    Observation(const Observation&) = delete;
    Observation& operator=(const Observation&) = delete;
    ~Observation();

    bool isActive() const { return center_ != nullptr; }
    ObserverId id() const { return id_; }
    // Removes the observer now.
    void remove();
    // Keeps the observer registered beyond this object; removeObserver(id) ends it.
    ObserverId release();

   private:
    friend class NotificationCenter;
    Observation(NotificationCenter* center, ObserverId id) : center_(center), id_(id) {}

    NotificationCenter* center_ = nullptr;
    ObserverId id_ = 0;
  };

  static NotificationCenter& defaultCenter();

  NotificationCenter() = default;
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  // Hears the notifications named `name` (an empty name: every notification) sent by
  // `sender`, or by anyone when `sender` is null.
  [[nodiscard]] Observation addObserver(std::string name, const void* sender, Callback callback);
  // Ends a registration; an id that is not (or no longer) registered is ignored.
  void removeObserver(ObserverId id);

  void postNotificationName(std::string_view name, const void* sender = nullptr,
                            std::map<std::string, std::any> userInfo = {});
  void postNotification(const Notification& notification);

  // How many observers hear `name` (by name or as observers of everything).
  std::size_t observerCount(std::string_view name) const;

 private:
  struct Entry {
    std::string name;
    const void* sender;
    Callback callback;
    bool removed = false;  // guarded by the centre's mutex
  };

  mutable std::mutex mutex_;
  std::map<ObserverId, std::shared_ptr<Entry>> entries_;
  ObserverId lastId_ = 0;
};

}  // namespace platform::foundation
