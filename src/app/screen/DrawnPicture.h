#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform::graphics {
class Image;
}
namespace platform::ui {
class ViewController;
}

namespace korvix::app {

// A picture to look at (the QR code above all) as the screen's text shows it: drawn in
// half blocks (HalfBlockPicture) when the drawing fits the terminal's width. A wider
// drawing would wrap and could not be scanned from there, so one line says so instead,
// and names the file in the data folder that holds the picture, if any:
//
//   picture not drawn: it needs 179 columns, the terminal has 80; see qrcode.png in the data folder
class DrawnPicture {
 public:
  // `terminalColumns`: the terminal's width, none for any; `margin`: the columns a line
  // takes before the picture. `keptAs`: the file in the data folder that holds the picture.
  DrawnPicture(std::optional<std::size_t> terminalColumns, std::size_t margin, std::optional<std::string> keptAs);

  // For the pictures of the screen in front (none: no screen). The QR code screen keeps
  // the code it shows as qrcode.png.
  static DrawnPicture forScreen(const platform::ui::ViewController* front, std::optional<std::size_t> terminalColumns,
                                std::size_t margin);

  void addLines(const platform::graphics::Image& picture, std::vector<std::string>& lines) const;

 private:
  std::optional<std::size_t> terminalColumns_;
  std::size_t margin_;
  std::optional<std::string> keptAs_;
};

}  // namespace korvix::app
