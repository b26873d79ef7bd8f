// The korvix command: start-up on the headless platform, then gestures in and screens out.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "app/command/CommandLine.h"
#include "app/command/CommandLog.h"
#include "app/command/Gesture.h"
#include "app/command/GesturePace.h"
#include "app/command/InteractiveSession.h"
#include "app/command/LineReader.h"
#include "app/command/Shorthand.h"
#include "app/command/TerminalWidth.h"
#include "app/gestures/GestureInterpreter.h"
#include "app/screen/PrintableText.h"
#include "app/screen/ScreenRenderer.h"
#include "mendaro/MainInterface.h"
#include "mendaro/history/DBConnection.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/SearchPaths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationMain.h"
#include "platform/ui/Window.h"

namespace korvix::app {
namespace {

constexpr int kFailure = 1;
constexpr int kUsageError = 2;

void printError(const std::string& message) { std::fprintf(stderr, "korvix: %s\n", message.c_str()); }

std::string printScreen() {
  const auto window = platform::ui::Application::sharedApplication().keyWindow();
  const auto text = window ? ScreenRenderer::render(*window, TableExtent::InView, terminalColumns()) : std::string("+- (no window)\n");
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
  return text;
}

// The gestures of a script, piped input or a shorthand's road, one per pass of the main
// loop: the screen is printed only at `show`, and the first failing gesture ends the run.
// (At a terminal, InteractiveSession takes the gestures.)
class Session {
 public:
  // `preset`: the gestures of a shorthand, which take the place of the input; `road`: a
  // shorthand's road, which takes the place of both.
  Session(std::istream& in, std::string source, std::optional<std::vector<std::string>> preset, Shorthand::Road road)
      : reader_(in), source_(std::move(source)), preset_(std::move(preset)), road_(std::move(road)) {}

  std::optional<int> next() {
    if (road_) return road_(interpreter_);
    const auto line = nextLine();
    if (!line) return 0;
    const auto error = line->tooLong ? std::optional<std::string>("the line is longer than " +
                                                                  std::to_string(LineReader::kMaximumLength) + " bytes")
                                     : pace_.apply(interpreter_, line->text);
    if (error) {
      printError(source_ + ":" + std::to_string(lineNumber_) + ": " + *error);
      return kFailure;
    }
    if (interpreter_.quitRequested()) return 0;
    const auto kind = Gesture::kindOf(line->text);
    if (kind == Gesture::Kind::Help) {
      std::fputs(CommandLine::gestures().c_str(), stdout);
    } else if (kind == Gesture::Kind::Show) {
      printScreen();
    }
    return std::nullopt;
  }

 private:
  std::optional<LineReader::Line> nextLine() {
    if (preset_) {
      if (lineNumber_ == preset_->size()) return std::nullopt;
      return LineReader::Line{(*preset_)[lineNumber_++], false};
    }
    auto line = reader_.next();
    lineNumber_ = reader_.lineNumber();
    return line;
  }

