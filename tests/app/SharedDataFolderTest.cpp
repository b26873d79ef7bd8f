// Several korvix processes on one data folder, as a person runs an interactive korvix and,
// beside it, scripts: what one of them acknowledges, no other undoes. Interleavings are
// fed gesture by gesture through pipes, so each one is the same on every run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <set>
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

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// Whether every card of the book carries a record id and no two the same.
::testing::AssertionResult eachCardHasAnIdOfItsOwn(const std::string& book) {
  const std::string mark = "\nX-KORVIX-RECORD-ID:";
  std::set<std::string> ids;
  for (auto at = book.find(mark); at != std::string::npos; at = book.find(mark, at + 1)) {
    const auto start = at + mark.size();
    const auto id = book.substr(start, book.find_first_of("\r\n", start) - start);
    if (!ids.insert(id).second) return ::testing::AssertionFailure() << "two cards have the id " << id;
  }
  if (ids.size() != occurrences(book, "BEGIN:VCARD")) {
    return ::testing::AssertionFailure() << ids.size() << " ids for " << occurrences(book, "BEGIN:VCARD") << " cards";
  }
  return ::testing::AssertionSuccess();
}

// The gestures that type a contact into the More tab's contact form, store its card and
// open it; then "Add Contact" offers it for the address book.
std::vector<std::string> cardOf(const std::string& first, const std::string& last) {
  return {"tab 5", "tap \"Contact\"", "tap \"First\"", "type \"" + first + "\"", "tap \"Last\"",
          "type \"" + last + "\"", "button \"Done\"", "tap \"Add Contact\""};
}

// The gestures that add a new contact to the address book.
std::vector<std::string> newContact(const std::string& first, const std::string& last) {
  auto gestures = cardOf(first, last);
  gestures.push_back("tap \"Create New Contact\"");
  return gestures;
}

// The gestures that make a new calendar event from the More tab and store it.
std::vector<std::string> newEvent(const std::string& title) {
  return {"tab 5", "tap \"New Event\"", "tap \"Title\"", "type \"" + title + "\"", "button \"Done\""};
}

class SharedDataFolderTest : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove_all(scratch); }

  std::unique_ptr<KorvixSession> session() {
    return std::make_unique<KorvixSession>(KORVIX_EXECUTABLE, home, scratch / "run");
  }

  // Runs each gesture, waiting as a person would for what the phone does meanwhile;
  // false (with the process's errors) when one failed.
  static ::testing::AssertionResult run(KorvixSession& korvix, const std::vector<std::string>& gestures) {
    for (const auto& gesture : gestures) {
      if (korvix.step(gesture).empty() || korvix.step("wait 0.5").empty()) {
        return ::testing::AssertionFailure() << "\"" << gesture << "\" failed: " << korvix.errors();
      }
    }
    return ::testing::AssertionSuccess();
  }

  std::string book() const { return contents(home / "AddressBook.vcf"); }
  std::string calendar() const { return contents(home / "Calendar.ics"); }

  std::filesystem::path scratch = korvix::testing::TemporaryDataFolder::makeUniqueFolder();
  std::filesystem::path home = scratch / "home";
};

TEST_F(SharedDataFolderTest, AContactAddedByAnotherProcessWhileAContactWasOnScreenIsKept) {
  const auto a = session();
  const auto b = session();
  // A has a scanned card on screen, ready to add; meanwhile B adds a contact.
  ASSERT_TRUE(run(*a, cardOf("Ann", "Early")));
  ASSERT_TRUE(run(*b, newContact("Bob", "Meanwhile")));
  ASSERT_TRUE(run(*a, {"tap \"Create New Contact\""}));
  EXPECT_EQ(a->finish(), 0) << a->errors();
  EXPECT_EQ(b->finish(), 0) << b->errors();

  EXPECT_THAT(book(), HasSubstr("Early"));
  EXPECT_THAT(book(), HasSubstr("Meanwhile"));
  EXPECT_TRUE(eachCardHasAnIdOfItsOwn(book()));
}

TEST_F(SharedDataFolderTest, AddingToAnExistingContactKeepsAContactAddedWhileThePickerWasOpen) {
  const auto first = session();
  ASSERT_TRUE(run(*first, newContact("Ann", "Early")));
  EXPECT_EQ(first->finish(), 0) << first->errors();
  const auto a = session();
  const auto b = session();
  // A opens the people picker to merge a card into Ann; meanwhile B adds Bob.
  ASSERT_TRUE(run(*a, cardOf("Zed", "Merged")));
  ASSERT_TRUE(run(*a, {"tap \"Add to Existing Contact\""}));
  ASSERT_TRUE(run(*b, newContact("Bob", "Meanwhile")));
  ASSERT_TRUE(run(*a, {"tap \"Ann Early\""}));
  EXPECT_EQ(a->finish(), 0) << a->errors();
  EXPECT_EQ(b->finish(), 0) << b->errors();

  EXPECT_THAT(book(), HasSubstr("Early"));
  EXPECT_THAT(book(), HasSubstr("Meanwhile"));
  EXPECT_EQ(occurrences(book(), "BEGIN:VCARD"), 2u);
  EXPECT_TRUE(eachCardHasAnIdOfItsOwn(book()));
}

