// The actions the result kinds offer, run from a screen as the result screen and the scan
// tab run them.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "mendaro/results/actions/CallAction.h"
#include "mendaro/results/actions/EmailAction.h"
#include "mendaro/results/actions/OpenUrlAction.h"
#include "mendaro/results/actions/SMSAction.h"
#include "mendaro/results/actions/ShowMapAction.h"
#include "mendaro/results/parsers/UniversalResultParser.h"
#include "mendaro/shell/WebViewController.h"
#include "platform/eventkit/EventEditViewController.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/services/MessageComposeViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"

namespace mendaro {
namespace {

using platform::foundation::URL;
using platform::ui::Device;
using platform::ui::NavigationController;

// Each test starts with a plain screen as the root of a navigation controller on the window. Tests
// that loop over cases call SetUp again to get a new screen for each case.
class ResultActionsTest : public korvix::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    screen_ = std::make_shared<platform::ui::ViewController>();
    navigation_ = NavigationController::initWithRootViewController(screen_);
    show(navigation_);
  }

  std::shared_ptr<ResultAction> onlyAction(std::string_view text) {
    // Kept in result_, so the parsed result stays held by the fixture after this returns, for as
    // long as the test uses its action.
    result_ = UniversalResultParser::parsedResultForString(text);
    const auto& actions = result_->actions();
    EXPECT_EQ(actions.size(), 1u) << text;
    // A count other than one is a failed expectation. The first action, or null, is still
    // returned, so the caller's own assertion decides.
    return actions.empty() ? nullptr : actions.front();
  }

  std::vector<std::string> opened() const {
    std::vector<std::string> links;
    // Every link handed to the system, as absolute strings in the order they were opened.
    for (const auto& url : application().openedURLs()) links.push_back(url.absoluteString());
    return links;
  }

  std::shared_ptr<platform::ui::ViewController> presented() const {
    // Read through the screen's navigation controller, which presents modals for the screen; null
    // when nothing is presented.
    return screen_->navigationController()->modalViewController();
  }

  std::shared_ptr<ParsedResult> result_;
  std::shared_ptr<platform::ui::ViewController> screen_;
  std::shared_ptr<NavigationController> navigation_;
};

TEST_F(ResultActionsTest, EachKindOffersItsActionWhereTheDeviceCan) {
  struct Case {
    const char* text;
    const char* action;  // nullptr: none
  };
  // Each text maps to the action class it should offer. Plain words offer none, and an account
  // name offers a link.
  const Case able[] = {
      {"mailto:a@b.c", "EmailAction"}, {"geo:1,2", "ShowMapAction"}, {"SMSTO:1:hi", "SMSAction"},
      {"tel:112", "CallAction"},       {"plain words", nullptr},     {"http://example.com/", "OpenUrlAction"},
      {"@korvix", "OpenUrlAction"},
  };
  for (const auto& c : able) {
    const auto result = UniversalResultParser::parsedResultForString(c.text);
    const auto& actions = result->actions();
    // A null action name means the result must offer no action at all.
    ASSERT_EQ(actions.size(), c.action ? 1u : 0u) << c.text;
    if (c.action) {
      const auto& action = *actions.front();
      // Checks the dynamic type by finding the expected class name within typeid's name for it.
      EXPECT_NE(std::string(typeid(action).name()).find(c.action), std::string::npos) << c.text;
    }
  }
  // A device that cannot mail, text or call: those results offer nothing; the rest still do.
  Device::currentDevice().setCanSendMail(false);
  Device::currentDevice().setCanSendText(false);
  Device::currentDevice().setCanMakeCalls(false);
  // Mail, text and call actions depend on what the device can do at the time the result is parsed.
  for (const char* text : {"mailto:a@b.c", "SMSTO:1:hi", "tel:112"}) {
    EXPECT_TRUE(UniversalResultParser::parsedResultForString(text)->actions().empty()) << text;
  }
  for (const char* text : {"geo:1,2", "http://example.com/", "@korvix"}) {
    EXPECT_EQ(UniversalResultParser::parsedResultForString(text)->actions().size(), 1u) << text;
  }
}

