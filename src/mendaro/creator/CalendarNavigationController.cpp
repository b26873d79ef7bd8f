/*
 * Builds and runs the modal event picker. initCalendar makes the navigation controller with a
 * month calendar as its only screen, makes itself the calendar's table delegate, and shares one
 * EventKitDataSource with the calendar. viewDidLoad adds Today and Cancel to the calendar's bar
 * and warns when the store is read-only. A selected row pushes a read-only card of that event with
 * its own Done button. Done dismisses the picker and passes the card's event, as VEVENT text, to
 * CreationForm::storeAndOpen.
 */
#include "mendaro/creator/CalendarNavigationController.h"

#include <utility>

#include "mendaro/creator/CreationForm.h"
#include "mendaro/creator/EventKitDataSource.h"
#include "mendaro/results/text/MyHelper.h"
#include "platform/eventkit/EventStore.h"
#include "platform/eventkit/EventViewController.h"
#include "platform/eventkit/MonthCalendarViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Date.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NoticePanel.h"

namespace mendaro {

namespace eventkit = platform::eventkit;
namespace ui = platform::ui;
using platform::foundation::localizedString;

namespace {

// Passed as `who` to CreationForm::storeAndOpen, so it names this step in the log line when the
// history cannot keep the text.
constexpr const char* kDoneOperation = "-[CalendarNavigationController doneAction:]";

// The event's card as the picker shows it: read-only, with the picker's Done on the right,
// where the platform's card would put its Edit button.
class PickedEventViewController : public eventkit::EventViewController {
 public:
  explicit PickedEventViewController(std::shared_ptr<ui::BarButtonItem> done) : done_(std::move(done)) {}

  // The base runs first, so the Done set afterwards is the item left on the right of the bar each
  // time the card appears.
  void viewWillAppear(bool animated) override {
    EventViewController::viewWillAppear(animated);
    navigationItem().setRightBarButtonItem(done_);
  }

 private:
  std::shared_ptr<ui::BarButtonItem> done_;
};

}  // namespace

// The picker is built here because the delegate cast and the button targets need a shared_ptr to
// it. The calendar and the picker use the same data source, so a selected index path finds the
// event the calendar shows.
std::shared_ptr<CalendarNavigationController> CalendarNavigationController::initCalendar() {
  auto picker = std::make_shared<CalendarNavigationController>();
  picker->monthCalendar_ = std::make_shared<eventkit::MonthCalendarViewController>();
  picker->monthCalendar_->setTitle(localizedString("Calendar"));
  // Row taps on the calendar reach the picker's didSelectRowAtIndexPath.
  picker->monthCalendar_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(picker));
  picker->dataSource_ = EventKitDataSource::dataSource();
  picker->monthCalendar_->setDataSource(picker->dataSource_);
  picker->setViewControllers({picker->monthCalendar_}, false);
  return picker;
}

// Works only once a shared_ptr owns the picker, as initCalendar arranges.
std::shared_ptr<CalendarNavigationController> CalendarNavigationController::self() {
  return std::static_pointer_cast<CalendarNavigationController>(shared_from_this());
}

void CalendarNavigationController::viewDidLoad() {
  NavigationController::viewDidLoad();
  const auto picker = self();
  // The buttons go on the calendar's item, not the picker's own, because the calendar is the
  // screen whose bar is shown.
  auto& item = monthCalendar_->navigationItem();
  item.setRightBarButtonItem(ui::BarButtonItem::withTitle(
      localizedString("Today"), ui::BarButtonItem::Style::Bordered,
      ui::BarButtonItem::action(picker, &CalendarNavigationController::showAndSelectToday)));
  item.setLeftBarButtonItem(ui::BarButtonItem::withSystemItem(
      ui::BarButtonItem::SystemItem::Cancel, ui::BarButtonItem::action(picker, &CalendarNavigationController::cancelAction)));
  // A calendar file too large to read shows no events: the person is told why.
  if (const auto& store = dataSource_->eventStore(); store && store->isReadOnly()) {
    ui::NoticePanel::showPanelInView(view(), ui::NoticePanel::Style::Error, localizedString("CALENDAR_READ_ONLY"));
  }
}

void CalendarNavigationController::showAndSelectToday() {
  monthCalendar_->showAndSelectDate(platform::foundation::Date::now());
}

// `path` indexes the selected day's events in the shared data source; a path with no event does
// nothing.
void CalendarNavigationController::didSelectRowAtIndexPath(ui::TableView& /*table*/, const ui::IndexPath& path) {
  const auto event = dataSource_->eventAtIndexPath(path);
  if (!event) return;
  auto card = std::make_shared<PickedEventViewController>(ui::BarButtonItem::withSystemItem(
      ui::BarButtonItem::SystemItem::Done, ui::BarButtonItem::action(self(), &CalendarNavigationController::doneAction)));
  card->setEvent(event);
  card->setAllowsEditing(false);
  pushViewController(card, true);
}

void CalendarNavigationController::cancelAction() { dismissModalViewControllerAnimated(true); }

void CalendarNavigationController::doneAction() {
  // The presenter lets go of the picker as it dismisses it; the steps below still run on it.
  const auto keep = self();
  dismissModalViewControllerAnimated(true);
  // The event is read from the top screen, the card whose Done was tapped; with no card or no
  // event, nothing is stored.
  const auto card = std::dynamic_pointer_cast<eventkit::EventViewController>(topViewController());
  if (!card || !card->event()) return;
  // MyHelper::createVEVENT turns the event into the text that is stored and opened.
  CreationForm::storeAndOpen(MyHelper::createVEVENT(*card->event()), kDoneOperation);
}

}  // namespace mendaro
