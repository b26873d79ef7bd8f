#include "app/Shorthand.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/CommandLine.h"
#include "app/PrintableText.h"
#include "app/ScreenRenderer.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Application.h"

namespace korvix::app {
namespace {

Shorthand::Result help(const std::vector<std::string>& /*arguments*/) {
  std::fputs(CommandLine::usage().c_str(), stdout);
  return 0;
}

// The history tab as it shows: Recents, or with --favorites the Favorites segment.
Shorthand::Result history(const std::vector<std::string>& arguments) {
  std::vector<std::string> gestures{"tab 4"};
  for (const auto& argument : arguments) {
    if (argument != "--favorites") {
      std::fprintf(stderr, "korvix: history takes only --favorites, not %s\n", printableText(argument, 80).c_str());
      return 2;
    }
  }
  if (!arguments.empty()) gestures.emplace_back("segment \"Favorites\"");
  std::vector<Shorthand::Step> steps;
  for (auto& gesture : gestures) steps.push_back({std::move(gesture)});
  // The whole list, however long, for a pipe: printed once the road has reached it.
  return Shorthand::Road{[steps] { return steps; }, [](const std::vector<std::string>& /*screens*/) {
                           const auto window = platform::ui::Application::sharedApplication().keyWindow();
                           if (!window) return 1;
                           std::fputs(ScreenRenderer::render(*window, TableExtent::Whole).c_str(), stdout);
                           std::fflush(stdout);
                           return 0;
                         }};
}

// A text as a gesture's quoted argument.
std::string asQuotedText(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Each picture down the scan tab's album road: the tab, its Add button, the album, the
// picture; then the result screen with its action offered, or the notice that the picture
// held no code. A confirmation left up is declined before the next picture, and the
// notice is let go. The run fails when a picture held no code or its result was not
// stored.
Shorthand::Result scan(const std::vector<std::string>& arguments) {
  if (arguments.empty()) {
    std::fputs("korvix: scan needs at least one picture file\n", stderr);
    return 2;
  }
  std::vector<std::string> pictures;
  for (const auto& argument : arguments) {
    // A full path, so that no picture is taken for an album file of the same name.
    std::error_code error;
    const auto path = std::filesystem::absolute(argument, error);
    if (error || !std::filesystem::is_regular_file(path, error)) {
      std::fputs(("korvix: scan: no picture file " + echoed(argument) + "\n").c_str(), stderr);
      return 1;
    }
    pictures.push_back(path.string());
  }
  Shorthand::Road road;
  road.steps = [pictures = std::move(pictures)] {
    using platform::foundation::localizedString;
    std::vector<Shorthand::Step> steps;
    for (const auto& picture : pictures) {
      steps.push_back({"tab 3"});
      steps.push_back({"button \"Add\""});
      steps.push_back({"sheet " + asQuotedText(localizedString("IMAGE_PICKER"))});
      steps.push_back({"album " + asQuotedText(picture)});
      steps.push_back({"wait 0.5"});
      steps.push_back({"show"});
      steps.push_back({"alert " + asQuotedText(localizedString("BUTTON_CANCEL")), true});
      steps.push_back({"wait 2"});
    }
    return steps;
  };
  // A picture that held no code, or whose result the history did not store, fails the run.
  road.status = [](const std::vector<std::string>& screens) {
    using platform::foundation::localizedString;
    const std::string failures[] = {localizedString("SCAN_ERROR"), localizedString("HISTORY_NOT_SAVED")};
    for (const auto& screen : screens) {
      for (const auto& failure : failures) {
        if (("\n" + screen).find("\n+- notice (error): " + failure + "\n") != std::string::npos) return 1;
      }
    }
    return 0;
  };
  return road;
}

constexpr Shorthand kShorthands[] = {
    {"help", "print this help", &help},
    {"history", "print the history list and exit (--favorites: its favourites)", &history},
    {"scan", "PICTURE...: scan each picture file from the scan tab's album and print its result\n"
             "                   screen; exit status 1 when a picture held no code or its result was not saved to\n"
             "                   the history",
     &scan},
};

}  // namespace

std::span<const Shorthand> Shorthand::all() { return kShorthands; }

const Shorthand* Shorthand::named(std::string_view name) {
  const auto found =
      std::find_if(std::begin(kShorthands), std::end(kShorthands), [&](const Shorthand& s) { return s.name == name; });
  return found == std::end(kShorthands) ? nullptr : found;
}

}  // namespace korvix::app