TEST_F(SharedDataFolderTest, AnEventAddedByAnotherProcessWhileTheEditorWasOpenIsKept) {
  const auto a = session();
  const auto b = session();
  const auto editor = newEvent("Early dinner");
  ASSERT_TRUE(run(*a, {editor.begin(), editor.end() - 1}));
  ASSERT_TRUE(run(*b, newEvent("Meanwhile lunch")));
  ASSERT_TRUE(run(*a, {editor.back()}));
  EXPECT_EQ(a->finish(), 0) << a->errors();
  EXPECT_EQ(b->finish(), 0) << b->errors();

  EXPECT_THAT(calendar(), HasSubstr("SUMMARY:Early dinner"));
  EXPECT_THAT(calendar(), HasSubstr("SUMMARY:Meanwhile lunch"));
}

TEST_F(SharedDataFolderTest, AKorvixOpenMeanwhileDoesNotUndoAnotherProcesssSettingWhenItQuits) {
  const auto a = session();
  ASSERT_TRUE(run(*a, {"tab 5"}));
  const auto b = session();
  ASSERT_TRUE(run(*b, {"tab 5", "switch \"Support 1D Barcode\" on"}));
  EXPECT_EQ(b->finish(), 0) << b->errors();
  // A changes another setting of its own, then quits.
  ASSERT_TRUE(run(*a, {"tap \"Browser Type\"", "sheet \"Android Type\""}));
  EXPECT_EQ(a->finish(), 0) << a->errors();

  const auto settings = nlohmann::json::parse(contents(home / "UserDefaults.json"), nullptr, false);
  ASSERT_TRUE(settings.is_object()) << contents(home / "UserDefaults.json");
  EXPECT_EQ(settings.value("Support1DBarcode", false), true);
  EXPECT_EQ(settings.value("BrowserTypeIndex", -1), 1);
}

TEST_F(SharedDataFolderTest, ThreeProcessesAddingContactsAndEventsAtOnceKeepEveryOne) {
  constexpr int kProcesses = 3;
  constexpr int kEach = 6;
  std::vector<std::future<ChildProcess>> runs;
  for (int process = 0; process < kProcesses; ++process) {
    const auto script = scratch / ("adder-" + std::to_string(process) + ".gestures");
    {
      std::ofstream out(script, std::ios::binary);
      for (int n = 0; n < kEach; ++n) {
        const auto name = "P" + std::to_string(process) + "n" + std::to_string(n);
        for (const auto& gesture : newContact(name, "Stress")) out << gesture << "\nwait 0.5\n";
        for (const auto& gesture : newEvent("Event " + name)) out << gesture << "\nwait 0.5\n";
      }
    }
    runs.push_back(std::async(std::launch::async, [this, process, script] {
      return ChildProcess::run(KORVIX_EXECUTABLE, {"--home", home.string(), "--script", script.string()},
                               scratch / ("run-" + std::to_string(process)));
    }));
  }
  for (auto& run : runs) {
    const auto child = run.get();
    EXPECT_EQ(child.exitStatus, 0) << child.err;
  }
  // The log the three share tells of no change that failed.
  EXPECT_THAT(contents(home / "korvix.log"), Not(HasSubstr("could not")));
  for (int process = 0; process < kProcesses; ++process) {
    for (int n = 0; n < kEach; ++n) {
      const auto name = "P" + std::to_string(process) + "n" + std::to_string(n);
      EXPECT_THAT(book(), HasSubstr(name)) << "contact " << name << " was lost";
      EXPECT_THAT(calendar(), HasSubstr("SUMMARY:Event " + name)) << "event " << name << " was lost";
    }
  }
  EXPECT_EQ(occurrences(book(), "BEGIN:VCARD"), std::size_t{kProcesses * kEach});
  EXPECT_TRUE(eachCardHasAnIdOfItsOwn(book()));
  EXPECT_EQ(occurrences(calendar(), "BEGIN:VEVENT"), std::size_t{kProcesses * kEach});
}

}  // namespace
}  // namespace korvix::app
