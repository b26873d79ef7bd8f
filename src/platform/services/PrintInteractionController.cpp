/*
 * Prints a file, or a renderer's pages, by writing a PDF into the printed folder once the person
 * answers the print panel. presentAnimated puts up a PrintPanel whose delegate calls answer.
 * answer forgets the panel and the completion, runs print if the person chose Print, and posts the
 * completion to the main run loop. print and pageImage each build a fresh Job through prepare and
 * draw its pages with drawPage, either into a cairo PDF stream or into a bitmap for one page. The
 * single instance comes from instance() and is reset through the process's registered reset.
 */
#include "platform/services/PrintInteractionController.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/foundation/FileData.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SearchPaths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Utf8.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/Image.h"
#include "platform/services/PlainFileName.h"
#include "platform/services/PrintPageContext.h"
#include "platform/services/PrintPageRenderer.h"
#include "platform/services/PrintPanel.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Window.h"

namespace platform::services {
namespace {

using graphics::Rect;
using graphics::Size;

// Paper in points (1/72 inch): A4 is 210 × 297 mm, Letter 8.5 × 11 inches.
constexpr Size kA4{595.276, 841.890};
constexpr Size kLetter{612, 792};

// A job without a name of its own.
constexpr std::string_view kUntitled = "Untitled";

// A file to print as it is.
enum class FileKind { Png, Jpeg, Pdf };

// Matches the leading bytes against each format's signature. A head shorter than a signature fails
// that match, so a 3-byte file holding "%PD" has no kind.
std::optional<FileKind> kindOfContents(std::string_view head) {
  if (head.starts_with("\x89PNG\r\n\x1a\n")) return FileKind::Png;
  if (head.starts_with("\xFF\xD8\xFF")) return FileKind::Jpeg;
  if (head.starts_with("%PDF-")) return FileKind::Pdf;
  return std::nullopt;
}

// The error_code overload makes a missing or non-regular path give none without throwing. gcount
// limits the check to the bytes actually read, up to eight.
std::optional<FileKind> kindOfFile(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  char head[8] = {};
  in.read(head, sizeof head);
  return kindOfContents(std::string_view(head, static_cast<std::size_t>(in.gcount())));
}

PrintError jobFailed(std::string description) {
  return PrintError{std::string(PrintError::kDomain), PrintError::kJobFailed, std::move(description)};
}

// cairo's stream write callback. The closure is the std::string being built and every chunk is
// appended to it, so the callback always reports success.
cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// What a job draws, read once when it is printed.
struct PrintInteractionController::Job {
  Rect paper;
  Rect printable;
  // After prepare succeeds, the job holds a renderer, or else a PDF's bytes, or else a decoded
  // picture. pages is 1 for a file.
  std::optional<graphics::Image> picture;
  std::optional<std::string> pdf;
  std::shared_ptr<PrintPageRenderer> renderer;
  int pages = 0;
};

class PrintInteractionController::PanelDelegate : public ui::ActionSheetDelegate {
 public:
  // Weak because the controller owns this delegate through panelDelegate_; a strong pointer back
  // would keep both alive for good.
  explicit PanelDelegate(std::weak_ptr<PrintInteractionController> controller) : controller_(std::move(controller)) {}
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override {
    // Only the panel the controller still holds counts. Once answer, dismissAnimated or reset has
    // cleared panel_, the old sheet's later callbacks are ignored, so the completion runs at most
    // once per panel. Every button except Cancel prints.
    if (auto controller = controller_.lock(); controller && controller->panel_.get() == &sheet) {
      controller->answer(buttonIndex != sheet.cancelButtonIndex());
    }
  }
  // Taken away by code rather than a tap: the job is cancelled.
  void didDismissWithButtonIndex(ui::ActionSheet& sheet, int /*buttonIndex*/) override {
    if (auto controller = controller_.lock(); controller && controller->panel_.get() == &sheet) {
      controller->answer(false);
    }
  }

