#include "mendaro/AppDelegate.h"

#include <algorithm>
#include <any>
#include <filesystem>
#include <functional>

#include "mendaro/creator/ContactsNavigationController.h"
#include "mendaro/creator/SimpleCreatorViewController.h"
#include "mendaro/creator/TextCreatorViewController.h"
#include "mendaro/history/ArchiveController.h"
#include "mendaro/history/DBConnection.h"
#include "mendaro/history/Scan.h"
#include "mendaro/history/ScanViewController.h"
#include "mendaro/results/parsers/UniversalResultParser.h"
#include "mendaro/shell/BrowserTypes.h"
#include "mendaro/shell/SharingConfigurator.h"
#include "mendaro/shell/UserAgentOverride.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SearchPaths.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UUID.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/services/SharingConfiguration.h"
#include "platform/services/SharingKit.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/Window.h"

namespace mendaro {

using platform::foundation::RunLoop;
using platform::graphics::Image;

AppDelegate::AppDelegate() {
  namespace foundation = platform::foundation;
  keptAsideObservation_ = foundation::NotificationCenter::defaultCenter().addObserver(
      std::string(foundation::kFileKeptAsideNotification), nullptr, [this](const foundation::Notification& note) {
        const auto pathOf = [&note](const char* key) -> const std::filesystem::path* {
          const auto found = note.userInfo.find(key);
          return found == note.userInfo.end() ? nullptr : std::any_cast<std::filesystem::path>(&found->second);
        };
        const auto* file = pathOf("file");
        const auto* aside = pathOf("aside");
        if (file == nullptr || aside == nullptr) return;
        // The history and its journals are told by the start's own notice.
        if (file->filename().string().starts_with(DBConnection::kDatabaseName)) return;
        {
          const std::lock_guard lock(keptAsideMutex_);
          keptAside_.emplace_back(*file, *aside);
        }
        // Posted from any thread; the notice is shown on the main one.
        RunLoop::main().performOnMainThread([weak = weak_from_this()] {
          if (const auto self = weak.lock()) self->tellFilesKeptAside();
        });
      });
}

void AppDelegate::tellFilesKeptAside() {
  if (!launched_ || !window_) return;
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> told;
  {
    const std::lock_guard lock(keptAsideMutex_);
    told.swap(keptAside_);
  }
  // Over the window rather than a screen: the screen in front may be on its way out.
  for (const auto& [file, aside] : told) {
    platform::ui::NoticePanel::showPanelInView(
        nullptr, platform::ui::NoticePanel::Style::Error,
        platform::foundation::localizedFormat("FILE_KEPT_ASIDE", file.filename().string()),
        platform::foundation::localizedFormat("FILE_KEPT_ASIDE_AS", aside.filename().string()), kStartNoticeDuration);
  }
}

std::shared_ptr<AppDelegate> AppDelegate::sharedAppDelegate() {
  return std::dynamic_pointer_cast<AppDelegate>(platform::ui::Application::sharedApplication().delegate());
}

namespace {

// Whether the hand-off has a stored entry to open; says so in the log when it has not.
bool isStoredEntry(const std::shared_ptr<Scan>& scan, std::string_view operation) {
  if (scan && scan->isStored()) return true;
  platform::foundation::Log::write(operation, scan ? "the entry was not stored" : "no entry");
  return false;
}

// The More tab's screen is a table; it reloads so that its rows show the current settings.
void reloadTableOf(const std::shared_ptr<platform::ui::ViewController>& controller) {
  if (const auto table = std::dynamic_pointer_cast<platform::ui::TableViewController>(controller)) {
    table->tableView()->reloadData();
  }
}

}  // namespace

bool AppDelegate::didFinishLaunchingWithOptions(platform::ui::Application& /*application*/,
                                                const platform::ui::LaunchOptions& /*options*/) {
  const auto historyKeptAside = DBConnection::createEditableCopyOfDatabaseIfNeeded();
  loadBrowserSettings(*platform::foundation::UserDefaults::standard());
  UserAgentOverride::setupUserAgentOverwrite();
  // The kit keeps its configuration for the run.
  platform::services::SharingConfiguration::setSharedConfiguration(std::make_shared<SharingConfigurator>());

  // Without the main interface's window and tabs there is nothing to show.
  if (!tabBarController_ || !window_) return true;
  // Each title goes to the tab selected for it; the scan tab is selected last, so it is the
  // one on show. The delegate is not set yet, so none of these runs the selection reaction.
  const std::pair<Tab, std::string_view> titles[] = {{kHistoryTab, "HISTORY_TITLE"},
                                                     {kContactsTab, "CONTACTS_TITLE"},
                                                     {kProfileTab, "PROFILE_TITLE"},
                                                     {kScanTab, "SCAN_TITLE"}};
  for (const auto& [tab, key] : titles) {
    tabBarController_->setSelectedIndex(tab);
    if (const auto selected = tabBarController_->selectedViewController()) {
      selected->tabBarItem()->setTitle(platform::foundation::localizedString(key));
    }
  }
  tabBarController_->setDelegate(std::weak_ptr<platform::ui::TabBarControllerDelegate>(shared_from_this()));
  window_->setRootViewController(tabBarController_);

  indicatorImage_ = std::make_shared<platform::ui::ImageView>(Image::named(kArrowImageName));
  tabBarController_->tabBar()->addSubview(indicatorImage_);
  animateArrowIndicatorToIndex(kScanTab);

  window_->makeKeyAndVisible();
  // Said once each, over the first screen.
  const auto front = window_->frontmostViewController();
  if (historyKeptAside && front) {
    platform::ui::NoticePanel::showPanelInView(
        front->view(), platform::ui::NoticePanel::Style::Error,
        platform::foundation::localizedString("HISTORY_KEPT_ASIDE"),
        platform::foundation::localizedFormat("HISTORY_KEPT_ASIDE_AS", historyKeptAside->filename().string()),
        kStartNoticeDuration);
  }
  launched_ = true;
  tellFilesKeptAside();
  // Settings that cannot be read are not saved either.
  if (platform::foundation::UserDefaults::standard()->readOnlyReason() && front) {
    platform::ui::NoticePanel::showPanelInView(front->view(), platform::ui::NoticePanel::Style::Error,
                                               platform::foundation::localizedString("SETTINGS_READ_ONLY"),
                                               platform::foundation::localizedString("SETTINGS_READ_ONLY_MSG"));
  }
  return true;
}

void AppDelegate::didSelectViewController(platform::ui::TabBarController& tabBarController,
                                          const std::shared_ptr<platform::ui::ViewController>& /*controller*/) {
  const auto index = tabBarController.selectedIndex();
  if (!index) return;
  const auto navigation =
      std::dynamic_pointer_cast<platform::ui::NavigationController>(tabBarController.selectedViewController());
  if (*index == kMoreTab && navigation) reloadTableOf(navigation->topViewController());
  // The scan tab always opens on the live scan screen.
  if (*index == kScanTab) platform::ui::NavigationController::popToRoot(navigation, false);
  animateArrowIndicatorToIndex(static_cast<int>(*index));
}

void AppDelegate::applicationDidEnterBackground(platform::ui::Application& /*application*/) {
  if (!tabBarController_ || tabBarController_->selectedIndex() != std::optional<std::size_t>(kContactsTab)) return;
  const auto navigation = std::dynamic_pointer_cast<ContactsNavigationController>(
      tabBarController_->selectedViewController());
  const auto top = navigation ? navigation->topViewController() : nullptr;
  if (!top) return;
  top->navigationItem().setRightBarButtonItem(nullptr);
  const auto& stack = navigation->viewControllers();
  if (std::find(stack.begin(), stack.end(), top) - stack.begin() == 2) {
    top->navigationItem().setRightBarButtonItem(ContactsNavigationController::makeQRButton(navigation));
  }
}

std::optional<std::string> AppDelegate::browserUserAgent() const {
  std::lock_guard lock(browserMutex_);
  return browserUserAgent_;
}

void AppDelegate::setBrowserUserAgent(std::optional<std::string> userAgent) {
  std::lock_guard lock(browserMutex_);
  browserUserAgent_.swap(userAgent);
}

int AppDelegate::browserTypeIndex() const {
  std::lock_guard lock(browserMutex_);
  return browserTypeIndex_;
}

void AppDelegate::setBrowserTypeIndex(int index) {
  std::lock_guard lock(browserMutex_);
  browserTypeIndex_ = index;
}

void AppDelegate::loadBrowserSettings(const platform::foundation::UserDefaults& defaults) {
  const auto index = defaults.integerForKey(kBrowserTypeIndexKey);
  const auto agent = defaults.objectForKey(kBrowserUserAgentKey);
  // A damaged file must not leave the browser with a type it has no row or button for.
  if (index < 0 || index >= BrowserTypes::kCount || (agent && !agent->is_string())) {
    setBrowserTypeIndex(BrowserTypes::kDeviceOwn);
    setBrowserUserAgent(std::nullopt);
    return;
  }
  setBrowserTypeIndex(static_cast<int>(index));
  setBrowserUserAgent(agent ? std::optional(agent->get<std::string>()) : std::nullopt);
}

void AppDelegate::animateArrowIndicatorToIndex(int index) {
  if (!tabBarController_ || !indicatorImage_) return;
  const auto count = tabBarController_->tabBar()->items().size();
  if (count < 1) {
    indicatorImage_->removeFromSuperview();
    return;
  }
  // Single precision, fractions kept, as the platform's geometry computes it.
  const float width = static_cast<float>(tabBarController_->view()->frame().size.width);
  const float tab = width / static_cast<float>(count);
  const auto size = indicatorImage_->frame().size;
  const float x = tab * 0.5F + tab * static_cast<float>(index) - static_cast<float>(size.width) * 0.5F;
  indicatorImage_->setFrame({{x, kArrowY}, size});

  ++arrowAnimations_;
  RunLoop::main().performAfterDelay(kArrowAnimationDuration, [weak = weak_from_this()] {
    if (const auto self = weak.lock()) --self->arrowAnimations_;
  });
}

std::string AppDelegate::applicationDocumentsDirectory() {
  return platform::foundation::SearchPaths::documentsFolder().string();
}

std::string AppDelegate::randomName() { return platform::foundation::randomUUIDText(); }

std::optional<std::string> AppDelegate::pathForTemporaryFileWithPrefix(std::string_view prefix) {
  if (prefix == ".." || prefix.find('/') != std::string_view::npos) return std::nullopt;
  std::error_code error;
  const auto folder = std::filesystem::temp_directory_path(error);
  if (error) return std::nullopt;
  return (folder / (std::string(prefix) + "-" + randomName())).string();
}

std::optional<std::vector<std::uint8_t>> AppDelegate::thumNailImageData(std::span<const std::uint8_t> data) {
  const auto picture = Image::imageWithData(data);
  if (!picture) return std::nullopt;
  const auto size = picture->size();
  const int sourceWidth = static_cast<int>(size.width);
  const int sourceHeight = static_cast<int>(size.height);
  if (sourceWidth < 1 || sourceHeight < 1) return std::nullopt;
  // Stretched to fill the square, proportions not kept; each pixel takes the picture's
  // pixel under its centre.
  std::vector<std::uint8_t> rgba;
  rgba.reserve(static_cast<std::size_t>(kThumbnailSide) * kThumbnailSide * 4);
  for (int y = 0; y < kThumbnailSide; ++y) {
    const int sy = std::min(sourceHeight - 1, static_cast<int>((y + 0.5) * sourceHeight / kThumbnailSide));
    for (int x = 0; x < kThumbnailSide; ++x) {
      const int sx = std::min(sourceWidth - 1, static_cast<int>((x + 0.5) * sourceWidth / kThumbnailSide));
      const auto pixel = picture->displayedPixel(sx, sy);
      rgba.insert(rgba.end(), pixel.begin(), pixel.end());
    }
  }
  return platform::graphics::JpegCodec::encode(Image(kThumbnailSide, kThumbnailSide, std::move(rgba)), 1.0);
}

void AppDelegate::testOffline() { platform::services::SharingKit::flushOfflineQueue(); }

void AppDelegate::triggerScan() {
  if (!tabBarController_) return;
  const auto navigation =
      std::dynamic_pointer_cast<platform::ui::NavigationController>(tabBarController_->selectedViewController());
  if (!navigation) return;
  navigation->popToRootViewControllerAnimated(false);
  if (const auto responder = std::dynamic_pointer_cast<ScanActionResponder>(navigation->topViewController())) {
    RunLoop::main().performAfterDelay(0, [responder] { responder->scanAction(); });
  }
}

void AppDelegate::openLastedItem(const std::shared_ptr<Scan>& scan) {
  if (tabBarController_) tabBarController_->setSelectedIndex(kHistoryTab);
  if (!isStoredEntry(scan, "-[AppDelegate openLastedItem:]")) return;
  RunLoop::main().performAfterDelay(kHandOffDelay,
                                    [self = shared_from_this(), scan] { self->pushLastedItem(scan); });
}

void AppDelegate::pushLastedItem(const std::shared_ptr<Scan>& scan) {
  if (!isStoredEntry(scan, "-[AppDelegate pushLastedItem:]") || !tabBarController_) return;
  // The history tab's own stack: a person may have chosen another tab meanwhile.
  const auto& tabs = tabBarController_->viewControllers();
  if (tabs.size() <= kHistoryTab) return;
  const auto navigation = std::dynamic_pointer_cast<platform::ui::NavigationController>(tabs[kHistoryTab]);
  if (!navigation) return;
  navigation->popToRootViewControllerAnimated(false);
  if (const auto list = std::dynamic_pointer_cast<ArchiveController>(navigation->topViewController())) {
    // Set from code, the control sends no action: the list keeps its filter.
    if (const auto& segments = list->historySegmentCtrl()) segments->setSelectedSegmentIndex(0);
  }
  auto result = UniversalResultParser::parsedResultForString(scan->text());
  navigation->pushViewController(std::make_shared<ScanViewController>(std::move(result), scan), true);
  if (tabBarController_->selectedIndex() == std::optional<std::size_t>(kHistoryTab)) {
    animateArrowIndicatorToIndex(kHistoryTab);
  }
}

// --- links from other applications ------------------------------------------------------

bool AppDelegate::handleOpenURL(platform::ui::Application& /*application*/, const platform::foundation::URL& url) {
  return handleOpenURL(url);
}

bool AppDelegate::handleOpenURL(const platform::foundation::URL& url) {
  using platform::services::SharingConfiguration;
  if (!url.scheme()) return true;
  const auto& scheme = *url.scheme();
  const auto lowered = platform::foundation::lowercased(scheme);
  const auto socialNetworkScheme =
      "fb" + SharingConfiguration::settingText(platform::services::SharingSettingName::kSocialNetworkAppID);
  if (lowered.starts_with(platform::foundation::lowercased(socialNetworkScheme))) {
    return platform::services::SharingKit::handleOpenURL(url);
  }
  // Only the scheme is compared without case; the text handed on keeps the link's own.
  const auto& link = url.absoluteString();
  std::function<void()> step;
  if (lowered.starts_with("qrhttp")) {
    // "qrhttp://…" less two characters is "http://…", and "qrhttps" gives "https".
    step = [self = shared_from_this(), address = link.substr(2)] { self->createURLQR(address); };
  } else if (lowered.starts_with("qr")) {
    step = [self = shared_from_this(), text = link.substr(std::min(link.size(), scheme.size() + 1))] {
      self->createTextQR(text);
    };
  } else {
    return true;
  }
  // Selected from code: the tab's own reaction to a person's choice does not run.
  if (tabBarController_) tabBarController_->setSelectedIndex(kMoreTab);
  RunLoop::main().performAfterDelay(kLinkFormDelay, std::move(step));
  return true;
}

void AppDelegate::createURLQR(const std::string& address) {
  const auto form = SimpleCreatorViewController::initWithType(SimpleCreatorViewController::kWebAddress);
  form->titleTextField()->setText(address);
  presentLinkForm(form);
}

void AppDelegate::createTextQR(const std::string& escapedText) {
  const auto form = std::make_shared<TextCreatorViewController>(TextCreatorViewController::kText);
  form->setText(platform::foundation::percentDecoded(escapedText));
  presentLinkForm(form);
}

void AppDelegate::presentLinkForm(const std::shared_ptr<platform::ui::ViewController>& form) {
  if (!tabBarController_) return;
  // The More tab's own stack, whichever tab a person chose in the meantime: the form
  // belongs there, and so does the arrow.
  const auto& tabs = tabBarController_->viewControllers();
  if (tabs.size() <= kMoreTab) return;
  const auto navigation = std::dynamic_pointer_cast<platform::ui::NavigationController>(tabs[kMoreTab]);
  if (!navigation) return;
  navigation->popToRootViewControllerAnimated(false);
  // A form already open there (the tab's screen presents the forms it opens) goes, with
  // what was typed into it.
  for (const auto& screen : {std::static_pointer_cast<platform::ui::ViewController>(navigation),
                             navigation->topViewController()}) {
    if (screen && screen->modalViewController()) screen->dismissModalViewControllerAnimated(false);
  }
  navigation->presentModalViewController(platform::ui::NavigationController::initWithRootViewController(form), true);
  animateArrowIndicatorToIndex(kMoreTab);
}

}  // namespace mendaro
