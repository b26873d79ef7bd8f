/*
 * Tests the print controller, which shows a print panel and, on Print, writes each job as a PDF
 * file in its printed folder. A test sets a picture file or a page renderer, presents the shared
 * controller, taps a panel button and runs one loop turn, after which the completion has been
 * called once; Completion keeps what it heard. Paper size and borderless printing come from
 * settings, set through ScopedSetting, and orientation from the print info. PhotoRenderer fits or
 * fills one picture per page, and pageImage lets a test read a drawn page's pixels.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../media/MediaTestSupport.h"
#include "TemporaryDataFolder.h"
#include "UiTestSupport.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URL.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"
#include "platform/services/PrintInteractionController.h"
#include "platform/services/PrintPageContext.h"
#include "platform/services/PrintPageRenderer.h"
#include "platform/services/PrintPanel.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Device.h"

namespace platform::services {
namespace {

using foundation::URL;
using graphics::Image;
using graphics::Rect;
using graphics::Size;
using korvix::testing::flatImage;
using korvix::testing::TemporaryDataFolder;
using korvix::testing::UiTest;
using korvix::testing::writeFile;
using Pixel = Image::Pixel;

constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
constexpr Pixel kWhite{255, 255, 255, 255};

// A square picture, its left half blue and its right half red, so that a test can tell
// which part of it reached the paper.
Image twoColourSquare(int side) {
  // Rows run top to bottom; columns below side / 2 are blue, so a side of 100 gives blue columns 0
  // to 49 and red 50 to 99.
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const auto& p = x < side / 2 ? kBlue : kRed;
      rgba.insert(rgba.end(), p.begin(), p.end());
    }
  }
  return Image(side, side, std::move(rgba));
}

// Sets a setting for the test and takes it away afterwards.
class ScopedSetting {
 public:
  ScopedSetting(std::string_view name, std::string value) : name_(name) {
    foundation::Settings::shared().set(name_, std::move(value));
  }
  // Removing the setting on destruction puts back the default paper and margins for later steps of
  // the same test, as the end of the orientation test checks.
  ~ScopedSetting() { foundation::Settings::shared().remove(name_); }
  ScopedSetting(const ScopedSetting&) = delete;
  ScopedSetting& operator=(const ScopedSetting&) = delete;

 private:
  std::string name_;
};

// Draws one picture per page, as a photo renderer does: whole within the printable
// rectangle, or filling the whole sheet when the printer has no margins; centred on the
// paper either way.
class PhotoRenderer : public PrintPageRenderer {
 public:
  explicit PhotoRenderer(Image image, int pages = 1) : image_(std::move(image)), pages_(pages) {}
  int numberOfPages() const override { return pages_; }
  // For the 100 px square on A4 with 18-point margins: sx = 559.276 / 100 and sy = 805.89 / 100,
  // the smaller wins, so it is drawn 559.276 wide at x = 18 and y = (841.89 − 559.276) / 2 ≈
  // 141.3. Borderless, the larger factor 8.4189 wins, so it is 841.89 wide at x ≈ −123.3, past
  // both sides of the sheet.
  void drawPageAtIndex(int index, const Rect& rect) override {
    drawnPages.push_back(index);
    // The rectangle handed in is expected to be the printable rectangle.
    EXPECT_EQ(rect, printableRect());
    const auto paper = paperRect().size;
    // Borderless is recognised by the printable size matching the paper's.
    const bool borderless = paper == printableRect().size;
    const Size target = borderless ? paper : printableRect().size;
    const auto picture = image_.size();
    const double sx = target.width / picture.width;
    const double sy = target.height / picture.height;
    const double scale = borderless ? std::max(sx, sy) : std::min(sx, sy);
    const Size drawn{picture.width * scale, picture.height * scale};
    currentContext()->drawImage(image_, {{(paper.width - drawn.width) / 2, (paper.height - drawn.height) / 2}, drawn});
    // Keeps the context's record of drawn rectangles, so a test can check placement after the page
    // is done.
    drawnRects = currentContext()->drawnImageRects();
  }

  std::vector<int> drawnPages;
  std::vector<Rect> drawnRects;

 private:
  Image image_;
  int pages_;
};

// What the completion heard last, and how many times it was called.
struct Completion {
  int calls = 0;
  bool completed = false;
  std::optional<PrintError> error;
  PrintInteractionController* controller = nullptr;
};

class PrintingTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The shared controller; later calls are expected to return this same instance while printing
    // is available.
    controller = PrintInteractionController::sharedPrintController();
    ASSERT_TRUE(controller);
  }

  // Writes the picture as a PNG under the test's data folder and answers a file URL to it.
  URL writePicture(const std::string& name, const Image& image) {
    const auto path = data.path() / name;
    writeFile(path, *graphics::PngCodec::encode(image));
    return *URL::fileURLWithPath(path);
  }

  // Presents the controller as an application does, noting what the completion hears.
  void present() {
    // presentAnimated returns true only when the panel went up; the completion overwrites every
    // field, so tests reset completion before presenting again.
    ASSERT_TRUE(controller->presentAnimated(
        true, [this](PrintInteractionController& c, bool completed, const std::optional<PrintError>& error) {
          ++completion.calls;
          completion.completed = completed;
          completion.error = error;
          completion.controller = &c;
        }));
  }

  std::shared_ptr<PrintPanel> shownPanel() {
    if (window().actionSheets().empty()) return nullptr;
    // The newest action sheet, or nullptr when there is none or it is not a print panel.
    return std::dynamic_pointer_cast<PrintPanel>(window().actionSheets().back());
  }

  // Taps a button of the panel on screen and runs the turn after it.
  void answerPanel(std::string_view button) {
    const auto panel = shownPanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->tapButton(button));
    // The tap alone must not call the completion; the one turn after it must, exactly once.
    EXPECT_EQ(completion.calls, 0) << "the completion comes on a later turn";
    loop().runOneTurn();
    EXPECT_EQ(completion.calls, 1);
  }

  std::vector<std::string> printedFiles() const {
    std::vector<std::string> names;
    std::error_code error;
    // The error_code overload makes a missing printed folder give an empty list instead of
    // throwing; sorting makes the list comparable.
    for (const auto& entry : std::filesystem::directory_iterator(PrintInteractionController::printedFolder(), error)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  static std::string contents(const std::filesystem::path& path) {
    const auto bytes = foundation::dataWithContentsOfFile(path);
    // An empty string when the path cannot be read.
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }

  TemporaryDataFolder data;
  std::shared_ptr<PrintInteractionController> controller;
  Completion completion;
};

TEST_F(PrintingTest, ThereIsNoControllerWhenTheDeviceCannotPrint) {
  EXPECT_TRUE(PrintInteractionController::isPrintingAvailable());
  EXPECT_EQ(PrintInteractionController::sharedPrintController(), controller);
  ui::Device::currentDevice().setCanPrint(false);
  EXPECT_FALSE(PrintInteractionController::isPrintingAvailable());
  // Availability is checked on each call, so turning printing off on the device stops both at
  // once.
  EXPECT_EQ(PrintInteractionController::sharedPrintController(), nullptr);
}

// Printability goes by contents: a PNG named .txt prints, while a .png holding text, an empty
// file, a folder or a missing file does not, nor a web link or a relative "a.png".
TEST_F(PrintingTest, PrintableLinksArePngJpegAndPdfFilesByTheirContents) {
  const auto png = *graphics::PngCodec::encode(flatImage(4, 4, kRed));
  const auto jpeg = *graphics::JpegCodec::encode(flatImage(4, 4, kRed), 0.9);
  writeFile(data.path() / "a.png", png);
  writeFile(data.path() / "b.jpg", jpeg);
  writeFile(data.path() / "c.pdf", std::string("%PDF-1.4\n%%EOF\n"));
  writeFile(data.path() / "picture.txt", png);  // the name does not matter
  writeFile(data.path() / "notes.png", std::string("not a picture"));
  writeFile(data.path() / "empty.png", std::string());
  std::filesystem::create_directories(data.path() / "folder.png");

  const auto file = [&](const char* name) { return *URL::fileURLWithPath(data.path() / name); };
  for (const char* name : {"a.png", "b.jpg", "c.pdf", "picture.txt"}) {
    EXPECT_TRUE(PrintInteractionController::canPrintURL(file(name))) << name;
  }
  for (const char* name : {"notes.png", "empty.png", "folder.png", "missing.png"}) {
    EXPECT_FALSE(PrintInteractionController::canPrintURL(file(name))) << name;
  }
  EXPECT_FALSE(PrintInteractionController::canPrintURL(*URL::fromString("http://example.com/a.png")));
  EXPECT_FALSE(PrintInteractionController::canPrintURL(*URL::fromString("a.png")));
}

TEST_F(PrintingTest, PrintWritesThePictureFittedOnOnePdfPageAndCompletesOnALaterTurn) {
  auto info = PrintInfo::printInfo();
  EXPECT_EQ(info->outputType(), PrintInfo::OutputType::General);
  EXPECT_EQ(info->orientation(), PrintInfo::Orientation::Portrait);
  info->setOutputType(PrintInfo::OutputType::Photo);
  info->setJobName("qrcode.png");
  controller->setPrintInfo(info);
  controller->setPrintingItem(writePicture("qrcode.png", twoColourSquare(100)));
  present();

  // The panel is up with the job's name, and nothing is printed before the person says so.
  const auto panel = shownPanel();
  ASSERT_TRUE(panel);
  EXPECT_EQ(controller->printPanel(), panel);
  EXPECT_EQ(panel->jobName(), "qrcode.png");
  EXPECT_EQ(panel->buttonTitles(), (std::vector<std::string>{"Print", "Cancel"}));
  // A second present while the panel is up is refused.
  EXPECT_FALSE(controller->presentAnimated(false, nullptr)) << "already up";
  loop().advance(1);
  EXPECT_EQ(completion.calls, 0);
  // Not even the printed folder exists until Print is tapped.
  EXPECT_FALSE(std::filesystem::exists(PrintInteractionController::printedFolder()));

  answerPanel("Print");
  EXPECT_TRUE(completion.completed);
  EXPECT_EQ(completion.error, std::nullopt);
  EXPECT_EQ(completion.controller, controller.get());
  EXPECT_EQ(shownPanel(), nullptr);
  EXPECT_EQ(controller->printPanel(), nullptr);

  // The file takes the job name with ".pdf" added.
  const auto file = PrintInteractionController::printedFolder() / "qrcode.png.pdf";
  EXPECT_EQ(printedFiles(), (std::vector<std::string>{"qrcode.png.pdf"}));
  EXPECT_EQ(controller->lastPrintedFile(), file);
  EXPECT_EQ(application().takeOutcomes(),
            (std::vector<ui::Application::Outcome>{{"printed", "Printed/qrcode.png.pdf"}}));
  const auto pdf = contents(file);
  EXPECT_TRUE(pdf.starts_with("%PDF-"));
  EXPECT_NE(pdf.find("/Count 1\n"), std::string::npos) << "one page";
  // A4 in points: 210 × 297 mm at 72 points per inch.
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 595.276 841.89 ]"), std::string::npos) << "A4";
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos) << "finished";

  // The page: the square as large as the printable rectangle's width allows, in its middle.
  EXPECT_EQ(controller->printableRect(), (Rect{{18, 18}, {595.276 - 36, 841.89 - 36}}));
  const auto page = controller->pageImage(0);
  ASSERT_TRUE(page);
  // Point sizes are rounded up to whole pixels, 595.276 to 596 and 841.89 to 842.
  EXPECT_EQ(page->width(), 596);
  EXPECT_EQ(page->height(), 842);
  const double top = (841.89 - 559.276) / 2;  // 141.3
  // Probes 2 pixels inside and outside each edge: the square covers x 18 to 577.3 and y 141.3 to
  // 700.6, blue on its left half.
  EXPECT_EQ(page->pixel(20, 420), kBlue);
  EXPECT_EQ(page->pixel(575, 420), kRed);
  EXPECT_EQ(page->pixel(16, 420), kWhite) << "margin";
  EXPECT_EQ(page->pixel(579, 420), kWhite) << "margin";
  EXPECT_EQ(page->pixel(300, static_cast<int>(top) - 2), kWhite);
  EXPECT_EQ(page->pixel(100, static_cast<int>(top) + 2), kBlue);
  EXPECT_EQ(page->pixel(100, static_cast<int>(top + 559.276) - 2), kBlue);
  EXPECT_EQ(page->pixel(100, static_cast<int>(top + 559.276) + 2), kWhite);
  EXPECT_EQ(controller->pageImage(1), nullptr);

  // The same job again goes to a new file; the first stays as it was.
  completion = {};
  present();
  answerPanel("Print");
  // A taken name gets " 2" before the extension.
  EXPECT_EQ(printedFiles(), (std::vector<std::string>{"qrcode.png 2.pdf", "qrcode.png.pdf"}));
  EXPECT_EQ(contents(file), pdf);
}

TEST_F(PrintingTest, CancelAndDismissCompleteWithoutPrinting) {
  controller->setPrintingItem(writePicture("qrcode.png", flatImage(8, 8, kRed)));
  present();
  answerPanel("Cancel");
  // Cancel completes with completed false and no error.
  EXPECT_FALSE(completion.completed);
  EXPECT_EQ(completion.error, std::nullopt);

  completion = {};
  present();
  // Dismissing takes the panel down at once; the completion follows on a later turn, also not
  // completed.
  controller->dismissAnimated(true);
  EXPECT_EQ(shownPanel(), nullptr);
  loop().runUntilIdle();
  EXPECT_EQ(completion.calls, 1);
  EXPECT_FALSE(completion.completed);
  EXPECT_FALSE(std::filesystem::exists(PrintInteractionController::printedFolder()));

  // Nothing to print: no panel.
  controller->setPrintingItem(std::nullopt);
  // With no item and no renderer there is nothing to present, so no panel appears.
  EXPECT_FALSE(controller->presentAnimated(true, nullptr));
  EXPECT_TRUE(window().actionSheets().empty());
}

TEST_F(PrintingTest, RendererFitsThePictureInsideTheMarginsAndFillsABorderlessSheet) {
  // The renderer is used for the page image as well as for the printed file.
  auto renderer = std::make_shared<PhotoRenderer>(twoColourSquare(100));
  controller->setPrintPageRenderer(renderer);

  // A4 with margins: the square is as wide as the printable rectangle, centred.
  auto page = controller->pageImage(0);
  ASSERT_TRUE(page);
  EXPECT_EQ(renderer->paperRect(), (Rect{{0, 0}, {595.276, 841.89}}));
  EXPECT_EQ(renderer->printableRect(), (Rect{{18, 18}, {559.276, 805.89}}));
  ASSERT_EQ(renderer->drawnRects.size(), 1u);
  EXPECT_NEAR(renderer->drawnRects[0].origin.x, 18, 1e-9);
  EXPECT_NEAR(renderer->drawnRects[0].size.width, 559.276, 1e-9);
  EXPECT_EQ(page->pixel(20, 420), kBlue);
  EXPECT_EQ(page->pixel(575, 420), kRed);
  EXPECT_EQ(page->pixel(10, 420), kWhite);
  EXPECT_EQ(page->pixel(300, 10), kWhite);
  EXPECT_EQ(renderer->currentContext(), nullptr) << "only while a page is drawn";

  // Borderless: the square fills the sheet's height, its sides cut off at the paper's edges.
  ScopedSetting borderless(PrintInteractionController::kBorderlessSetting, "YES");
  page = controller->pageImage(0);
  ASSERT_TRUE(page);
  EXPECT_EQ(renderer->printableRect(), renderer->paperRect());
  ASSERT_EQ(renderer->drawnRects.size(), 1u);
  // The square is 841.89 wide, so it starts at (595.276 − 841.89) / 2 ≈ −123.3.
  EXPECT_LT(renderer->drawnRects[0].origin.x, -100);
  EXPECT_NEAR(renderer->drawnRects[0].size.width, 841.89, 1e-9);
  EXPECT_EQ(page->width(), 596);  // what lies beyond the paper is not there
  for (int y : {0, 420, 840}) {   // the last row is only partly paper
    EXPECT_EQ(page->pixel(0, y), kBlue) << y;
    EXPECT_EQ(page->pixel(594, y), kRed) << y;
  }

  // The printed file has the renderer's pages.
  renderer = std::make_shared<PhotoRenderer>(twoColourSquare(10), 3);
  controller->setPrintPageRenderer(renderer);
  // Setting a renderer clears the printing item.
  EXPECT_EQ(controller->printingItem(), std::nullopt);
  present();
  answerPanel("Print");
  EXPECT_EQ(completion.error, std::nullopt);
  // Each page index is drawn once, in order.
  EXPECT_EQ(renderer->drawnPages, (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(printedFiles(), (std::vector<std::string>{"Untitled.pdf"}));
  const auto pdf = contents(PrintInteractionController::printedFolder() / "Untitled.pdf");
  EXPECT_TRUE(pdf.starts_with("%PDF-"));
  EXPECT_NE(pdf.find("/Count 3\n"), std::string::npos);
}

TEST_F(PrintingTest, PaperFollowsTheSettingsAndTheOrientation) {
  controller->setPrintingItem(writePicture("wide.png", flatImage(20, 10, kRed)));
  // A4 portrait with no paper setting and the print info's default orientation.
  EXPECT_EQ(controller->paperRect(), (Rect{{0, 0}, {595.276, 841.89}}));
  {
    ScopedSetting letter(PrintInteractionController::kPaperSetting, "Letter");
    EXPECT_EQ(controller->paperRect(), (Rect{{0, 0}, {612, 792}}));
    auto info = PrintInfo::printInfo();
    info->setOrientation(PrintInfo::Orientation::Landscape);
    controller->setPrintInfo(info);
    // Landscape swaps the sheet's width and height.
    EXPECT_EQ(controller->paperRect(), (Rect{{0, 0}, {792, 612}}));
    EXPECT_EQ(controller->printableRect(), (Rect{{18, 18}, {756, 576}}));
    const auto page = controller->pageImage(0);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->width(), 792);
    EXPECT_EQ(page->height(), 612);
    // 20 × 10 fitted into 756 × 576: as wide as it goes, centred top to bottom.
    EXPECT_EQ(page->pixel(20, 306), kRed);
    EXPECT_EQ(page->pixel(20, 100), kWhite);
  }
  // Dropping the print info undoes landscape, and the Letter setting ended with the block, so the
  // paper is A4 portrait again.
  controller->setPrintInfo(nullptr);
  EXPECT_EQ(controller->paperRect(), (Rect{{0, 0}, {595.276, 841.89}}));
}

TEST_F(PrintingTest, JobNamesBecomePlainFileNamesInThePrintedFolder) {
  const auto item = writePicture("qrcode.png", flatImage(4, 4, kRed));
  struct Case {
    std::string jobName;
    std::string file;
  };
  // '/', '\' and control characters become '_', a leading '.' becomes '_', and ".pdf" is added
  // after cutting, so 300 x becomes 200 x plus the extension; an empty job name falls back to the
  // item's file name.
  const std::vector<Case> cases{
      {"../../escape", "_._.._escape.pdf"},
      {"a/b\\c", "a_b_c.pdf"},
      {"line\nbreak\x7F", "line_break_.pdf"},
      {".hidden", "_hidden.pdf"},
      {"", "qrcode.png.pdf"},  // no job name: the item's file name
      {std::string(300, 'x'), std::string(200, 'x') + ".pdf"},
      {"caf\xC3\xA9 \xFF", "caf\xC3\xA9 \xEF\xBF\xBD.pdf"},
  };
  for (const auto& c : cases) {
    // Removing the folder each case keeps the list to that case's one file, with no " 2" suffix
    // from a name taken earlier.
    std::filesystem::remove_all(PrintInteractionController::printedFolder());
    auto info = PrintInfo::printInfo();
    info->setJobName(c.jobName);
    controller->setPrintInfo(info);
    controller->setPrintingItem(item);
    completion = {};
    present();
    answerPanel("Print");
    EXPECT_EQ(completion.error, std::nullopt) << c.file;
    EXPECT_EQ(printedFiles(), (std::vector<std::string>{c.file}));
  }
  // Nothing landed anywhere else.
  std::vector<std::string> top;
  for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
    top.push_back(entry.path().filename().string());
  }
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (std::vector<std::string>{"Printed", "qrcode.png"}));
}

TEST_F(PrintingTest, FailuresCompleteWithAnErrorAndLeaveFilesAlone) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    int code;
  };
  const auto picture = writePicture("qrcode.png", flatImage(4, 4, kRed));
  // Cases run in order without cleanup: the blocking file from the first stays, and each later
  // case still gets its own code, so those checks come before the folder is written.
  const std::vector<Case> cases{
      {"a file where the folder goes",
       [&] {
         writeFile(PrintInteractionController::printedFolder(), std::string("mine"));
         controller->setPrintingItem(picture);
       },
       PrintError::kJobFailed},
      {"not a picture",
       [&] {
         writeFile(data.path() / "notes.png", std::string("hello"));
         controller->setPrintingItem(*URL::fileURLWithPath(data.path() / "notes.png"));
       },
       PrintError::kUnknownImageFormat},
      {"gone since", [&] { controller->setPrintingItem(*URL::fileURLWithPath(data.path() / "gone.png")); },
       PrintError::kUnknownImageFormat},
      {"no pages", [&] { controller->setPrintPageRenderer(std::make_shared<PhotoRenderer>(flatImage(1, 1, kRed), 0)); },
       PrintError::kNoContent},
  };
  for (const auto& c : cases) {
    c.setUp();
    completion = {};
    present();
    answerPanel("Print");
    EXPECT_TRUE(completion.completed) << c.what;
    ASSERT_TRUE(completion.error) << c.what;
    EXPECT_EQ(completion.error->domain, "UIPrintErrorDomain");
    EXPECT_EQ(completion.error->code, c.code) << c.what;
    EXPECT_FALSE(completion.error->localizedDescription.empty());
  }
  // The blocking file still holds its own text, so no failed job wrote over it.
  EXPECT_EQ(contents(PrintInteractionController::printedFolder()), "mine");
}

TEST_F(PrintingTest, APdfItemIsPrintedAsItIs) {
  // A PDF item is copied byte for byte into a file named "doc.pdf.pdf".
  const std::string document = "%PDF-1.4\n1 0 obj << >> endobj\ntrailer << >>\n%%EOF\n";
  writeFile(data.path() / "doc.pdf", document);
  controller->setPrintingItem(*URL::fileURLWithPath(data.path() / "doc.pdf"));
  present();
  EXPECT_EQ(shownPanel()->jobName(), "doc.pdf");
  answerPanel("Print");
  EXPECT_EQ(completion.error, std::nullopt);
  EXPECT_EQ(contents(PrintInteractionController::printedFolder() / "doc.pdf.pdf"), document);
}

TEST_F(PrintingTest, AJobKilledWhileItIsWrittenLeavesNoPrintedFile) {
  controller->setPrintingItem(writePicture("qrcode.png", flatImage(4, 4, kRed)));
  present();
  const auto panel = shownPanel();
  ASSERT_TRUE(panel);
  // A child process answers the panel and is killed by the system (SIGXFSZ at the file
  // size limit) in the middle of writing the job.
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // A 64-byte file size limit, with SIGXFSZ at its default action, which ends the process at the
    // first write past it.
    limit.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_DFL);
    panel->tapButton(PrintPanel::kPrintButton);
    ::_exit(0);
  }
  int status = 0;
  // The child must have been killed by SIGXFSZ; a clean exit would mean the write never went past
  // 64 bytes.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the child was to be killed while writing";

  // At most a temporary of the writer's own, which a start removes; never a PDF cut short.
  for (const auto& name : printedFiles()) EXPECT_THAT(name, ::testing::StartsWith(".")) << name;
  // The parent answers its own panel and gets a complete PDF under the usual name.
  answerPanel("Print");
  EXPECT_EQ(completion.error, std::nullopt);
  EXPECT_THAT(contents(PrintInteractionController::printedFolder() / "qrcode.png.pdf"), ::testing::StartsWith("%PDF"));
}

}  // namespace
}  // namespace platform::services
