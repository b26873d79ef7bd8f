// Controls inside a screen as the korvix command shows them, and the gestures that reach
// them: buttons and menu items by their text, pinches and taps on the screen's picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FrontTestSupport.h"
#include "app/screen/faces/ControlFace.h"
#include "platform/graphics/Image.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalMenu.h"
#include "platform/ui/HorizontalMenuDataSource.h"
#include "platform/ui/HorizontalMenuDelegate.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextView.h"

namespace korvix::app {
namespace {

using namespace platform::ui;
using testing::FrontTest;

// A screen with one control of each kind: buttons, a text, a label, a picture watched by
// every recogniser, and a menu. What it hears goes into `heard`.
class ControlsScreen : public ViewController, public HorizontalMenuDataSource, public HorizontalMenuDelegate {
 public:
  // Each action and recogniser callback appends one entry. The fixture's heard() drains the list.
  std::vector<std::string> heard;
  // Kept so favoritesAction can retitle the very button that was tapped.
  std::shared_ptr<Button> favorite;
  // Gesture locations are measured in this view's coordinates.
  std::shared_ptr<ImageView> picture;
  std::shared_ptr<HorizontalMenu> menu;
  // Kept so a test can hide it and leave the recognisers nothing to watch.
  std::shared_ptr<View> recognizersView;

  void viewDidLoad() override {
    setTitle("Controls");
    // The screen's own shared pointer, cast to its type, is what the button, recogniser and menu
    // actions are bound to.
    const auto self = std::static_pointer_cast<ControlsScreen>(shared_from_this());
    auto& root = *view();

    auto text = std::make_shared<TextView>(Rect{{6, 6}, {308, 76}});
    text->setText("MECARD:N:Doe,John;\nTEL:+15550100;;");
    // A non-editable text view renders as "text:" with its continuation lines indented.
    text->setEditable(false);
    root.addSubview(text);
    auto label = std::make_shared<Label>(Rect{{0, 90}, {320, 24}});
    label->setText("Scan Timer");
    root.addSubview(label);

    favorite = Button::buttonWithType(Button::Type::RoundedRect);
    favorite->setTitle("Add to Favorites", Button::State::Normal);
    favorite->setImageNamed("favorites_add.png", Button::State::Normal);
    favorite->addTarget(Button::action(self, &ControlsScreen::favoritesAction));
    root.addSubview(favorite);
    auto original = Button::buttonWithType(Button::Type::RoundedRect);
    original->setTitle("Show Original", Button::State::Normal);
    // Disabled: rendered with "(disabled)", and tapping it reports an error instead of acting.
    original->setEnabled(false);
    root.addSubview(original);
    auto hidden = Button::buttonWithType(Button::Type::RoundedRect);
    hidden->setTitle("Secret", Button::State::Normal);
    // Hidden: absent from the rendering and from the button list in the "no button" error.
    hidden->setHidden(true);
    root.addSubview(hidden);

    // The recognisers watch a plain view holding the picture, as a code screen's view does.
    recognizersView = std::make_shared<View>(Rect{{0, 120}, {320, 300}});
    root.addSubview(recognizersView);
    auto image = std::make_shared<platform::graphics::Image>(2, 2, std::vector<std::uint8_t>(16, 0));
    // This resource name is what the rendering shows after "picture:".
    image->setResourceName("qrcode.png");
    picture = std::make_shared<ImageView>(image);
    // Its middle is (160,150) in the recognisers' view, which is (100,100) in its own coordinates.
    picture->setFrame({{60, 50}, {200, 200}});
    // An image view with no image comes first. The expected rendering has only the named picture,
    // which also takes the gestures.
    recognizersView->addSubview(std::make_shared<ImageView>(nullptr));
    recognizersView->addSubview(picture);
    auto twice = std::make_shared<TapGestureRecognizer>(GestureRecognizer::action(self, &ControlsScreen::tapped));
    twice->setNumberOfTapsRequired(2);
    auto once = std::make_shared<TapGestureRecognizer>(GestureRecognizer::action(self, &ControlsScreen::tapped));
    // The single tap waits for the double tap to fail, so a double tap is reported once, as
    // "double".
    once->requireGestureRecognizerToFail(twice);
    recognizersView->addGestureRecognizer(
        std::make_shared<PinchGestureRecognizer>(GestureRecognizer::action(self, &ControlsScreen::pinched)));
    recognizersView->addGestureRecognizer(
        std::make_shared<LongPressGestureRecognizer>(GestureRecognizer::action(self, &ControlsScreen::pressed)));
    recognizersView->addGestureRecognizer(twice);
    recognizersView->addGestureRecognizer(once);

    menu = std::make_shared<HorizontalMenu>(Rect{{0, 420}, {320, 40}});
    menu->setDataSource(std::static_pointer_cast<HorizontalMenuDataSource>(self));
    menu->setItemSelectedDelegate(std::static_pointer_cast<HorizontalMenuDelegate>(self));
    // Loads the three titles before the menu is added to the view.
    menu->reloadData();
    root.addSubview(menu);
  }

