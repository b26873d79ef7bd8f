// Rows whose ids do not fit in 32 bits, as another program or a recovered file leaves
// them: every screen of the history reaches the row it shows, never one whose id has the
// same low bits.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../LaunchedAppTest.h"
#include "../scan/ScanTestSupport.h"
#include "mendaro/history/ArchiveController.h"
#include "mendaro/history/OriginalDataViewController.h"
#include "mendaro/history/Scan.h"
#include "mendaro/history/ScanCell.h"
#include "mendaro/history/ScanViewController.h"
#include "mendaro/scan/ScanNavigationController.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PngCodec.h"
#include "platform/media/ImagePickerController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace mendaro {
namespace {

using platform::graphics::Image;
using platform::ui::IndexPath;
using platform::ui::ViewController;

constexpr std::int64_t kNearId = 1;

// The history file as another program sees it, through a connection of its own.
class OtherProgram {
 public:
  explicit OtherProgram(const std::filesystem::path& file) { EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK); }
  ~OtherProgram() { sqlite3_close(db_); }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  // A row with the id given, holding `picture` as PNG.
  void insert(std::int64_t id, const std::string& text, const Image& picture) {
    const auto png = platform::graphics::PngCodec::encode(picture);
    ASSERT_TRUE(png);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_,
                                 "INSERT INTO SCAN (id, text, stamp, bin, flag, latitude, longitude)"
                                 " VALUES (?, ?, 1.8e9, ?, 0, 0, 0)",
                                 -1, &statement, nullptr),
              SQLITE_OK);
    sqlite3_bind_int64(statement, 1, id);
    sqlite3_bind_text(statement, 2, text.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(statement, 3, png->data(), static_cast<int>(png->size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(db_);
    sqlite3_finalize(statement);
  }
  // The row's text and flag; none when there is no such row.
  std::optional<std::pair<std::string, int>> row(std::int64_t id) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, "SELECT text, flag FROM SCAN WHERE id = ?", -1, &statement, nullptr);
    sqlite3_bind_int64(statement, 1, id);
    std::optional<std::pair<std::string, int>> found;
    if (sqlite3_step(statement) == SQLITE_ROW) {
      found.emplace(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), sqlite3_column_int(statement, 1));
    }
    sqlite3_finalize(statement);
    return found;
  }

 private:
  sqlite3* db_ = nullptr;
};

// A plain picture of its own size, by which the screen showing it is told apart.
Image pictureOfSize(int width, int height) { return Image(width, height, testing::whiteCanvas(width, height)); }

class WideRowIdTest : public testing::LaunchedAppTest {
 protected:
  void SetUp() override {
    LaunchedAppTest::SetUp();
    other.emplace(folder.database());
    other->insert(kNearId, "near row", pictureOfSize(20, 10));
  }
  void TearDown() override {
    other.reset();
    LaunchedAppTest::TearDown();
  }

  std::shared_ptr<ArchiveController> list() {
    return std::dynamic_pointer_cast<ArchiveController>(history->viewControllers().front());
  }
  // The history tab's list, back at its root and read afresh: the list reads the store as
  // it comes on screen.
  void showList() {
    if (selectedTab() == std::optional<std::size_t>(AppDelegate::kHistoryTab)) showTab(AppDelegate::kMoreTab);
    showTab(AppDelegate::kHistoryTab);
    history->popToRootViewControllerAnimated(false);
    loop().advance(ViewController::kTransitionDuration);
  }
  // The list's row showing `text`.
  std::optional<int> rowShowing(const std::string& text) {
    const auto table = list()->tableView();
    for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
      const auto cell = std::dynamic_pointer_cast<ScanCell>(table->cellForRowAtIndexPath(IndexPath{0, row}));
      if (cell && cell->scan() && cell->scan()->text() == text) return row;
    }
    ADD_FAILURE() << "no row shows " << text;
    return std::nullopt;
  }
  // A tap on the row showing `text`, and its result screen.
  std::shared_ptr<ScanViewController> openRow(const std::string& text) {
    showList();
    const auto row = rowShowing(text);
    if (!row || !list()->tableView()->tapRow(IndexPath{0, *row})) return nullptr;
    loop().advance(ViewController::kTransitionDuration);
    return std::dynamic_pointer_cast<ScanViewController>(history->topViewController());
  }
  static std::shared_ptr<platform::ui::Button> footerButton(ScanViewController& screen, const std::string& title) {
    if (const auto footer = screen.tableView()->footerViewForSection(1)) {
      for (const auto& view : footer->subviews()) {
        const auto button = std::dynamic_pointer_cast<platform::ui::Button>(view);
        if (button && button->currentTitle() == title) return button;
      }
    }
    ADD_FAILURE() << "no button " << title;
    return nullptr;
  }
  // The picture Original Data shows for the entry on `screen`, which it then closes.
  std::shared_ptr<const Image> originalPicture(ScanViewController& screen) {
    const auto button = footerButton(screen, "Original Data");
    if (!button || !button->tap()) return nullptr;
    loop().advance(ViewController::kTransitionDuration);
    const auto stack = std::dynamic_pointer_cast<platform::ui::NavigationController>(screen.modalViewController());
    const auto original =
        stack ? std::dynamic_pointer_cast<OriginalDataViewController>(stack->topViewController()) : nullptr;
    if (!original) return nullptr;
    const auto footer =
        std::dynamic_pointer_cast<platform::ui::ImageView>(original->tableView()->footerViewForSection(1));
    auto picture = footer ? footer->image() : nullptr;
    original->navigationItem().leftBarButtonItem()->tap();
    loop().advance(ViewController::kTransitionDuration);
    return picture;
  }
  // A picture holding a QR code of `text`, picked from the album on the scan tab: the
  // result screen of the new entry.
  std::shared_ptr<ScanViewController> scanFromAlbum(const std::string& text) {
    showTab(AppDelegate::kScanTab);
    const auto tab = std::dynamic_pointer_cast<ScanNavigationController>(navigation(AppDelegate::kScanTab));
    if (!tab) return nullptr;
    tab->viewControllers().front()->navigationItem().rightBarButtonItem()->tap();
    const auto window = application().keyWindow();
    if (window->actionSheets().empty() || !window->actionSheets().back()->tapButton("Photo Album")) return nullptr;
    loop().advance(ViewController::kTransitionDuration);
    const auto picker = std::dynamic_pointer_cast<platform::media::ImagePickerController>(tab->modalViewController());
    if (!picker) return nullptr;
    picker->finishPicking(
        {"public.image", testing::pictureWith(ZXing::BarcodeFormat::QRCode, text, 240, 240, 30, 30, 4), std::nullopt});
    loop().advance(1.0);
    // A plain text offers no action, so no alert stands over its screen.
    return std::dynamic_pointer_cast<ScanViewController>(tab->topViewController());
  }

  std::optional<OtherProgram> other;
};

