/*
 * Carries each picture file of a batch through the scan tab as a queue of steps, one step per call
 * of next. When the queue is empty, plan takes the next picture, reads it and queues the gestures,
 * the pick and the judgement for it. Any step that goes wrong calls fail, which clears the queue
 * and records the picture as not scanned. judge tells a new result screen from the one that stood
 * before the pick, and records the outcome. Once index_ reaches the picture count, finish prints
 * the counts and gives the exit status.
 */
#include "app/command/ScanBatch.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <variant>

#include "app/command/TerminalWidth.h"
#include "app/gestures/DeviceGestures.h"
#include "app/gestures/GestureInterpreter.h"
#include "app/screen/PrintableText.h"
#include "app/screen/ScreenRenderer.h"
#include "app/screen/VisibleScreen.h"
#include "mendaro/history/Scan.h"
#include "mendaro/history/ScanViewController.h"
#include "mendaro/scan/ScanNavigationController.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"
#include "platform/media/ImagePickerController.h"
#include "platform/ui/Application.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace korvix::app {
namespace {

// A text as a gesture's quoted argument.
std::string asQuotedText(std::string_view text) {
  // A backslash goes before each quote and each backslash, so a"b becomes "a\"b" and the gesture
  // parser reads back the text unchanged.
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::shared_ptr<platform::ui::Window> window() { return platform::ui::Application::sharedApplication().keyWindow(); }

// The newest result screen on the scan tab's stack, wherever the tab bar shows; none
// when there is none.
std::shared_ptr<mendaro::ScanViewController> newestResultScreen() {
  // There may be no key window; asTabs is then given a null root.
  const auto shown = window();
  const auto tabs =
      VisibleScreen::asTabs(shown ? shown->rootViewController() : nullptr);
  if (!tabs) return nullptr;
  for (const auto& tab : tabs->viewControllers()) {
    const auto scanTab = std::dynamic_pointer_cast<mendaro::ScanNavigationController>(tab);
    if (!scanTab) continue;
    const auto& stack = scanTab->viewControllers();
    // The stack is walked from its top, so the newest result screen is found first; a scan tab
    // without one lets the search go on to the next tab.
    for (auto screen = stack.rbegin(); screen != stack.rend(); ++screen) {
      if (auto result = std::dynamic_pointer_cast<mendaro::ScanViewController>(*screen)) return result;
    }
  }
  return nullptr;
}

void printOut(const std::string& text) {
  // fwrite with the size prints every byte of a decoded text, a zero byte included, and the flush
  // keeps standard output in step with what goes to standard error.
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void printError(const std::string& message) { std::fputs(("korvix: scan: " + message + "\n").c_str(), stderr); }

// counted(1, "picture", "pictures") gives "1 picture", and counted(3, ...) gives "3 pictures".
std::string counted(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

ScanBatch::ScanBatch(std::vector<std::string> pictures, bool raw) : pictures_(std::move(pictures)), raw_(raw) {}

std::optional<int> ScanBatch::next(GestureInterpreter& interpreter) {
  // plan may fail at once and leave the queue empty, so the loop goes on to the next picture until
  // there are steps or no pictures are left.
  while (steps_.empty()) {
    if (index_ == pictures_.size()) return finish();
    plan();
  }
  // The step is taken out of the queue before it runs, so fail clearing the queue inside it leaves
  // the running step alone.
  const auto step = std::move(steps_.front());
  steps_.pop_front();
  step(interpreter);
  return std::nullopt;
}

void ScanBatch::plan() {
  // index_ is raised first, so the line counts from 1 ("picture 1 of 3"), and fail can compare
  // outcomes_ with it.
  name_ = pictures_[index_++];
  if (!raw_) {
    printOut("picture " + std::to_string(index_) + " of " + std::to_string(pictures_.size()) + ": " +
             printableText(name_) + "\n");
  }
  std::error_code error;
  // With the error_code overload nothing is thrown: a path whose state cannot be had counts as
  // missing too.
  if (!std::filesystem::exists(name_, error)) {
    fail("no such file " + echoed(name_));
    return;
  }
  // Read once here, so that a file that is no picture is named before any gesture.
  auto picture = pictureOf(name_);
  if (const auto* reason = std::get_if<std::string>(&picture)) {
    fail(*reason);
    return;
  }
  // picture_ holds the image until pick hands it on.
  picture_ = std::get<std::shared_ptr<const platform::graphics::Image>>(std::move(picture));

  using platform::foundation::localizedString;
  const auto gesture = [this](std::string line) {
    return [this, line = std::move(line)](GestureInterpreter& interpreter) {
      if (auto error = interpreter.apply(line)) fail(echoed(name_) + ": " + *error);
    };
  };
  // The order is the album road: the scan tab, Add, the image picker chosen from the sheet, the
  // pick, half a second for the result, the judgement, the declined confirmation, and two seconds
  // before the next picture.
  steps_ = {
      gesture("tab 3"),
      gesture("button \"Add\""),
      gesture("sheet " + asQuotedText(localizedString("IMAGE_PICKER"))),
      [this](GestureInterpreter&) { pick(); },
      gesture("wait 0.5"),
      [this](GestureInterpreter&) { judge(); },
      // A confirmation the result's action put up is declined, and its notice let go.
      [cancel = "alert " + asQuotedText(localizedString("BUTTON_CANCEL"))](GestureInterpreter& interpreter) {
        // The error is dropped: when no alert is up, the picture still keeps its outcome.
        interpreter.apply(cancel);
      },
      gesture("wait 2"),
  };
}

void ScanBatch::pick() {
  const auto shown = window();
  // The picker is looked for from the frontmost screen, which the sheet's choice should have put
  // up.
  const auto picker = shown ? shownImagePicker(VisibleScreen::of(*shown)) : nullptr;
  if (!picker) {
    fail(echoed(name_) + ": the photo album did not open");
    return;
  }
  // Taken just before the pick, so that a result screen left by an earlier picture is not taken
  // for this one's.
  resultBefore_ = newestResultScreen();
  if (auto error = pickPicture(*picker, std::move(picture_), name_)) fail(echoed(name_) + ": " + *error);
}

void ScanBatch::fail(const std::string& reason) {
  printError(reason);
  steps_.clear();
  picture_.reset();
  // A step after the judgement that fails does not make the picture count twice.
  if (outcomes_.size() < index_) outcomes_.push_back(Outcome::NotScanned);
}

void ScanBatch::judge() {
  const auto result = newestResultScreen();
  // With no result screen, or only the one from before, the picture held no code; a new screen
  // gives Read when its scan is stored, else NotSaved.
  auto outcome = Outcome::NoCode;
  if (result && result != resultBefore_) {
    outcome = result->scan() && result->scan()->isStored() ? Outcome::Read : Outcome::NotSaved;
  }
  resultBefore_.reset();
  outcomes_.push_back(outcome);

  // Drawn even when it is not printed, so that what a screen shows once (a sound, a link
  // handed on) is not left for a later one.
  const auto shown = window();
  // Without a known width the screen is drawn uncut.
  const auto screen = shown ? ScreenRenderer::render(*shown, TableExtent::InView, terminalColumns()) : std::string("+- (no window)\n");
  if (!raw_) {
    printOut(screen);
    return;
  }
  // Raw, a picture without a code prints nothing on standard output, only its error line.
  if (outcome == Outcome::NoCode) {
    printError(echoed(name_) + ": no code found");
    return;
  }
  // A result screen with no scan still prints a line break, so that each read picture takes one
  // line.
  printOut((result->scan() ? result->scan()->text() : std::string()) + "\n");
  if (outcome == Outcome::NotSaved) printError(echoed(name_) + ": not saved to the history");
}

// For outcomes Read, NoCode and NotScanned of 3 pictures, the line reads "3 pictures: 1 read, 1
// without a code, 1 not scanned"; a count of zero is left out, except for read.
int ScanBatch::finish() const {
  const auto count = [this](Outcome outcome) {
    return static_cast<std::size_t>(std::count(outcomes_.begin(), outcomes_.end(), outcome));
  };
  std::string line =
      counted(pictures_.size(), "picture", "pictures") + ": " + std::to_string(count(Outcome::Read)) + " read";
  if (const auto notSaved = count(Outcome::NotSaved)) line += ", " + std::to_string(notSaved) + " read but not saved";
  if (const auto noCode = count(Outcome::NoCode)) line += ", " + std::to_string(noCode) + " without a code";
  if (const auto notScanned = count(Outcome::NotScanned)) line += ", " + std::to_string(notScanned) + " not scanned";
  line += "\n";
  if (raw_) {
    // Raw, the count goes to standard error, so standard output holds the decoded texts alone.
    std::fputs(("korvix: scan: " + line).c_str(), stderr);
  } else {
    printOut(line);
  }
  // NotSaved counts against the status, so 0 needs every picture read and stored.
  return count(Outcome::Read) == pictures_.size() ? 0 : 1;
}

}  // namespace korvix::app
