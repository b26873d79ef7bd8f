// Gesture recognisers on views, fed by a person's touches: which recogniser wins, in which
// states its targets hear of it, and where the touch was.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Touches.h"

namespace platform::ui {
namespace {

using korvix::testing::UiTest;
using State = GestureRecognizer::State;

// A screen whose view holds a picture and every kind of recogniser, as a code screen has:
// each handler writes what it heard, with the touch in the picture's coordinates.
class PictureScreen : public ViewController, public GestureRecognizerDelegate {
 public:
  // Each entry reads "what state at x,y inside|outside", with the point in the picture's
  // coordinates cut to whole numbers.
  std::vector<std::string> heard;
  // The answer this delegate gives whenever a recogniser asks to begin; setting it false refuses
  // them all.
  bool allowBegin = true;
  std::shared_ptr<ImageView> picture;
  std::shared_ptr<TapGestureRecognizer> single;
  std::shared_ptr<TapGestureRecognizer> twice;
  std::shared_ptr<PinchGestureRecognizer> pinch;
  std::shared_ptr<LongPressGestureRecognizer> press;

  void viewDidLoad() override {
    picture = std::make_shared<ImageView>(nullptr);
    // The picture's origin is (10,20), so a touch at (160,170) in the screen's view lands at
    // (150,150) in the picture.
    picture->setFrame({{10, 20}, {300, 300}});
    view()->addSubview(picture);
    // shared_from_this needs the screen to be owned by a shared_ptr already, which the fixture's
    // make_shared provides.
    const auto self = std::static_pointer_cast<PictureScreen>(shared_from_this());
    press = std::make_shared<LongPressGestureRecognizer>(GestureRecognizer::action(self, &PictureScreen::longPressed));
    pinch = std::make_shared<PinchGestureRecognizer>(GestureRecognizer::action(self, &PictureScreen::pinchZoom));
    twice = std::make_shared<TapGestureRecognizer>(GestureRecognizer::action(self, &PictureScreen::doubleTap));
    twice->setNumberOfTapsRequired(2);
    twice->setCancelsTouchesInView(false);
    single = std::make_shared<TapGestureRecognizer>(GestureRecognizer::action(self, &PictureScreen::singleTap));
    single->setCancelsTouchesInView(false);
    // single waits for twice to fail. One tap is therefore reported as single only after the
    // double tap has failed, and two taps report double alone.
    single->requireGestureRecognizerToFail(twice);
    for (const std::shared_ptr<GestureRecognizer>& recognizer :
         {std::shared_ptr<GestureRecognizer>(press), std::shared_ptr<GestureRecognizer>(pinch),
          std::shared_ptr<GestureRecognizer>(twice), std::shared_ptr<GestureRecognizer>(single)}) {
      recognizer->setDelegate(std::static_pointer_cast<GestureRecognizerDelegate>(self));
      view()->addGestureRecognizer(recognizer);
    }
  }

  bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return allowBegin; }

  void longPressed(LongPressGestureRecognizer& recognizer) { record("press", recognizer); }
  void pinchZoom(PinchGestureRecognizer& recognizer) {
    // Keeps the first four characters of the scale's text: 0.79 prints as "0.790000" and is cut to
    // "0.79".
    record("pinch " + std::to_string(recognizer.scale()).substr(0, 4), recognizer);
  }
  void doubleTap(TapGestureRecognizer& recognizer) { record("double", recognizer); }
  void singleTap(TapGestureRecognizer& recognizer) { record("single", recognizer); }

 private:
  static const char* name(State state) {
    // Indexed by the state's underlying value, so the names must stay in the order of the State
    // values.
    constexpr const char* kNames[] = {"possible", "began", "changed", "ended", "cancelled", "failed"};
    return kNames[static_cast<int>(state)];
  }
  void record(const std::string& what, GestureRecognizer& recognizer) {
    const auto at = recognizer.locationInView(picture.get());
    heard.push_back(what + " " + name(recognizer.state()) + " at " + std::to_string(static_cast<int>(at.x)) + "," +
                    std::to_string(static_cast<int>(at.y)) + (picture->bounds().contains(at) ? " inside" : " outside"));
  }
};

class GestureRecognizerTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    screen = std::make_shared<PictureScreen>();
    show(screen);
  }
  // Returns what was heard so far and empties the list, so each check sees only the events since
  // the previous one.
  std::vector<std::string> heard() { return std::exchange(screen->heard, {}); }
  View& view() { return *screen->view(); }

  std::shared_ptr<PictureScreen> screen;
};

