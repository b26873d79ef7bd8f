// The address book through the korvix command, as a person sees it beside other
// processes and programs that change the same file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FileText.h"
#include "KorvixSession.h"
#include "TemporaryDataFolder.h"

namespace korvix::app {
namespace {

using korvix::testing::ChildProcess;
using korvix::testing::KorvixSession;
using ::testing::HasSubstr;
using ::testing::Not;

std::string contents(const std::filesystem::path& path) { return korvix::testing::fileText(path); }

// The gestures that type a contact into the More tab's contact form, open its card and
// add it to the address book.
std::string newContact(const std::string& first) {
  std::string script;
  for (const auto& gesture : {std::string("tab 5"), std::string("tap \"Contact\""), std::string("tap \"First\""),
                              "type \"" + first + "\"", std::string("button \"Done\""),
                              std::string("tap \"Add Contact\""), std::string("tap \"Create New Contact\"")}) {
    script += gesture + "\nwait 0.5\n";
  }
  return script;
}

class ContactsFrontTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(home); }
  void TearDown() override { std::filesystem::remove_all(scratch); }

  ChildProcess script(const std::string& gestures) {
    const auto file = scratch / "run.gestures";
    std::ofstream(file, std::ios::binary) << gestures;
    return ChildProcess::run(KORVIX_EXECUTABLE, {"--home", home.string(), "--script", file.string()}, scratch / "run");
  }
  std::filesystem::path book() const { return home / "AddressBook.vcf"; }

  std::filesystem::path scratch = korvix::testing::TemporaryDataFolder::makeUniqueFolder();
  std::filesystem::path home = scratch / "home";
};

TEST_F(ContactsFrontTest, TheContactsListShowsAnotherProcesssContactWhenItComesOnScreenAgain) {
  KorvixSession a(KORVIX_EXECUTABLE, home, scratch / "a");
  ASSERT_THAT(a.step("tab 2"), HasSubstr("(no rows)")) << a.errors();
  const auto b = script(newContact("Meanwhile"));
  ASSERT_EQ(b.exitStatus, 0) << b.err;
  EXPECT_THAT(a.show(), HasSubstr("(no rows)"));
  ASSERT_NE(a.step("back"), "") << a.errors();
  EXPECT_THAT(a.step("tap \"All Contacts\""), HasSubstr("1. Meanwhile"));
  EXPECT_EQ(a.finish(), 0) << a.errors();
}

TEST_F(ContactsFrontTest, AContactOnScreenNeverBecomesSomeoneAddedAfterItWasRemoved) {
  const auto added = script(newContact("Ann") + newContact("Bob"));
  ASSERT_EQ(added.exitStatus, 0) << added.err;
  ASSERT_THAT(contents(book()), HasSubstr("X-KORVIX-RECORD-ID:2\r\n"));

  // A shows Bob's card on the contacts tab; the tab puts its QR button on it a moment later.
  KorvixSession a(KORVIX_EXECUTABLE, home, scratch / "a");
  ASSERT_NE(a.step("tab 2"), "") << a.errors();
  ASSERT_THAT(a.step("tap \"Bob\""), HasSubstr("Bob")) << a.errors();
  ASSERT_THAT(a.step("wait 2"), HasSubstr("QR Code")) << a.errors();

  // Another program takes Bob, the newest contact, out of the book.
  const auto written = contents(book());
  const auto firstEnd = written.find("END:VCARD\r\n") + std::string("END:VCARD\r\n").size();
  ASSERT_THAT(written.substr(firstEnd), HasSubstr("FN:Bob"));
  std::ofstream(book(), std::ios::binary | std::ios::trunc) << written.substr(0, firstEnd);

  // A korvix that never saw Bob adds someone new.
  const auto newcomer = script(newContact("Newcomer"));
  ASSERT_EQ(newcomer.exitStatus, 0) << newcomer.err;
  const auto after = contents(book());
  ASSERT_THAT(after, HasSubstr("FN:Newcomer"));
  EXPECT_THAT(after, Not(HasSubstr("X-KORVIX-RECORD-ID:2\r\n")));
  EXPECT_THAT(after, HasSubstr("X-KORVIX-RECORD-ID:3\r\n"));

  // Bob's QR code is gone with him; it never shows the newcomer.
  const auto screen = a.step("tap \"QR Code\"");
  EXPECT_THAT(screen, Not(HasSubstr("Newcomer"))) << screen;
  EXPECT_EQ(a.finish(), 0) << a.errors();
}

TEST_F(ContactsFrontTest, WhatAnotherAddressBookWroteIntoACardSurvivesAKorvixSave) {
  const std::vector<std::string> theirs = {"CATEGORIES:Friends,Climbing",
                                           "UID:urn:uuid:0d6a1f4e-1c55-4b8e-9a44-3f1f2b7d9c01",
                                           "REV:2024-05-01T10:00:00Z",
                                           "GEO:geo:48.2,16.37",
                                           "ROLE:Belayer",
                                           "X-OTHER-BOOK-TAG;TYPE=pref:kept"};
  std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Arbor;Ann;;;\r\nFN:Ann Arbor\r\n";
  for (const auto& line : theirs) card += line + "\r\n";
  std::ofstream(book(), std::ios::binary) << card << "END:VCARD\r\n";

  const auto run = script(newContact("Bob"));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const auto written = contents(book());
  EXPECT_THAT(written, HasSubstr("FN:Bob"));
  EXPECT_THAT(written, HasSubstr("FN:Ann Arbor"));
  for (const auto& line : theirs) EXPECT_THAT(written, HasSubstr(line + "\r\n"));
}

TEST_F(ContactsFrontTest, AnAddressBookTooLargeToOpenIsToldAndNeverWritten) {
  { std::ofstream(book(), std::ios::binary) << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Ann;;;\r\nEND:VCARD\r\n"; }
  // Sparse: past the 64 MiB bound of a data file, with nothing written.
  std::filesystem::resize_file(book(), (64u << 20) + 1);
  const auto before = std::filesystem::last_write_time(book());

  KorvixSession korvix(KORVIX_EXECUTABLE, home, scratch / "session");
  EXPECT_THAT(korvix.step("tab 2"), HasSubstr("notice (error): The address book is too large to open"))
      << korvix.errors();
  // The More tab's contact form never needs the book: its card goes to the history. Adding
  // that card to the book is refused.
  for (const auto& gesture : {"tab 5", "tap \"Contact\"", "tap \"First\"", "type \"Cy\"", "button \"Done\"", "wait 0.5",
                              "tap \"Add Contact\""}) {
    ASSERT_NE(korvix.step(gesture), "") << gesture << ": " << korvix.errors();
  }
  const auto screen = korvix.step("tap \"Create New Contact\"");
  EXPECT_THAT(screen, HasSubstr("notice (error): The contact could not be saved"));
  // The card stays on screen, ready to be added again: nothing is shown as done.
  EXPECT_THAT(screen, HasSubstr("Create New Contact"));
  EXPECT_EQ(korvix.finish(), 0) << korvix.errors();

  EXPECT_EQ(std::filesystem::file_size(book()), (64u << 20) + 1);
  EXPECT_EQ(std::filesystem::last_write_time(book()), before);
  for (const auto& entry : std::filesystem::directory_iterator(home)) {
    EXPECT_THAT(entry.path().filename().string(), Not(HasSubstr("AddressBook.vcf.")));
  }
}

}  // namespace
}  // namespace korvix::app
