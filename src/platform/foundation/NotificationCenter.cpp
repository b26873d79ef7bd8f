/*
 * Registrations live in a map from an ever-increasing id to a shared Entry, so walking the map
 * follows registration order. An Observation ties a registration to an object's lifetime by
 * holding the centre and the id. removeObserver marks the entry removed and erases it.
 * postNotification snapshots the matching entries under the mutex, then calls them outside it,
 * skipping any marked removed in between.
 */
#include "platform/foundation/NotificationCenter.h"

#include <utility>
#include <vector>

namespace platform::foundation {

// The moved-from object is left with a null centre and id 0, so its destructor removes nothing.
NotificationCenter::Observation::Observation(Observation&& other) noexcept
    : center_(std::exchange(other.center_, nullptr)), id_(std::exchange(other.id_, 0)) {}

// The registration this object held ends before it takes over the other's.
NotificationCenter::Observation& NotificationCenter::Observation::operator=(Observation&& other) noexcept {
  if (this != &other) {
    remove();
    center_ = std::exchange(other.center_, nullptr);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

NotificationCenter::Observation::~Observation() { remove(); }

void NotificationCenter::Observation::remove() {
  // Nulling center_ first makes a second call, or the destructor after an explicit remove, do
  // nothing.
  if (auto* center = std::exchange(center_, nullptr)) center->removeObserver(id_);
}

// id_ is kept so id() still answers, but with no centre the destructor no longer removes the
// observer.
NotificationCenter::ObserverId NotificationCenter::Observation::release() {
  center_ = nullptr;
  return id_;
}

NotificationCenter& NotificationCenter::defaultCenter() {
  // Never destroyed: observations held by other statics may end after it would have.
  static auto* center = new NotificationCenter;
  return *center;
}

NotificationCenter::Observation NotificationCenter::addObserver(std::string name, const void* sender,
                                                                Callback callback) {
  std::lock_guard lock(mutex_);
  // Ids start at 1, so 0, the default Observation's id, never names a live registration.
  const auto id = ++lastId_;
  entries_.emplace(id, std::make_shared<Entry>(Entry{std::move(name), sender, std::move(callback)}));
  return Observation(this, id);
}

void NotificationCenter::removeObserver(ObserverId id) {
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(id);
  if (found == entries_.end()) return;
  // The flag is set under the mutex, so a post that already copied this entry sees it and skips
  // the call.
  found->second->removed = true;
  entries_.erase(found);
}

void NotificationCenter::postNotificationName(std::string_view name, const void* sender,
                                              std::map<std::string, std::any> userInfo) {
  postNotification(Notification{std::string(name), sender, std::move(userInfo)});
}

void NotificationCenter::postNotification(const Notification& notification) {
  // The entries are held while they run, so an observer may remove itself or others.
  std::vector<std::shared_ptr<Entry>> hearing;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, entry] : entries_) {
      // An empty name matches every notification, and a null sender matches any sender.
      if (!entry->name.empty() && entry->name != notification.name) continue;
      if (entry->sender && entry->sender != notification.object) continue;
      hearing.push_back(entry);
    }
  }
  for (const auto& entry : hearing) {
    {
      std::lock_guard lock(mutex_);
      if (entry->removed) continue;
    }
    // The callback runs without the mutex, so it may post, add or remove observers without
    // deadlocking.
    if (entry->callback) entry->callback(notification);
  }
}

std::size_t NotificationCenter::observerCount(std::string_view name) const {
  std::lock_guard lock(mutex_);
  std::size_t count = 0;
  // Each bool adds 0 or 1; with observers named "A", "B" and "" the count for "A" is 2.
  for (const auto& [id, entry] : entries_) count += entry->name.empty() || entry->name == name;
  return count;
}

}  // namespace platform::foundation
