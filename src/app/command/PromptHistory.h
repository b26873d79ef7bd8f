#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvix::app {

// The lines entered at the prompt, kept in a file of the data folder that several korvix
// processes may share: each line is appended as it is entered, in one write under the
// folder's lock, and the file is cut to its last kLength lines at the start and at the
// end of a run, through a temporary that takes its place. A file that cannot be read is
// never written: the run then keeps its lines to itself.
class PromptHistory {
 public:
  static constexpr std::size_t kLength = 1000;
  static constexpr const char* kFileName = ".korvix_history";

  // Reads `file`, which may be missing.
  explicit PromptHistory(std::filesystem::path file);
  // Cuts the file to its last kLength lines.
  ~PromptHistory();
  PromptHistory(const PromptHistory&) = delete;
  PromptHistory& operator=(const PromptHistory&) = delete;

  // The last kLength lines the file held at the start, oldest first.
  const std::vector<std::string>& lines() const { return lines_; }
  // Whether entered lines go to the file.
  bool keepsFile() const { return keepsFile_; }
  // Adds a line just entered (not a blank one, nor one longer than a gesture line may be).
  void add(std::string_view line);

 private:
  void trim();

  std::filesystem::path file_;
  std::vector<std::string> lines_;
  bool keepsFile_ = false;
};

}  // namespace korvix::app
