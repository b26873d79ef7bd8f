/*
 * Routes shares of items to services and keeps a process-wide record of them. share checks the
 * service against the item's list, copies to the pasteboard for the copy service, then either
 * queues the share (network services while offline) or sends it. send builds a record with the
 * message and, for network services, a POST request and bar tint. flushOfflineQueue sends what was
 * queued once the kit is back online. The sheet and the full menu both lead back to share.
 * handleOpenURL keeps every URL and counts as login callbacks those whose scheme matches the
 * configured application id.
 */
#include "platform/services/SharingKit.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "platform/foundation/Ascii.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/media/Pasteboard.h"
#include "platform/services/ShareActionSheet.h"
#include "platform/services/ShareItem.h"
#include "platform/services/ShareMenuViewController.h"
#include "platform/services/SharingConfiguration.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"

namespace platform::services {
namespace {

// The sheet shows the first three of servicesForItem. For a URL or text item that leaves out copy,
// which only the full menu then offers.
constexpr std::size_t kFavoriteCount = 3;

// shared holds records in the order sent. queue holds network shares made while offline. flushes
// counts every flush call. received holds every URL given to handleOpenURL, and logins holds those
// that matched.
struct KitState {
  std::vector<ShareRecord> shared;
  bool offline = false;
  std::vector<QueuedShare> queue;
  int flushes = 0;
  std::vector<foundation::URL> received;
  std::vector<foundation::URL> logins;
};

KitState& state() {
  // The lambda given here sets a KitState back to its defaults.
  return foundation::processStore<KitState>("sharing kit", [](KitState& kit) { kit = KitState{}; });
}

// Only these two services get a request and a bar tint, and only they are queued while offline.
bool isNetworkService(std::string_view service) {
  return service == SharingKit::kMicroblog || service == SharingKit::kSocialNetwork;
}

void send(const QueuedShare& share) {
  // The message is built at send time, so text set on the shared item while it waits in the queue
  // is what goes out.
  ShareRecord record{share.service, share.item, SharingKit::messageForService(*share.item, share.service), std::nullopt,
                     std::nullopt};
  if (isNetworkService(share.service)) {
    record.request = SharingKit::requestForService(share.service);
    // With no host setting or no valid URL the record keeps no request, but it is still stored.
    if (record.request) {
      record.request->setHTTPMethod("POST");
      record.request->setValue("application/x-www-form-urlencoded", "Content-Type");
      record.request->setHTTPBody("status=" +
                                  foundation::percentEncoded(record.message, "-._~", foundation::SpaceAsPlus::Yes));
    }
    record.barTint = SharingKit::barTintForService(share.service);
  }
  state().shared.push_back(std::move(record));
  // A copy says so where it lands, on the pasteboard.
  if (share.service != SharingKit::kCopy) ui::Application::sharedApplication().recordOutcome("shared", share.service);
}

// The device's own copy: the item's text (a web address item's address; a picture
// item's text when it has one, else its picture) goes on the general pasteboard, and a
// notice over the window says whether it did.
bool copyToPasteboard(const ShareItem& item) {
  // The item's text goes in as given; an image item's picture is kept as shared, not copied.
  auto pasteboard = media::Pasteboard::generalPasteboard();
  bool copied = false;
  if (item.kind() == ShareItem::Kind::URL) {
    // A URL item always has an address, because only ShareItem::URL makes that kind and it sets
    // one.
    copied = pasteboard.setString(item.url()->absoluteString());
  } else if (item.text() || item.kind() == ShareItem::Kind::Text) {
    // A text item whose text was set to none copies an empty string.
    copied = pasteboard.setString(item.text().value_or(std::string()));
  } else {
    // An image item with neither text nor picture copies nothing and gets the error notice.
    copied = item.image() && pasteboard.setImage(item.image());
  }
  ui::NoticePanel::showPanelInView(nullptr, copied ? ui::NoticePanel::Style::Info : ui::NoticePanel::Style::Error,
                                   std::string(copied ? SharingKit::kCopiedNotice : SharingKit::kNotCopiedNotice));
  return copied;
}

// Serves the three showActionSheet overloads; `show` presents the sheet where the caller wants it.
// A null item shows nothing.
template <typename Anchor>
std::shared_ptr<ShareActionSheet> showSheet(std::shared_ptr<ShareItem> item, const Anchor& show) {
  if (!item) return nullptr;
  auto services = SharingKit::favoriteServicesForItem(*item);
  auto sheet = std::make_shared<ShareActionSheet>(std::move(item), std::move(services));
  show(*sheet);
  return sheet;
}

}  // namespace

// The order matters, since favourites keep the first three. Image items are never offered to the
// microblog.
std::vector<std::string> SharingKit::servicesForItem(const ShareItem& item) {
  switch (item.kind()) {
    case ShareItem::Kind::URL:
    case ShareItem::Kind::Text:
      return {std::string(kMicroblog), std::string(kSocialNetwork), std::string(kEmail), std::string(kCopy)};
    case ShareItem::Kind::Image:
      return {std::string(kSocialNetwork), std::string(kEmail), std::string(kCopy)};
  }
  // Reached only for a value outside the enum's three kinds.
  return {};
}

std::vector<std::string> SharingKit::favoriteServicesForItem(const ShareItem& item) {
  auto services = servicesForItem(item);
  if (services.size() > kFavoriteCount) services.resize(kFavoriteCount);
  return services;
}

std::shared_ptr<ShareActionSheet> SharingKit::showActionSheet(std::shared_ptr<ShareItem> item,
                                                              const std::shared_ptr<ui::Toolbar>& toolbar) {
  // The lambda's references are used before showSheet returns, while they are still valid.
  return showSheet(std::move(item), [&](ShareActionSheet& sheet) { sheet.showFromToolbar(toolbar); });
}

std::shared_ptr<ShareActionSheet> SharingKit::showActionSheet(std::shared_ptr<ShareItem> item,
                                                              const std::shared_ptr<ui::View>& view) {
  return showSheet(std::move(item), [&](ShareActionSheet& sheet) { sheet.showInView(view); });
}

std::shared_ptr<ShareActionSheet> SharingKit::showActionSheet(std::shared_ptr<ShareItem> item,
                                                              const std::shared_ptr<ui::TabBar>& tabBar) {
  return showSheet(std::move(item), [&](ShareActionSheet& sheet) { sheet.showFromTabBar(tabBar); });
}

std::shared_ptr<ShareMenuViewController> SharingKit::showShareMenu(std::shared_ptr<ShareItem> item) {
  if (!item) return nullptr;
  const auto window = ui::Application::sharedApplication().keyWindow();
  const auto root = window ? window->rootViewController() : nullptr;
  if (!root) return nullptr;
  auto presenter = root->frontmostFullScreenViewController();
  // Only one modal screen at a time: if the frontmost screen already presents one, no menu
  // appears.
  if (!presenter || presenter->modalViewController()) return nullptr;
  auto menu = std::make_shared<ShareMenuViewController>(std::move(item));
  // The navigation controller gives the menu the bar where viewDidLoad puts its Cancel button.
  presenter->presentModalViewController(ui::NavigationController::initWithRootViewController(menu), true);
  return menu;
}

bool SharingKit::share(const std::shared_ptr<ShareItem>& item, std::string_view service) {
  if (!item) return false;
  const auto services = servicesForItem(*item);
  // A service not offered for the item's kind is refused and nothing is recorded, e.g. the
  // microblog for an image.
  if (std::ranges::find(services, service) == services.end()) return false;
  // A copy happens at once, even offline. When it fails, share answers false and records nothing.
  if (service == kCopy && !copyToPasteboard(*item)) return false;
  QueuedShare share{std::string(service), item};
  // Email and copy are never queued; they go straight to send even while offline.
  if (state().offline && isNetworkService(service)) {
    state().queue.push_back(std::move(share));
  } else {
    send(share);
  }
  // True means the share was accepted, whether sent or queued.
  return true;
}

const std::vector<ShareRecord>& SharingKit::sharedItems() { return state().shared; }

bool SharingKit::isOffline() { return state().offline; }

void SharingKit::setOffline(bool offline) { state().offline = offline; }

const std::vector<QueuedShare>& SharingKit::offlineQueue() { return state().queue; }

std::size_t SharingKit::flushOfflineQueue() {
  // The count grows on every call, including those made while offline.
  ++state().flushes;
  if (state().offline) return 0;
  // The queue is emptied before sending. With two shares queued, both are sent, 2 is returned and
  // the queue is left empty.
  const auto queued = std::exchange(state().queue, {});
  for (const auto& share : queued) send(share);
  return queued.size();
}

int SharingKit::flushCount() { return state().flushes; }

std::string SharingKit::messageForService(const ShareItem& item, std::string_view service) {
  std::string message;
  switch (item.kind()) {
    case ShareItem::Kind::URL:
      // A title "News" and an address A give "News A". An empty title gives the address alone.
      message = item.title().empty() ? item.url()->absoluteString() : item.title() + " " + item.url()->absoluteString();
      break;
    case ShareItem::Kind::Image:
      // An image item's text wins; without text its title is the message.
      message = item.text().value_or(item.title());
      break;
    case ShareItem::Kind::Text:
      message = item.text().value_or(std::string());
      break;
  }
  // Only email gets the signature: an appName of "Notes" appends a blank line and "Sent from
  // Notes".
  if (service == kEmail) {
    if (const auto appName = SharingConfiguration::settingText(SharingSettingName::kAppName); !appName.empty()) {
      message += "\n\nSent from " + appName;
    }
  }
  return message;
}

std::optional<URLRequest> SharingKit::requestForService(std::string_view service) {
  std::string host;
  std::string path;
  if (service == kMicroblog) {
    host = foundation::Settings::shared().string(foundation::Settings::kMicroblogHost);
    path = "/statuses/update";
  } else if (service == kSocialNetwork) {
    host = foundation::Settings::shared().string(foundation::Settings::kSocialNetworkHost);
    path = "/me/feed";
  }
  // Any service other than these two, or an unset host, gives no request.
  if (host.empty()) return std::nullopt;
  auto url = foundation::URL::fromString("https://" + host + path);
  if (!url) return std::nullopt;
  URLRequest request(*url);
  request.setValue(std::string(URLRequest::kPlatformUserAgent), "User-Agent");
  return request;
}

std::optional<graphics::Color> SharingKit::barTintForService(std::string_view service) {
  std::string_view className;
  if (service == kMicroblog) {
    className = SharingConfiguration::kMicroblogSharer;
  } else if (service == kSocialNetwork) {
    className = SharingConfiguration::kSocialNetworkSharer;
  } else {
    return std::nullopt;
  }
  // Only these two screens ask the configuration for a tint.
  return SharingConfiguration::sharedConfiguration()->barTintForClass(className);
}

bool SharingKit::handleOpenURL(const foundation::URL& url) {
  state().received.push_back(url);
  const auto appID = SharingConfiguration::settingText(SharingSettingName::kSocialNetworkAppID);
  // The URL stays in received even when it is not taken as a login.
  if (appID.empty() || !url.scheme()) return false;
  // With app id 123 (a number is read without decimals) and suffix "free", the scheme must be
  // "fb123free". Case is ignored, so "FB123FREE" also matches.
  const auto expected = "fb" + appID + SharingConfiguration::settingText(SharingSettingName::kSocialNetworkLocalAppSuffix);
  if (!foundation::equalsIgnoringAsciiCase(*url.scheme(), expected)) return false;
  state().logins.push_back(url);
  return true;
}

const std::vector<foundation::URL>& SharingKit::receivedURLs() { return state().received; }

const std::vector<foundation::URL>& SharingKit::loginCallbacks() { return state().logins; }

}  // namespace platform::services
