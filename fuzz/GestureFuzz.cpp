// The korvix command's gesture lines, from the terminal or a script: read and carried
// out on an empty window, as a script meets it before any screen is up. `wait` runs the
// main loop's clock and `link` hands a URL to the application.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "FuzzSupport.h"
#include "app/gestures/GestureInterpreter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  korvix::fuzz::dataFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto window = std::make_shared<platform::ui::Window>();
  platform::foundation::Log::Capture quiet;
  korvix::app::GestureInterpreter interpreter(window);
  std::string_view script = korvix::fuzz::textOf(data, size);
  while (!script.empty() && !interpreter.quitRequested()) {
    const auto end = script.find('\n');
    (void)interpreter.apply(script.substr(0, end));
    script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
  }
  platform::foundation::RunLoop::main().runUntilIdle();
  return 0;
}
