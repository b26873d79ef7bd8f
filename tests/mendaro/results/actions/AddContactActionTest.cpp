/*
 * Drives AddContactAction through a simulated navigation stack and an address book kept in a
 * temporary data folder. The action pushes an unknown-person screen over the screen that ran it. A
 * create or a merge there pops back to that screen on the following loop turn. The tests also
 * check these cases: cancelling inside the person screen moves nothing, a missing navigation
 * controller means nothing is shown, and the action holds the result screen only weakly, so
 * leaving it early lets it go.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TemporaryDataFolder.h"
#include "UiTestSupport.h"
#include "mendaro/results/actions/AddContactAction.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/addressbook/UnknownPersonViewController.h"
#include "platform/ui/NavigationController.h"

namespace mendaro {
namespace {

namespace ab = platform::addressbook;
using platform::ui::NavigationController;
using platform::ui::Transition;

// A list with the result screen pushed over it, as the history shows a result; each
// test has an empty address book of its own.
class AddContactActionTest : public korvix::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    list_ = screen("list");
    resultScreen_ = screen("result");
    navigation_ = NavigationController::initWithRootViewController(list_);
    show(navigation_);
    // Pushed without animation, so the result screen is already on top when a test starts, and two
    // back taps end on list_.
    navigation_->pushViewController(resultScreen_, false);
  }

  static std::shared_ptr<ab::Person> person(const std::string& firstName) {
    auto person = ab::Person::create();
    // The expectation counts a false result from setValue as success; a failure is reported
    // without stopping the test.
    EXPECT_FALSE(person->setValue(ab::kABPersonFirstNameProperty, firstName));
    return person;
  }
  std::shared_ptr<ab::UnknownPersonViewController> personScreen() const {
    return std::dynamic_pointer_cast<ab::UnknownPersonViewController>(navigation_->topViewController());
  }
  static std::vector<std::string> firstNamesInBook() {
    std::vector<std::string> names;
    // Each call opens its own AddressBook, so it sees what the tested code wrote rather than a
    // shared instance. Every person must have a text first name, or value() or std::get throws.
    for (const auto& p : ab::AddressBook::create()->people()) {
      names.push_back(std::get<std::string>(p->copyValue(ab::kABPersonFirstNameProperty).value()));
    }
    return names;
  }

  korvix::testing::TemporaryDataFolder folder_;
  std::shared_ptr<platform::ui::ViewController> list_;
  std::shared_ptr<platform::ui::ViewController> resultScreen_;
  std::shared_ptr<NavigationController> navigation_;
};

TEST_F(AddContactActionTest, AddingTheContactReturnsToTheScreenThatRanTheAction) {
  // Confirmation is never asked for: both ways push the person screen at once.
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "with confirmation" : "without");
    // A fresh data folder on each pass gives the second pass an empty book too, so it again finds
    // exactly "Ann" rather than two entries.
    korvix::testing::TemporaryDataFolder fresh;
    const auto contact = person("Ann");
    const auto action = AddContactAction::actionWithPerson(contact);
    action->performActionWithController(resultScreen_, confirm);

    EXPECT_TRUE(window().alerts().empty());
    const auto shown = personScreen();
    ASSERT_TRUE(shown);
    EXPECT_EQ(application().transitions().back().kind, Transition::Kind::Push);
    EXPECT_TRUE(application().transitions().back().animated);
    EXPECT_EQ(shown->displayedPerson(), contact);
    EXPECT_TRUE(shown->allowsActions());
    EXPECT_TRUE(shown->allowsAddingToAddressBook());
    EXPECT_EQ(shown->unknownPersonViewDelegate().get(), action.get());
    EXPECT_EQ(action->viewController().lock(), resultScreen_);
    loop().advance(1);

    ASSERT_TRUE(shown->createNewContact());
    EXPECT_EQ(firstNamesInBook(), std::vector<std::string>{"Ann"});
    // Creation has already written the contact, but the pop back waits for the next loop turn, so
    // the person screen is still on top here.
    EXPECT_EQ(personScreen(), shown);  // not inside the screen's own tap
    loop().runOneTurn();
    EXPECT_EQ(navigation_->topViewController(), resultScreen_);
    EXPECT_EQ(application().transitions().back().kind, Transition::Kind::Pop);
    EXPECT_TRUE(application().transitions().back().animated);
    // Expired although the fixture still holds resultScreen_, so the action has cleared its
    // reference once it returned.
    EXPECT_TRUE(action->viewController().expired());
    loop().runUntilIdle();
  }
}

TEST_F(AddContactActionTest, MergingIntoAnExistingContactAlsoReturns) {
  {
    auto book = ab::AddressBook::create();
    ASSERT_FALSE(book->addRecord(person("Bo")));
    ASSERT_FALSE(book->save());
  }
  const auto action = AddContactAction::actionWithPerson(person("Ann"));
  action->performActionWithController(resultScreen_, false);
  ASSERT_TRUE(personScreen());
  ASSERT_TRUE(personScreen()->addToExistingContact(1));
  loop().runOneTurn();
  EXPECT_EQ(navigation_->topViewController(), resultScreen_);
  // The existing contact keeps its own name.
  EXPECT_EQ(firstNamesInBook(), std::vector<std::string>{"Bo"});
}

TEST_F(AddContactActionTest, CancellingInsideTheScreenLeavesItShown) {
  const auto action = AddContactAction::actionWithPerson(person("Ann"));
  action->performActionWithController(resultScreen_, false);
  const auto shown = personScreen();
  ASSERT_TRUE(shown);
  // Cancel inside the screen neither pops it nor clears the action's controller, so a later create
  // would still know where to return.
  shown->cancel();
  loop().runUntilIdle();
  EXPECT_EQ(navigation_->topViewController(), shown);
  EXPECT_TRUE(firstNamesInBook().empty());
  EXPECT_EQ(action->viewController().lock(), resultScreen_);

  // The back button is the way out; adding again later starts over from the result.
  ASSERT_TRUE(navigation_->tapBackButton());
  loop().runUntilIdle();
  action->performActionWithController(resultScreen_, false);
  ASSERT_TRUE(personScreen());
  ASSERT_NE(personScreen(), shown);
  ASSERT_TRUE(personScreen()->createNewContact());
  loop().runUntilIdle();
  EXPECT_EQ(navigation_->topViewController(), resultScreen_);
  EXPECT_EQ(firstNamesInBook(), std::vector<std::string>{"Ann"});
}

TEST_F(AddContactActionTest, WithoutANavigationControllerNothingIsShown) {
  const auto bare = screen("bare");
  show(bare);
  const auto before = application().transitions().size();
  const auto action = AddContactAction::actionWithPerson(person("Ann"));
  action->performActionWithController(bare, false);
  // A plain screen has no navigation controller to push onto, and a null controller has none
  // either. Both calls return with no transition, no modal screen and no write to the book.
  action->performActionWithController(nullptr, false);
  loop().runUntilIdle();
  EXPECT_EQ(application().transitions().size(), before);
  EXPECT_FALSE(bare->modalViewController());
  EXPECT_TRUE(firstNamesInBook().empty());
}

TEST_F(AddContactActionTest, TheActionDoesNotKeepTheResultScreenAlive) {
  const auto action = AddContactAction::actionWithPerson(person("Ann"));
  action->performActionWithController(resultScreen_, false);
  const auto shown = personScreen();
  ASSERT_TRUE(shown);

  // The user leaves the person screen and then the result screen by the back button.
  ASSERT_TRUE(navigation_->tapBackButton());
  ASSERT_TRUE(navigation_->tapBackButton());
  loop().runUntilIdle();
  // Taken before the fixture's reference goes, so its expiry proves nothing else, the action
  // included, kept the result screen alive.
  std::weak_ptr<platform::ui::ViewController> watch = resultScreen_;
  resultScreen_.reset();
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(action->viewController().expired());

  // A late resolution of the left screen finds no controller to return to, and moves nothing.
  const auto before = application().transitions().size();
  // Possible only because the test still holds the person screen after it left the stack.
  ASSERT_TRUE(shown->createNewContact());
  loop().runUntilIdle();
  EXPECT_EQ(application().transitions().size(), before);
  EXPECT_EQ(navigation_->topViewController(), list_);
}

}  // namespace
}  // namespace mendaro
