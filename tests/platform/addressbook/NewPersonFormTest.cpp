/*
 * These tests drive the new-contact form as a person would. The form sits in a navigation
 * controller presented modally over a root screen; the tests read its table back as lines of text,
 * tap rows and type through whatever holds first responder, then tap Done or Cancel. The checks
 * cover the delegate, the book reopened from storage, and the vCard round trip. Rows are addressed
 * by section: 0 is the photo row, then names, phones and emails.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AddressBookTestSupport.h"
#include "TemporaryDataFolder.h"
#include "UiTestSupport.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/addressbook/NewPersonViewController.h"
#include "platform/addressbook/VCard.h"
#include "platform/graphics/Image.h"
#include "platform/media/ImagePickerController.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace platform::addressbook {
namespace {

using testing::text;
using testing::texts;
using ui::IndexPath;
using Texts = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Records every person the form reports. Cancel reports a null pointer, so one cancel leaves
// {nullptr} here.
struct NewPeople : NewPersonViewDelegate {
  void didCompleteWithNewPerson(NewPersonViewController&, const std::shared_ptr<Person>& person) override {
    people.push_back(person);
  }
  std::vector<std::shared_ptr<Person>> people;
};

// The form presented on the window as the More tab presents it, and a person's hands on
// it: rows are tapped and typed into through the keyboard's focus.
class NewPersonFormTest : public korvix::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The root goes on the window first, because present() presents the form modally from it.
    root_ = ui::NavigationController::initWithRootViewController(screen("root"));
    show(root_);
  }

  // A null person leaves the form's own empty person in place. The delegate is set before
  // presenting so that Done and Cancel reach it, and presentation runs without animation.
  void present(std::shared_ptr<Person> person = nullptr) {
    form_ = std::make_shared<NewPersonViewController>();
    if (person) form_->setDisplayedPerson(std::move(person));
    form_->setNewPersonViewDelegate(delegate_);
    root_->presentModalViewController(ui::NavigationController::initWithRootViewController(form_), false);
  }

  std::shared_ptr<ui::TableView> table() { return form_->tableView(); }

  // The row's cell, scrolled into view as a person's eyes follow the form down.
  std::shared_ptr<ui::TableViewCell> cell(IndexPath path) {
    table()->scrollToRowAtIndexPath(path, ui::TableView::ScrollPosition::None, false);
    return table()->cellForRowAtIndexPath(path);
  }

  // Each row as a person reads it: its title, then its field's text or "(placeholder)".
  std::vector<std::vector<std::string>> rows() {
    std::vector<std::vector<std::string>> sections;
    for (int section = 0; section < table()->numberOfSections(); ++section) {
      auto& lines = sections.emplace_back();
      for (int row = 0; row < table()->numberOfRowsInSection(section); ++row) {
        const auto cell = this->cell({section, row});
        std::string line = cell->textLabel()->text();
        if (const auto field = fieldOf(*cell)) {
          line += (line.empty() ? "" : " ") +
                  (field->isShowingPlaceholder() ? "(" + field->placeholder() + ")" : "[" + field->text() + "]");
        }
        lines.push_back(line);
      }
    }
    return sections;
  }

  // Only the content view's direct subviews are searched, and the first TextField wins. A null
  // result marks a row without a field.
  static std::shared_ptr<ui::TextField> fieldOf(ui::TableViewCell& cell) {
    for (const auto& view : cell.contentView()->subviews()) {
      if (auto field = std::dynamic_pointer_cast<ui::TextField>(view)) return field;
    }
    return nullptr;
  }

  // Taps the row and types on the keyboard.
  void type(IndexPath path, const std::string& typed) {
    table()->scrollToRowAtIndexPath(path, ui::TableView::ScrollPosition::None, false);
    table()->tapRow(path);
    const auto focus = window().firstResponder();
    ASSERT_TRUE(focus) << "the row took no focus";
    ASSERT_TRUE(focus->typeText(typed));
  }

  // Done is the form's right bar button and Cancel its left one.
  bool tapDone() { return form_->navigationItem().rightBarButtonItem()->tap(); }
  bool tapCancel() { return form_->navigationItem().leftBarButtonItem()->tap(); }

  // A fresh AddressBook is opened, so this sees what Done wrote to storage and not the form's
  // objects in memory. It returns null when the book is empty, so callers can ASSERT_TRUE on the
  // result.
  std::shared_ptr<Person> stored() {
    const auto people = AddressBook::create()->people();
    EXPECT_EQ(people.size(), 1u);
    return people.empty() ? nullptr : people[0];
  }

  // Declared first among the members, so it is destroyed last, after the form and the delegate.
  korvix::testing::TemporaryDataFolder folder_;
  std::shared_ptr<ui::NavigationController> root_;
  std::shared_ptr<NewPeople> delegate_ = std::make_shared<NewPeople>();
  std::shared_ptr<NewPersonViewController> form_;
};

// Section 0 is the photo row, as the first test's rows() shows.
constexpr int kNames = 1, kPhones = 2, kEmails = 3;

TEST_F(NewPersonFormTest, WhatAPersonTypesIsSavedOnDoneAndComesOutInTheCard) {
  present();
  // An empty form offers one empty row per kind: two phones, one email, and the three name fields.
  EXPECT_EQ(
      rows(),
      (std::vector<std::vector<std::string>>{
          {"add photo"}, {"(First)", "(Last)", "(Company)"}, {"mobile (Phone)", "home (Phone)"}, {"home (Email)"}}));
  // Non-ASCII and mixed-script text goes through the keyboard and must come back unchanged from
  // storage and from the card.
  type({kNames, 0}, "Åse");
  type({kNames, 1}, "Øvrebø 山田");
  type({kNames, 2}, "Fjord & Co");
  // The mobile row stays empty: only the home number is a value.
  type({kPhones, 1}, "030 1234567");
  type({kEmails, 0}, "ase@example.no");
  EXPECT_EQ(rows()[kNames], (std::vector<std::string>{"[Åse]", "[Øvrebø 山田]", "[Fjord & Co]"}));
  ASSERT_TRUE(window().firstResponder());

  ASSERT_TRUE(tapDone());
  // The keyboard goes with the form.
  EXPECT_FALSE(window().firstResponder());
  ASSERT_EQ(delegate_->people.size(), 1u);
  const auto person = stored();
  ASSERT_TRUE(person);
  // The delegate is handed the same record that was stored, with the same record ID.
  EXPECT_EQ(person->recordID(), delegate_->people[0]->recordID());
  EXPECT_EQ(text(*person, kABPersonFirstNameProperty), "Åse");
  EXPECT_EQ(text(*person, kABPersonLastNameProperty), "Øvrebø 山田");
  EXPECT_EQ(text(*person, kABPersonOrganizationProperty), "Fjord & Co");
  EXPECT_EQ(texts(*person, kABPersonPhoneProperty), (Texts{{"030 1234567", std::string(kABHomeLabel)}}));
  EXPECT_EQ(texts(*person, kABPersonEmailProperty), (Texts{{"ase@example.no", std::string(kABHomeLabel)}}));

  // The card the contact becomes reads back as the same person.
  const auto card = createVCardRepresentation({delegate_->people[0]});
  const auto read = createPeopleWithVCardRepresentation(card);
  ASSERT_EQ(read.size(), 1u);
  for (const auto property : {kABPersonFirstNameProperty, kABPersonLastNameProperty, kABPersonOrganizationProperty}) {
    EXPECT_EQ(text(*read[0], property), text(*person, property)) << card;
  }
  EXPECT_EQ(texts(*read[0], kABPersonPhoneProperty), texts(*person, kABPersonPhoneProperty)) << card;
  EXPECT_EQ(texts(*read[0], kABPersonEmailProperty), texts(*person, kABPersonEmailProperty)) << card;
}

TEST_F(NewPersonFormTest, FillingTheLastEmptyRowAddsAnotherAndEveryFilledRowIsAValue) {
  present();
  type({kPhones, 0}, "+47 555 12 345");
  // Filling the last empty phone row grows the section by a new empty row with the next label,
  // here "work".
  type({kPhones, 1}, "22 33 44 55");
  EXPECT_EQ(rows()[kPhones],
            (std::vector<std::string>{"mobile [+47 555 12 345]", "home [22 33 44 55]", "work (Phone)"}));
  type({kPhones, 2}, "   ");  // spaces are no number, yet the row was typed into
  type({kEmails, 0}, "a@example.com");
  type({kEmails, 1}, "b@example.com");
  // There are four rows: the three typed into plus a new empty one. The row holding only spaces
  // still counts as filled for growing the section.
  EXPECT_EQ(rows()[kPhones].size(), 4u);
  EXPECT_EQ(rows()[kEmails],
            (std::vector<std::string>{"home [a@example.com]", "work [b@example.com]", "other (Email)"}));

  ASSERT_TRUE(tapDone());
  const auto person = stored();
  ASSERT_TRUE(person);
  // Only two numbers are stored: the row of spaces gives no value, and the empty trailing rows are
  // dropped. Each stored value keeps the label its row showed.
  EXPECT_EQ(texts(*person, kABPersonPhoneProperty), (Texts{{"+47 555 12 345", std::string(kABPersonPhoneMobileLabel)},
                                                           {"22 33 44 55", std::string(kABHomeLabel)}}));
  EXPECT_EQ(texts(*person, kABPersonEmailProperty),
            (Texts{{"a@example.com", std::string(kABHomeLabel)}, {"b@example.com", std::string(kABWorkLabel)}}));
}

TEST_F(NewPersonFormTest, AnExistingCardIsShownAndOnlyWhatAPersonChangesIsWritten) {
  const auto person = Person::create();
  ASSERT_FALSE(person->setValue(kABPersonFirstNameProperty, std::string("Ann")));
  ASSERT_FALSE(person->setValue(kABPersonLastNameProperty, std::string("Lee")));
  ASSERT_FALSE(person->setValue(kABPersonNoteProperty, std::string("kept as it is")));
  MultiValue phones(kABMultiStringPropertyType);
  phones.addValueAndLabel(std::string("555 0100"), std::string(kABPersonPhoneMobileLabel));
  phones.addValueAndLabel(std::string("555 0199"), std::nullopt);
  ASSERT_FALSE(person->setValue(kABPersonPhoneProperty, phones));
  MultiValue emails(kABMultiStringPropertyType);
  emails.addValueAndLabel(std::string("ann@example.com"), std::string("Private"));
  ASSERT_FALSE(person->setValue(kABPersonEmailProperty, emails));
  present(person);

  // A number without a label shows as "other", a custom label like "Private" shows as it is, and
  // each multi-value section ends in one empty row whose label is the next one offered.
  EXPECT_EQ(rows(), (std::vector<std::vector<std::string>>{{"add photo"},
                                                           {"[Ann]", "[Lee]", "(Company)"},
                                                           {"mobile [555 0100]", "other [555 0199]", "home (Phone)"},
                                                           {"Private [ann@example.com]", "home (Email)"}}));

  // The first name is cleared and retyped, the last name emptied, a number added.
  table()->tapRow({kNames, 0});
  // Tapping the row focuses its field, and the clear button empties it; the typing below then goes
  // into that same focused field.
  ASSERT_TRUE(fieldOf(*cell({kNames, 0}))->tapClearButton());
  ASSERT_TRUE(window().firstResponder()->typeText("Anne"));
  table()->tapRow({kNames, 1});
  // The last name is cleared and left empty. The checks below show that this removes the property
  // rather than storing "".
  ASSERT_TRUE(fieldOf(*cell({kNames, 1}))->tapClearButton());
  type({kPhones, 2}, "555 0123");
  ASSERT_TRUE(tapDone());

  // saved is read back from storage, while person is the form's displayed object; the phone check
  // below reads person itself, which Done has written into.
  const auto saved = stored();
  ASSERT_TRUE(saved);
  EXPECT_EQ(text(*saved, kABPersonFirstNameProperty), "Anne");
  EXPECT_FALSE(saved->copyValue(kABPersonLastNameProperty));
  // The note has no row on the form, so it passes through untouched.
  EXPECT_EQ(text(*saved, kABPersonNoteProperty), "kept as it is");
  // A number without a label keeps having none (the book's file reads it back as "other").
  EXPECT_EQ(texts(*person, kABPersonPhoneProperty), (Texts{{"555 0100", std::string(kABPersonPhoneMobileLabel)},
                                                           {"555 0199", std::nullopt},
                                                           {"555 0123", std::string(kABHomeLabel)}}));
  EXPECT_EQ(texts(*saved, kABPersonEmailProperty), (Texts{{"ann@example.com", std::string("Private")}}));
}

TEST_F(NewPersonFormTest, CancelLeavesThePersonAndTheBookAsTheyWere) {
  const auto person = Person::create();
  ASSERT_FALSE(person->setValue(kABPersonFirstNameProperty, std::string("Bo")));
  present(person);
  type({kNames, 0}, "b");
  type({kPhones, 0}, "5550100");
  ASSERT_TRUE(tapCancel());

  // Cancel reports once, with a null person, and not the displayed one.
  EXPECT_EQ(delegate_->people, std::vector<std::shared_ptr<Person>>{nullptr});
  // The typed "b" never reaches the person: edits stay on the form until Done.
  EXPECT_EQ(text(*person, kABPersonFirstNameProperty), "Bo");
  EXPECT_FALSE(person->copyValue(kABPersonPhoneProperty));
  EXPECT_TRUE(AddressBook::create()->people().empty());
  // Cancel also ends editing.
  EXPECT_FALSE(window().firstResponder());
}

TEST_F(NewPersonFormTest, WhenTheBookRefusesTheContactTheFormStaysAndThePersonIsUnchanged) {
  // A record of the device's book, which another opening of it does not hold as its own.
  const auto device = AddressBook::create();
  const auto person = Person::create();
  ASSERT_FALSE(person->setValue(kABPersonFirstNameProperty, std::string("Cy")));
  // Added and saved through the first book, so the person has a record ID that belongs to that
  // opening.
  ASSERT_FALSE(device->addRecord(person));
  ASSERT_FALSE(device->save());
  present(person);
  form_->setAddressBook(AddressBook::create());
  // Typing after the tap adds to the end of the field's text, so "Cy" plus "rus" gives "Cyrus",
  // which stays on the form after the refused save.
  type({kNames, 0}, "rus");

  // done() reports the refusal; the delegate is not called and the displayed person keeps "Cy".
  EXPECT_FALSE(form_->done());
  EXPECT_TRUE(delegate_->people.empty());
  EXPECT_EQ(text(*person, kABPersonFirstNameProperty), "Cy");
  // What was typed is still on the form.
  EXPECT_EQ(rows()[kNames][0], "[Cyrus]");
}

TEST_F(NewPersonFormTest, APhotoPickedFromTheAlbumIsSavedWithTheContact) {
  // A 3 by 2 image with four bytes per pixel needs 3 * 2 * 4 = 24 bytes, all set to 200 here. The
  // picker is then expected to offer exactly this one.
  ASSERT_TRUE(media::PhotoAlbum::saveImage(graphics::Image(3, 2, std::vector<std::uint8_t>(3 * 2 * 4, 200))));
  present();
  // Tapping the photo row presents an image picker modally over the form.
  table()->tapRow({0, 0});
  const auto picker = std::dynamic_pointer_cast<media::ImagePickerController>(form_->modalViewController());
  ASSERT_TRUE(picker);
  ASSERT_EQ(picker->choices().size(), 1u);
  ASSERT_TRUE(picker->pick(picker->choices()[0]));
  // Picking dismisses the picker, and the photo row's title changes from "add photo" to "edit
  // photo".
  EXPECT_FALSE(form_->modalViewController());
  EXPECT_EQ(rows()[0], std::vector<std::string>{"edit photo"});
  type({kNames, 0}, "Dee");

  ASSERT_TRUE(tapDone());
  const auto person = stored();
  ASSERT_TRUE(person);
  const auto data = person->copyImageData();
  ASSERT_TRUE(data);
  // The stored bytes must decode as an image, and width 3 shows they come from the picked image.
  const auto photo = graphics::Image::imageWithData(*data);
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->width(), 3);

  // A picker left with Cancel changes nothing.
  root_->dismissModalViewControllerAnimated(false);
  present();
  table()->tapRow({0, 0});
  const auto second = std::dynamic_pointer_cast<media::ImagePickerController>(form_->modalViewController());
  ASSERT_TRUE(second);
  second->cancel();
  EXPECT_FALSE(form_->modalViewController());
  EXPECT_EQ(rows()[0], std::vector<std::string>{"add photo"});
}

}  // namespace
}  // namespace platform::addressbook
