#include "platform/foundation/DispatchQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform::foundation {
namespace {

// How many released queues' threads are still running their last calls; tests wait for them.
struct Retiring {
  std::mutex mutex;
  std::condition_variable done;
  std::size_t threads = 0;
};

Retiring& retiring() {
  // Never destroyed: a worker may end after the program's statics.
  static auto* state = new Retiring;
  return *state;
}

}  // namespace

// A serial queue's calls and its worker thread. The worker holds the state while it
// runs, so a released queue still has somewhere to run its last calls.
struct DispatchQueue::Serial {
  explicit Serial(std::string name) : label(std::move(name)) {}

  const std::string label;
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::deque<RunLoop::Call> calls;
  int suspensions = 0;
  bool running = false;
  bool released = false;
  bool started = false;

  static void work(const std::shared_ptr<Serial>& self) {
    std::unique_lock lock(self->mutex);
    for (;;) {
      self->wake.wait(lock, [&] { return (self->suspensions == 0 && !self->calls.empty()) || self->released; });
      if (self->suspensions == 0 && !self->calls.empty()) {
        auto call = std::move(self->calls.front());
        self->calls.pop_front();
        self->running = true;
        lock.unlock();
        call();
        call = nullptr;  // what it held goes on this thread, before the next call
        lock.lock();
        self->running = false;
        self->idle.notify_all();
        continue;
      }
      // Released with nothing left.
      break;
    }
    lock.unlock();
    auto& state = retiring();
    std::lock_guard retired(state.mutex);
    --state.threads;
    state.done.notify_all();
  }
};

// What the handles share: its end is the queue's release.
struct DispatchQueue::Handle {
  std::shared_ptr<Serial> serial;

  ~Handle() {
    if (!serial) return;
    std::lock_guard lock(serial->mutex);
    if (serial->started) {
      auto& state = retiring();
      std::lock_guard counted(state.mutex);
      ++state.threads;
    }
    serial->released = true;
    serial->suspensions = 0;
    serial->wake.notify_all();
  }
};

DispatchQueue::DispatchQueue(std::shared_ptr<Handle> handle)
    : handle_(std::move(handle)), serial_(handle_ ? handle_->serial.get() : nullptr) {}

DispatchQueue DispatchQueue::main() { return DispatchQueue(nullptr); }

// Every serial queue made and not yet gone, for drainAll.
struct DispatchQueue::Registry {
  std::mutex mutex;
  std::vector<std::weak_ptr<Serial>> queues;

  static Registry& shared() {
    // Never destroyed, as a worker may end after the program's statics.
    static auto* registry = new Registry;
    return *registry;
  }
};

DispatchQueue DispatchQueue::create(std::string label) {
  auto handle = std::make_shared<Handle>();
  handle->serial = std::make_shared<Serial>(std::move(label));
  auto& registry = Registry::shared();
  std::lock_guard lock(registry.mutex);
  std::erase_if(registry.queues, [](const auto& queue) { return queue.expired(); });
  registry.queues.push_back(handle->serial);
  return DispatchQueue(std::move(handle));
}

const std::string& DispatchQueue::label() const {
  static const std::string mainLabel = kMainQueueLabel;
  return serial_ ? serial_->label : mainLabel;
}

void DispatchQueue::async(RunLoop::Call call) const {
  if (!serial_) {
    RunLoop::main().performOnMainThread(std::move(call));
    return;
  }
  std::lock_guard lock(serial_->mutex);
  serial_->calls.push_back(std::move(call));
  if (!serial_->started) {
    serial_->started = true;
    std::thread(Serial::work, handle_->serial).detach();
  }
  serial_->wake.notify_all();
}

void DispatchQueue::suspend() const {
  if (!serial_) return;
  std::lock_guard lock(serial_->mutex);
  ++serial_->suspensions;
}

void DispatchQueue::resume() const {
  if (!serial_) return;
  std::lock_guard lock(serial_->mutex);
  if (serial_->suspensions > 0) --serial_->suspensions;
  serial_->wake.notify_all();
}

void DispatchQueue::drain() const {
  if (!serial_) {
    RunLoop::main().advance(0);
    return;
  }
  waitUntilIdle(*serial_);
}

bool DispatchQueue::waitUntilIdle(Serial& serial) {
  std::unique_lock lock(serial.mutex);
  const auto idle = [&] { return !serial.running && (serial.calls.empty() || serial.suspensions > 0); };
  if (idle()) return false;
  serial.idle.wait(lock, idle);
  return true;
}

void DispatchQueue::drainAll() {
  // A call on one queue may hand work to another already passed: go round until a whole
  // round finds every queue idle.
  for (bool waited = true; waited;) {
    std::vector<std::shared_ptr<Serial>> queues;
    {
      auto& registry = Registry::shared();
      std::lock_guard lock(registry.mutex);
      for (const auto& queue : registry.queues) {
        if (auto serial = queue.lock()) queues.push_back(std::move(serial));
      }
    }
    waited = false;
    for (const auto& serial : queues) waited = waitUntilIdle(*serial) || waited;
  }
}

std::size_t DispatchQueue::pendingCount() const {
  if (!serial_) return 0;
  std::lock_guard lock(serial_->mutex);
  return serial_->calls.size();
}

bool DispatchQueue::isRunning() const {
  if (!serial_) return false;
  std::lock_guard lock(serial_->mutex);
  return serial_->running;
}

void DispatchQueue::waitForReleasedQueues() {
  auto& state = retiring();
  std::unique_lock lock(state.mutex);
  state.done.wait(lock, [&] { return state.threads == 0; });
}

}  // namespace platform::foundation
