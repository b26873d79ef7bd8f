// The scan tab as a person uses it after start-up: pictures from the photo album and the
// pasteboard, the road of each scan to the history and the result screen with its action,
// the error notice, and the position kept while the tab is on screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../LaunchedAppTest.h"
#include "FileSizeLimit.h"
#include "ScanTestSupport.h"
#include "mendaro/AppDelegate.h"
#include "mendaro/MainInterface.h"
#include "mendaro/history/Database.h"
#include "mendaro/history/ScanViewController.h"
#include "mendaro/scan/ScanNavigationController.h"
#include "mendaro/scan/ScanWidgetViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioServices.h"
#include "platform/media/ImagePickerController.h"
#include "platform/media/LocationManager.h"
#include "platform/media/Pasteboard.h"
#include "platform/services/SharingConfiguration.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace mendaro {
namespace {

using platform::graphics::Image;
using platform::media::AudioServices;
using platform::media::ImagePickerController;
using platform::media::LocationManager;
using platform::ui::NavigationController;
using platform::ui::NoticePanel;
using ImagePtr = std::shared_ptr<const Image>;

// Draws the QR code of `text` at 4 pixels a module, with its top-left corner 30 pixels in from
// each edge of a 240 × 240 white picture, so white canvas surrounds the margin-free code.
ImagePtr qrPicture(const std::string& text) {
  return testing::pictureWith(ZXing::BarcodeFormat::QRCode, text, 240, 240, 30, 30, 4);
}

// A 64 × 64 all-white picture holds no code, so the scan tab takes its error path for it.
ImagePtr blankPicture() { return std::make_shared<const Image>(64, 64, testing::whiteCanvas(64, 64)); }

// Hears each screen the tab is about to show, with the sounds played by then.
class PushRecorder : public platform::ui::NavigationControllerDelegate {
 public:
  // Only a push of a result screen samples the sounds. takePlayedSounds empties the record, so the
  // vector holds what played up to that push and nothing after it.
  void willShowViewController(NavigationController&, const std::shared_ptr<platform::ui::ViewController>& controller,
                              bool) override {
    if (std::dynamic_pointer_cast<ScanViewController>(controller)) soundsBeforePush = AudioServices::takePlayedSounds();
  }
  // Starts as a marker string so that a test that never sees a result push fails with a readable
  // value rather than an empty list.
  std::vector<std::string> soundsBeforePush{"(no push)"};
};

// Runs against the app after start-up, so the tab, the history database and the user defaults are
// the ones launch made. The helpers drive the tab as a person would, then advance the shared loop
// so that transitions and deferred work finish.
class ScanNavigationControllerTest : public testing::LaunchedAppTest {
 protected:
  void SetUp() override {
    LaunchedAppTest::SetUp();
    // The scan tab is found by its index in the tab bar controller; the cast yields null if
    // another controller sits there.
    tab = std::dynamic_pointer_cast<ScanNavigationController>(tabs->viewControllers().at(AppDelegate::kScanTab));
    ASSERT_TRUE(tab);
    // Lets work still queued from start-up finish before a test begins.
    loop().runUntilIdle();
  }
  void TearDown() override {
    // Drops the fixture's hold on the tab before the app itself is torn down.
    tab.reset();
    LaunchedAppTest::TearDown();
  }

  platform::ui::Window& screenWindow() { return *application().keyWindow(); }
  std::vector<std::shared_ptr<Scan>> stored() { return Database::sharedDatabase()->scans(0); }
  std::shared_ptr<ScanViewController> resultScreen() {
    // Null unless a result screen is on top of the tab's stack.
    return std::dynamic_pointer_cast<ScanViewController>(tab->topViewController());
  }
  std::shared_ptr<ImagePickerController> picker() {
    // Null unless the picker is presented modally over the tab.
    return std::dynamic_pointer_cast<ImagePickerController>(tab->modalViewController());
  }

