#include "platform/eventkit/Event.h"

namespace platform::eventkit {

std::shared_ptr<Event> Event::eventWithEventStore(const std::shared_ptr<EventStore>& store) {
  return std::shared_ptr<Event>(new Event(store));
}

}  // namespace platform::eventkit
