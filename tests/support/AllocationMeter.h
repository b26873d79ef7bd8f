#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define KORVIX_ALLOCATION_METER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVIX_ALLOCATION_METER 1
#endif
#endif

#ifdef KORVIX_ALLOCATION_METER
// The sanitizer runtime's allocator interface; GCC ships the runtime without its header.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*onAllocate)(const volatile void*, std::size_t),
                                              void (*onFree)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* block);
}
#endif

namespace korvix::testing {

// The most heap memory held at once while a meter lives, above what was held when it
// started. Every allocation of the process counts, the libraries' as much as ours, so a
// test can bound what a whole operation takes. It needs the sanitizer build, whose
// allocator reports each allocation and free; elsewhere `available()` is false and the
// test skips. One meter at a time.
class AllocationMeter {
 public:
  static bool available() {
#ifdef KORVIX_ALLOCATION_METER
    return true;
#else
    return false;
#endif
  }

  AllocationMeter() {
#ifdef KORVIX_ALLOCATION_METER
    [[maybe_unused]] static const bool installed = __sanitizer_install_malloc_and_free_hooks(onAllocate, onFree) != 0;
#endif
    state().held = 0;
    state().peak = 0;
    state().metering = true;
  }
  ~AllocationMeter() { state().metering = false; }
  AllocationMeter(const AllocationMeter&) = delete;
  AllocationMeter& operator=(const AllocationMeter&) = delete;

  std::uint64_t peakBytes() const {
    const auto peak = state().peak.load();
    return peak > 0 ? static_cast<std::uint64_t>(peak) : 0;
  }

 private:
  struct State {
    std::atomic<bool> metering{false};
    std::atomic<std::int64_t> held{0};  // may go below zero when older blocks are freed
    std::atomic<std::int64_t> peak{0};
  };

  static State& state() {
    static State shared;
    return shared;
  }

#ifdef KORVIX_ALLOCATION_METER
  static void onAllocate(const volatile void*, std::size_t size) {
    auto& s = state();
    if (!s.metering) return;
    const auto now = s.held += static_cast<std::int64_t>(size);
    auto peak = s.peak.load();
    while (now > peak && !s.peak.compare_exchange_weak(peak, now)) {
    }
  }

  // Called before the block is released, so its size can still be asked.
  static void onFree(const volatile void* block) {
    auto& s = state();
    if (!s.metering || block == nullptr) return;
    s.held -= static_cast<std::int64_t>(__sanitizer_get_allocated_size(block));
  }
#endif
};

}  // namespace korvix::testing