  // The Add button of the live scan screen, then a button of the sheet it raises.
  void chooseSource(const std::string& button) {
    // The Add button sits on the root screen, the live scanner, whatever has been pushed above it.
    const auto add = tab->viewControllers().front()->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(add);
    add->tap();
    // Exactly one sheet must be up, so that the tap below cannot land on a sheet left over from an
    // earlier step.
    ASSERT_EQ(screenWindow().actionSheets().size(), 1u);
    ASSERT_TRUE(screenWindow().actionSheets().back()->tapButton(button));
    // Waits out the transition so that the picker is in place, or the sheet's choice has taken
    // effect, before the caller looks.
    loop().advance(platform::ui::ViewController::kTransitionDuration);
  }
  // Picks the picture in the album picker; the outcome is not delivered yet.
  void pickFromAlbum(const ImagePtr& picture, const std::string& mediaType = "public.image") {
    chooseSource("Photo Album");
    ASSERT_TRUE(picker());
    // The picker closes, but the decoded outcome arrives only on a later loop turn, which each
    // test runs itself.
    picker()->finishPicking({mediaType, picture, std::nullopt});
  }
  void paste(const ImagePtr& picture) {
    // A null picture leaves the pasteboard as it is, so a caller can prepare it beforehand or
    // paste from an empty one.
    if (picture) {
      ASSERT_TRUE(platform::media::Pasteboard::generalPasteboard().setImage(picture));
    }
    chooseSource("Paste Picture");
  }
  // One second of loop time covers the picker's dismissal, the decode, the push and the action
  // deferred to the next turn.
  void settle() { loop().advance(1.0); }
  // Back to the live scan screen, as the scan tab's result screen's back button does.
  void back() {
    // Copies the alert list first, because tapping Cancel removes the alert from the window while
    // the loop is walking the list.
    for (const auto& alert : std::vector(screenWindow().alerts())) alert->tapButton("Cancel");
    tab->popToRootViewControllerAnimated(false);
    // Two and a half seconds outlasts the two-second notice as well as the transitions, so the
    // next case starts with no notice in the window.
    loop().advance(2.5);
  }
  void expectScanError() {
    ASSERT_EQ(screenWindow().notices().size(), 1u);
    const auto& notice = screenWindow().notices().back();
    EXPECT_EQ(notice->style(), NoticePanel::Style::Error);
    EXPECT_EQ(notice->title(), "No code found");
    EXPECT_FALSE(notice->subtitle());
    // With nothing pushed, the top screen is the live scanner, so the notice is hosted on the
    // scanner's view.
    EXPECT_EQ(notice->host(), tab->topViewController()->view());
    // The notice removes itself after two seconds; nothing has to tap it.
    loop().advance(2.0);
    EXPECT_TRUE(screenWindow().notices().empty()) << "gone after two seconds";
  }

  std::shared_ptr<ScanNavigationController> tab;
};

TEST_F(ScanNavigationControllerTest, IsBuiltWithTheLiveScanScreenTheAddButtonAndTheTitle) {
  ASSERT_EQ(tab->viewControllers().size(), 1u);
  const auto scanner = std::dynamic_pointer_cast<ScanWidgetViewController>(tab->viewControllers().front());
  ASSERT_TRUE(scanner);
  // The tab is the scanner's delegate. Both sides are compared as ScanDelegate pointers because
  // the tab also serves as other delegates.
  EXPECT_EQ(scanner->delegate(), std::static_pointer_cast<ScanDelegate>(tab));
  EXPECT_TRUE(scanner->showCancel());
  EXPECT_FALSE(scanner->oneDMode());
  ASSERT_TRUE(scanner->soundToPlay());
  ASSERT_TRUE(scanner->soundToPlay()->filePath());
  // The scanner's sound is the bundled beep file, checked by its file name only.
  EXPECT_EQ(scanner->soundToPlay()->filePath()->filename(), "beep-beep.aiff");
  EXPECT_EQ(scanner->navigationItem().title(), "Scan");
  const auto add = scanner->navigationItem().rightBarButtonItem();
  ASSERT_TRUE(add);
  EXPECT_EQ(add->systemItem(), platform::ui::BarButtonItem::SystemItem::Add);
  // Start-up leaves the scan tab selected.
  EXPECT_EQ(tabs->selectedViewController(), tab);

  // Only upright portrait is allowed; upside down and landscape are refused.
  EXPECT_TRUE(tab->shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation::Portrait));
  EXPECT_FALSE(tab->shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation::PortraitUpsideDown));
  EXPECT_FALSE(tab->shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation::LandscapeLeft));
}

