/*
 * Shows one event as a grouped table form and writes a person's edits into it on Done. viewDidLoad
 * builds the fields through makeRows, then showEvent fills them and records what it showed, so
 * writeChanges passes on only fields that differ from that record. The Starts and Ends rows keep
 * their own moment: typed text is read when the field is left, when the switch flips, or on Done,
 * and a text that does not read leaves the moment as it was and shows a red hint.
 */
#include "platform/eventkit/EventEditViewController.h"

#include <functional>

#include "platform/foundation/CalendarDay.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SwitchCell.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextViewCell.h"

namespace platform::eventkit {

namespace {

using foundation::CalendarDay;
using foundation::Date;

// Table order of the sections; Delete comes last, so returning kDeleteSection as the count leaves
// it out.
enum Section { kTextSection, kDateSection, kNotesSection, kDeleteSection };
enum DateSectionRow { kAllDayRow, kStartRow, kEndRow };

constexpr double kSecondsPerHour = 60 * 60;
// A timed field is both shown and read with this pattern, so its text reads back to the minute it
// shows; seconds are dropped.
constexpr const char* kDateTimePattern = "yyyy-MM-dd HH:mm";
constexpr const char* kDateTimePlaceholder = "YYYY-MM-DD HH:MM";
constexpr const char* kDatePlaceholder = "YYYY-MM-DD";
// Where a field starts in a row that has a title on its left.
constexpr double kFieldLeft = 90;

// The editor keeps its bar buttons, so they hold it weakly.
std::function<void()> completing(std::weak_ptr<ui::ViewController> editor, EventEditViewAction action) {
  // Once the editor is gone a tap does nothing; the cast holds because the weak pointer is taken
  // from the editor itself.
  return [editor = std::move(editor), action] {
    if (auto strong = std::static_pointer_cast<EventEditViewController>(editor.lock())) strong->complete(action);
  };
}

// The first whole hour of the device's time zone after `now`.
Date nextWholeHour(Date now) {
  // Formatting to the hour drops minutes and seconds, and reading that back gives the hour's
  // start: 14:37:20 becomes 14:00:00, then 15:00. At exactly 15:00:00 the result is 16:00.
  const foundation::DateFormatter hours("yyyy-MM-dd HH");
  const auto hour = hours.dateFromString(hours.stringFromDate(now));
  if (!hour) return now;
  return Date(hour->timeIntervalSince1970() + kSecondsPerHour);
}

// "YYYY-MM-DD HH:MM" and nothing else: digits where digits go.
bool hasDateTimeShape(std::string_view text) {
  // Positions 10 and 13 hold the separators, and 11, 12, 14 and 15 the hour and minute digits;
  // their ranges are left to the formatter.
  if (text.size() != 16 || text[10] != ' ' || text[13] != ':') return false;
  for (const auto index : {11, 12, 14, 15}) {
    if (text[index] < '0' || text[index] > '9') return false;
  }
  return CalendarDay::fromString(text.substr(0, 10)).has_value();
}

std::shared_ptr<ui::TextField> makeField(double left) {
  // The width is 300 less the left edge, so a date field at 90 is 210 wide; the autoresizing mask
  // then stretches it with its cell.
  auto field = std::make_shared<ui::TextField>(ui::Rect{{left, 11}, {300 - left, 22}});
  field->setAutoresizingMask(ui::kAutoresizingFlexibleWidth);
  field->setClearButtonMode(ui::TextField::ClearButtonMode::WhileEditing);
  return field;
}

std::optional<std::string> unlessEmpty(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

EventEditViewController::EventEditViewController() : ui::TableViewController(ui::TableView::Style::Grouped) {
  setTitle("New Event");
}

const std::shared_ptr<Event>& EventEditViewController::event() {
  // Made only with a store and only once, as the event is kept and later calls return it. At 09:20
  // it runs from 10:00 to 11:00.
  if (!event_ && eventStore_) {
    event_ = Event::eventWithEventStore(eventStore_);
    const auto start = nextWholeHour(Date::now());
    event_->setStartDate(start);
    event_->setEndDate(Date(start.timeIntervalSince1970() + kSecondsPerHour));
  }
  return event_;
}

void EventEditViewController::setEvent(std::shared_ptr<Event> event) {
  event_ = std::move(event);
  // Without fields the view has not loaded yet; viewDidLoad shows the event then.
  if (!titleField_) return;
  showEvent();
  // Reloading lets the Delete section appear or go with the new event's identifier.
  tableView()->reloadData();
}

// Reads event_ directly, so asking never creates an event; saving gives the identifier and
// removing takes it away.
bool EventEditViewController::canDelete() const { return event_ && event_->eventIdentifier().has_value(); }

void EventEditViewController::viewDidLoad() {
  ui::TableViewController::viewDidLoad();
  makeRows();
  showEvent();
}

void EventEditViewController::viewWillAppear(bool animated) {
  ui::TableViewController::viewWillAppear(animated);
  // Set on each appearance, as a save may have given the event an identifier meanwhile; the bar
  // buttons are made afresh each time.
  setTitle(canDelete() ? "Edit Event" : "New Event");
  auto& item = navigationItem();
  item.setLeftBarButtonItem(ui::BarButtonItem::withSystemItem(
      ui::BarButtonItem::SystemItem::Cancel, completing(weak_from_this(), EventEditViewAction::Canceled)));
  item.setRightBarButtonItem(ui::BarButtonItem::withSystemItem(
      ui::BarButtonItem::SystemItem::Done, completing(weak_from_this(), EventEditViewAction::Saved)));
}

void EventEditViewController::makeRows() {
  // shared_from_this needs the editor to be owned by a shared_ptr by the time its view loads.
  const auto self = std::static_pointer_cast<EventEditViewController>(shared_from_this());
  const std::weak_ptr<ui::TextFieldDelegate> fieldDelegate = self;

  titleField_ = makeField(ui::TableViewCell::kMargin);
  titleField_->setPlaceholder("Title");
  titleField_->setDelegate(fieldDelegate);
  locationField_ = makeField(ui::TableViewCell::kMargin);
  locationField_->setPlaceholder("Location");
  locationField_->setDelegate(fieldDelegate);

  allDayCell_ = std::make_shared<ui::SwitchCell>();
  allDayCell_->titleLabel()->setText("All-day");
  allDayCell_->switchControl()->setValueChangedAction(
      [weak = std::weak_ptr<EventEditViewController>(self)](ui::Switch&) {
        if (const auto editor = weak.lock()) editor->allDayChanged();
      });

  startRow_ = makeDateRow("Starts");
  endRow_ = makeDateRow("Ends");

  notesCell_ = std::make_shared<ui::TextViewCell>();
  notesCell_->textView()->setPlaceholder("Notes");
  notesCell_->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);

  deleteCell_ = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, std::string());
  deleteCell_->textLabel()->setText("Delete Event");
  deleteCell_->textLabel()->setTextAlignment(graphics::TextAlignment::Center);
}

EventEditViewController::DateRow EventEditViewController::makeDateRow(const std::string& title) {
  DateRow row;
  row.cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, std::string());
  row.cell->textLabel()->setText(title);
  row.cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
  row.field = makeField(kFieldLeft);
  row.field->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
  row.field->setDelegate(std::static_pointer_cast<EventEditViewController>(shared_from_this()));
  // Typing again takes the complaint away until the text is read once more.
  row.field->addEditingChangedAction(
      [weak = std::weak_ptr<ui::ViewController>(shared_from_this())](ui::TextField& field) {
        const auto editor = std::static_pointer_cast<EventEditViewController>(weak.lock());
        if (!editor) return;
        // The row is returned by value and moved into a member, so the action finds it through its
        // field rather than holding a pointer to this local.
        if (auto* edited = editor->dateRowOf(field)) {
          edited->typed = true;
          edited->hint->setHidden(true);
        }
      });
  row.hint = std::make_shared<ui::Label>(ui::Rect{{kFieldLeft, 30}, {200, 12}});
  row.hint->setTextColor(graphics::Color{1, 0, 0, 1});
  row.hint->setHidden(true);
  row.cell->contentView()->addSubview(row.field);
  row.cell->contentView()->addSubview(row.hint);
  return row;
}

