#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using platform::graphics::AffineTransform;
using platform::graphics::BitmapContext;
using platform::graphics::Color;
using platform::graphics::Image;

namespace {

// A view that draws a one-pixel red dot at its rectangle's top left and notes how it was called.
class DotView : public View {
 public:
  using View::View;
  void drawRect(const Rect& rect) override {
    rects.push_back(rect);
    context = currentGraphicsContext();
    if (!context) return;
    context->setFillColor({1, 0, 0, 1});
    context->fillRect({rect.origin, {1, 1}});
  }
  std::vector<Rect> rects;
  BitmapContext* context = nullptr;
};

TEST(ViewDrawingTest, DisplayFillsTheBackgroundThenDrawsTheBoundsIntoTheCurrentContext) {
  const auto view = std::make_shared<DotView>(Rect{{30, 40}, {5, 4}});
  view->setBackgroundColor(Color::white(1, 0.25));
  const auto picture = view->display();

  ASSERT_EQ(view->rects, (std::vector<Rect>{{{0, 0}, {5, 4}}}));
  ASSERT_NE(view->context, nullptr);
  EXPECT_EQ(currentGraphicsContext(), nullptr);  // only while it draws
  ASSERT_TRUE(picture);
  EXPECT_EQ(view->displayedImage(), picture);
  EXPECT_EQ(picture->width(), 5);
  EXPECT_EQ(picture->height(), 4);
  EXPECT_EQ(picture->pixel(0, 0), (Image::Pixel{255, 0, 0, 255}));
  EXPECT_EQ(picture->pixel(4, 3), (Image::Pixel{255, 255, 255, 64}));

  // Clear, or no colour of its own: transparent.
  for (const auto& background : {std::optional<Color>{}, std::optional<Color>{Color::white(0, 0)}}) {
    view->setBackgroundColor(background);
    EXPECT_EQ(view->display()->pixel(4, 3), (Image::Pixel{0, 0, 0, 0}));
  }
  // A pattern whose picture the bundle lacks paints nothing rather than black.
  view->setBackgroundColor(Color::withPatternImage("no-such-picture.png"));
  EXPECT_EQ(view->display()->pixel(4, 3), (Image::Pixel{0, 0, 0, 0}));
}

TEST(ViewDrawingTest, ARedrawIsPendingUntilTheViewIsDisplayed) {
  View view(Rect{{0, 0}, {3, 3}});
  EXPECT_TRUE(view.needsDisplay());  // never drawn
  EXPECT_EQ(view.displayedImage(), nullptr);
  view.display();
  EXPECT_FALSE(view.needsDisplay());
  view.setBackgroundColor(Color::black());
  view.setFrame({{1, 1}, {3, 3}});
  EXPECT_FALSE(view.needsDisplay());  // only asking for it asks for it
  view.setNeedsDisplay();
  EXPECT_TRUE(view.needsDisplay());
  view.display();
  EXPECT_FALSE(view.needsDisplay());

  // A frame with no area or not a number draws an empty picture.
  view.setFrame({{0, 0}, {NAN, -4}});
  const auto empty = view.display();
  EXPECT_EQ(empty->width(), 0);
  EXPECT_EQ(empty->height(), 0);
}

TEST(ViewDrawingTest, AQuarterTurnSwapsTheFrameAroundTheBounds) {
  const auto quarter = AffineTransform::makeRotation(std::numbers::pi / 2);
  EXPECT_EQ(quarter, (AffineTransform{0, 1, -1, 0, 0, 0}));

  // Turned first, then placed: the frame is as given, the bounds the unturned shape.
  View placed;
  placed.setTransform(quarter);
  placed.setFrame({{20, 175}, {45, 130}});
  EXPECT_EQ(placed.frame(), (Rect{{20, 175}, {45, 130}}));
  EXPECT_EQ(placed.bounds(), (Rect{{0, 0}, {130, 45}}));
  EXPECT_EQ(placed.transform(), quarter);

  // Placed first, then turned: the centre stays.
  View turned(Rect{{95, 420}, {130, 45}});
  turned.setTransform(quarter);
  EXPECT_EQ(turned.frame(), (Rect{{137.5, 377.5}, {45, 130}}));
  EXPECT_EQ(turned.bounds(), (Rect{{0, 0}, {130, 45}}));
  turned.setTransform(AffineTransform::identity());
  EXPECT_EQ(turned.frame(), (Rect{{95, 420}, {130, 45}}));

  // A turned view draws its own, unturned, bounds.
  EXPECT_EQ(placed.display()->width(), 130);
}

TEST(ViewDrawingTest, GraphicsContextsNest) {
  BitmapContext outer(1, 1), inner(1, 1);
  EXPECT_EQ(currentGraphicsContext(), nullptr);
  popGraphicsContext();  // nothing to pop: harmless
  {
    GraphicsContextScope first(outer);
    EXPECT_EQ(currentGraphicsContext(), &outer);
    {
      GraphicsContextScope second(inner);
      EXPECT_EQ(currentGraphicsContext(), &inner);
    }
    EXPECT_EQ(currentGraphicsContext(), &outer);
  }
  EXPECT_EQ(currentGraphicsContext(), nullptr);
}

}  // namespace
