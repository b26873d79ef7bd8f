#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/URL.h"
#include "platform/graphics/Color.h"
#include "platform/services/URLRequest.h"

namespace platform::ui {
class TabBar;
class Toolbar;
class View;
}  // namespace platform::ui

namespace platform::services {

class ShareActionSheet;
class ShareItem;
class ShareMenuViewController;

// One share as it left the kit: the service, the item, the text posted, and for a network
// service the request that carried it and the bar tint of the service's screen.
struct ShareRecord {
  std::string service;
  std::shared_ptr<ShareItem> item;
  std::string message;
  std::optional<URLRequest> request;
  std::optional<graphics::Color> barTint;
};

// A share waiting in the offline queue.
struct QueuedShare {
  std::string service;
  std::shared_ptr<ShareItem> item;
};

// The stand-in for the sharing kit: the share sheet and menu, the services, the offline
// queue, and the social network's login callback. Nothing leaves the process; what would
// have been sent is recorded (`sharedItems`). The kit asks the shared SharingConfiguration
// for each value whenever it needs one, and never logs or shows keys and secrets.
// It is used from the main thread only.
class SharingKit {
 public:
  // Network services, which wait in the queue while the device is offline.
  static constexpr std::string_view kMicroblog = "Microblog";
  static constexpr std::string_view kSocialNetwork = "Social Network";
  // Services on the device itself.
  static constexpr std::string_view kEmail = "Email";
  static constexpr std::string_view kCopy = "Copy";
  // The notices of Copy, which puts the item on the general pasteboard.
  static constexpr std::string_view kCopiedNotice = "Copied";
  static constexpr std::string_view kNotCopiedNotice = "Could not copy";

  SharingKit() = delete;

  // The services that take an item of this kind, favourites first.
  static std::vector<std::string> servicesForItem(const ShareItem& item);
  // The first few of those, which the share sheet offers.
  static std::vector<std::string> favoriteServicesForItem(const ShareItem& item);

  // The share sheet for the item, shown from a toolbar, in a view, or from the tab bar.
  static std::shared_ptr<ShareActionSheet> showActionSheet(std::shared_ptr<ShareItem> item,
                                                           const std::shared_ptr<ui::Toolbar>& toolbar);
  static std::shared_ptr<ShareActionSheet> showActionSheet(std::shared_ptr<ShareItem> item,
                                                           const std::shared_ptr<ui::View>& view);
  static std::shared_ptr<ShareActionSheet> showActionSheet(std::shared_ptr<ShareItem> item,
                                                           const std::shared_ptr<ui::TabBar>& tabBar);
  // The full share menu, presented by the kit over the frontmost screen of the key window
  // (in a navigation bar of its own); none when there is no screen to present it over.
  static std::shared_ptr<ShareMenuViewController> showShareMenu(std::shared_ptr<ShareItem> item);

  // Shares the item to the service. A network service's share waits in the offline queue
  // while the device is offline. Copy puts the item's text (a web address item's
  // address; a picture item without text, its picture) on the general pasteboard and says
  // so in a notice. Answers false for a service that does not take the item, and for a
  // copy the pasteboard could not keep (with an error notice).
  static bool share(const std::shared_ptr<ShareItem>& item, std::string_view service);
  // Every share sent since the last reset, oldest first.
  static const std::vector<ShareRecord>& sharedItems();

  static bool isOffline();
  static void setOffline(bool offline);
  static const std::vector<QueuedShare>& offlineQueue();
  // Sends the queued shares in order when online; offline, they stay. Answers how many
  // were sent.
  static std::size_t flushOfflineQueue();
  static int flushCount();

  // The text posted for the item: its title or text, and its web address. A mail ends
  // with a signature line naming the application, when one is configured.
  static std::string messageForService(const ShareItem& item, std::string_view service);

  // The request a network service's share goes out in, made with the platform's
  // user agent through URLRequest::setValue (so a header setter override applies); none
  // for a service without one or whose host is not configured.
  static std::optional<URLRequest> requestForService(std::string_view service);

  // The tint of a network service's screen bars, asked of the configuration by the
  // screen's class name; none for other services or when the configuration has none.
  static std::optional<graphics::Color> barTintForService(std::string_view service);

  // The social network's login callback: true for a link whose scheme is "fb" followed
  // by the configured application id (and local suffix); the link is then kept as the
  // session's. Every link handed over is noted.
  static bool handleOpenURL(const foundation::URL& url);
  static const std::vector<foundation::URL>& receivedURLs();
  static const std::vector<foundation::URL>& loginCallbacks();
};

}  // namespace platform::services
