#include "app/screen/faces/FormFace.h"

#include <memory>
#include <optional>
#include <string_view>
#include <variant>

#include "app/screen/faces/LiveScanFace.h"
#include "platform/addressbook/PersonCard.h"
#include "platform/addressbook/PersonViewController.h"
#include "platform/addressbook/UnknownPersonViewController.h"
#include "platform/eventkit/EventEditViewController.h"
#include "platform/eventkit/EventViewController.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/media/PhotoAlbumViewController.h"

namespace korvix::app {
namespace {

using platform::addressbook::Person;

// A field whose value may run over several lines: the later lines are indented under
// the first, so that a body can never pass for another field.
void addField(std::vector<std::string>& lines, const std::string& name, std::string_view value) {
  std::string prefix = name + ": ";
  std::size_t start = 0;
  while (true) {
    const auto end = value.find('\n', start);
    lines.push_back(prefix + std::string(value.substr(start, end == std::string_view::npos ? end : end - start)));
    if (end == std::string_view::npos) break;
    prefix = std::string(name.size() + 2, ' ');
    start = end + 1;
  }
}

// Dates in UTC, so that a rendering does not depend on the machine's zone.
std::string formatDate(const std::optional<platform::foundation::Date>& date) {
  if (!date) return "(none)";
  return platform::foundation::DateFormatter("yyyy-MM-dd HH:mm 'UTC'", "UTC").stringFromDate(*date);
}

void addEventLines(std::vector<std::string>& lines, const platform::eventkit::Event& event) {
  addField(lines, "Title", event.title().value_or(""));
  addField(lines, "Location", event.location().value_or(""));
  lines.push_back("All-day: " + std::string(event.allDay() ? "yes" : "no"));
  lines.push_back("Starts: " + formatDate(event.startDate()));
  lines.push_back("Ends: " + formatDate(event.endDate()));
  if (const auto& calendar = event.calendar()) lines.push_back("Calendar: " + calendar->title());
  addField(lines, "Notes", event.notes().value_or(""));
}

// The editor's table shows its fields; only a missing event needs saying.
std::vector<std::string> describeEvent(platform::eventkit::EventEditViewController& editor) {
  if (!editor.event()) return {"(no event)"};
  return {};
}

// The read-only card shows the event's values, without fields to change.
std::vector<std::string> describeEventCard(const platform::eventkit::EventViewController& card) {
  if (!card.event()) return {"(no event)"};
  std::vector<std::string> lines;
  addEventLines(lines, *card.event());
  return lines;
}

// The card's values under its name, each as "label: value"; a value of several lines (an
// address, a note) is printed on under its label.
void addCardFields(std::vector<std::string>& lines, const Person& person) {
  for (const auto& field : platform::addressbook::PersonCard::fields(person)) {
    lines.push_back(field.label + ": " + field.value);
  }
}

// A contact's card: its name and every value it holds.
std::vector<std::string> describePersonCard(const platform::addressbook::PersonViewController& card) {
  const auto& person = card.displayedPerson();
  if (!person) return {"(no person)"};
  std::vector<std::string> lines{"Name: " + platform::addressbook::PersonCard::name(*person)};
  addCardFields(lines, *person);
  return lines;
}

std::vector<std::string> describeUnknownPerson(const platform::addressbook::UnknownPersonViewController& card) {
  std::vector<std::string> lines;
  const auto& person = card.displayedPerson();
  std::string name = person ? platform::addressbook::PersonCard::name(*person) : "";
  if (name.empty()) name = card.alternateName();
  lines.push_back("Name: " + name);
  if (!card.message().empty()) addField(lines, "Message", card.message());
  if (person) addCardFields(lines, *person);
  return lines;
}

std::vector<std::string> describeAlbum(const platform::media::PhotoAlbumViewController& album) {
  if (album.items().empty()) return {"album: (empty)"};
  std::vector<std::string> lines;
  for (const auto& item : album.items()) lines.push_back("album: " + item);
  return lines;
}

}  // namespace

std::vector<std::string> formLines(platform::ui::ViewController& screen) {
  if (std::vector<std::string> lines; addLiveScanLines(screen, lines), !lines.empty()) return lines;
  if (auto* editor = dynamic_cast<platform::eventkit::EventEditViewController*>(&screen)) return describeEvent(*editor);
  if (const auto* card = dynamic_cast<const platform::eventkit::EventViewController*>(&screen)) {
    return describeEventCard(*card);
  }
  if (const auto* card = dynamic_cast<const platform::addressbook::UnknownPersonViewController*>(&screen)) {
    return describeUnknownPerson(*card);
  }
  if (const auto* card = dynamic_cast<const platform::addressbook::PersonViewController*>(&screen)) {
    return describePersonCard(*card);
  }
  if (const auto* album = dynamic_cast<const platform::media::PhotoAlbumViewController*>(&screen)) {
    return describeAlbum(*album);
  }
  return {};
}

}  // namespace korvix::app
