/*
 * Checks the mail composer. It is created only while the device can send mail, and it keeps its
 * fields exactly as set. It reports one result per form to a weakly held delegate, whether the
 * form ends by Send, Cancel or finish(). Sent and saved mails are kept in the static outbox, and a
 * sent one also leaves a "mailed" outcome naming its file. The fixture shows a root screen.
 * presentFilledComposer() fills a composer, presents it over the root and runs the loop until
 * idle, so the presentation is complete before a test taps anything.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationItem.h"

namespace platform::services {
namespace {

using korvix::testing::UiTest;
using Strings = std::vector<std::string>;

// Does what the application's delegates do: notes the result and dismisses the composer.
struct DismissingMailDelegate : MailComposeViewControllerDelegate {
  // One record per callback, so tests can check that the callback came once and from which
  // composer.
  struct Call {
    MailComposeViewController* controller;
    MailComposeResult result;
    std::optional<std::string> error;
  };
  std::vector<Call> calls;
  void didFinishWithResult(MailComposeViewController& controller, MailComposeResult result,
                           const std::optional<std::string>& error) override {
    calls.push_back({&controller, result, error});
    // Dismissing from the callback is what brings the root back to the front; the composer never
    // dismisses itself.
    controller.dismissModalViewControllerAnimated(true);
  }
};

class MailComposeTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    root = screen("Root");
    show(root);
  }

  // A composer filled in as the contact screen does, on screen over the root.
  std::shared_ptr<MailComposeViewController> presentFilledComposer() {
    auto composer = MailComposeViewController::create();
    composer->setMailComposeDelegate(delegate);
    composer->setSubject("Contact");
    composer->setToRecipients({"ann@example.com"});
    composer->setMessageBody("See attached.", false);
    composer->addAttachmentData({'B', 'E', 'G', 'I', 'N'}, "text/x-vcard", "Ann Lee.vcf");
    composer->addAttachmentData({0x89, 'P', 'N', 'G'}, "image/png", "qrcode.png");
    root->presentModalViewController(composer, true);
    loop().runUntilIdle();
    return composer;
  }

  std::shared_ptr<platform::ui::ViewController> root;
  // The fixture owns the delegate, and tests read its calls after the loop has run.
  std::shared_ptr<DismissingMailDelegate> delegate = std::make_shared<DismissingMailDelegate>();
};

TEST_F(MailComposeTest, NoComposerWhileTheDeviceCannotSendMail) {
  // canSendMail() and create() follow the device setting each time they are called.
  ui::Device::currentDevice().setCanSendMail(false);
  EXPECT_FALSE(MailComposeViewController::canSendMail());
  EXPECT_EQ(MailComposeViewController::create(), nullptr);

  ui::Device::currentDevice().setCanSendMail(true);
  EXPECT_TRUE(MailComposeViewController::canSendMail());
  EXPECT_NE(MailComposeViewController::create(), nullptr);
}

TEST_F(MailComposeTest, KeepsTheFieldsAsSetAndTellsUnsetRecipientsFromAnEmptyList) {
  auto composer = MailComposeViewController::create();
  // Unset recipient lists are nullopt, while setToRecipients({}) gives an empty list, so the two
  // can be told apart.
  EXPECT_EQ(composer->toRecipients(), std::nullopt);
  EXPECT_EQ(composer->ccRecipients(), std::nullopt);
  EXPECT_TRUE(composer->attachments().empty());

  composer->setToRecipients({});
  composer->setCcRecipients({"cc@example.com"});
  composer->setBccRecipients({"b1@example.com", "b2@example.com"});
  composer->setMessageBody("<b>hi</b>", true);
  composer->setMessageBody("plain", false);  // the later call wins, flag and all
  EXPECT_EQ(composer->toRecipients(), Strings{});
  EXPECT_EQ(composer->ccRecipients(), Strings{"cc@example.com"});
  EXPECT_EQ(composer->bccRecipients(), (Strings{"b1@example.com", "b2@example.com"}));
  EXPECT_EQ(composer->messageBody(), "plain");
  EXPECT_FALSE(composer->isBodyHTML());
}

TEST_F(MailComposeTest, TappingSendMailsWhatWasFilledInAndTheDelegateDismissesIt) {
  auto composer = presentFilledComposer();
  ASSERT_EQ(window().frontmostViewController(), composer);

  // The right bar button is Send, and its tap must succeed. Running the loop then carries out the
  // delegate's dismissal.
  ASSERT_TRUE(composer->navigationItem().rightBarButtonItem()->tap());  // Send
  loop().runUntilIdle();

  ASSERT_EQ(delegate->calls.size(), 1u);
  EXPECT_EQ(delegate->calls[0].controller, composer.get());
  EXPECT_EQ(delegate->calls[0].result, MailComposeResult::Sent);
  EXPECT_EQ(delegate->calls[0].error, std::nullopt);
  EXPECT_EQ(root->modalViewController(), nullptr);
  EXPECT_EQ(window().frontmostViewController(), root);

  // The outbox keeps the fields as filled in; cc was never set, so it stays nullopt.
  const auto outbox = MailComposeViewController::outbox();
  ASSERT_EQ(outbox.size(), 1u);
  EXPECT_EQ(outbox[0].result, MailComposeResult::Sent);
  EXPECT_EQ(outbox[0].subject, "Contact");
  EXPECT_EQ(outbox[0].toRecipients, Strings{"ann@example.com"});
  EXPECT_EQ(outbox[0].ccRecipients, std::nullopt);
  EXPECT_EQ(outbox[0].body, "See attached.");
  EXPECT_FALSE(outbox[0].isHTML);
  const std::vector<MailAttachment> attachments = {
      {{'B', 'E', 'G', 'I', 'N'}, "text/x-vcard", "Ann Lee.vcf"},
      {{0x89, 'P', 'N', 'G'}, "image/png", "qrcode.png"},
  };
  EXPECT_EQ(outbox[0].attachments, attachments);
}

TEST_F(MailComposeTest, EachResultReachesTheDelegateOnceAndOnlySentOrSavedMailIsKept) {
  struct Case {
    const char* name;
    MailComposeResult result;
    std::optional<std::string> error;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"cancelled", MailComposeResult::Cancelled, std::nullopt, false},
      {"saved", MailComposeResult::Saved, std::nullopt, true},
      {"sent", MailComposeResult::Sent, std::nullopt, true},
      {"failed", MailComposeResult::Failed, "The mail server did not answer.", false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // Each case starts over with a fresh state and root, so the outbox and outcomes hold only this
    // case's mail.
    startAfresh();
    show(root);
    delegate->calls.clear();
    auto composer = presentFilledComposer();

    // Only the first finish() returns true. Later calls return false and reach neither the
    // delegate nor the outbox.
    EXPECT_TRUE(composer->finish(test.result, test.error));
    // A second tap after the form is done (the dismissal is still running) changes nothing.
    EXPECT_FALSE(composer->finish(MailComposeResult::Sent));
    loop().runUntilIdle();

    ASSERT_EQ(delegate->calls.size(), 1u);
    EXPECT_EQ(delegate->calls[0].result, test.result);
    EXPECT_EQ(delegate->calls[0].error, test.error);
    EXPECT_EQ(composer->result(), test.result);
    const auto outbox = MailComposeViewController::outbox();
    ASSERT_EQ(outbox.size(), test.kept ? 1u : 0u);
    if (test.kept) {
      EXPECT_EQ(outbox[0].result, test.result);
    }
    // Only a sent mail leaves a file behind, and says where.
    const auto outcomes = application().takeOutcomes();
    // For Sent, `kept` is true, so the size assertion above guarantees that outbox[0] exists.
    if (test.result == MailComposeResult::Sent) {
      ASSERT_EQ(outcomes.size(), 1u);
      EXPECT_EQ(outcomes[0].what, "mailed");
      ASSERT_TRUE(outbox[0].file);
      EXPECT_EQ(outcomes[0].detail, "Outbox/" + outbox[0].file->filename().string());
    } else {
      EXPECT_TRUE(outcomes.empty());
    }
    EXPECT_EQ(root->modalViewController(), nullptr);
  }
}

TEST_F(MailComposeTest, CancelButtonCancelsAndAGoneDelegateIsNotCalled) {
  auto composer = presentFilledComposer();
  delegate.reset();  // the delegate is held weakly: the composer must not keep it
  EXPECT_EQ(composer->mailComposeDelegate(), nullptr);

  // Cancel records Cancelled and keeps nothing. With the delegate gone, nothing dismisses the
  // composer.
  ASSERT_TRUE(composer->navigationItem().leftBarButtonItem()->tap());  // Cancel
  EXPECT_EQ(composer->result(), MailComposeResult::Cancelled);
  EXPECT_TRUE(MailComposeViewController::outbox().empty());
  EXPECT_EQ(root->modalViewController(), composer);  // it never dismisses itself
}

}  // namespace
}  // namespace platform::services