TEST_F(ResultActionsTest, ConfirmingShowsTheAlertAndRunsOnceAfterItHasGone) {
  const auto action = onlyAction("tel:+15550100");
  ASSERT_TRUE(action);
  // With confirm set nothing runs yet; an alert with the number in its message comes first.
  action->performActionWithController(screen_, true);
  ASSERT_EQ(window().alerts().size(), 1u);
  const auto alert = window().alerts().front();
  EXPECT_EQ(alert->title(), "Call");
  EXPECT_EQ(alert->message(), "Call +15550100?");
  // Cancel comes first, and the confirm button is named after the action.
  EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"Cancel", "Call"}));

  // Cancel leaves everything as it was.
  ASSERT_TRUE(alert->tapButton("Cancel"));
  loop().runUntilIdle();
  EXPECT_TRUE(window().alerts().empty());
  EXPECT_TRUE(opened().empty());

  action->performActionWithController(screen_, true);
  ASSERT_TRUE(window().alerts().front()->tapButton("Call"));
  // The link is opened only once the loop runs after the tap, and only once.
  EXPECT_TRUE(opened().empty());  // not while the alert is going
  loop().runUntilIdle();
  // The tel: link is passed on exactly as written in the text, + included.
  EXPECT_EQ(opened(), std::vector<std::string>{"tel:+15550100"});
}

TEST_F(ResultActionsTest, EveryKindConfirmsWithItsOwnTextsAndRunsOnceWhenAsked) {
  struct Case {
    const char* text;
    const char* alertTitle;
    const char* alertMessage;
    const char* button;
    const char* outcome;  // what the confirm button brings up
  };
  for (const auto& c : {
           Case{"tel:+15550100", "Call", "Call +15550100?", "Call", "system"},
           Case{"geo:35.000000,139.000000", "Show Map", "Show 35.000000,139.000000 on the map?", "Show", "browser"},
           Case{"http://example.com/", "Open Link", "Open http://example.com/?", "Open", "browser"},
           Case{"mailto:a@b.c", "Send Email", "Write an email to a@b.c?", "Write", "mail"},
           Case{"SMSTO:123:hi", "Send SMS", "Write a text message to 123?", "Write", "message"},
           Case{"BEGIN:VEVENT\r\nSUMMARY:Lunch\r\nEND:VEVENT", "Add Event", "Add \"Lunch\" to your calendar?", "Add",
                "editor"},
       }) {
    SetUp();  // a fresh screen and application for each kind
    const auto action = onlyAction(c.text);
    ASSERT_TRUE(action) << c.text;
    action->performActionWithController(screen_, true);
    ASSERT_EQ(window().alerts().size(), 1u) << c.text;
    const auto alert = window().alerts().front();
    EXPECT_EQ(alert->title(), c.alertTitle);
    EXPECT_EQ(alert->message(), c.alertMessage);
    EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"Cancel", c.button}));

    // Cancel leaves everything as it was.
    ASSERT_TRUE(alert->tapButton("Cancel"));
    loop().runUntilIdle();
    EXPECT_TRUE(opened().empty()) << c.text;
    EXPECT_FALSE(presented()) << c.text;

    // The button runs the action once, after the alert has gone.
    action->performActionWithController(screen_, true);
    ASSERT_TRUE(window().alerts().front()->tapButton(c.button));
    // Right after the tap nothing is presented yet; the kind's screen appears only once the loop
    // has run.
    EXPECT_FALSE(presented()) << c.text;
    loop().runUntilIdle();
    EXPECT_TRUE(window().alerts().empty());
    // Sorts out what the confirm button produced. Any opened link counts first, as system. The
    // composer and editor types are tried before the plain NavigationController that carries the
    // browser. Anything else counts as nothing.
    const std::string outcome =
        !opened().empty()                                                                          ? "system"
        : std::dynamic_pointer_cast<platform::services::MailComposeViewController>(presented())    ? "mail"
        : std::dynamic_pointer_cast<platform::services::MessageComposeViewController>(presented()) ? "message"
        : std::dynamic_pointer_cast<platform::eventkit::EventEditViewController>(presented())      ? "editor"
        : std::dynamic_pointer_cast<NavigationController>(presented())                             ? "browser"
                                                                                                   : "nothing";
    EXPECT_EQ(outcome, c.outcome) << c.text;
    // At most one link, so a confirmed action never opens twice.
    EXPECT_LE(opened().size(), 1u);
  }
}

