// A contact's id names that contact for good, across processes: what another korvix shows
// by its id never turns into someone added after the contact was removed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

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

// The gestures that make a contact through the More tab's form and add its card to the
// address book as a new contact.
std::string newContact(const std::string& first, const std::string& last) {
  std::string script;
  for (const auto& gesture :
       {std::string("tab 5"), std::string("tap \"Contact\""), std::string("tap \"First\""), "type \"" + first + "\"",
        std::string("tap \"Last\""), "type \"" + last + "\"", std::string("button \"Done\""),
        std::string("tap \"Add Contact\""), std::string("tap \"Create New Contact\"")}) {
    script += gesture + "\nwait 0.5\n";
  }
  return script;
}

class ContactIdsTest : public ::testing::Test {
 protected:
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

TEST_F(ContactIdsTest, AContactOnScreenNeverBecomesSomeoneAddedAfterItWasRemoved) {
  const auto added = script(newContact("Ann", "Early") + newContact("Bob", "Later"));
  ASSERT_EQ(added.exitStatus, 0) << added.err;
  ASSERT_THAT(contents(book()), HasSubstr("X-KORVIX-RECORD-ID:2\r\n"));

  // A shows Bob's card on the contacts tab.
  KorvixSession a(KORVIX_EXECUTABLE, home, scratch / "a");
  ASSERT_NE(a.step("tab 2"), "") << a.errors();
  ASSERT_THAT(a.step("tap \"Bob Later\""), HasSubstr("Bob Later")) << a.errors();
  // The tab puts its QR button on the card a moment later.
  ASSERT_THAT(a.step("wait 2"), HasSubstr("QR Code")) << a.errors();

  // Another program takes Bob, the newest contact, out of the book.
  const auto written = contents(book());
  const auto firstEnd = written.find("END:VCARD\r\n") + std::string("END:VCARD\r\n").size();
  ASSERT_THAT(written.substr(firstEnd), HasSubstr("Later"));
  std::ofstream(book(), std::ios::binary | std::ios::trunc) << written.substr(0, firstEnd);

  // A korvix that never saw Bob adds someone new.
  const auto newcomer = script(newContact("Cy", "Newcomer"));
  ASSERT_EQ(newcomer.exitStatus, 0) << newcomer.err;
  const auto after = contents(book());
  ASSERT_THAT(after, HasSubstr("Newcomer"));
  EXPECT_THAT(after, Not(HasSubstr("X-KORVIX-RECORD-ID:2\r\n")));
  EXPECT_THAT(after, HasSubstr("X-KORVIX-RECORD-ID:3\r\n"));

  // Bob's QR code is gone with him; it never shows the newcomer.
  const auto screen = a.step("tap \"QR Code\"");
  EXPECT_THAT(screen, Not(HasSubstr("Newcomer"))) << screen;
  EXPECT_EQ(a.finish(), 0) << a.errors();
}

}  // namespace
}  // namespace korvix::app
