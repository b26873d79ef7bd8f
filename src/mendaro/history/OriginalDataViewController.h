#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/TableViewController.h"

namespace platform::graphics {
class Image;
}
namespace platform::ui {
class ImageView;
}

namespace mendaro {

class Scan;

// What was stored for one history entry, uninterpreted: the text as it was read, when it
// was stored, where (when the store knows), and the scanned picture under them. It is
// presented as the root of a navigation controller of its own; the bar closes it and
// shares the entry.
class OriginalDataViewController : public platform::ui::TableViewController {
 public:
  static constexpr const char* kBodyIdentifier = "ScanViewBodyIdentifier";
  static constexpr const char* kTimeIdentifier = "OriginalDataTimeIdentifier";
  static constexpr const char* kLocationIdentifier = "OriginalDataLocationIdentifier";
  static constexpr int kTextTag = 24;
  static constexpr double kTextFooterHeight = 20;
  static constexpr double kPictureFooterHeight = 360;
  static constexpr std::string_view kShareTitle = "QR Code";
  // Scheme and host of the map search service.
  static constexpr std::string_view kMapSearchEndpointSetting = "MapSearchEndpoint";

  OriginalDataViewController(std::shared_ptr<Scan> scan, std::shared_ptr<const platform::graphics::Image> image);

  const std::shared_ptr<Scan>& scan() const { return scan_; }
  void setScan(std::shared_ptr<Scan> scan) { scan_ = std::move(scan); }
  // None: the entry was stored without a picture.
  const std::shared_ptr<const platform::graphics::Image>& image() const { return image_; }
  void setImage(std::shared_ptr<const platform::graphics::Image> image) { image_ = std::move(image); }

  // The store keeps latitude 0 and longitude 0 for "no position known".
  static bool hasPosition(const Scan& scan);
  // The position in degrees and minutes with the marks of its hemispheres,
  // "48° 30.0000’ N 002° 15.0000’ E".
  static std::string positionText(double latitude, double longitude);

  void viewDidLoad() override;
  // Portrait only.
  bool shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation) override;

  int numberOfSectionsInTableView(platform::ui::TableView& tableView) override;
  int numberOfRowsInSection(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView& tableView,
                                                                     const platform::ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  double heightForFooterInSection(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::View> viewForFooterInSection(platform::ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

  // The bar's Close button.
  void cancelAction();
  // The bar's Action button: the sharing kit's sheet for the picture with the text, or
  // for the text alone.
  void shareAction();

 private:
  std::shared_ptr<platform::ui::TableViewCell> textCell(platform::ui::TableView& tableView);
  std::shared_ptr<platform::ui::TableViewCell> valueCell(platform::ui::TableView& tableView, const char* identifier,
                                                         bool disclosure);

  std::shared_ptr<Scan> scan_;
  std::shared_ptr<const platform::graphics::Image> image_;
  std::shared_ptr<platform::ui::ImageView> footerView_;
};

}  // namespace mendaro
