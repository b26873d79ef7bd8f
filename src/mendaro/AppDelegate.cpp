#include "mendaro/AppDelegate.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <random>

#include "mendaro/shell/BrowserTypes.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SearchPaths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/services/SharingKit.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"

namespace mendaro {

using platform::foundation::RunLoop;
using platform::graphics::Image;

std::shared_ptr<AppDelegate> AppDelegate::sharedAppDelegate() {
  return std::dynamic_pointer_cast<AppDelegate>(platform::ui::Application::sharedApplication().delegate());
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

std::string AppDelegate::randomName() {
  // A version 4 identifier, upper case as the platform writes them.
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); i += 8) {
    const auto value = generator();
    for (std::size_t j = 0; j < 8; ++j) bytes[i + j] = static_cast<std::uint8_t>(value >> (8 * j));
  }
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    std::array<char, 3> hex{};
    std::snprintf(hex.data(), hex.size(), "%02X", bytes[i]);
    text += hex.data();
  }
  return text;
}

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

}  // namespace mendaro
