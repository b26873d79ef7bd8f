/*
 * Checks the ParsedResult base class: its default names and display text, the once-only building
 * of actions, the base ResultAction, and the fallback icon drawn for kinds without a picture.
 * Small subclasses override only typeName or populateActions to steer each path. The icon tests
 * read pixels of the 40 by 40 tile, telling the opaque grey background from the dark text.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "mendaro/results/parsed/ParsedResult.h"
#include "platform/foundation/Log.h"

namespace mendaro {
namespace {

using platform::graphics::Image;

// Kinds of result that name nothing of their own.
class PlainKind : public ParsedResult {};
// A name long enough that it must be scaled to fit inside the tile.
class LongNamedKind : public ParsedResult {
 public:
  std::string typeName() const override { return "An Uncommonly Long Type Name"; }
};
// An empty name, which should give a tile with nothing drawn on it.
class NamelessKind : public ParsedResult {
 public:
  std::string typeName() const override { return {}; }
};

// Counts populateActions calls; offerOne decides whether the list gets one action, so caching is
// shown for an empty list as well.
class CountingKind : public ParsedResult {
 public:
  int populated = 0;
  bool offerOne = false;

 protected:
  void populateActions(ActionList& actions) override {
    ++populated;
    if (offerOne) actions.push_back(std::make_shared<ResultAction>());
  }
};

// Background is exactly grey 170 and opaque; isDark checks only the first channel and the alpha.
bool isLightGray(const Image::Pixel& p) { return p[0] == 170 && p[1] == 170 && p[2] == 170 && p[3] == 255; }
bool isDark(const Image::Pixel& p) { return p[0] < 80 && p[3] == 255; }

TEST(ParsedResult, BaseNamesItsClassAndShowsNone) {
  PlainKind result;
  EXPECT_EQ(result.typeName(), "PlainKind");
  EXPECT_EQ(result.className(), "PlainKind");
  // Without overrides, the type name falls back to the class name and the display text is
  // "{none}".
  EXPECT_EQ(result.stringForDisplay(), "{none}");
}

TEST(ParsedResult, BuildsItsActionsOnce) {
  for (const bool offerOne : {false, true}) {
    CountingKind result;
    result.offerOne = offerOne;
    const auto& first = result.actions();
    const auto& second = result.actions();
    // The same address on both calls shows that actions() hands back one stored list, built on the
    // first call.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(result.populated, 1);
    EXPECT_EQ(first.size(), offerOne ? 1u : 0u);
  }
}

TEST(ResultAction, BaseOnlyLogs) {
  ResultAction action;
  EXPECT_EQ(action.title(), "Abstract Action");
  platform::foundation::Log::Capture log;
  // A null controller is accepted; the base action only writes one log line.
  action.performActionWithController(nullptr, true);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"Abstract Action performed"});
}

TEST(FallbackIcon, IsALightGreyTileWithTheSlantedTypeName) {
  PlainKind result;
  const auto tile = result.icon();
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->width(), 40);
  EXPECT_EQ(tile->height(), 40);
  EXPECT_FALSE(tile->resourceName());
  EXPECT_TRUE(isLightGray(tile->pixel(0, 0)));
  EXPECT_TRUE(isLightGray(tile->pixel(39, 39)));

  // The text rises to the right: the dark pixels of the left half stand lower.
  double leftY = 0, rightY = 0;
  int left = 0, right = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      if (!isDark(tile->pixel(x, y))) continue;
      (x < 20 ? leftY : rightY) += y;
      ++(x < 20 ? left : right);
    }
  }
  ASSERT_GT(left, 5);
  ASSERT_GT(right, 5);
  // Mean row of dark pixels per half; the left half must sit more than three rows lower.
  EXPECT_GT(leftY / left, rightY / right + 3);

  // Drawn once per class, then served from the cache.
  EXPECT_EQ(PlainKind().icon(), tile);
  // The cache is per class, so a different kind gets a tile of its own.
  EXPECT_NE(LongNamedKind().icon(), tile);
}

TEST(FallbackIcon, ScalesALongNameIntoTheTile) {
  const auto tile = LongNamedKind().icon();
  ASSERT_TRUE(tile);
  int dark = 0;
  for (int i = 0; i < 40; ++i) {
    // The outer rows and columns stay background, so scaling leaves a margin around the text.
    for (const auto& edge : {tile->pixel(i, 0), tile->pixel(i, 39), tile->pixel(0, i), tile->pixel(39, i)}) {
      EXPECT_TRUE(isLightGray(edge));
    }
    for (int j = 0; j < 40; ++j) dark += isDark(tile->pixel(i, j));
  }
  EXPECT_GT(dark, 0);
}

TEST(FallbackIcon, OfAnEmptyNameIsPlainGrey) {
  const auto tile = NamelessKind().icon();
  ASSERT_TRUE(tile);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) ASSERT_TRUE(isLightGray(tile->pixel(x, y)));
  }
}

}  // namespace
}  // namespace mendaro