void EventEditViewController::showEvent() {
  // Calling event() may start a new event here, when none was given and a store is set.
  const auto& shown = event();
  shownTitle_ = shown ? shown->title().value_or("") : "";
  shownLocation_ = shown ? shown->location().value_or("") : "";
  shownNotes_ = shown ? shown->notes().value_or("") : "";
  shownAllDay_ = shown && shown->allDay();
  titleField_->setText(shownTitle_);
  locationField_->setText(shownLocation_);
  notesCell_->textView()->setText(shownNotes_);
  allDayCell_->switchControl()->setOn(shownAllDay_);
  // Both moments are set before the loop, since the end's all-day day depends on the start's
  // moment.
  startRow_.date = shown ? shown->startDate() : std::nullopt;
  endRow_.date = shown ? shown->endDate() : std::nullopt;
  for (auto* row : {&startRow_, &endRow_}) {
    // A text left from earlier typing is dropped rather than read later.
    row->typed = false;
    row->changed = false;
    row->hint->setHidden(true);
    fillDateField(*row, row == &endRow_);
  }
}

void EventEditViewController::fillDateField(DateRow& row, bool isEnd) {
  const bool allDay = allDayCell_->switchControl()->isOn();
  row.field->setPlaceholder(allDay ? kDatePlaceholder : kDateTimePlaceholder);
  if (!row.date) {
    row.field->setText({});
  } else if (allDay) {
    // An all-day end shows as the last day it takes in: midnight of day 5 to midnight of day 6
    // shows day 5.
    row.field->setText(
        (isEnd ? Event::lastDayOfAllDay(startRow_.date, *row.date) : CalendarDay::of(*row.date)).toString());
  } else {
    row.field->setText(foundation::DateFormatter(kDateTimePattern).stringFromDate(*row.date));
  }
}

