#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "mendaro/creator/TextCreatorViewController.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PlaceholderTextView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

// A person's typing of a long text, a megabyte in lines of the front end's longest gesture
// (64 KiB): each key must cost the same however long the text has grown, in the field and
// in a form that counts what is left under its limit after each change.

namespace {

constexpr std::size_t kMegabyte = 1024 * 1024;
constexpr std::size_t kGestureBytes = 64 * 1024;

// Letters with a two-byte and a four-byte character among them, so that UTF-16 lengths
// differ from byte counts.
std::string gestureText() {
  const std::string pattern = "typing \xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80 and more words, ";
  std::string text;
  while (text.size() + pattern.size() <= kGestureBytes) text += pattern;
  return text;
}

void typeMegabyte(platform::ui::TextInputView& input, const std::string& gesture) {
  for (std::size_t typed = 0; typed < kMegabyte; typed += gesture.size()) input.typeText(gesture);
}

void BM_TypeMegabyteIntoField(benchmark::State& state) {
  const auto gesture = gestureText();
  for (auto _ : state) {
    auto window = std::make_shared<platform::ui::Window>();
    window->makeKeyAndVisible();
    auto field = std::make_shared<platform::ui::TextField>();
    window->addSubview(field);
    field->becomeFirstResponder();
    typeMegabyte(*field, gesture);
    benchmark::DoNotOptimize(field->textLength());
    field->resignFirstResponder();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMegabyte));
}
BENCHMARK(BM_TypeMegabyteIntoField)->Unit(benchmark::kMillisecond);

// The More tab's text form: its text view and the counter it updates after each change.
void BM_TypeMegabyteIntoTextForm(benchmark::State& state) {
  const auto gesture = gestureText();
  for (auto _ : state) {
    auto window = std::make_shared<platform::ui::Window>();
    window->makeKeyAndVisible();
    auto form = std::make_shared<mendaro::TextCreatorViewController>(mendaro::TextCreatorViewController::kText);
    window->setRootViewController(platform::ui::NavigationController::initWithRootViewController(form));
    platform::foundation::RunLoop::main().advance(1);
    const auto text = form->messageRow().textView();
    if (!text || !text->becomeFirstResponder()) {
      state.SkipWithError("the form's text view took no focus");
      break;
    }
    typeMegabyte(*text, gesture);
    benchmark::DoNotOptimize(form->counter());
    text->resignFirstResponder();
    window.reset();
    platform::foundation::resetProcessState();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMegabyte));
}
BENCHMARK(BM_TypeMegabyteIntoTextForm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
