// Buttons, text views, the horizontal menu and bars sliding in and out, driven as a
// person would and read as a person would see them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalMenu.h"
#include "platform/ui/HorizontalMenuDataSource.h"
#include "platform/ui/HorizontalMenuDelegate.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"

namespace platform::ui {
namespace {

using korvix::testing::UiTest;
using State = Button::State;

// Builds a 2 by 2 image from 16 bytes of 255, four bytes per pixel. The resource name is attached
// so a test can tell which picture a control shows.
std::shared_ptr<const graphics::Image> picture(const std::string& name) {
  auto image = std::make_shared<graphics::Image>(2, 2, std::vector<std::uint8_t>(16, 255));
  image->setResourceName(name);
  return image;
}

class Screen : public ViewController {
 public:
  int favorites = 0;
  void favoritesAction() { ++favorites; }
};

TEST_F(UiTest, AButtonStateWithoutATitleOrPictureOfItsOwnShowsTheNormalOnes) {
  auto button = Button::buttonWithType(Button::Type::RoundedRect);
  EXPECT_EQ(button->buttonType(), Button::Type::RoundedRect);
  // A fresh button has no title and an empty image name.
  EXPECT_EQ(button->currentTitle(), std::nullopt);
  EXPECT_EQ(button->currentImageName(), "");

  button->setTitle("Add to Favorites", State::Normal);
  button->setImage(picture("favorites_add.png"), State::Normal);
  button->setImageNamed("favorites_pressed.png", State::Highlighted);
  // Only Normal has a title, so every other state falls back to it.
  for (const auto state : {State::Normal, State::Highlighted, State::Disabled, State::Selected}) {
    EXPECT_EQ(button->titleForState(state), "Add to Favorites");
  }
  EXPECT_EQ(button->imageNameForState(State::Normal), "favorites_add.png");
  EXPECT_EQ(button->imageNameForState(State::Disabled), "favorites_add.png");
  // The bundle has no such picture, yet the button still says which one it asked for.
  EXPECT_EQ(button->imageNameForState(State::Highlighted), "favorites_pressed.png");
  // Highlighted has a name of its own, so it does not fall back to the normal picture even though
  // that name loads nothing.
  EXPECT_EQ(button->imageForState(State::Highlighted), nullptr);

  // The title label follows the state a person sees.
  button->setTitle("Unavailable", State::Disabled);
  // A Disabled title changes nothing while the button is enabled. The label follows state(), which
  // turns Disabled after setEnabled(false).
  EXPECT_EQ(button->titleLabel()->text(), "Add to Favorites");
  button->setEnabled(false);
  EXPECT_EQ(button->state(), State::Disabled);
  EXPECT_EQ(button->titleLabel()->text(), "Unavailable");
  // Clearing a state's title with nullopt brings back the fallback to the normal title.
  button->setTitle(std::nullopt, State::Disabled);
  EXPECT_EQ(button->titleLabel()->text(), "Add to Favorites");

  // Changing the normal title later shows it at once; a custom button starts without a frame.
  button->setEnabled(true);
  button->setTitle("Remove from Favorites", State::Normal);
  EXPECT_EQ(button->titleLabel()->text(), "Remove from Favorites");
  // A button built from a frame alone is Custom and keeps that frame.
  const Button custom({{10, 50}, {145, 44}});
  EXPECT_EQ(custom.buttonType(), Button::Type::Custom);
  EXPECT_EQ(custom.frame(), (Rect{{10, 50}, {145, 44}}));
}

TEST_F(UiTest, ATapSendsTheActionsOnlyToAnEnabledVisibleButtonAndKeepsNoScreenAlive) {
  auto screen = std::make_shared<Screen>();
  auto footer = std::make_shared<View>(Rect{{0, 0}, {320, 110}});
  auto button = Button::buttonWithType(Button::Type::RoundedRect);
  footer->addSubview(button);
  // The screen target is held weakly, as the expired watch below shows. The lambda captures second
  // by reference, so it must not outlive this test.
  button->addTarget(Button::action(screen, &Screen::favoritesAction));
  int second = 0;
  button->addTarget([&second] { ++second; });

  EXPECT_TRUE(button->tap());
  EXPECT_EQ(screen->favorites, 1);
  EXPECT_EQ(second, 1);
  button->setEnabled(false);
  // A disabled button, and below a hidden one, refuses the tap and runs no target.
  EXPECT_FALSE(button->tap());
  button->setEnabled(true);
  button->setHidden(true);
  EXPECT_FALSE(button->tap());
  EXPECT_EQ(screen->favorites, 1);

  std::weak_ptr<Screen> watch = screen;
  screen.reset();
  EXPECT_TRUE(watch.expired());
  button->setHidden(false);
  // With the screen gone, the tap still succeeds and the lambda runs, making second 2.
  EXPECT_TRUE(button->tap());
  EXPECT_EQ(second, 2);
}

TEST_F(UiTest, AReadOnlyTextViewScrollsOnlyWhenItsTextIsTallerThanItself) {
  TextView view({{6, 6}, {308, 76}});
  EXPECT_TRUE(view.isEditable());
  // Starts editable with no detectors; kDataDetectorTypeAll is expected to contain each of the
  // four single flags checked below.
  EXPECT_EQ(view.dataDetectorTypes(), kDataDetectorTypeNone);
  view.setEditable(false);
  view.setDataDetectorTypes(kDataDetectorTypeAll);
  for (const auto type : {kDataDetectorTypePhoneNumber, kDataDetectorTypeLink, kDataDetectorTypeAddress,
                          kDataDetectorTypeCalendarEvent}) {
    EXPECT_NE(view.dataDetectorTypes() & type, 0u) << type;
  }
  view.setFont(graphics::Font("TimesNewRomanPSMT", 16));

  view.setText("");
  EXPECT_FALSE(view.canScroll());
  view.setText("http://example.com/");
  // One line's content height, both margins included, is the yardstick for the taller text below.
  const auto oneLine = view.contentSize().height;
  EXPECT_FALSE(view.canScroll());

  // More lines, by breaks or by length, make it taller until it scrolls.
  view.setText("one\ntwo\nthree\nfour\nfive\nsix");
  // Six lines must exceed five bare line heights, that is oneLine with its top and bottom margins
  // taken out.
  EXPECT_GT(view.contentSize().height, 5 * (oneLine - 2 * TextView::kTextMargin));
  EXPECT_TRUE(view.canScroll());
  view.setText(std::string(400, 'w'));
  EXPECT_TRUE(view.canScroll());
  // canScroll also needs scrolling enabled, whatever the text height.
  view.setScrollEnabled(false);
  EXPECT_FALSE(view.canScroll());
  view.setScrollEnabled(true);

  // The same text in a taller view fits.
  view.setFrame({{6, 6}, {308, 318}});
  view.setText("one\ntwo\nthree\nfour\nfive\nsix");
  EXPECT_FALSE(view.canScroll());
  EXPECT_EQ(view.text(), "one\ntwo\nthree\nfour\nfive\nsix");
}

// Acts as both data source and delegate. titles gives the item count and labels, and each index
// the menu reports is appended to reported.
class Formats : public HorizontalMenuDataSource, public HorizontalMenuDelegate {
 public:
  std::vector<std::string> titles{"MECARD", "MEMORY", "vCard"};
  std::vector<int> reported;