bool EventEditViewController::readDate(DateRow& row, bool isEnd, bool allDay) {
  if (!row.typed) return true;
  const auto& text = row.field->text();
  std::optional<Date> read;
  if (allDay) {
    // A typed end closes its day, so that it never reads as the midnight after it.
    if (const auto day = CalendarDay::fromString(text)) read = isEnd ? day->end() : day->start();
  } else if (hasDateTimeShape(text)) {
    // Only a text of the exact shape reaches the formatter, which can still return none.
    read = foundation::DateFormatter(kDateTimePattern).dateFromString(text);
  }
  // On failure typed stays set and the row keeps its earlier moment, so the text is read again at
  // the next chance.
  if (!read) {
    row.hint->setText(allDay ? kDateFormatHint : kDateTimeFormatHint);
    row.hint->setHidden(false);
    return false;
  }
  row.date = read;
  row.typed = false;
  row.changed = true;
  row.hint->setHidden(true);
  return true;
}

EventEditViewController::DateRow* EventEditViewController::dateRowOf(const ui::TextField& field) {
  // Matched by identity; the title and location fields give null, which callers use to leave them
  // alone.
  if (&field == startRow_.field.get()) return &startRow_;
  if (&field == endRow_.field.get()) return &endRow_;
  return nullptr;
}

void EventEditViewController::allDayChanged() {
  // What was typed is read as the kind of date it was typed as, then shown as the new kind;
  // a text that did not read stays for the person to mend.
  const bool allDay = allDayCell_->switchControl()->isOn();
  for (auto* row : {&startRow_, &endRow_}) {
    const bool isEnd = row == &endRow_;
    // The switch has already flipped, so !allDay is the kind the text was typed as: a timed text
    // read while switching on then shows as its day.
    if (readDate(*row, isEnd, !allDay)) {
      fillDateField(*row, isEnd);
    } else {
      // The unread text stays with typed still set, so Done reads it as the new kind and shows the
      // hint then.
      row->field->setPlaceholder(allDay ? kDatePlaceholder : kDateTimePlaceholder);
      row->hint->setHidden(true);
    }
  }
}

bool EventEditViewController::writeChanges() {
  const bool allDay = allDayCell_->switchControl()->isOn();
  // Both rows are read before either result is checked, so every row with a bad text shows its
  // hint at once.
  const bool startRead = readDate(startRow_, false, allDay);
  const bool endRead = readDate(endRow_, true, allDay);
  if (!startRead || !endRead) return false;
  // Field text is compared with what showEvent or the last write recorded, not with the event,
  // whose values may have changed since.
  if (titleField_->text() != shownTitle_) event_->setTitle(unlessEmpty(titleField_->text()));
  if (locationField_->text() != shownLocation_) event_->setLocation(unlessEmpty(locationField_->text()));
  if (notesCell_->textView()->text() != shownNotes_) event_->setNotes(unlessEmpty(notesCell_->textView()->text()));
  const bool allDayChanged = allDay != shownAllDay_;
  if (allDayChanged) event_->setAllDay(allDay);
  // An all-day event runs from the start of its first day to the end of its last.
  if ((startRow_.changed || allDayChanged) && startRow_.date) {
    event_->setStartDate(allDay ? CalendarDay::of(*startRow_.date).start() : *startRow_.date);
  }
  if ((endRow_.changed || allDayChanged) && endRow_.date) {
    // A timed event from 10:00 on day 5 to midnight of day 6, switched to all-day, starts at
    // midnight of day 5 and ends at the end of day 5.
    event_->setEndDate(allDay ? Event::lastDayOfAllDay(startRow_.date, *endRow_.date).end() : *endRow_.date);
  }
  // What is written is what the form now shows of the event.
  shownTitle_ = titleField_->text();
  shownLocation_ = locationField_->text();
  shownNotes_ = notesCell_->textView()->text();
  shownAllDay_ = allDay;
  startRow_.changed = false;
  endRow_.changed = false;
  return true;
}