TEST_F(ResultActionsTest, WebAddressesOpenInTheBrowserAndOtherLinksWithTheSystem) {
  struct Case {
    const char* link;
    bool inBrowser;
  };
  // Only the lowercase http and https addresses and this ftp link go to the browser here. The
  // uppercase HTTP address and the mailto link go to the system, as written.
  for (const auto& c :
       {Case{"http://example.com/a", true}, Case{"https://example.com/", true}, Case{"HTTP://EXAMPLE.COM/", false},
        Case{"mailto:a@b.c", false}, Case{"ftp://files.example.com/x?next=http://example.com/y", true}}) {
    SetUp();  // a fresh screen and application for each link
    const auto action = OpenUrlAction::actionWithURL(URL::fromString(c.link));
    // No confirmation, so the action runs straight away; the loop then finishes any presentation.
    action->performActionWithController(screen_, false);
    loop().runUntilIdle();
    const auto modal = presented();
    const auto browserNavigation = std::dynamic_pointer_cast<NavigationController>(modal);
    // The browser is a NavigationController presented over the screen with a WebViewController on
    // top, and then no link reaches the system.
    EXPECT_EQ(browserNavigation != nullptr, c.inBrowser) << c.link;
    if (browserNavigation) {
      EXPECT_TRUE(std::dynamic_pointer_cast<WebViewController>(browserNavigation->topViewController())) << c.link;
      EXPECT_TRUE(opened().empty());
    } else {
      EXPECT_EQ(opened(), std::vector<std::string>{c.link});
    }
  }
}

TEST_F(ResultActionsTest, ANumberDialsWithoutItsSeparatorsOrIsCalledAsWritten) {
  struct Case {
    const char* number;
    const char* called;  // the Call's link; null: no Call row
    const char* texted;  // the number of the "sms:" link; null: none
  };
  // Some numbers dial with the separators dropped and # written %23, and also get an sms: link: a
  // leading +, digits, * and #, with only spaces, dashes, dots, slashes, brackets, tabs or
  // no-break spaces between them. Any other character keeps the Call, with the number as written
  // and percent-escaped, but gives no sms: link. Nothing left to dial gives neither.
  for (const auto& c : {
           Case{"01 2345 6789", "tel:0123456789", "0123456789"},
           Case{"+1 (555) 010-0100", "tel:+15550100100", "+15550100100"},
           Case{"  +47/555.12.34", "tel:+475551234", "+475551234"},
           Case{"12\u00A034\t56", "tel:123456", "123456"},
           Case{"*#06#", "tel:*%2306%23", "*%2306%23"},
           Case{"#*#", "tel:%23*%23", "%23*%23"},
           // Numbers that are more than digits keep their Call, the link holding them as written.
           Case{"+1-201-555-0123;ext=456", "tel:+1-201-555-0123;ext=456", nullptr},
           Case{"+15550100;phone-context=example.com", "tel:+15550100;phone-context=example.com", nullptr},
           Case{"+15550100,,123", "tel:+15550100,,123", nullptr},
           Case{"1-800-FLOWERS", "tel:1-800-FLOWERS", nullptr},
           Case{"1+2", "tel:1+2", nullptr},
           Case{"%2B123", "tel:%2B123", nullptr},  // an escape already written stays one
           Case{"50% off #1", "tel:50%25%20off%20%231", nullptr},
           Case{"\u0661\u0662", "tel:%D9%A1%D9%A2", nullptr},
           Case{"+49 (0)221 K\u00f6ln", "tel:+49%20(0)221%20K%C3%B6ln", nullptr},
           Case{"//x:y", "tel:%2F/x:y", nullptr},
           // Nothing to call.
           Case{"+", nullptr, nullptr},
           Case{" -() ", nullptr, nullptr},
           Case{"", nullptr, nullptr},
       }) {
    SCOPED_TRACE(c.number);
    // Parsed from a tel: text, so the Call comes from the parser rather than being built directly.
    const auto call = UniversalResultParser::parsedResultForString(std::string("tel:") + c.number);
    const auto smsLink = SMSAction::urlForNumber(c.number, std::string("a&b #c"));
    EXPECT_EQ(smsLink.has_value(), c.texted != nullptr);
    // The body "a&b #c" comes out as a%26b%20%23c, with &, space and # each percent-escaped.
    if (smsLink) EXPECT_EQ(smsLink->absoluteString(), std::string("sms:") + c.texted + "?body=a%26b%20%23c");
    if (!c.called) {
      EXPECT_TRUE(call->actions().empty());
      continue;
    }
    ASSERT_EQ(call->actions().size(), 1u);
    // The single action must be a CallAction, whose URL() holds the dial link.
    const auto action = std::dynamic_pointer_cast<CallAction>(call->actions().front());
    ASSERT_TRUE(action);
    // The title shows the number exactly as given, separators and all, even when the link drops
    // them.
    EXPECT_EQ(action->title(), std::string("Call ") + c.number);
    ASSERT_TRUE(action->URL());
    EXPECT_EQ(action->URL()->absoluteString(), c.called);
  }

  // The number keeps its separators where a person reads it; the system gets the link.
  onlyAction("tel:01 2345 6789")->performActionWithController(screen_, false);
  onlyAction("tel:+1-201-555-0123;ext=456")->performActionWithController(screen_, false);
  // Links are opened in the order the actions ran.
  EXPECT_EQ(opened(), (std::vector<std::string>{"tel:0123456789", "tel:+1-201-555-0123;ext=456"}));
}

