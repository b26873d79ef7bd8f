#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/URL.h"
#include "platform/graphics/Geometry.h"
#include "platform/services/PrintError.h"
#include "platform/services/PrintInfo.h"

namespace platform::graphics {
class Image;
}

namespace platform::services {

class PrintPageContext;
class PrintPageRenderer;
class PrintPanel;

// The system's printing: an application hands it what to print (a file, or a renderer
// that draws the pages) and presents it; the person chooses Print or Cancel on the print
// panel. The printer is the data folder: a job comes out as a PDF in its "Printed"
// folder, one page of A4 or Letter paper each, as the settings say:
//   "PrintPaper"      "A4" (the default) or "Letter";
//   "PrintBorderless" "YES" for a printer that prints to the paper's edges; otherwise the
//                     printable rectangle keeps a margin of kMargin points all round.
class PrintInteractionController : public std::enable_shared_from_this<PrintInteractionController> {
 public:
  // Told on a later turn once the panel is answered: completed is false when the person
  // cancelled; an error says why a job that was sent did not come out.
  using Completion = std::function<void(PrintInteractionController& controller, bool completed,
                                        const std::optional<PrintError>& error)>;

  enum class Paper { A4, Letter };

  static constexpr std::string_view kPaperSetting = "PrintPaper";
  static constexpr std::string_view kBorderlessSetting = "PrintBorderless";
  static constexpr double kMargin = 18;  // a quarter of an inch
  static constexpr std::string_view kFolderName = "Printed";
  // Files larger than this are not read for printing.
  static constexpr std::uintmax_t kMostItemBytes = 64 * 1024 * 1024;
  // A renderer asking for more pages gets this many printed.
  static constexpr int kMostPages = 500;

  static bool isPrintingAvailable();
  // The one controller of the process; none while the device cannot print.
  static std::shared_ptr<PrintInteractionController> sharedPrintController();
  // Whether the link names a file that can be printed as it is: a readable PNG, JPEG or
  // PDF file (told by its first bytes).
  static bool canPrintURL(const foundation::URL& url);
  // Where printed files go: the "Printed" folder of the current data folder.
  static std::filesystem::path printedFolder();

  PrintInteractionController(const PrintInteractionController&) = delete;
  PrintInteractionController& operator=(const PrintInteractionController&) = delete;

  const std::shared_ptr<PrintInfo>& printInfo() const { return printInfo_; }
  void setPrintInfo(std::shared_ptr<PrintInfo> info) { printInfo_ = std::move(info); }
  // What to print is a file or a renderer, not both: setting one clears the other.
  const std::optional<foundation::URL>& printingItem() const { return printingItem_; }
  void setPrintingItem(std::optional<foundation::URL> item);
  const std::shared_ptr<PrintPageRenderer>& printPageRenderer() const { return renderer_; }
  void setPrintPageRenderer(std::shared_ptr<PrintPageRenderer> renderer);

  // Puts the print panel up on the window. False (and nothing shown) when there is
  // nothing to print or the panel is up already.
  bool presentAnimated(bool animated, Completion completion);
  // Takes the panel down as Cancel does.
  void dismissAnimated(bool animated);
  // The panel while it is up, or none.
  std::shared_ptr<PrintPanel> printPanel() const;

  // The sheet for the current settings and the print info's orientation, in points.
  graphics::Rect paperRect() const;
  graphics::Rect printableRect() const;
  // The name the job goes by: the print info's job name, else the printing item's file
  // name, else "Untitled".
  std::string jobName() const;

  // Page `index` of the job as it comes out on paper, drawn by the same code as the
  // printed file, white paper, one pixel a point (rounded up). None when the job has no
  // such page or its content cannot be read. Used by tests and previews.
  std::shared_ptr<graphics::Image> pageImage(int index);

  // The file the last job came out as, or none.
  const std::optional<std::filesystem::path>& lastPrintedFile() const { return lastPrintedFile_; }

 private:
  class PanelDelegate;
  struct Job;

  PrintInteractionController();
  static const std::shared_ptr<PrintInteractionController>& instance();
  // Takes the panel down and forgets the job: the controller of a fresh process.
  void reset();

  std::optional<PrintError> prepare(Job& job);
  void drawPage(const Job& job, int index, PrintPageContext& context) const;
  // Writes the job to the printed folder: none on success.
  std::optional<PrintError> print();
  void answer(bool print);

  std::shared_ptr<PrintInfo> printInfo_;
  std::optional<foundation::URL> printingItem_;
  std::shared_ptr<PrintPageRenderer> renderer_;
  std::shared_ptr<PanelDelegate> panelDelegate_;
  std::shared_ptr<PrintPanel> panel_;
  Completion completion_;
  std::optional<std::filesystem::path> lastPrintedFile_;
};

}  // namespace platform::services
