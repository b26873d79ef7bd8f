#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/eventkit/Calendar.h"
#include "platform/eventkit/Event.h"
#include "platform/eventkit/EventStore.h"
#include "platform/foundation/Date.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/TextField.h"

namespace platform::ui {
class Label;
class SwitchCell;
class TableViewCell;
class TextViewCell;
}  // namespace platform::ui

namespace platform::eventkit {

class EventEditViewController;

// How a person left the editor.
enum class EventEditViewAction { Canceled = 0, Saved = 1, Deleted = 2 };

class EventEditViewDelegate {
 public:
  virtual ~EventEditViewDelegate() = default;
  // The person is done; storing the change and dismissing the editor are the delegate's.
  virtual void didCompleteWithAction(EventEditViewController& editor, EventEditViewAction action) = 0;
  // The calendar a new event goes to; none leaves the choice to the store.
  virtual std::shared_ptr<Calendar> defaultCalendarForNewEvents(EventEditViewController& /*editor*/) { return nullptr; }
};

// The system's form for one event, as a grouped table: Title and Location fields; an
// "All-day" switch with the Starts and Ends rows, where a person types a date and time
// ("YYYY-MM-DD HH:MM" in the device's time zone, "YYYY-MM-DD" for an all-day event);
// Notes; and Delete Event for an event that is stored. A person leaves with Cancel or Done
// on the bar, or with Delete. Done writes the fields a person changed into the event (the
// others leave the event's values as they are); the editor stores nothing itself.
class EventEditViewController : public ui::TableViewController, public ui::TextFieldDelegate {
 public:
  // A date or a date and time as a person types it; longer texts are not taken.
  static constexpr std::size_t kMaxDateLength = 32;
  static constexpr const char* kDateTimeFormatHint = "Not a date and time: type YYYY-MM-DD HH:MM";
  static constexpr const char* kDateFormatHint = "Not a date: type YYYY-MM-DD";

  EventEditViewController();

  const std::shared_ptr<EventStore>& eventStore() const { return eventStore_; }
  void setEventStore(std::shared_ptr<EventStore> store) { eventStore_ = std::move(store); }

  // The event on the form. Without one given, a new event of the store (none without a
  // store either), as the platform starts one: from the next whole hour to an hour later.
  const std::shared_ptr<Event>& event();
  // The form shows the event's values from then on.
  void setEvent(std::shared_ptr<Event> event);

  // Not kept.
  std::shared_ptr<EventEditViewDelegate> editViewDelegate() const { return delegate_.lock(); }
  void setEditViewDelegate(std::weak_ptr<EventEditViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // Whether the form offers Delete: only for an event the calendar holds.
  bool canDelete() const;
  // A person ends the editing with `action`; false (and nothing happens) for Delete when
  // it is not offered, and for Done while a date row holds a text that is not a date
  // (the row says so). A new event without a calendar gets the delegate's default one
  // on Done. With no delegate to tell, the editor dismisses itself.
  bool complete(EventEditViewAction action);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView& tableView,
                                                        const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                     const std::string& replacement) override;
  std::optional<bool> shouldReturn(ui::TextField& field) override;
  void didBeginEditing(ui::TextField& field) override;
  void didEndEditing(ui::TextField& field) override;

 private:
  // A Starts or Ends row: the moment it stands for, whether the field holds a text typed
  // since (not read yet), and whether a person has set the moment.
  struct DateRow {
    std::shared_ptr<ui::TableViewCell> cell;
    std::shared_ptr<ui::TextField> field;
    std::shared_ptr<ui::Label> hint;
    std::optional<foundation::Date> date;
    bool typed = false;
    bool changed = false;
  };

  void makeRows();
  DateRow makeDateRow(const std::string& title);
  // Fills the form from the event; what it shows then counts as unchanged.
  void showEvent();
  // Shows the row's moment as a date (all-day) or a date and time.
  void fillDateField(DateRow& row, bool isEnd);
  // Reads a typed text into the row's moment; false (and the row says so) when it is not
  // a date of the kind asked for.
  bool readDate(DateRow& row, bool isEnd, bool allDay);
  DateRow* dateRowOf(const ui::TextField& field);
  void allDayChanged();
  // Writes what a person changed into the event; false when a date does not read.
  bool writeChanges();

  std::shared_ptr<EventStore> eventStore_;
  std::shared_ptr<Event> event_;
  std::weak_ptr<EventEditViewDelegate> delegate_;

  std::shared_ptr<ui::TextField> titleField_;
  std::shared_ptr<ui::TextField> locationField_;
  std::shared_ptr<ui::SwitchCell> allDayCell_;
  DateRow startRow_;
  DateRow endRow_;
  std::shared_ptr<ui::TextViewCell> notesCell_;
  std::shared_ptr<ui::TableViewCell> deleteCell_;
  // What the form showed of the event, to tell a person's changes from it.
  std::string shownTitle_;
  std::string shownLocation_;
  std::string shownNotes_;
  bool shownAllDay_ = false;
};

}  // namespace platform::eventkit