TEST_F(ResultActionsTest, AMessageGoesToItsRecipientAsWrittenWhateverItIs) {
  struct Case {
    const char* text;
    const char* recipient;
    std::optional<std::string> body;
  };
  for (const auto& c : {
           Case{"SMSTO:+44 1234-5678:See you", "+44 1234-5678", "See you"},
           Case{"SMSTO:bob@example.com:Hi", "bob@example.com", "Hi"},
           Case{"sms:TXTME?body=x", "TXTME", "x"},
           Case{"SMSTO:1-800-FLOWERS", "1-800-FLOWERS", std::nullopt},
           Case{"sms:%2B123?body=Hi", "%2B123", "Hi"},
       }) {
    SetUp();  // a fresh screen for each message
    const auto action = onlyAction(c.text);
    // SMSTO: and sms: texts alike offer an SMSAction.
    ASSERT_TRUE(std::dynamic_pointer_cast<SMSAction>(action)) << c.text;
    action->performActionWithController(screen_, false);
    loop().runUntilIdle();
    const auto composer = std::dynamic_pointer_cast<platform::services::MessageComposeViewController>(presented());
    ASSERT_TRUE(composer) << c.text;
    // The composer gets the recipient untouched, even an address, letters or an escape such as
    // %2B123, and no sms: link is opened.
    EXPECT_EQ(composer->recipients(), std::optional(std::vector<std::string>{c.recipient})) << c.text;
    // A text with no body part gives a body of none, not an empty text.
    EXPECT_EQ(composer->body(), c.body) << c.text;
    EXPECT_TRUE(opened().empty());
  }
}

TEST_F(ResultActionsTest, AnActionWithoutALinkDoesNothing) {
  // A number without a digit or a letter makes no "tel:" link; the title still shows it.
  const auto call = CallAction::actionWithNumber("-+-");
  EXPECT_FALSE(call->URL());
  EXPECT_EQ(call->title(), "Call -+-");
  // In either mode performing returns at once; with no link, not even the confirmation alert is
  // shown.
  for (const bool confirm : {false, true}) {
    call->performActionWithController(screen_, confirm);
    loop().runUntilIdle();
  }
  EXPECT_TRUE(window().alerts().empty());
  EXPECT_TRUE(opened().empty());
  EXPECT_FALSE(presented());

  // So does a web address that is not well formed.
  const auto link = std::dynamic_pointer_cast<OpenUrlAction>(onlyAction("see http://host/a b"));
  ASSERT_TRUE(link);
  EXPECT_TRUE(link->URL());
}