TEST_F(ScanNavigationControllerTest, TheSheetOffersTheAlbumAndThePasteboardOverTheTabBar) {
  tab->viewControllers().front()->navigationItem().rightBarButtonItem()->tap();
  ASSERT_EQ(screenWindow().actionSheets().size(), 1u);
  const auto sheet = screenWindow().actionSheets().back();
  EXPECT_EQ(sheet->title(), "Select QR Code");
  EXPECT_EQ(sheet->buttonTitles(), (std::vector<std::string>{"Photo Album", "Paste Picture", "Cancel"}));
  EXPECT_EQ(sheet->cancelButtonIndex(), 2);
  // The sheet is shown over the tab bar controller's view, not over the scan screen's.
  EXPECT_EQ(sheet->host(), tabs->view());

  ASSERT_TRUE(sheet->tapButton("Photo Album"));
  // Advances past the animated presentation so that the picker can be read.
  loop().advance(0.3);
  ASSERT_TRUE(picker());
  EXPECT_EQ(picker()->mediaTypes(), std::vector<std::string>{"public.image"});
  EXPECT_EQ(picker()->sourceType(), ImagePickerController::SourceType::PhotoLibrary);
  const auto& presented = application().transitions().back();
  EXPECT_EQ(presented.kind, platform::ui::Transition::Kind::Present);
  EXPECT_TRUE(presented.animated);
}

TEST_F(ScanNavigationControllerTest, AnAlbumPictureIsStoredWithItsPictureAndPositionThenItsActionAsksOnTheNextTurn) {
  // An empty return means the simulated device accepted the position.
  ASSERT_EQ(LocationManager::setDevicePosition({51.5, -0.12}), std::nullopt);
  // Lets the tab's location delegate receive the position before the pick, so the stored entry
  // carries 51.5 and −0.12.
  loop().runUntilIdle();
  const auto picture = qrPicture("http://example.com/a");
  pickFromAlbum(picture);
  // The picker is dismissed before the decoded outcome is delivered.
  EXPECT_FALSE(tab->modalViewController()) << "the picker goes first";

  loop().runOneTurn();  // the decoder's outcome: stored and shown
  const auto entries = stored();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]->text(), "http://example.com/a");
  // A new entry is stored with a flag of 0.
  EXPECT_EQ(entries[0]->flag(), 0);
  EXPECT_DOUBLE_EQ(entries[0]->latitude(), 51.5);
  EXPECT_DOUBLE_EQ(entries[0]->longitude(), -0.12);
  // The binary data kept under the entry's id must decode as an image, and its size must match the
  // source picture.
  const auto data = Database::sharedDatabase()->getBinData(entries[0]->ident());
  ASSERT_TRUE(data && !data->empty());
  const auto storedPicture = Image::imageWithData(*data);
  ASSERT_TRUE(storedPicture);
  EXPECT_EQ(storedPicture->size(), picture->size()) << "the whole picture";
  // The last decoded text is kept in user defaults under lastScan.
  EXPECT_EQ(platform::foundation::UserDefaults::standard()->stringForKey("lastScan"), "http://example.com/a");

  const auto screen = resultScreen();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->scan()->ident(), entries[0]->ident());
  // The screen and the tab share one result object, and the tab finds exactly one action for this
  // text.
  EXPECT_EQ(screen->result(), tab->result());
  EXPECT_EQ(tab->actions().size(), 1u);
  const auto& push = application().transitions().back();
  EXPECT_EQ(push.kind, platform::ui::Transition::Kind::Push);
  // The result screen is pushed without animation.
  EXPECT_FALSE(push.animated);
  EXPECT_TRUE(screenWindow().alerts().empty()) << "the action waits for the next turn";

  // A second turn runs the deferred action; for this text it raises a confirmation alert.
  loop().runOneTurn();
  ASSERT_EQ(screenWindow().alerts().size(), 1u);
  EXPECT_EQ(tab->topViewController(), screen) << "the confirmation is over the result screen";
  // One beep was played for the one scan, and taking the record empties it.
  EXPECT_EQ(AudioServices::takePlayedSounds(), std::vector<std::string>{"beep-beep.aiff"});
}

