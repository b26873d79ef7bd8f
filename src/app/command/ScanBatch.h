#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::graphics {
class Image;
}
namespace mendaro {
class ScanViewController;
}

namespace korvix::app {

class GestureInterpreter;

// `korvix scan PICTURE...`: each picture file taken down the scan tab's album road as a
// person picks it (the tab, Add, the photo album, the picture), then its result screen
// with the action offered, or the notice that it held no code. Each picture's output
// starts with a line naming it:
//
//   picture 2 of 3: code.png
//
// A file that is missing or is not a picture gets one error line naming it on standard
// error, and the batch goes on with the next. A last line counts the outcomes:
//
//   3 pictures: 1 read, 1 without a code, 1 not scanned
//
// Raw, only each decoded text is printed, as its bytes followed by a line break, for a
// pipe; what a screen would have said (no code, not saved) and the count go to standard
// error.
class ScanBatch {
 public:
  ScanBatch(std::vector<std::string> pictures, bool raw);

  // One step a pass of the main loop, so that what a step queued runs before the next;
  // once every picture has had its turn, the exit status: 0 when each gave a result that
  // the history stored, else 1.
  std::optional<int> next(GestureInterpreter& interpreter);

 private:
  enum class Outcome { Read, NotSaved, NoCode, NotScanned };

  // The steps of the next picture.
  void plan();
  void pick();
  // What the picture came to, and its screen or its text.
  void judge();
  // Ends the picture's turn without a result: `reason` says why, naming it.
  void fail(const std::string& reason);
  int finish() const;

  std::vector<std::string> pictures_;
  bool raw_;
  // How many pictures have had their turn, the current one included.
  std::size_t index_ = 0;
  std::string name_;
  std::deque<std::function<void(GestureInterpreter&)>> steps_;
  // The picture of the current turn, read once, and the result screen that stood before
  // it was picked, so that a new one can be told from it.
  std::shared_ptr<const platform::graphics::Image> picture_;
  std::shared_ptr<mendaro::ScanViewController> resultBefore_;
  std::vector<Outcome> outcomes_;
};

}  // namespace korvix::app
