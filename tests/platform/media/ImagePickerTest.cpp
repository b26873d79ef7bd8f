/*
 * Exercises the media picker end to end. SetUp shows a root screen and writes five files into the
 * photo album folder. presentPicker then presents an ImagePickerController modally over the root
 * and runs the loop until idle, and each test picks, taps or cancels on the album screen the
 * picker puts on top. DismissingPickerDelegate records every pick and cancel and dismisses the
 * picker, so tests check both what was handed over and that the root is frontmost again.
 * ForwardingPicker plays an application subclass that passes appearance calls to its screens
 * itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MediaTestSupport.h"
#include "TemporaryDataFolder.h"
#include "UiTestSupport.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"
#include "platform/media/ImagePickerController.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/media/PhotoAlbumViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationItem.h"

namespace platform::media {
namespace {

using korvix::testing::flatImage;
using korvix::testing::TemporaryDataFolder;
using korvix::testing::UiTest;
using korvix::testing::writeFile;
using Strings = std::vector<std::string>;

// What the application's picker delegate does: keeps what it got and dismisses the picker.
struct DismissingPickerDelegate : ImagePickerControllerDelegate {
  // Each delivered info is copied here in arrival order, so picked[0] is the first pick.
  std::vector<ImagePickerMediaInfo> picked;
  int cancels = 0;
  void didFinishPickingMediaWithInfo(ImagePickerController& picker, const ImagePickerMediaInfo& info) override {
    picked.push_back(info);
    // Dismissing from the delegate is what makes the root frontmost again and clears its modal
    // controller in the tests that check it.
    picker.dismissModalViewControllerAnimated(true);
  }
  void imagePickerControllerDidCancel(ImagePickerController& picker) override {
    ++cancels;
    picker.dismissModalViewControllerAnimated(true);
  }
};

// An application's own picker, made as a subclass is, passing its appearance on to its
// screens by hand.
class ForwardingPicker : public ImagePickerController {
 public:
  std::vector<std::size_t> childCountsAtWillAppear;
  // Records how many screens the picker holds as it appears, then forwards the call to every
  // child. The subclass test expects {1}, which shows the album screen exists before the first
  // appearance.
  void viewWillAppear(bool animated) override {
    ImagePickerController::viewWillAppear(animated);
    childCountsAtWillAppear.push_back(viewControllers().size());
    for (const auto& child : viewControllers()) child->viewWillAppear(animated);
  }
};

class ImagePickerTest : public UiTest {
 protected:
  // The root must be shown before any picker is presented over it. Of the five files, three are
  // pictures by extension: broken.png is one of them but does not decode, and readme.txt is
  // neither a picture nor a movie.
  void SetUp() override {
    UiTest::SetUp();
    root = screen("Scan");
    show(root);
    // A red PNG, a green JPEG, a movie, a picture that does not decode, and a stray file.
    const auto png = graphics::PngCodec::encode(flatImage(4, 3, {255, 0, 0, 255}));
    // Quality 0.95 is still lossy, which is why the JPEG test checks channel ranges rather than
    // exact values.
    const auto jpeg = graphics::JpegCodec::encode(flatImage(8, 6, {0, 255, 0, 255}), 0.95);
    writeFile(PhotoAlbum::folder() / "code.png", *png);
    writeFile(PhotoAlbum::folder() / "photo.jpg", *jpeg);
    writeFile(PhotoAlbum::folder() / "clip.mov", std::string("moov"));
    writeFile(PhotoAlbum::folder() / "broken.png", std::string("\x89PNG but cut short"));
    writeFile(PhotoAlbum::folder() / "readme.txt", std::string("text"));
  }

  // Media types and the delegate are set before presentation. The loop runs until idle so that the
  // album screen is on top when this returns.
  std::shared_ptr<ImagePickerController> presentPicker(std::vector<std::string> mediaTypes = {"public.image"}) {
    auto picker = ImagePickerController::create();
    picker->setMediaTypes(std::move(mediaTypes));
    picker->setDelegate(delegate);
    root->presentModalViewController(picker, true);
    loop().runUntilIdle();
    return picker;
  }
  // Gives null if the top screen is not a PhotoAlbumViewController, which is why tests assert
  // against null before using it.
  std::shared_ptr<PhotoAlbumViewController> albumScreen(const ImagePickerController& picker) {
    return std::dynamic_pointer_cast<PhotoAlbumViewController>(picker.topViewController());
  }

  // Gives each test its own data folder, and the album folder that SetUp writes into lies within
  // it.
  TemporaryDataFolder data_;
  std::shared_ptr<ui::ViewController> root;
  // One delegate is shared by every picker a test presents, so its counts add up across picks.
  std::shared_ptr<DismissingPickerDelegate> delegate = std::make_shared<DismissingPickerDelegate>();
};

TEST_F(ImagePickerTest, ThePickerShowsTheAlbumPicturesAndHandsOverAPickedPng) {
  auto picker = presentPicker();
  EXPECT_EQ(picker->sourceType(), ImagePickerController::SourceType::PhotoLibrary);
  auto album = albumScreen(*picker);
  ASSERT_NE(album, nullptr);
  EXPECT_EQ(window().frontmostViewController(), album);
  // Sorted by name, with only "public.image" asked for: clip.mov and readme.txt are left out,
  // while broken.png is listed even though it cannot be decoded.
  EXPECT_EQ(album->items(), (Strings{"broken.png", "code.png", "photo.jpg"}));

  // tapItem returns whether the tap was taken. The loop then runs so that both the pick and the
  // dismissal complete.
  ASSERT_TRUE(album->tapItem("code.png"));
  loop().runUntilIdle();

  ASSERT_EQ(delegate->picked.size(), 1u);
  const auto& info = delegate->picked[0];
  EXPECT_EQ(info.mediaType, "public.image");
  EXPECT_EQ(info.mediaPath, PhotoAlbum::folder() / "code.png");
  ASSERT_NE(info.originalImage, nullptr);
  EXPECT_EQ(info.originalImage->width(), 4);
  EXPECT_EQ(info.originalImage->height(), 3);
  // (3, 2) is the bottom-right pixel of the 4 × 3 picture, so the decode reached the last row and
  // column.
  EXPECT_EQ(info.originalImage->pixel(3, 2), (graphics::Image::Pixel{255, 0, 0, 255}));
  EXPECT_EQ(root->modalViewController(), nullptr);
  EXPECT_EQ(window().frontmostViewController(), root);
}

TEST_F(ImagePickerTest, AJpegIsDecodedAndAMovieComesWithoutAPicture) {
  // Asking for movies as well places clip.mov between broken.png and code.png in name order.
  auto picker = presentPicker({"public.image", "public.movie"});
  EXPECT_EQ(albumScreen(*picker)->items(), (Strings{"broken.png", "clip.mov", "code.png", "photo.jpg"}));

  // pick reaches the delegate within the call: both picks are counted without running the loop.
  // The second still arrives even though the delegate dismissed the picker after the first.
  ASSERT_TRUE(picker->pick("photo.jpg"));
  ASSERT_TRUE(picker->pick("clip.mov"));
  ASSERT_EQ(delegate->picked.size(), 2u);

  const auto& photo = delegate->picked[0];
  ASSERT_NE(photo.originalImage, nullptr);
  EXPECT_EQ(photo.originalImage->width(), 8);
  // (4, 3) is the centre of the 8 × 6 picture. Red must be under 16 and green over 239, near the 0
  // and 255 that were encoded.
  const auto green = photo.originalImage->pixel(4, 3);
  EXPECT_LT(green[0], 16);  // JPEG is lossy: near, not exact
  EXPECT_GT(green[1], 239);

  const auto& movie = delegate->picked[1];
  EXPECT_EQ(movie.mediaType, "public.movie");
  // A movie comes with its path and media type but no decoded picture.
  EXPECT_EQ(movie.originalImage, nullptr);
  EXPECT_EQ(movie.mediaPath, PhotoAlbum::folder() / "clip.mov");
}

TEST_F(ImagePickerTest, PickingWhatIsNotOnOfferTellsNoOneAndChangesNothing) {
  auto picker = presentPicker();  // pictures only
  // Each name is refused for its own reason: a movie when only pictures are offered, a picture
  // that does not decode, a file of neither kind, a name not in the album, and a path leading out
  // of the album folder.
  for (const char* name : {"clip.mov", "broken.png", "readme.txt", "missing.png", "../code.png"}) {
    EXPECT_FALSE(picker->pick(name)) << name;
  }
  EXPECT_FALSE(albumScreen(*picker)->tapItem("clip.mov"));
  EXPECT_TRUE(delegate->picked.empty());
  // With nothing picked the delegate never dismissed, so the picker is still the root's modal
  // controller.
  EXPECT_EQ(root->modalViewController(), picker);
}

TEST_F(ImagePickerTest, CancelTellsTheDelegateWhichDismisses) {
  auto picker = presentPicker();
  // On the album screen the right bar button is the picker's cancel button, and its tap reaches
  // imagePickerControllerDidCancel.
  ASSERT_TRUE(albumScreen(*picker)->navigationItem().rightBarButtonItem()->tap());  // Cancel
  loop().runUntilIdle();
  EXPECT_EQ(delegate->cancels, 1);
  EXPECT_TRUE(delegate->picked.empty());
  EXPECT_EQ(root->modalViewController(), nullptr);
}

TEST_F(ImagePickerTest, ASubclassHasItsAlbumScreenBeforeItFirstAppearsAndSeesNewFiles) {
  // Built with make_shared as an application subclass would be, not with create(), and with no
  // media types set. Before presentation it has no navigation controller.
  auto picker = std::make_shared<ForwardingPicker>();
  picker->setDelegate(delegate);
  EXPECT_EQ(picker->navigationController(), nullptr);
  root->presentModalViewController(picker, false);
  loop().runUntilIdle();
  // A single entry of 1 means viewWillAppear ran once and already found the album screen among the
  // children.
  EXPECT_EQ(picker->childCountsAtWillAppear, std::vector<std::size_t>{1});
  auto album = albumScreen(*picker);
  ASSERT_NE(album, nullptr);
  EXPECT_EQ(album->parentViewController(), picker);
  // Three items, the same list as with "public.image", so the default offer is pictures.
  EXPECT_EQ(album->items().size(), 3u);

  // A picture saved while the picker is up shows on the next appearance.
  ASSERT_TRUE(PhotoAlbum::saveImage(flatImage(1, 1, {1, 2, 3, 255})));
  // The album rereads its folder when told it will appear, so forwarding the call again stands for
  // the next appearance.
  for (const auto& child : picker->viewControllers()) child->viewWillAppear(false);
  // IMG_0001.png sorts first because uppercase letters come before lowercase in this byte order.
  EXPECT_EQ(album->items(), (Strings{"IMG_0001.png", "broken.png", "code.png", "photo.jpg"}));
  ASSERT_TRUE(album->tapItem("IMG_0001.png"));
  ASSERT_EQ(delegate->picked.size(), 1u);
  EXPECT_EQ(delegate->picked[0].originalImage->pixel(0, 0), (graphics::Image::Pixel{1, 2, 3, 255}));
}

TEST_F(ImagePickerTest, TheCameraIsASourceOnlyOnADeviceWithOne) {
  using Source = ImagePickerController::SourceType;
  auto picker = ImagePickerController::create();
  EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(Source::PhotoLibrary));
  // The device has a camera at this point, so Camera is accepted before setHasCamera(false).
  EXPECT_TRUE(picker->setSourceType(Source::Camera));

  ui::Device::currentDevice().setHasCamera(false);
  EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(Source::Camera));
  EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(Source::SavedPhotosAlbum));
  EXPECT_TRUE(picker->setSourceType(Source::PhotoLibrary));
  // Without a camera the change is refused and the earlier source stays, as the next line checks.
  EXPECT_FALSE(picker->setSourceType(Source::Camera));
  EXPECT_EQ(picker->sourceType(), Source::PhotoLibrary);
}

TEST_F(ImagePickerTest, AnItemTheAlbumCannotHoldIsHandedOverAsGiven) {
  auto picker = presentPicker();
  // finishPicking hands the info straight to the delegate. An audio type with no picture and no
  // path is passed on exactly as given.
  picker->finishPicking({"public.audio", nullptr, std::nullopt});
  ASSERT_EQ(delegate->picked.size(), 1u);
  EXPECT_EQ(delegate->picked[0].mediaType, "public.audio");
  EXPECT_EQ(delegate->picked[0].mediaPath, std::nullopt);
}

}  // namespace
}  // namespace platform::media