TEST_F(GestureRecognizerTest, ASingleTapWaitsForTheDoubleTapToFail) {
  // The double tap wins at (150,150) in the picture; single, left waiting, and pinch both end
  // Failed.
  EXPECT_TRUE(Touches::tap(view(), {160, 170}, 2));
  EXPECT_EQ(heard(), std::vector<std::string>{"double ended at 150,150 inside"});
  EXPECT_EQ(screen->single->state(), State::Failed);
  EXPECT_EQ(screen->pinch->state(), State::Failed);

  EXPECT_TRUE(Touches::tap(view(), {160, 170}, 1));
  EXPECT_EQ(heard(), std::vector<std::string>{"single ended at 150,150 inside"});
  EXPECT_EQ(screen->twice->state(), State::Failed);

  // Three taps are neither a single nor a double tap.
  EXPECT_FALSE(Touches::tap(view(), {160, 170}, 3));
  EXPECT_TRUE(heard().empty());

  // Without the double tap there is nothing to wait for.
  view().removeGestureRecognizer(screen->twice);
  EXPECT_EQ(screen->twice->view(), nullptr);
  EXPECT_TRUE(Touches::tap(view(), {160, 170}, 1));
  EXPECT_EQ(heard(), std::vector<std::string>{"single ended at 150,150 inside"});
}

TEST_F(GestureRecognizerTest, APinchBeginsChangesAndEndsWithItsScale) {
  // The pinch reports began at scale 1, then changed and ended at 0.79; the tap and press
  // recognisers fail.
  EXPECT_TRUE(Touches::pinch(view(), {160, 170}, 0.79F));
  EXPECT_EQ(heard(),
            (std::vector<std::string>{"pinch 1.00 began at 150,150 inside", "pinch 0.79 changed at 150,150 inside",
                                      "pinch 0.79 ended at 150,150 inside"}));
  EXPECT_EQ(screen->pinch->scale(), 0.79F);
  EXPECT_EQ(screen->single->state(), State::Failed);
  EXPECT_EQ(screen->press->state(), State::Failed);
}

TEST_F(GestureRecognizerTest, ALongPressBeginsThenEnds) {
  EXPECT_TRUE(Touches::longPress(view(), {20, 30}));
  EXPECT_EQ(heard(), (std::vector<std::string>{"press began at 10,10 inside", "press ended at 10,10 inside"}));
}

TEST_F(GestureRecognizerTest, WhereTheTouchWasIsTakenInAnyViewAndMayLieOutsideIt) {
  // The picture's edges: its top left corner is in, the far edges belong to what is beside it.
  struct Case {
    Point point;  // in the screen's view
    const char* heard;
  };
  // (309,319) becomes (299,299), still inside the 300-wide picture. (310,100) becomes (300,80), on
  // the far edge and so outside, and (9,100) gives x = -1.
  const Case cases[] = {
      {{10, 20}, "double ended at 0,0 inside"},       {{309, 319}, "double ended at 299,299 inside"},
      {{310, 100}, "double ended at 300,80 outside"}, {{100, 320}, "double ended at 90,300 outside"},
      {{9, 100}, "double ended at -1,80 outside"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Touches::tap(view(), c.point, 2));
    EXPECT_EQ(heard(), std::vector<std::string>{c.heard}) << c.heard;
  }
  // A touch on the picture reaches the recognisers of the view around it, at the same place.
  EXPECT_TRUE(Touches::tap(*screen->picture, {5, 6}, 2));
  EXPECT_EQ(heard(), std::vector<std::string>{"double ended at 5,6 inside"});
  EXPECT_EQ(screen->twice->locationInView(&view()), (Point{15, 26}));
}