TEST_F(ResultActionsTest, AnAccountWithoutALinkOffersItsPage) {
  const auto action = std::dynamic_pointer_cast<OpenUrlAction>(onlyAction("@korvix_app"));
  ASSERT_TRUE(action);
  ASSERT_TRUE(action->URL());
  // An @ name without a link becomes its page on twitter.com over http.
  EXPECT_EQ(action->URL()->absoluteString(), "http://twitter.com/korvix_app");
}

TEST_F(ResultActionsTest, TheMapSearchKeepsTheCommaAndEscapesTheRest) {
  const auto map = ShowMapAction::actionWithLocation("35.000000,139.000000");
  ASSERT_TRUE(map->URL());
  // The comma in the coordinates is left as is; the check looks only at the end of the link.
  EXPECT_TRUE(map->URL()->absoluteString().ends_with("/maps?q=35.000000,139.000000"));
  // ö becomes its UTF-8 bytes %C3%B6, and the space becomes %20.
  EXPECT_TRUE(
      ShowMapAction::actionWithLocation("Köln Dom")->URL()->absoluteString().ends_with("/maps?q=K%C3%B6ln%20Dom"));
}

TEST_F(ResultActionsTest, TheMailComposerIsFilledAndGoesWhenItFinishes) {
  using platform::services::MailComposeViewController;
  struct Case {
    const char* text;
    std::string body;
    std::string subject;
  };
  // A body, when there is one, gets a signature sentence added after a space, while an empty body
  // stays empty. Subject and body are decoded from the mailto query, and the cc address does not
  // join toRecipients.
  for (const auto& c :
       {Case{"MATMSG:TO:a@b.c;SUB:Hi;BODY:Text;;", "Text Sent from Korvix", "Hi"}, Case{"mailto:a@b.c", "", ""},
        Case{"mailto:a@b.c?subject=Hi%20there&cc=x@y.z&body=Bye", "Bye Sent from Korvix", "Hi there"}}) {
    const auto action = onlyAction(c.text);
    action->performActionWithController(screen_, false);
    loop().runUntilIdle();
    const auto composer = std::dynamic_pointer_cast<MailComposeViewController>(presented());
    ASSERT_TRUE(composer) << c.text;
    // The MATMSG TO field and the mailto address both become the one recipient.
    EXPECT_EQ(composer->toRecipients(), std::optional(std::vector<std::string>{"a@b.c"}));
    EXPECT_EQ(composer->subject(), c.subject);
    EXPECT_EQ(composer->messageBody(), c.body);
    EXPECT_FALSE(composer->isBodyHTML());
    // Finishing the composer, here as cancelled, dismisses it once the loop runs.
    composer->finish(platform::services::MailComposeResult::Cancelled);
    loop().runUntilIdle();
    EXPECT_FALSE(presented()) << c.text;
  }
}

TEST_F(ResultActionsTest, TheMessageComposerIsFilledAndAComposerThatCannotBeMadeIsNotShown) {
  using platform::services::MessageComposeViewController;
  const auto action = onlyAction("SMSTO:+4917012345:See you");
  action->performActionWithController(screen_, false);
  loop().runUntilIdle();
  const auto composer = std::dynamic_pointer_cast<MessageComposeViewController>(presented());
  ASSERT_TRUE(composer);
  EXPECT_EQ(composer->recipients(), std::optional(std::vector<std::string>{"+4917012345"}));
  EXPECT_EQ(composer->body(), "See you");
  composer->finish(platform::services::MessageComposeResult::Sent);
  loop().runUntilIdle();
  EXPECT_FALSE(presented());

  // The device lost the ability after the list was built: nothing is presented.
  Device::currentDevice().setCanSendText(false);
  // The action stays in the list built earlier, but performing it now presents nothing.
  action->performActionWithController(screen_, false);
  loop().runUntilIdle();
  EXPECT_FALSE(presented());
  EXPECT_EQ(SMSAction::urlForNumber("123", std::string("a b"))->absoluteString(), "sms:123?body=a%20b");
  // An empty body leaves out the ?body= query altogether.
  EXPECT_EQ(SMSAction::urlForNumber("123", std::string())->absoluteString(), "sms:123");
}

}  // namespace
}  // namespace mendaro