  int numberOfItemsForMenu(HorizontalMenu&) override { return 3; }
  std::string titleForItemAtIndex(HorizontalMenu&, int index) override {
    // at() throws for any index outside 0 to 2.
    return std::vector<std::string>{"MECARD", "MEMORY", "vCard"}.at(index);
  }
  std::shared_ptr<const platform::graphics::Image> selectedItemImageForMenu(HorizontalMenu&) override {
    return nullptr;
  }
  platform::graphics::Color backgroundColorForMenu(HorizontalMenu&) override {
    return platform::graphics::Color::withPatternImage("MenuBar.png");
  }
  void didSelectItemAtIndex(HorizontalMenu&, int index) override { heard.push_back("item " + std::to_string(index)); }

  // Swaps both title and image, so the test sees "Remove from Favorites" with its own picture
  // after the tap.
  void favoritesAction() {
    heard.push_back("favorite");
    favorite->setTitle("Remove from Favorites", Button::State::Normal);
    favorite->setImageNamed("favorites_remove.png", Button::State::Normal);
  }
  // Both tap recognisers share this action. The required tap count tells which one fired.
  void tapped(TapGestureRecognizer& tap) { record(tap.numberOfTapsRequired() == 2 ? "double" : "single", tap); }
  void pinched(PinchGestureRecognizer& pinch) {
    // Only the ended pinch is recorded, with its final scale. std::to_string prints six decimals,
    // so 0.5 appears as "0.500000".
    if (pinch.state() == GestureRecognizer::State::Ended) record("pinch " + std::to_string(pinch.scale()), pinch);
  }
  void pressed(LongPressGestureRecognizer& press) {
    // Recording only the Began state gives one entry per long press.
    if (press.state() == GestureRecognizer::State::Began) record("press", press);
  }

 private:
  void record(const std::string& what, GestureRecognizer& recognizer) {
    const auto at = recognizer.locationInView(picture.get());
    // Coordinates are truncated to whole numbers.
    heard.push_back(what + " at " + std::to_string(static_cast<int>(at.x)) + "," +
                    std::to_string(static_cast<int>(at.y)));
  }
};

class ControlGesturesTest : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    screen = std::make_shared<ControlsScreen>();
    // The navigation controller gives the screen its title bar and a place for bar buttons.
    navigation = NavigationController::initWithRootViewController(screen);
    show(navigation);
  }
  // std::exchange empties the list, so each check sees only what the last gesture caused.
  std::vector<std::string> heard() { return std::exchange(screen->heard, {}); }

  GestureInterpreter interpreter;
  std::shared_ptr<ControlsScreen> screen;
};

TEST_F(ControlGesturesTest, ControlsShowTheirTextsButtonsPicturesAndTheSelectedItem) {
  // The hidden button and the image-less view are absent. Menu titles are joined with " | ".
  EXPECT_EQ(rendering(),
            "+- Controls\n"
            "| text: MECARD:N:Doe,John;\n"
            "|       TEL:+15550100;;\n"
            "| Scan Timer\n"
            "| [Add to Favorites] <favorites_add.png>\n"
            "| [Show Original (disabled)]\n"
            "| picture: qrcode.png\n"
            "| menu: MECARD | MEMORY | vCard\n");
  // Selecting index 1 brackets MEMORY in the menu line.
  screen->menu->setSelectedIndex(1, false);
  // With an empty title, the button is named only by its picture.
  screen->favorite->setTitle("", Button::State::Normal);
  const auto text = rendering();
  EXPECT_NE(text.find("| menu: MECARD | [MEMORY] | vCard\n"), std::string::npos) << text;
  // A button with a picture and no title is named by its picture.
  EXPECT_NE(text.find("| [favorites_add.png]\n"), std::string::npos) << text;
  // segmentsLine brackets the segment at the given index, and nullopt brackets none.
  EXPECT_EQ(segmentsLine({"Shift_JIS", "UTF-8"}, 1), "Shift_JIS | [UTF-8]");
  EXPECT_EQ(segmentsLine({"Shift_JIS", "UTF-8"}, std::nullopt), "Shift_JIS | UTF-8");
}