TEST_F(GestureRecognizerTest, RefusedDisabledOrHiddenRecognisersHearNothing) {
  screen->allowBegin = false;
  // With every start refused, the taps and the pinch report false and twice ends Failed.
  EXPECT_FALSE(Touches::tap(view(), {160, 170}, 2));
  EXPECT_FALSE(Touches::pinch(view(), {160, 170}, 2));
  EXPECT_TRUE(heard().empty());
  EXPECT_EQ(screen->twice->state(), State::Failed);
  // The double tap having failed, the single tap is still asked, and refused too.
  EXPECT_FALSE(Touches::tap(view(), {160, 170}, 1));
  screen->allowBegin = true;

  // A disabled recogniser and a hidden view each take no gesture.
  screen->press->setEnabled(false);
  EXPECT_FALSE(Touches::longPress(view(), {160, 170}));
  screen->picture->setHidden(true);
  EXPECT_FALSE(Touches::tap(*screen->picture, {5, 5}, 2));
  EXPECT_TRUE(heard().empty());
}

TEST_F(GestureRecognizerTest, TheRecogniserNearestTheTouchWinsUnlessBothMayRecogniseTogether) {
  // A delegate that answers only whether two recognisers may recognise the same touches together.
  class Together : public GestureRecognizerDelegate {
   public:
    bool answer = false;
    bool shouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer&, GestureRecognizer&) override {
      return answer;
    }
  };
  std::vector<std::string> heardHere;
  auto inner =
      std::make_shared<TapGestureRecognizer>([&heardHere](GestureRecognizer&) { heardHere.push_back("inner"); });
  inner->setNumberOfTapsRequired(2);
  screen->picture->addGestureRecognizer(inner);
  // The picture's own double-tap recogniser is nearest the touch and wins, so the screen view's
  // twice fails and hears nothing.
  EXPECT_TRUE(Touches::tap(*screen->picture, {5, 5}, 2));
  EXPECT_EQ(heardHere, std::vector<std::string>{"inner"});
  EXPECT_TRUE(heard().empty());
  EXPECT_EQ(screen->twice->state(), State::Failed);

  auto together = std::make_shared<Together>();
  together->answer = true;
  inner->setDelegate(together);
  // Once inner's delegate allows recognising together, both inner and the screen's twice hear the
  // same double tap.
  EXPECT_TRUE(Touches::tap(*screen->picture, {5, 5}, 2));
  EXPECT_EQ(heardHere, (std::vector<std::string>{"inner", "inner"}));
  EXPECT_EQ(heard(), std::vector<std::string>{"double ended at 5,5 inside"});

  // Moving a recogniser to another view takes it off the first.
  view().addGestureRecognizer(inner);
  EXPECT_TRUE(screen->picture->gestureRecognizers().empty());
  EXPECT_EQ(inner->view(), screen->view());
}

TEST_F(GestureRecognizerTest, ATestMayMoveARecogniserToAnyStateAtAnyPoint) {
  screen->pinch->setScale(1.21F);
  // perform sets a state directly at a point in the given view: (0,0) in the screen's view is
  // (-10,-20) in the picture. Moving to Failed makes no entry in heard.
  screen->pinch->perform(State::Changed, view(), {0, 0});
  screen->pinch->perform(State::Failed, *screen->picture, {1, 1});
  EXPECT_EQ(heard(), std::vector<std::string>{"pinch 1.21 changed at -10,-20 outside"});
  EXPECT_EQ(screen->pinch->state(), State::Failed);
}

// Rects are half-open: {10,20,30,40} holds (10,20) and (39.999,59.999) but not x = 40 or y = 60,
// and a zero width holds nothing.
TEST(RectTest, ContainsItsMinimumEdgesButNotItsMaximumOnes) {
  const Rect rect{{10, 20}, {30, 40}};
  EXPECT_TRUE(rect.contains({10, 20}));
  EXPECT_TRUE(rect.contains({39.999, 59.999}));
  EXPECT_FALSE(rect.contains({40, 30}));
  EXPECT_FALSE(rect.contains({20, 60}));
  EXPECT_FALSE(rect.contains({9.999, 30}));
  EXPECT_FALSE((Rect{{0, 0}, {0, 10}}).contains({0, 0}));
}

}  // namespace
}  // namespace platform::ui