TEST_F(ScanNavigationControllerTest, KindsWithoutConfirmationRunOrOfferNothingWithoutAnAlert) {
  struct Case {
    const char* text;
    std::size_t stack;  // the live scan screen, the result screen, and what the action opens
  };
  // Plain text opens nothing over the result screen, so the stack is 2. The contact card's action
  // pushes a third screen without asking first.
  const Case cases[] = {
      {"just some words", 2},
      {"MECARD:N:Doe,John;TEL:5550100;;", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    paste(qrPicture(c.text));
    settle();
    EXPECT_TRUE(screenWindow().alerts().empty());
    EXPECT_EQ(tab->viewControllers().size(), c.stack);
    ASSERT_GE(tab->viewControllers().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<ScanViewController>(tab->viewControllers()[1]));
    // lastScan follows each decoded text as it comes.
    EXPECT_EQ(platform::foundation::UserDefaults::standard()->stringForKey("lastScan"), c.text);
    back();
  }
  // One entry is stored for each case.
  EXPECT_EQ(stored().size(), 2u);
}

TEST_F(ScanNavigationControllerTest, TheSameCodeTwiceIsTwoEntriesAndEachSoundGoesWhenTheNextIsMade) {
  const auto picture = qrPicture("same code");
  paste(picture);
  settle();
  // Returns to the scanner, so that the second paste starts from the live screen as the first did.
  back();
  // Counted while the first scan's sound is still alive.
  const auto liveSounds = AudioServices::liveSoundCount();
  paste(picture);
  settle();
  EXPECT_EQ(AudioServices::liveSoundCount(), liveSounds) << "the first picture's sound was disposed of";
  // Both beeps are still in the record, since nothing took it between the two scans.
  EXPECT_EQ(AudioServices::takePlayedSounds(), (std::vector<std::string>{"beep-beep.aiff", "beep-beep.aiff"}));
  const auto entries = stored();
  ASSERT_EQ(entries.size(), 2u);
  // A repeated text is not merged with the earlier entry; each scan gets its own id.
  EXPECT_NE(entries[0]->ident(), entries[1]->ident());
  EXPECT_DOUBLE_EQ(entries[0]->latitude(), 0) << "no position known yet";
  EXPECT_DOUBLE_EQ(entries[0]->longitude(), 0);
}

TEST_F(ScanNavigationControllerTest, TheSuccessSoundPlaysBeforeTheResultScreenIsPushed) {
  const auto recorder = std::make_shared<PushRecorder>();
  // As the navigation delegate, the recorder samples the played sounds at the moment the result
  // screen is about to show.
  tab->setDelegate(recorder);
  paste(qrPicture("sound first"));
  settle();
  EXPECT_EQ(recorder->soundsBeforePush, std::vector<std::string>{"beep-beep.aiff"});
}

TEST_F(ScanNavigationControllerTest, AOneDimensionalCodeIsReadFromAPictureEvenWithTheSettingOff) {
  // The setting turned off affects only the live camera; a chosen picture is still read for
  // one-dimensional codes.
  platform::foundation::UserDefaults::standard()->setBool(false, "Support1DBarcode");
  // Code 128 is encoded 40 modules tall; at 2 pixels a module it covers 80 rows from row 20,
  // inside the 120-row picture.
  pickFromAlbum(testing::pictureWith(ZXing::BarcodeFormat::Code128, "KORVIX-1D", 400, 120, 20, 20, 2));
  settle();
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_EQ(stored()[0]->text(), "KORVIX-1D");
  EXPECT_TRUE(resultScreen());
}

TEST_F(ScanNavigationControllerTest, CancellingTheSheetOrThePickerStoresAndShowsNothing) {
  // Cancel on the sheet presents nothing.
  chooseSource("Cancel");
  EXPECT_FALSE(tab->modalViewController());
  // This pick is not cancelled: it stores an entry, and the count below takes that entry as its
  // baseline.
  pickFromAlbum(qrPicture("never"), "public.image");
  // That one went through; cancel the next one.
  settle();
  back();
  const auto before = stored().size();
  chooseSource("Photo Album");
  ASSERT_TRUE(picker());
  // The picker's own cancel closes it without an outcome.
  picker()->cancel();
  settle();
  EXPECT_FALSE(tab->modalViewController());
  EXPECT_EQ(stored().size(), before);
  // Nothing was pushed: only the live scanner is on the stack.
  EXPECT_EQ(tab->viewControllers().size(), 1u);
  EXPECT_TRUE(screenWindow().notices().empty());
  EXPECT_TRUE(screenWindow().alerts().empty());
}

TEST_F(ScanNavigationControllerTest, WhatHoldsNoCodeShowsTheErrorNoticeAndStoresNothing) {
  struct Case {
    const char* name;
    std::function<void()> road;
  };
  // In each case no text is decoded: a blank picture, a movie, nothing on the pasteboard, a
  // picture of zero size, and an album item without its image.
  const Case cases[] = {
      {"a picture without a code", [this] { pickFromAlbum(blankPicture()); }},
      {"a movie", [this] { pickFromAlbum(nullptr, "public.movie"); }},
      {"an empty pasteboard", [this] { paste(nullptr); }},
      {"a picture without pixels from the album",
       [this] { pickFromAlbum(std::make_shared<const Image>(0, 0, std::vector<std::uint8_t>{})); }},
      {"an album item without its picture", [this] { pickFromAlbum(nullptr); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the pasteboard before each case, so the empty-pasteboard case holds whatever an
    // earlier case left there.
    platform::media::Pasteboard::generalPasteboard().setString(std::nullopt);
    c.road();
    // One turn delivers the outcome of the pick or paste.
    loop().runOneTurn();
    expectScanError();
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(tab->viewControllers().size(), 1u);
    // A failure plays no beep, and lastScan stays unset.
    EXPECT_TRUE(AudioServices::takePlayedSounds().empty());
    EXPECT_FALSE(platform::foundation::UserDefaults::standard()->objectForKey("lastScan"));
  }

  // Another media type is passed over without a word.
  pickFromAlbum(nullptr, "public.audio");
  // An audio item is passed over: no entry and no notice.
  settle();
  EXPECT_TRUE(screenWindow().notices().empty());
}

TEST_F(ScanNavigationControllerTest, AnEntryTheStoreCouldNotKeepShowsItsScreenAndActionAndSaysItWasNotSaved) {
  struct Case {
    const char* name;
    std::function<void()> fail;
  };
  // Declared outside the cases, so the size limit stays in force through the paste and is lifted
  // only after it.
  std::unique_ptr<korvix::testing::FileSizeLimit> full;
  const Case cases[] = {
      {"a trigger refuses the row",
       [&] {
         // The trigger aborts every insert into SCAN, so the database opens but the row cannot be
         // written.
         ASSERT_EQ(testing::execute(folder.database(),
                                    "CREATE TRIGGER full BEFORE INSERT ON SCAN BEGIN SELECT RAISE(ABORT, 'full'); END"),
                   SQLITE_OK);
       }},
      {"a full disk", [&] { full = std::make_unique<korvix::testing::FileSizeLimit>(8); }},
      {"a folder in the database's place",
       [&] {
         // Drops the shared connection, so the next open meets a directory where the database file
         // was.
         DBConnection::resetSharedDatabase();
         std::filesystem::remove(folder.database());
         std::filesystem::create_directory(folder.database());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The picture goes on the pasteboard before the failure is set up; paste(nullptr) then leaves
    // it there to be read.
    ASSERT_TRUE(platform::media::Pasteboard::generalPasteboard().setImage(qrPicture("http://example.com/lost")));
    c.fail();
    // Catches what the failed store writes to the log, which must be something.
    platform::foundation::Log::Capture log;
    paste(nullptr);
    settle();
    // Lifts the file size limit before anything else in the case is checked.
    full.reset();
    const auto screen = resultScreen();
    ASSERT_TRUE(screen);
    // An id of 0 marks an entry that was never stored, yet the screen still shows its text and the
    // action is still offered.
    EXPECT_EQ(screen->scan()->ident(), 0);
    EXPECT_EQ(screen->scan()->text(), "http://example.com/lost");
    EXPECT_EQ(screenWindow().alerts().size(), 1u) << "the action is still offered";
    EXPECT_FALSE(log.lines().empty());
    ASSERT_EQ(screenWindow().notices().size(), 1u);
    const auto& notice = screenWindow().notices().back();
    EXPECT_EQ(notice->style(), NoticePanel::Style::Error);
    EXPECT_EQ(notice->title(), "Not saved to the history");
    // This notice is hosted on the result screen's view, not on the scanner's.
    EXPECT_EQ(notice->host(), screen->view());
    back();
    // Drops the trigger so that each case fails only in its own way; IF EXISTS lets this run after
    // the other cases too.
    testing::execute(folder.database(), "DROP TRIGGER IF EXISTS full");
  }

  // Stored, it says nothing.
  std::filesystem::remove(folder.database());
  // With the file gone and the connection reset, the next store creates a new database, and a kept
  // entry raises no notice.
  DBConnection::resetSharedDatabase();
  paste(qrPicture("http://example.com/kept"));
  settle();
  ASSERT_TRUE(resultScreen());
  EXPECT_NE(resultScreen()->scan()->ident(), 0);
  EXPECT_TRUE(screenWindow().notices().empty());
}

TEST_F(ScanNavigationControllerTest, ThePositionIsFollowedWhileTheTabIsOnScreen) {
  const auto manager = tab->locationManager();
  ASSERT_TRUE(manager);
  // Asks for 30 metres of accuracy and an update only after 100 metres of movement.
  EXPECT_DOUBLE_EQ(manager->desiredAccuracy(), 30.0);
  EXPECT_DOUBLE_EQ(manager->distanceFilter(), 100.0);
  EXPECT_EQ(manager->headingOrientation(), LocationManager::DeviceOrientation::Portrait);
  // While the tab is shown, updates are running and the tab is the manager's delegate.
  EXPECT_TRUE(manager->isUpdating());
  EXPECT_EQ(manager->delegate(), std::static_pointer_cast<platform::media::LocationManagerDelegate>(tab));

  LocationManager::setDevicePosition({35.68, 139.76});
  loop().runUntilIdle();
  ASSERT_TRUE(tab->location());
  EXPECT_DOUBLE_EQ(tab->location()->coordinate.latitude, 35.68);

  // Still followed under the result screen.
  paste(qrPicture("here"));
  settle();
  // Pushing the result screen does not stop the updates.
  EXPECT_TRUE(manager->isUpdating());
  back();

  tabs->tapTab(AppDelegate::kHistoryTab);
  loop().advance(0.5);
  // Leaving the tab stops the updates and clears the delegate, so the 48.85 set below never
  // reaches the tab.
  EXPECT_FALSE(manager->isUpdating());
  EXPECT_FALSE(manager->delegate());
  LocationManager::setDevicePosition({48.85, 2.35});
  loop().runUntilIdle();
  EXPECT_DOUBLE_EQ(tab->location()->coordinate.latitude, 35.68) << "the last position is kept";

  // A memory warning off screen drops the manager; coming back makes a new one.
  tab->didReceiveMemoryWarning();
  // An off-screen memory warning drops the manager altogether.
  EXPECT_FALSE(tab->locationManager());
  tabs->tapTab(AppDelegate::kScanTab);
  loop().runUntilIdle();
  ASSERT_TRUE(tab->locationManager());
  // Coming back builds a new manager, not the one from before.
  EXPECT_NE(tab->locationManager(), manager);
  EXPECT_TRUE(tab->locationManager()->isUpdating());
  // The new manager delivers the position set while the tab was away, so 48.85 replaces 35.68.
  EXPECT_DOUBLE_EQ(tab->location()->coordinate.latitude, 48.85);
}

}  // namespace
}  // namespace mendaro