TEST_F(ControlGesturesTest, TapReachesButtonsAndMenuItemsAfterTheBars) {
  EXPECT_EQ(interpreter.apply("tap \"Add to Favorites\""), std::nullopt);
  EXPECT_EQ(heard(), std::vector<std::string>{"favorite"});
  EXPECT_NE(rendering().find("| [Remove from Favorites] <favorites_remove.png>\n"), std::string::npos);

  // A one-word title needs no quotes. Tapping a menu item selects it, so vCard is bracketed
  // afterwards.
  EXPECT_EQ(interpreter.apply("tap vCard"), std::nullopt);
  EXPECT_EQ(heard(), std::vector<std::string>{"item 2"});
  EXPECT_NE(rendering().find("| menu: MECARD | MEMORY | [vCard]\n"), std::string::npos);

  EXPECT_EQ(interpreter.apply("tap \"Show Original\""), "\"Show Original\" is disabled");
  // The list gives visible buttons first, then menu items, and leaves out the hidden one.
  EXPECT_EQ(interpreter.apply("tap Secret"),
            "no button \"Secret\" on screen (there are: Remove from Favorites, Show Original, MECARD, MEMORY, vCard)");
  EXPECT_TRUE(heard().empty());

  // A bar button of the same name comes first.
  int barTaps = 0;
  // A bar button titled like the menu item takes the tap, and the menu delegate hears nothing.
  screen->navigationItem().setRightBarButtonItem(
      BarButtonItem::withTitle("MEMORY", BarButtonItem::Style::Bordered, [&barTaps] { ++barTaps; }));
  EXPECT_EQ(interpreter.apply("tap MEMORY"), std::nullopt);
  EXPECT_EQ(barTaps, 1);
  EXPECT_TRUE(heard().empty());
}

TEST_F(ControlGesturesTest, PinchesTapsAndPressesLandOnTheMiddleOfThePicture) {
  // Each gesture must produce exactly one event, located at the picture's middle.
  const struct {
    const char* gesture;
    const char* heard;
  } cases[] = {
      {"pinch in", "pinch 0.500000 at 100,100"}, {"pinch out", "pinch 2.000000 at 100,100"},
      {"double-tap", "double at 100,100"},       {"tap picture", "single at 100,100"},
      {"long-press", "press at 100,100"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(interpreter.apply(c.gesture), std::nullopt) << c.gesture;
    EXPECT_EQ(heard(), std::vector<std::string>{c.heard}) << c.gesture;
  }

  // Without a picture the gesture lands on the middle of the view the recognisers watch.
  screen->picture->setHidden(true);
  EXPECT_EQ(interpreter.apply("double-tap"), std::nullopt);
  EXPECT_EQ(heard(), std::vector<std::string>{"double at 100,100"});  // (160,150) less the picture's (60,50)

  // Nothing watches for them once the view is hidden.
  screen->recognizersView->setHidden(true);
  // With the watched view hidden, the gesture is refused with an error and no event is recorded.
  EXPECT_EQ(interpreter.apply("long-press"), "long-press: nothing on this screen takes it");
  EXPECT_TRUE(heard().empty());
}

TEST_F(ControlGesturesTest, AnAlertTakesTheTouchesMeantForThePicture) {
  // The empty weak pointer means the alert has no delegate. Its buttons are Cancel and Call.
  auto alert = std::make_shared<AlertView>("Call", "+15550100?", std::weak_ptr<AlertViewDelegate>(), "Cancel",
                                           std::vector<std::string>{"Call"});
  alert->show();
  // While the alert is up, picture gestures and taps alike are refused with the same message, and
  // the screen hears nothing.
  EXPECT_EQ(interpreter.apply("pinch out"), "an alert is up (\"Call\"): answer it with alert \"...\"");
  EXPECT_EQ(interpreter.apply("tap vCard"), "an alert is up (\"Call\"): answer it with alert \"...\"");
  EXPECT_TRUE(heard().empty());
}

}  // namespace
}  // namespace korvix::app