bool EventEditViewController::complete(EventEditViewAction action) {
  if (action == EventEditViewAction::Deleted && !canDelete()) return false;
  // The delegate may release the editor's last other owner while it is told.
  auto keep = shared_from_this();
  // titleField_ is set only once the view has loaded; event() may start an event here too.
  if (action == EventEditViewAction::Saved && titleField_ && event()) {
    // A field still being typed in is done with first.
    for (const auto& field : {titleField_, locationField_, startRow_.field, endRow_.field}) {
      // Resigning runs didEndEditing, which reads a date still being typed and refills its field.
      if (field->isFirstResponder()) field->resignFirstResponder();
    }
    if (notesCell_->textView()->isFirstResponder()) notesCell_->textView()->resignFirstResponder();
    // A date that does not read keeps the editor open, with the hint showing.
    if (!writeChanges()) return false;
  }
  auto delegate = editViewDelegate();
  if (!delegate) {
    dismissModalViewControllerAnimated(true);
    return true;
  }
  if (action == EventEditViewAction::Saved) {
    if (const auto& edited = event(); edited && !edited->calendar()) {
      if (auto calendar = delegate->defaultCalendarForNewEvents(*this)) edited->setCalendar(std::move(calendar));
    }
  }
  delegate->didCompleteWithAction(*this, action);
  return true;
}

int EventEditViewController::numberOfSectionsInTableView(ui::TableView& /*tableView*/) {
  return canDelete() ? kDeleteSection + 1 : kDeleteSection;
}

int EventEditViewController::numberOfRowsInSection(ui::TableView& /*tableView*/, int section) {
  switch (section) {
    case kTextSection:
      return 2;
    case kDateSection:
      return 3;
    default:
      return 1;
  }
}

std::shared_ptr<ui::TableViewCell> EventEditViewController::cellForRowAtIndexPath(ui::TableView& /*tableView*/,
                                                                                  const ui::IndexPath& indexPath) {
  switch (indexPath.section) {
    case kTextSection: {
      // A text cell is made on each call around the shared field; the other rows hand back the
      // same cells every time.
      auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, std::string());
      cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
      cell->contentView()->addSubview(indexPath.row == 0 ? titleField_ : locationField_);
      return cell;
    }
    case kDateSection:
      if (indexPath.row == kAllDayRow) return allDayCell_;
      return indexPath.row == kStartRow ? startRow_.cell : endRow_.cell;
    case kNotesSection:
      return notesCell_;
    default:
      return deleteCell_;
  }
}

std::optional<ui::IndexPath> EventEditViewController::willSelectRowAtIndexPath(ui::TableView& /*tableView*/,
                                                                                const ui::IndexPath& indexPath) {
  // Only Delete Event is a row to tap; the others are their fields and switch.
  if (indexPath.section != kDeleteSection) return std::nullopt;
  return indexPath;
}

void EventEditViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (indexPath.section == kDeleteSection) complete(EventEditViewAction::Deleted);
}

bool EventEditViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange /*range*/,
                                                           const std::string& replacement) {
  if (!dateRowOf(field)) return true;
  // The length before the edit plus the replacement must stay within 32, whatever range is
  // replaced: with 30 characters shown, pasting 3 is refused.
  return field.text().size() + replacement.size() <= kMaxDateLength;
}

std::optional<bool> EventEditViewController::shouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

void EventEditViewController::didBeginEditing(ui::TextField& field) {
  // As a date picker would, the row takes a whole new date: the field starts empty, with
  // the format to type as its placeholder.
  if (auto* row = dateRowOf(field)) {
    field.setText({});
    // typed stays false until a keystroke, so leaving at once restores the row's moment.
    row->typed = false;
    row->hint->setHidden(true);
  }
}

void EventEditViewController::didEndEditing(ui::TextField& field) {
  auto* row = dateRowOf(field);
  if (!row) return;
  const bool isEnd = row == &endRow_;
  // Left without typing: the row keeps its date.
  if (!row->typed) {
    fillDateField(*row, isEnd);
    return;
  }
  // A date that reads shows as the editor writes it.
  if (readDate(*row, isEnd, allDayCell_->switchControl()->isOn())) fillDateField(*row, isEnd);
}

}  // namespace platform::eventkit