 private:
  std::weak_ptr<PrintInteractionController> controller_;
};

PrintInteractionController::PrintInteractionController() = default;

bool PrintInteractionController::isPrintingAvailable() { return ui::Device::currentDevice().canPrint(); }

// A function-local static, built once. The delegate gets its controller before any panel exists,
// and the process reset calls reset() on this same instance. Unlike sharedPrintController, this
// does not depend on the device being able to print.
const std::shared_ptr<PrintInteractionController>& PrintInteractionController::instance() {
  static const std::shared_ptr<PrintInteractionController> shared = [] {
    // make_shared cannot reach the private constructor.
    std::shared_ptr<PrintInteractionController> controller(new PrintInteractionController());
    controller->panelDelegate_ = std::make_shared<PanelDelegate>(controller);
    foundation::registerReset("print controller", [] { instance()->reset(); });
    return controller;
  }();
  return shared;
}

std::shared_ptr<PrintInteractionController> PrintInteractionController::sharedPrintController() {
  return isPrintingAvailable() ? instance() : nullptr;
}

void PrintInteractionController::reset() {
  // Taken down without a word to the completion, which goes with the rest of the job.
  if (auto panel = std::exchange(panel_, nullptr)) {
    // panel_ is already cleared, so the delegate's callbacks from this dismissal match no panel
    // and do not answer.
    panel->dismissWithClickedButtonIndex(panel->cancelButtonIndex(), false);
  }
  completion_ = nullptr;
  printInfo_.reset();
  printingItem_.reset();
  renderer_.reset();
  lastPrintedFile_.reset();
}

// A URL that does not name a file has no path and gives false.
bool PrintInteractionController::canPrintURL(const foundation::URL& url) {
  const auto path = url.filePath();
  return path && kindOfFile(*path).has_value();
}

std::filesystem::path PrintInteractionController::printedFolder() {
  return foundation::SearchPaths::documentsFolder() / std::string(kFolderName);
}

void PrintInteractionController::setPrintingItem(std::optional<foundation::URL> item) {
  // Setting none leaves the renderer as it is; only a present item clears it, and
  // setPrintPageRenderer works the same way.
  printingItem_ = std::move(item);
  if (printingItem_) renderer_.reset();
}

void PrintInteractionController::setPrintPageRenderer(std::shared_ptr<PrintPageRenderer> renderer) {
  renderer_ = std::move(renderer);
  if (renderer_) printingItem_.reset();
}

Rect PrintInteractionController::paperRect() const {
  // Compared in lower case. Anything but "letter", including an empty or missing setting, gives
  // A4.
  const auto paper = foundation::lowercased(foundation::Settings::shared().string(kPaperSetting));
  Size size = paper == "letter" ? kLetter : kA4;
  // For example, landscape A4 is 841.890 wide and 595.276 high.
  if (printInfo_ && printInfo_->orientation() == PrintInfo::Orientation::Landscape) {
    std::swap(size.width, size.height);
  }
  return {{0, 0}, size};
}

Rect PrintInteractionController::printableRect() const {
  const auto paper = paperRect();
  const auto borderless = foundation::lowercased(foundation::Settings::shared().string(kBorderlessSetting));
  // "yes", "true" or "1", in any case, means no margin; anything else keeps kMargin.
  if (borderless == "yes" || borderless == "true" || borderless == "1") return paper;
  // For example, portrait A4 gives origin (18, 18) and size 559.276 × 805.890.
  return {{kMargin, kMargin}, {paper.size.width - 2 * kMargin, paper.size.height - 2 * kMargin}};
}

std::string PrintInteractionController::jobName() const {
  if (printInfo_ && !printInfo_->jobName().empty()) return printInfo_->jobName();
  if (printingItem_) {
    if (const auto path = printingItem_->filePath(); path && !path->filename().empty()) {
      return path->filename().string();
    }
  }
  return std::string(kUntitled);
}

bool PrintInteractionController::presentAnimated(bool /*animated*/, Completion completion) {
  // A panel that exists but is no longer visible gets replaced. A refused call leaves the earlier
  // completion in place.
  if ((panel_ && panel_->isVisible()) || (!printingItem_ && !renderer_)) return false;
  completion_ = std::move(completion);
  panel_ = std::make_shared<PrintPanel>(jobName(), panelDelegate_);
  panel_->showInView(ui::Application::sharedApplication().presentationWindow());
  return true;
}

void PrintInteractionController::dismissAnimated(bool animated) {
  // Held in a local because answer clears panel_. Answering first makes the delegate ignore the
  // dismissal that follows, and the completion is told completed is false.
  auto panel = panel_;
  if (!panel) return;
  answer(false);
  panel->dismissWithClickedButtonIndex(panel->cancelButtonIndex(), animated);
}

std::shared_ptr<PrintPanel> PrintInteractionController::printPanel() const { return panel_; }

// panel_ and completion_ are cleared before printing, so the delegate ignores this sheet from now
// on. print runs here on the calling thread; only the completion waits for a later main-thread
// turn and keeps the controller alive through shared_from_this. Without a completion, the job
// still prints.
void PrintInteractionController::answer(bool print) {
  panel_.reset();
  auto completion = std::exchange(completion_, nullptr);
  std::optional<PrintError> error;
  if (print) error = this->print();
  if (!completion) return;
  foundation::RunLoop::main().performOnMainThread([self = shared_from_this(), completion = std::move(completion), print,
                                                   error = std::move(error)] { completion(*self, print, error); });
}

// Reads the settings and the content at the moment of the call, so a setting changed between jobs
// applies to the next job.
std::optional<PrintError> PrintInteractionController::prepare(Job& job) {
  job.paper = paperRect();
  job.printable = printableRect();
  if (renderer_) {
    // The renderer gets the paper and printable area before it is asked for a page count, so it
    // can lay out its pages to them. For example, a renderer asking for 800 pages gets 500, and 0
    // or fewer gives kNoContent.
    job.renderer = renderer_;
    job.renderer->setPaperRect(job.paper);
    job.renderer->setPrintableRect(job.printable);
    job.pages = std::min(job.renderer->numberOfPages(), kMostPages);
    if (job.pages <= 0)
      return PrintError{std::string(PrintError::kDomain), PrintError::kNoContent, "There is nothing to print."};
    return std::nullopt;
  }
  const auto unreadable = [] {
    return PrintError{std::string(PrintError::kDomain), PrintError::kUnknownImageFormat,
                      "The file to print cannot be read as a picture or a PDF document."};
  };
  if (!printingItem_)
    return PrintError{std::string(PrintError::kDomain), PrintError::kNoContent, "There is nothing to print."};
  const auto path = printingItem_->filePath();
  std::error_code sizeError;
  // A URL with no file path, a size that cannot be read, or a size over kMostItemBytes is refused
  // before anything is read.
  const auto size = path ? std::filesystem::file_size(*path, sizeError) : 0;
  if (!path || sizeError || size > kMostItemBytes) return unreadable();
  const auto bytes = foundation::dataWithContentsOfFile(*path);
  if (!bytes) return unreadable();
  const std::string_view contents(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  // The kind is found again from the bytes just read, so the check and the content come from one
  // read. A PDF is kept as bytes and a PNG or JPEG is decoded. Any other content, or a picture
  // that does not decode, is unreadable.
  const auto kind = kindOfContents(contents.substr(0, 8));
  if (kind == FileKind::Pdf) {
    job.pdf = std::string(contents);
  } else if (kind) {
    job.picture = graphics::Image::imageWithData(*bytes);
  }
  if (!job.pdf && !job.picture) return unreadable();
  job.pages = 1;
  return std::nullopt;
}

void PrintInteractionController::drawPage(const Job& job, int index, PrintPageContext& context) const {
  if (job.renderer) {
    job.renderer->drawPage(index, context);
    return;
  }
  // A PDF job draws nothing here, because print writes its bytes as they are and pageImage refuses
  // it.
  if (!job.picture) return;
  // The picture whole, as large as the printable rectangle allows, in its middle.
  const auto picture = job.picture->size();
  const auto& area = job.printable;
  // Fits the whole picture, enlarging small ones too. For example, a 1000 × 500 picture on
  // portrait A4 with margins scales by 0.559276 to 559.276 × 279.638, placed at (18, 281.126).
  const double scale = std::min(area.size.width / picture.width, area.size.height / picture.height);
  const Size drawn{picture.width * scale, picture.height * scale};
  context.drawImage(*job.picture, {{area.origin.x + (area.size.width - drawn.width) / 2,
                                    area.origin.y + (area.size.height - drawn.height) / 2},
                                   drawn});
}

std::shared_ptr<graphics::Image> PrintInteractionController::pageImage(int index) {
  Job job;
  // Each call builds a fresh Job, so each page image reads the current settings and file. A PDF
  // job, or a page out of range, gives none.
  if (prepare(job) || job.pdf || index < 0 || index >= job.pages) return nullptr;
  // One pixel per point, rounded up: portrait A4 gives 596 × 842.
  graphics::BitmapContext bitmap(static_cast<int>(std::ceil(job.paper.size.width)),
                                 static_cast<int>(std::ceil(job.paper.size.height)));
  bitmap.setFillColor({1, 1, 1, 1});
  bitmap.fillRect(job.paper);
  PrintPageContext context(bitmap.cairoContext(), job.paper);
  drawPage(job, index, context);
  return bitmap.makeImage();
}

std::optional<PrintError> PrintInteractionController::print() {
  Job job;
  if (auto error = prepare(job)) return error;

  std::string pdf;
  if (job.pdf) {
    // A PDF item is written byte for byte, without the title metadata that drawn jobs get.
    pdf = std::move(*job.pdf);
  } else {
    // cairo writes through appendToString into `pdf`, and each page is the paper's size in points.
    graphics::CairoSurface surface(
        cairo_pdf_surface_create_for_stream(appendToString, &pdf, job.paper.size.width, job.paper.size.height));
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, foundation::validUtf8(jobName()).c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Korvix");
    {
      // The context is released at the end of this block, before the surface is finished and
      // checked.
      graphics::CairoContext cr(cairo_create(surface.get()));
      for (int index = 0; index < job.pages; ++index) {
        PrintPageContext context(cr.get(), job.paper);
        drawPage(job, index, context);
        cairo_show_page(cr.get());
      }
    }
    cairo_surface_finish(surface.get());
    // Drawing failures stay recorded on the surface, so one status check after finishing covers
    // every page.
    if (const auto status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS) {
      return jobFailed(std::string("The print job could not be drawn: ") + cairo_status_to_string(status) + ".");
    }
  }

  const auto folder = printedFolder();
  std::error_code error;
  // The error from making the folders is not checked; what decides is whether a folder exists
  // afterwards.
  std::filesystem::create_directories(folder, error);
  if (!std::filesystem::is_directory(folder, error)) {
    return jobFailed("The print job could not be written: the folder " + folder.string() + " cannot be made.");
  }
  // Under the first free name of "NAME.pdf", "NAME 2.pdf", "NAME 3.pdf"..., through a
  // temporary, so that a job cut short never stands under a printed file's name and no
  // file there is ever replaced.
  constexpr int kMostNames = 10000;
  // For example, a job named "Report" is tried as "Report.pdf", then "Report 2.pdf", up to "Report
  // 10000.pdf" at n = 9999. A name that nothing is left of becomes "Untitled".
  const auto name = plainFileName(jobName(), kUntitled);
  auto written = foundation::writeToNewFileAtomically(
      folder, [&name](int n) { return name + (n == 0 ? "" : " " + std::to_string(n + 1)) + ".pdf"; }, kMostNames, pdf);
  if (!written) return jobFailed("The print job could not be written: " + written.error.value_or("") + ".");
  // Only a job that was written replaces lastPrintedFile_; a failed job leaves the previous file
  // named.
  lastPrintedFile_ = std::move(written.path);
  ui::Application::sharedApplication().recordFileOutcome("printed", *lastPrintedFile_);
  return std::nullopt;
}

}  // namespace platform::services
