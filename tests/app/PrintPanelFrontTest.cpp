// The print panel on the korvix command's screen: how it shows and how a gesture answers it.
#include <gmock/gmock.h>

#include <filesystem>
#include <optional>

#include "FrontTestSupport.h"
#include "platform/foundation/SearchPaths.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PngCodec.h"
#include "platform/services/PrintInteractionController.h"

namespace korvix::app {
namespace {

using platform::services::PrintInfo;
using platform::services::PrintInteractionController;
using ::testing::HasSubstr;
using ::testing::Not;

// Fixture that writes a real PNG into the documents folder, so the shared print controller has a
// file URL to print, and records the answer its completion reports.
class PrintPanelFrontTest : public testing::FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    const auto folder = platform::foundation::SearchPaths::documentsFolder();
    picture = folder / "qrcode.png";
    // The 16 bytes are four per pixel for the 2 × 2 pixels, all 255.
    const platform::graphics::Image image(2, 2, std::vector<std::uint8_t>(16, 255));
    const auto png = *platform::graphics::PngCodec::encode(image);
    std::ofstream(picture, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  void TearDown() override {
    std::filesystem::remove(picture);
    // Printing writes a PDF into this folder; clearing it after each test keeps one test's output
    // out of another's file checks.
    std::filesystem::remove_all(PrintInteractionController::printedFolder());
    FrontTest::TearDown();
  }

  // Puts the panel up for the picture as the QR screen would; the completion notes its answer.
  void presentPrintPanel() {
    const auto controller = PrintInteractionController::sharedPrintController();
    auto info = PrintInfo::printInfo();
    info->setJobName("qrcode.png");
    controller->setPrintInfo(info);
    controller->setPrintingItem(platform::foundation::URL::fileURLWithPath(picture));
    // nullopt means the completion has not run yet, so a leftover answer from an earlier
    // presentation cannot pass the later checks on completed.
    completed.reset();
    // A failed ASSERT here returns from this helper only; the test body still runs.
    ASSERT_TRUE(controller->presentAnimated(
        true, [this](PrintInteractionController&, bool done, const auto&) { completed = done; }));
  }

  std::filesystem::path picture;
  std::optional<bool> completed;
  // apply takes one gesture as text and gives nullopt when it is accepted, or the message it shows
  // instead.
  GestureInterpreter interpreter;
};

TEST_F(PrintPanelFrontTest, ThePanelShowsAsAPrintLineAndIsAnsweredWithSheet) {
  showNavigationStack();
  presentPrintPanel();
  EXPECT_THAT(rendering(), HasSubstr("\n+- print: qrcode.png | [Print] [Cancel]\n"));
  // While the panel is up, a gesture aimed at the screen is refused with a message that names the
  // sheet and says how to answer it.
  EXPECT_EQ(interpreter.apply("tap Edit"), "a sheet is up (\"qrcode.png\"): answer it with sheet \"...\"");
  EXPECT_EQ(interpreter.apply("sheet Scan"), "no button \"Scan\" on the sheet (there are: Print, Cancel)");

  EXPECT_EQ(interpreter.apply("sheet Print"), std::nullopt);
  EXPECT_THAT(rendering(), Not(HasSubstr("print:")));
  // completed is checked only after "wait 0" has let the loop run.
  EXPECT_EQ(interpreter.apply("wait 0"), std::nullopt);
  EXPECT_EQ(completed, true);
  EXPECT_TRUE(std::filesystem::is_regular_file(PrintInteractionController::printedFolder() / "qrcode.png.pdf"));

  presentPrintPanel();
  EXPECT_EQ(interpreter.apply("sheet \"Cancel\""), std::nullopt);
  EXPECT_EQ(interpreter.apply("wait 0"), std::nullopt);
  EXPECT_EQ(completed, false);
  // The first PDF from Print is still in the folder, so a second print would need another name;
  // Cancel must leave no such file.
  EXPECT_FALSE(std::filesystem::exists(PrintInteractionController::printedFolder() / "qrcode.png 2.pdf"));
}

}  // namespace
}  // namespace korvix::app