  LineReader reader_;
  std::string source_;
  std::optional<std::vector<std::string>> preset_;
  Shorthand::Road road_;
  std::size_t lineNumber_ = 0;
  GestureInterpreter interpreter_;
  // A script's gestures take a person's time on the virtual clock.
  GesturePace pace_;
};

// Makes the data folder when missing and makes it the documents folder; false (with a
// message) when it cannot be had.
bool useDataFolder(const std::optional<std::filesystem::path>& home) {
  std::error_code error;
  auto folder = home ? std::filesystem::absolute(*home, error) : platform::foundation::SearchPaths::documentsFolder();
  if (!error) std::filesystem::create_directories(folder, error);
  if (error || !std::filesystem::is_directory(folder)) {
    printError("the data folder " + printableText(folder.string(), kEchoLength) +
               " cannot be made: " + (error ? error.message() : std::string("it is not a folder")));
    return false;
  }
  platform::foundation::SearchPaths::setDocumentsFolder(folder);
  return true;
}

// Removes what writers killed before they finished left in the data folder and the
// folders Korvix writes pictures, mail, print jobs and the pasteboard to. A live writer's
// temporary is locked and stays.
void removeAbandonedTemporaries(const std::filesystem::path& folder) {
  platform::foundation::removeAbandonedTemporaries(folder);
  for (const char* below : {"PhotoAlbum", "Outbox", "Printed", "Pasteboard"}) {
    platform::foundation::removeAbandonedTemporaries(folder / below);
  }
}

bool useResourceFolder(const std::optional<std::filesystem::path>& resources) {
  std::error_code error;
  if (resources) {
    const auto folder = std::filesystem::absolute(*resources, error);
    if (error || !std::filesystem::is_directory(folder, error)) {
      printError("the resource folder " + printableText(resources->string(), kEchoLength) + " is not a folder");
      return false;
    }
    platform::foundation::Bundle::setMainResourcePath(folder);
    return true;
  }
  // Without its resources the application still runs, with keys for texts and no pictures.
  if (!std::filesystem::is_directory(platform::foundation::Bundle::main()->resourcePath(), error)) {
    printError("no resource folder beside the program; texts show as their keys (use --resources DIR)");
  }
  return true;
}

int run(const std::vector<std::string>& arguments) {
  const auto parsed = CommandLine::parse(arguments);
  if (const auto* error = std::get_if<std::string>(&parsed)) {
    printError(*error + " (korvix --help tells more)");
    return kUsageError;
  }
  const auto& line = std::get<CommandLine>(parsed);
  if (line.help) {
    std::fputs(CommandLine::usage().c_str(), stdout);
    return 0;
  }

  std::optional<std::vector<std::string>> preset;
  Shorthand::Road road;
  std::string source = "stdin";
  if (!line.command.empty()) {
    if (line.script) {
      printError("--script and a command cannot go together (korvix --help tells more)");
      return kUsageError;
    }
    const auto* shorthand = Shorthand::named(line.command.front());
    auto result = shorthand->run({line.command.begin() + 1, line.command.end()});
    if (const auto* status = std::get_if<int>(&result)) return *status;
    if (auto* ownRoad = std::get_if<Shorthand::Road>(&result)) {
      road = std::move(*ownRoad);
    } else {
      preset = std::get<std::vector<std::string>>(std::move(result));
    }
    source = "korvix " + line.command.front();
  }

  std::ifstream script;
  if (line.script) {
    std::error_code error;
    if (std::filesystem::is_directory(*line.script, error)) {
      printError("the script " + printableText(line.script->string(), kEchoLength) + " is a folder");
      return kFailure;
    }
    script.open(*line.script, std::ios::binary);
    if (!script) {
      printError("cannot read the script " + printableText(line.script->string(), kEchoLength));
      return kFailure;
    }
    source = printableText(line.script->string(), kEchoLength);
  }
  if (!useDataFolder(line.home)) return kFailure;
  const auto folder = platform::foundation::SearchPaths::documentsFolder();
  const CommandLog log(folder, line.verbose);
  if (!useResourceFolder(line.resources)) return kFailure;
  removeAbandonedTemporaries(folder);

  int status = 0;
  if (!line.script && !preset && !road && ::isatty(STDIN_FILENO)) {
    InteractiveSession session(folder / PromptHistory::kFileName);
    status = platform::ui::applicationMain([] { return mendaro::MainInterface::load(); },
                                           [&session] { return session.next(); });
  } else {
    Session session(line.script ? static_cast<std::istream&>(script) : std::cin, source, std::move(preset),
                    std::move(road));
    status = platform::ui::applicationMain([] { return mendaro::MainInterface::load(); },
                                           [&session] { return session.next(); });
  }

  platform::foundation::UserDefaults::standard()->synchronize();
  mendaro::DBConnection::closeDatabase();
  return status;
}

}  // namespace
}  // namespace korvix::app

int main(int argc, char* argv[]) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return korvix::app::run(arguments);
}
