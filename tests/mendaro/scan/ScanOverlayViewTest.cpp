#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "OverlayTestSupport.h"
#include "mendaro/scan/ScanOverlayView.h"
#include "platform/graphics/Image.h"

using mendaro::OverlayPointList;
using mendaro::ScanOverlayView;
using namespace mendaro::testing;
using platform::graphics::Image;
using platform::graphics::Point;
using platform::graphics::Rect;

namespace {

constexpr Image::Pixel kClear{0, 0, 0, 0};

// The live scan screen's overlay on a 320 × 480 view with its widest square.
std::shared_ptr<ScanOverlayView> overlay(bool oneDMode = false) {
  auto view = std::make_shared<ScanOverlayView>(Rect{{0, 0}, {320, 480}});
  view->setOneDMode(oneDMode);
  view->setCropRect({{40, 120}, {240, 240}});
  return view;
}

TEST(ScanOverlayViewTest, TheCropSquareIsFourRedCornerMarksThirtyPointsLong) {
  const std::vector<Spot> corners{
      {39, 135, Ink::Red, "top left, down"},    {40, 135, Ink::Red, "top left, down"},
      {55, 119, Ink::Red, "top left, across"},  {55, 120, Ink::Red, "top left, across"},
      {38, 135, Ink::None, "left of the line"}, {41, 135, Ink::None, "right of the line"},
      {40, 151, Ink::None, "past the arm"},     {71, 120, Ink::None, "past the arm"},
      {280, 135, Ink::Red, "top right, down"},  {265, 120, Ink::Red, "top right, across"},
      {249, 120, Ink::None, "before the arm"},  {280, 345, Ink::Red, "bottom right, up"},
      {265, 360, Ink::Red, "bottom right"},     {40, 345, Ink::Red, "bottom left, up"},
      {55, 360, Ink::Red, "bottom left"},       {40, 240, Ink::None, "left edge's middle"},
      {150, 240, Ink::None, "inside"},
  };

  const auto plain = overlay();
  const auto picture = plain->display();
  ASSERT_EQ(picture->width(), 320);
  ASSERT_EQ(picture->height(), 480);
  expectInk(*picture, corners);
  expectInk(*picture, {{159, 240, Ink::None, "no guide line"},
                       {160, 240, Ink::None, "no guide line"},
                       {160, 120, Ink::None, "top edge's middle"}});
  EXPECT_EQ(picture->pixel(5, 5), kClear);  // the clear background
  EXPECT_EQ(countInk(*picture, Ink::Green), 0);

  // One-dimensional: the guide line from the top edge to the bottom edge at the middle.
  const auto oneD = overlay(true)->display();
  expectInk(*oneD, corners);
  expectInk(*oneD, {{159, 240, Ink::Red, "guide line"},
                    {160, 240, Ink::Red, "guide line"},
                    {160, 121, Ink::Red, "guide line's top"},
                    {160, 359, Ink::Red, "guide line's bottom"},
                    {160, 118, Ink::None, "above the square"},
                    {160, 361, Ink::None, "below the square"}});
}

TEST(ScanOverlayViewTest, MapTurnsSubsetPixelsAQuarterAboutTheSquaresCentre) {
  ScanOverlayView view(Rect{{0, 0}, {320, 480}});
  view.setCropRect({{40, 120}, {240, 240}});
  struct Case {
    Point subset, mapped;
  } const cases[] = {
      {{0, 0}, {240, 0}},     {{240, 240}, {0, 240}}, {{120, 120}, {120, 120}},
      {{50, 140}, {100, 50}}, {{10, 0}, {240, 10}},
  };
  for (const auto& c : cases) EXPECT_EQ(view.map(c.subset), c.mapped) << c.subset.x << "," << c.subset.y;
  // A square's place does not move the map; its size does.
  view.setCropRect({{0, 0}, {100, 100}});
  EXPECT_EQ(view.map({0, 0}), (Point{100, 0}));
}

TEST(ScanOverlayViewTest, EachPointIsAGreenHashMarkAroundItsTenPointSquare) {
  const auto view = overlay();
  view->setCropRect({{40, 100}, {240, 240}});
  // Mapped to (100, 50): the mark's square is (135, 145, 10, 10).
  view->setPoints(OverlayPointList{{50, 140}});
  const auto picture = view->display();
  expectInk(*picture, {
                          // Two vertical strokes 10 apart, from 20 before the square to 30 after its start.
                          {134, 126, Ink::Green, "left stroke's top"},
                          {135, 174, Ink::Green, "left stroke's bottom"},
                          {135, 124, Ink::None, "above the left stroke"},
                          {145, 150, Ink::Green, "right stroke"},
                          {145, 176, Ink::None, "below the right stroke"},
                          // Two horizontal ones.
                          {116, 145, Ink::Green, "top stroke's left"},
                          {164, 145, Ink::Green, "top stroke's right"},
                          {114, 145, Ink::None, "left of the top stroke"},
                          {150, 155, Ink::Green, "bottom stroke"},
                          {140, 150, Ink::None, "the square's inside"},
                      });
  // The square's own marks are still red.
  expectInk(*picture, {{40, 115, Ink::Red, "crop square"}});

  // Near the square's edge a mark reaches outside it: nothing is clipped.
  view->setPoints(OverlayPointList{{0, 240}});  // mapped to (0, 0): square at (35, 95)
  expectInk(*view->display(), {{20, 95, Ink::Green, "left of the crop square"}});
}

TEST(ScanOverlayViewTest, ShowingPointsTintsTheOverlayForGood) {
  const auto view = overlay();
  EXPECT_EQ(view->display()->pixel(5, 5), kClear);

  // An empty list tints and marks nothing.
  view->setPoints(OverlayPointList{});
  ASSERT_TRUE(view->points());
  auto picture = view->display();
  EXPECT_EQ(picture->pixel(5, 5), (Image::Pixel{255, 255, 255, 64}));
  EXPECT_EQ(countInk(*picture, Ink::Green), 0);

  // None afterwards clears the marks and keeps the tint.
  view->setPoints(OverlayPointList{{120, 120}});
  EXPECT_GT(countInk(*view->display(), Ink::Green), 0);
  view->setPoints(std::nullopt);
  EXPECT_FALSE(view->points());
  picture = view->display();
  EXPECT_EQ(picture->pixel(5, 5), (Image::Pixel{255, 255, 255, 64}));
  EXPECT_EQ(countInk(*picture, Ink::Green), 0);
}

TEST(ScanOverlayViewTest, CandidatePointsKeepTheLastFourInArrivalOrder) {
  ScanOverlayView view(Rect{{0, 0}, {320, 480}});
  view.setPoint({1, 1});  // a list is made when there is none
  ASSERT_EQ(view.points(), (OverlayPointList{{1, 1}}));
  for (int i = 2; i <= 5; ++i) view.setPoint({static_cast<double>(i), 0});
  EXPECT_EQ(view.points(), (OverlayPointList{{2, 0}, {3, 0}, {4, 0}, {5, 0}}));
  // Candidate points do not tint.
  EXPECT_FALSE(view.backgroundColor()->alpha > 0);

  // A result may bring more than four; the next candidate still drops the oldest one.
  view.setPoints(OverlayPointList{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
  view.setPoint({6, 0});
  EXPECT_EQ(view.points()->size(), 6U);
  EXPECT_EQ(view.points()->front(), (Point{1, 0}));
  EXPECT_EQ(view.points()->back(), (Point{6, 0}));
}

TEST(ScanOverlayViewTest, OnlyThePointSettersAskForARedraw) {
  const auto view = overlay();
  const auto before = view->display();
  view->setCropRect({{80, 160}, {160, 160}});
  view->setOneDMode(true);
  EXPECT_FALSE(view->needsDisplay());
  // The old square stays on screen until someone asks for a redraw.
  EXPECT_EQ(view->displayedImage(), before);
  expectInk(*view->displayedImage(), {{40, 135, Ink::Red, "old square"}});
  view->setNeedsDisplay();
  expectInk(*view->display(), {{40, 135, Ink::None, "old square"}, {80, 175, Ink::Red, "new square"}});

  view->setPoint({1, 1});
  EXPECT_TRUE(view->needsDisplay());
  view->display();
  view->setPoints(std::nullopt);
  EXPECT_TRUE(view->needsDisplay());
  EXPECT_EQ(view->image(), nullptr);
}

}  // namespace
