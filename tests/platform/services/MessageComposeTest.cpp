/*
 * Tests the text-message composer. presentComposer sets recipients and body, either of which may
 * be left unset as nullopt, presents the composer modally from a shown root screen and lets the
 * loop settle. The delegate records each result and dismisses the composer, so every test expects
 * no modal controller left on the root. Sent messages are expected in the static outbox and as
 * "sent" outcomes on the application; cancelled or failed ones add neither.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/services/MessageComposeViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationItem.h"

namespace platform::services {
namespace {

using korvix::testing::UiTest;
using Strings = std::vector<std::string>;

// Dismissing from the callback is what clears the root's modal controller, which each test checks
// at its end.
struct DismissingMessageDelegate : MessageComposeViewControllerDelegate {
  std::vector<MessageComposeResult> results;
  void didFinishWithResult(MessageComposeViewController& controller, MessageComposeResult result) override {
    results.push_back(result);
    controller.dismissModalViewControllerAnimated(true);
  }
};

class MessageComposeTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    root = screen("Root");
    show(root);
  }

  // runUntilIdle lets the animated presentation finish before a test taps the composer's buttons.
  std::shared_ptr<MessageComposeViewController> presentComposer(std::optional<Strings> recipients,
                                                                std::optional<std::string> body) {
    auto composer = MessageComposeViewController::create();
    composer->setMessageComposeDelegate(delegate);
    composer->setRecipients(std::move(recipients));
    composer->setBody(std::move(body));
    root->presentModalViewController(composer, true);
    loop().runUntilIdle();
    return composer;
  }

  std::shared_ptr<platform::ui::ViewController> root;
  std::shared_ptr<DismissingMessageDelegate> delegate = std::make_shared<DismissingMessageDelegate>();
};

TEST_F(MessageComposeTest, NoComposerWhileTheDeviceCannotSendTexts) {
  ui::Device::currentDevice().setCanSendText(false);
  EXPECT_FALSE(MessageComposeViewController::canSendText());
  // create gives nullptr rather than a composer that could not send.
  EXPECT_EQ(MessageComposeViewController::create(), nullptr);
  // Mail is a separate ability.
  EXPECT_TRUE(ui::Device::currentDevice().canSendMail());
}

TEST_F(MessageComposeTest, SendingKeepsRecipientsAndBodyIncludingNone) {
  auto composer = presentComposer(Strings{"+15551234"}, "SMSTO text");
  ASSERT_TRUE(composer->navigationItem().rightBarButtonItem()->tap());  // Send
  loop().runUntilIdle();
  // Both left as nullopt: the outbox must keep them unset, not turn them into empty values.
  auto unset = presentComposer(std::nullopt, std::nullopt);
  // finish with Sent is expected to act as the Send tap does.
  ASSERT_TRUE(unset->finish(MessageComposeResult::Sent));
  loop().runUntilIdle();

  EXPECT_EQ(delegate->results, (std::vector{MessageComposeResult::Sent, MessageComposeResult::Sent}));
  const auto outbox = MessageComposeViewController::outbox();
  ASSERT_EQ(outbox.size(), 2u);
  EXPECT_EQ(outbox[0].recipients, Strings{"+15551234"});
  EXPECT_EQ(outbox[0].body, "SMSTO text");
  EXPECT_EQ(outbox[1].recipients, std::nullopt);
  EXPECT_EQ(outbox[1].body, std::nullopt);
  EXPECT_EQ(root->modalViewController(), nullptr);
  // The outcome names the recipient when there is one, and reads just "text message" when there is
  // none.
  EXPECT_EQ(application().takeOutcomes(),
            (std::vector<ui::Application::Outcome>{{"sent", "text message to +15551234"}, {"sent", "text message"}}));
}

TEST_F(MessageComposeTest, CancelledOrFailedSendsNothingAndFinishesOnce) {
  for (auto result : {MessageComposeResult::Cancelled, MessageComposeResult::Failed}) {
    delegate->results.clear();
    auto composer = presentComposer(Strings{"+15551234"}, "hello");
    if (result == MessageComposeResult::Cancelled) {
      ASSERT_TRUE(composer->navigationItem().leftBarButtonItem()->tap());
    } else {
      ASSERT_TRUE(composer->finish(result));
    }
    // A second finish is refused, so the delegate hears one result per composer.
    EXPECT_FALSE(composer->finish(MessageComposeResult::Sent));
    loop().runUntilIdle();
    EXPECT_EQ(delegate->results, std::vector{result});
    EXPECT_TRUE(MessageComposeViewController::outbox().empty());
    EXPECT_TRUE(application().takeOutcomes().empty());
    EXPECT_EQ(root->modalViewController(), nullptr);
  }
}

}  // namespace
}  // namespace platform::services