  int numberOfItemsForMenu(HorizontalMenu&) override { return static_cast<int>(titles.size()); }
  // titles.at throws for an index outside the list, so the menu must ask only for indexes below
  // the count it was given.
  std::string titleForItemAtIndex(HorizontalMenu&, int index) override { return titles.at(index); }
  std::shared_ptr<const graphics::Image> selectedItemImageForMenu(HorizontalMenu&) override {
    return picture("ButtonSelected.png");
  }
  graphics::Color backgroundColorForMenu(HorizontalMenu&) override {
    return graphics::Color::withPatternImage("MenuBar.png");
  }
  void didSelectItemAtIndex(HorizontalMenu&, int index) override { reported.push_back(index); }
};

std::vector<std::string> titlesOf(const HorizontalMenu& menu) {
  std::vector<std::string> titles;
  for (const auto& item : menu.items()) titles.push_back(item->currentTitle().value_or("?"));
  return titles;
}

TEST_F(UiTest, AHorizontalMenuShowsItsItemsInARowAndReportsEverySelection) {
  auto formats = std::make_shared<Formats>();
  auto menu = std::make_shared<HorizontalMenu>(Rect{{0, 0}, {320, 41}});
  menu->setDataSource(formats);
  menu->setItemSelectedDelegate(formats);
  // Builds one item button per title from the data source set above.
  menu->reloadData();

  EXPECT_EQ(titlesOf(*menu), (std::vector<std::string>{"MECARD", "MEMORY", "vCard"}));
  ASSERT_TRUE(menu->backgroundColor());
  EXPECT_EQ(menu->backgroundColor()->patternImageName, "MenuBar.png");
  double right = 0;
  // Items sit edge to edge from x = 0, each wider than its padding on both sides and as tall as
  // the 41-high menu. The last right edge is therefore the content width.
  for (const auto& item : menu->items()) {
    EXPECT_EQ(item->frame().origin.x, right);
    EXPECT_GT(item->frame().size.width, 2 * HorizontalMenu::kItemPadding);
    EXPECT_EQ(item->frame().size.height, 41);
    right += item->frame().size.width;
  }
  EXPECT_EQ(menu->contentWidth(), right);
  EXPECT_EQ(menu->selectedIndex(), std::nullopt);

  // From code, the report comes within the call; by a person's tap, likewise.
  menu->setSelectedIndex(0, false);
  EXPECT_EQ(formats->reported, std::vector<int>{0});
  EXPECT_TRUE(menu->tapItem(2));
  EXPECT_EQ(formats->reported, (std::vector<int>{0, 2}));
  EXPECT_EQ(menu->selectedIndex(), 2);
  EXPECT_FALSE(menu->items()[0]->isSelected());
  EXPECT_TRUE(menu->items()[2]->isSelected());
  // The selected item shows the data source's selected-item picture as its background in its
  // current state.
  EXPECT_EQ(menu->items()[2]->backgroundImageForState(menu->items()[2]->state())->resourceName(), "ButtonSelected.png");

  // Items that are not there are neither selected nor reported.
  menu->setSelectedIndex(3, false);
  menu->setSelectedIndex(-1, true);
  EXPECT_FALSE(menu->tapItem(5));
  EXPECT_EQ(formats->reported, (std::vector<int>{0, 2}));
  EXPECT_EQ(menu->selectedIndex(), 2);

  // A hidden menu takes no taps; a reload starts without a selection.
  menu->setHidden(true);
  EXPECT_FALSE(menu->tapItem(1));
  menu->setHidden(false);
  formats->titles = {"Only"};
  menu->reloadData();
  EXPECT_EQ(titlesOf(*menu), std::vector<std::string>{"Only"});
  // A reload replaces the old item views, leaving one subview for the one title, and clears the
  // selection.
  EXPECT_EQ(menu->subviews().size(), 1u);
  EXPECT_EQ(menu->selectedIndex(), std::nullopt);
}

TEST_F(UiTest, AMenuWhoseDelegateIsGoneStillSelects) {
  auto menu = std::make_shared<HorizontalMenu>(Rect{{0, 0}, {320, 41}});
  {
    auto formats = std::make_shared<Formats>();
    menu->setDataSource(formats);
    menu->setItemSelectedDelegate(formats);
    menu->reloadData();
  }
  // The data source and delegate were both dropped with the block, yet the items already built
  // remain and a tap still selects index 1.
  EXPECT_TRUE(menu->tapItem(1));
  EXPECT_EQ(menu->selectedIndex(), 1);
}

TEST_F(UiTest, ABarSlidingAwayKeepsTheLastTransitionItWasGiven) {
  Toolbar toolbar;
  EXPECT_EQ(toolbar.lastTransition(), std::nullopt);
  const LayerTransition out{LayerTransition::Type::Push, LayerTransition::Subtype::FromBottom, 0.25,
                            LayerTransition::Timing::EaseInEaseOut};
  toolbar.addTransition(out);
  toolbar.setHidden(true);
  // setHidden leaves the stored transition in place, so lastTransition still returns the one
  // added.
  EXPECT_EQ(toolbar.lastTransition(), out);

  auto in = out;
  in.subtype = LayerTransition::Subtype::FromTop;
  // A second transition replaces the first, and the bar comes back visible.
  toolbar.addTransition(in);
  toolbar.setHidden(false);
  EXPECT_EQ(toolbar.lastTransition()->subtype, LayerTransition::Subtype::FromTop);
  EXPECT_FALSE(toolbar.isHidden());
}

}  // namespace
}  // namespace platform::ui
