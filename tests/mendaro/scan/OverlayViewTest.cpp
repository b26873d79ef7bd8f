#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numbers>
#include <optional>
#include <string>

#include "OverlayTestSupport.h"
#include "mendaro/scan/OverlayView.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"

using mendaro::CancelDelegate;
using mendaro::OverlayPointList;
using mendaro::OverlayView;
using namespace mendaro::testing;
using platform::foundation::localizedString;
using platform::graphics::AffineTransform;
using platform::graphics::Image;
using platform::graphics::Rect;
using platform::ui::Button;

namespace {

constexpr Rect kScreen{{0, 0}, {320, 480}};

class CountingDelegate : public CancelDelegate {
 public:
  void cancelled() override { ++count; }
  int count = 0;
};

// The smallest box around the pixels of one ink within `area`; left > right when none.
struct Box {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};
Box inkBox(const Image& picture, Ink ink, const Rect& area) {
  Box box;
  for (int y = static_cast<int>(area.origin.y); y < area.origin.y + area.size.height; ++y) {
    for (int x = static_cast<int>(area.origin.x); x < area.origin.x + area.size.width; ++x) {
      if (inkAt(picture, x, y) != ink) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
  }
  return box;
}

TEST(OverlayViewTest, TheCropSquareAndTheCancelButtonHaveFixedPlaces) {
  struct Case {
    Rect frame;
    bool oneDMode;
    Rect crop;
  } const cases[] = {
      {kScreen, false, {{10, 90}, {300, 300}}},
      {kScreen, true, {{10, 10}, {300, 460}}},
      {{{0, 0}, {200, 300}}, false, {{10, 60}, {180, 180}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frame.size.width << " x " << c.frame.size.height << " 1-D " << c.oneDMode);
    const auto overlay = OverlayView::create(c.frame, true, c.oneDMode);
    EXPECT_EQ(overlay->cropRect(), c.crop);
    EXPECT_EQ(overlay->oneDMode(), c.oneDMode);
    EXPECT_EQ(overlay->image(), nullptr);
    EXPECT_EQ(overlay->instructionsLabel(), nullptr);
    const auto& button = overlay->cancelButton();
    ASSERT_TRUE(button);
    ASSERT_EQ(overlay->subviews().size(), 1U);
    EXPECT_EQ(overlay->subviews().front(), button);
    EXPECT_EQ(button->buttonType(), Button::Type::RoundedRect);
    EXPECT_EQ(button->titleForState(Button::State::Normal), "Cancel");
    if (c.oneDMode) {
      // Turned a quarter, upright along the left edge: still a 130 × 45 button.
      EXPECT_EQ(button->transform(), AffineTransform::makeRotation(std::numbers::pi / 2));
      EXPECT_EQ(button->frame(), (Rect{{20, 175}, {45, 130}}));
    } else {
      EXPECT_TRUE(button->transform().isIdentity());
      EXPECT_EQ(button->frame(), (Rect{{95, 420}, {130, 45}}));
    }
    EXPECT_EQ(button->bounds(), (Rect{{0, 0}, {130, 45}}));
  }

  const auto noCancel = OverlayView::create(kScreen, false, false);
  EXPECT_EQ(noCancel->cancelButton(), nullptr);
  EXPECT_TRUE(noCancel->subviews().empty());
}

TEST(OverlayViewTest, TappingCancelTellsTheDelegateIfThereStillIsOne) {
  const auto overlay = OverlayView::create(kScreen, true, false);
  const auto button = overlay->cancelButton();
  EXPECT_TRUE(button->tap());  // no delegate: nothing to tell

  auto delegate = std::make_shared<CountingDelegate>();
  overlay->setDelegate(delegate);
  EXPECT_TRUE(button->tap());
  EXPECT_EQ(delegate->count, 1);

  // The delegate is not kept alive by the overlay.
  const std::weak_ptr<CountingDelegate> gone = delegate;
  delegate.reset();
  EXPECT_TRUE(gone.expired());
  EXPECT_TRUE(button->tap());
}

TEST(OverlayViewTest, TheSquareIsOutlinedInWhiteUnderACentredMessage) {
  const auto overlay = OverlayView::create(kScreen, true, false);
  EXPECT_FALSE(overlay->displayedMessage());
  const auto picture = overlay->display();

  // The standard message is filled in by the first drawing.
  ASSERT_TRUE(overlay->displayedMessage());
  EXPECT_EQ(*overlay->displayedMessage(), localizedString("QR_VIEW_MESSAGE"));
  EXPECT_NE(*overlay->displayedMessage(), "QR_VIEW_MESSAGE");

  // A closed outline: four whole sides and no red line.
  expectInk(*picture, {{9, 200, Ink::White, "left side"},
                       {10, 91, Ink::White, "left side's top"},
                       {309, 200, Ink::White, "right side"},
                       {160, 89, Ink::White, "top side"},
                       {160, 390, Ink::White, "bottom side"},
                       {160, 240, Ink::None, "inside"},
                       {5, 200, Ink::None, "outside"}});
  EXPECT_EQ(countInk(*picture, Ink::Red), 0);
  EXPECT_EQ(countInk(*picture, Ink::Green), 0);

  // The message stands just above the square, centred across the view.
  const Box text = inkBox(*picture, Ink::White, {{0, 0}, {320, 88}});
  ASSERT_GE(text.right, 0) << "no message drawn";
  EXPECT_GT(text.top, 20);
  EXPECT_NEAR((text.left + text.right + 1) / 2.0, 160, 3);

  // A message of one's own, long enough to wrap, still ends above the square.
  overlay->setDisplayedMessage("Hold the phone steady and keep the whole code inside the white square below");
  const auto wrapped = overlay->display();
  const Box lines = inkBox(*wrapped, Ink::White, {{0, 0}, {320, 88}});
  EXPECT_LT(lines.top, text.top - 15);  // more than one line
  EXPECT_NEAR((lines.left + lines.right + 1) / 2.0, 160, 6);
  EXPECT_GE(lines.left, 10);
}

TEST(OverlayViewTest, PointsAreGreenSquaresAndTintTheOverlay) {
  const auto overlay = OverlayView::create(kScreen, false, false);
  // Crop square (10, 90, 300, 300): the subset point (150, 150) maps to its centre.
  overlay->setPoints(OverlayPointList{{150, 150}});
  const auto picture = overlay->display();
  // Its mark is the outline of the square (155, 235, 10, 10).
  expectInk(*picture, {{155, 240, Ink::Green, "left side"},
                       {165, 240, Ink::Green, "right side"},
                       {160, 235, Ink::Green, "top side"},
                       {160, 245, Ink::Green, "bottom side"},
                       {160, 240, Ink::None, "inside"},
                       {150, 235, Ink::None, "no arm reaches out"}});
  EXPECT_EQ(picture->pixel(5, 5), (Image::Pixel{255, 255, 255, 64}));
  overlay->setPoints(std::nullopt);
  EXPECT_EQ(overlay->display()->pixel(5, 5), (Image::Pixel{255, 255, 255, 64}));
}

TEST(OverlayViewTest, OneDimensionalModeDrawsARedLineTurnedTextAndAPointLineFromTwoPoints) {
  const auto overlay = OverlayView::create(kScreen, true, true);
  auto picture = overlay->display();
  expectInk(*picture, {{159, 240, Ink::Red, "red line"},
                       {160, 11, Ink::Red, "red line's top"},
                       {160, 467, Ink::Red, "red line's bottom"},
                       {160, 8, Ink::None, "above the red line"},
                       {9, 240, Ink::White, "band's left side"},
                       {160, 9, Ink::White, "band's top side"}});
  // The instruction runs down from (285, 74), the letters' tops to the right.
  const Box text = inkBox(*picture, Ink::White, {{200, 20}, {105, 440}});
  ASSERT_GE(text.right, 0) << "no instruction drawn";
  EXPECT_GE(text.left, 284);
  EXPECT_LE(text.right, 300);
  EXPECT_GE(text.top, 74);
  EXPECT_GT(text.bottom, 300);
  EXPECT_LT(text.bottom, 440);

  // One candidate point: no point line, and no hash mark either.
  overlay->setPoint({0, 280});
  picture = overlay->display();
  EXPECT_EQ(countInk(*picture, Ink::Green), 0);

  // Two: a green line along the red one, between the first coordinates of the mapped
  // points. The band is (10, 10, 300, 460), so (0, 280) maps to 100 and (0, 80) to 300.
  overlay->setPoint({0, 80});
  picture = overlay->display();
  const auto greener = [&](int x, int y) {
    const auto pixel = picture->pixel(x, y);
    return pixel[1] > pixel[0];
  };
  EXPECT_TRUE(greener(160, 101));
  EXPECT_TRUE(greener(159, 200));
  EXPECT_TRUE(greener(160, 299));
  EXPECT_FALSE(greener(160, 98));
  EXPECT_FALSE(greener(160, 302));
  EXPECT_EQ(inkAt(*picture, 160, 50), Ink::Red);
  const Box green = inkBox(*picture, Ink::Green, {{0, 0}, {320, 480}});
  EXPECT_TRUE(green.right < 0 || (green.left >= 159 && green.right <= 160)) << "only the point line is green";
}

}  // namespace
