/*
 * Checks that a CaptureRig keeps capture sessions apart. take hands the running capture to the
 * caller and leaves the rig empty, so a stop run later on a background thread touches only that
 * capture. A second start stops the earlier capture and replaces its preview layer, and a rig that
 * goes out of scope stops its own session and removes its layer from the view.
 */
#include <gtest/gtest.h>

#include <memory>

#include "FreshProcessTest.h"
#include "mendaro/scan/CaptureRig.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/CaptureSession.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

namespace mendaro {
namespace {

using platform::foundation::RunLoop;
using platform::media::CaptureSession;

class CaptureRigTest : public korvix::testing::FreshProcessTest {
 protected:

  // The preview layers go into this view's layer, so its sublayers show which captures are still
  // on screen.
  std::shared_ptr<platform::ui::View> view_ = std::make_shared<platform::ui::View>(platform::ui::Rect{{0, 0}, {320, 480}});
  std::shared_ptr<platform::media::CaptureVideoDataOutputSampleBufferDelegate> delegate_ =
      std::make_shared<platform::media::CaptureVideoDataOutputSampleBufferDelegate>();
};

TEST_F(CaptureRigTest, AStopThatRunsLateTouchesOnlyTheCaptureItWasHanded) {
  CaptureRig rig;
  ASSERT_TRUE(rig.start(*view_, delegate_));
  // The screen leaves: its capture is handed to a stop that runs on the background thread.
  // Before that stop has run, the screen is shown again and starts a new capture.
  const auto old = rig.take();
  EXPECT_FALSE(rig.captureSession());
  ASSERT_TRUE(rig.start(*view_, delegate_));
  const auto current = rig.captureSession();
  const auto currentLayer = rig.prevLayer();
  // The background queue is drained right away so that the late stop has finished before anything
  // is checked.
  RunLoop::main().performInBackground([old] { old.stop(); });
  RunLoop::main().drainBackground();

  EXPECT_FALSE(old.session->isRunning());
  EXPECT_FALSE(old.layer->superlayer());
  EXPECT_EQ(rig.captureSession(), current);
  EXPECT_TRUE(current->isRunning());
  EXPECT_EQ(current->inputs().size(), 1u);
  EXPECT_EQ(current->outputs().size(), 1u);
  EXPECT_EQ(currentLayer->superlayer(), view_->layer());
  // Only the new capture may still run after the old one's late stop.
  EXPECT_EQ(CaptureSession::runningSessionCount(), 1u);
}

TEST_F(CaptureRigTest, StartingAgainStopsTheCaptureBeforeAndTheRigStopsItsOwnWhenItEnds) {
  {
    CaptureRig rig;
    ASSERT_TRUE(rig.start(*view_, delegate_));
    const auto first = rig.prevLayer();
    ASSERT_TRUE(rig.start(*view_, delegate_));
    // Starting again removes the first preview layer, so the view keeps one sublayer and one
    // running session.
    EXPECT_FALSE(first->superlayer());
    EXPECT_EQ(view_->layer()->sublayers().size(), 1u);
    EXPECT_EQ(CaptureSession::runningSessionCount(), 1u);
  }
  // Leaving the scope destroys the rig, which takes its layer off the view and leaves no session
  // alive.
  EXPECT_TRUE(view_->layer()->sublayers().empty());
  EXPECT_EQ(CaptureSession::liveSessionCount(), 0u);
}

}  // namespace
}  // namespace mendaro