TEST_F(WideRowIdTest, EveryScreenReachesTheRowItShowsWhateverItsId) {
  struct Case {
    std::int64_t id;
    const char* why;
  };
  const Case cases[] = {
      {4294967297, "its low 32 bits name the row with id 1"},
      {4294967296, "its low 32 bits are 0, the id of an entry never stored"},
      {6442450944, "its low 32 bits are negative"},
      {9007199254740993, "a double cannot hold it"},
      {0, "a row's id all the same"},
      {-7, "a row's id all the same"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + ": " + c.why);
    const std::string far = "far row " + std::to_string(c.id);
    other->insert(c.id, far, pictureOfSize(30, 40));

    // The favourite switch marks this row and no other.
    auto screen = openRow(far);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->scan()->ident(), c.id);
    const auto favourite = footerButton(*screen, "Add to Favorites");
    ASSERT_TRUE(favourite && favourite->tap());
    EXPECT_EQ(favourite->currentTitle(), "Remove from Favorites");
    EXPECT_EQ(other->row(c.id), std::make_optional(std::pair(far, 1)));
    EXPECT_EQ(other->row(kNearId), std::make_optional(std::pair(std::string("near row"), 0)));

    // Original Data shows this row's picture.
    auto picture = originalPicture(*screen);
    ASSERT_TRUE(picture) << "no picture";
    EXPECT_EQ(picture->size(), pictureOfSize(30, 40).size());

    // A scan after it is stored under the next id, and its screens reach it.
    const std::string next = "scanned after " + std::to_string(c.id);
    const auto nextId = std::max(c.id, kNearId) + 1;
    screen = scanFromAlbum(next);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->scan()->ident(), nextId);
    EXPECT_EQ(other->row(nextId), std::make_optional(std::pair(next, 0)));
    const auto scanFavourite = footerButton(*screen, "Add to Favorites");
    ASSERT_TRUE(scanFavourite && scanFavourite->tap());
    EXPECT_EQ(other->row(nextId), std::make_optional(std::pair(next, 1)));
    EXPECT_EQ(other->row(c.id), std::make_optional(std::pair(far, 1)));
    picture = originalPicture(*screen);
    ASSERT_TRUE(picture) << "no picture";
    EXPECT_EQ(picture->size(), pictureOfSize(240, 240).size());

    // Deleting either from the list takes that row away and leaves the near one.
    for (const auto& [id, text] : {std::pair(nextId, next), std::pair(c.id, far)}) {
      showList();
      const auto row = rowShowing(text);
      ASSERT_TRUE(row);
      ASSERT_TRUE(list()->tableView()->tapDeleteButton(IndexPath{0, *row}));
      EXPECT_EQ(other->row(id), std::nullopt) << text;
    }
    EXPECT_EQ(other->row(kNearId), std::make_optional(std::pair(std::string("near row"), 0)));
    showList();
    EXPECT_EQ(list()->tableView()->numberOfRowsInSection(0), 1);
  }
}

}  // namespace
}  // namespace mendaro
