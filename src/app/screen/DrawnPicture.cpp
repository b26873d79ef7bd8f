/*
 * Decides whether a picture's half-block drawing fits the terminal. forScreen picks the file to
 * point to from the screen in front, and addLines appends either the drawn rows or one line giving
 * the width the drawing needs.
 */
#include "app/screen/DrawnPicture.h"

#include "app/screen/HalfBlockPicture.h"
#include "mendaro/creator/QRCodeViewController.h"
#include "platform/foundation/Utf8.h"
#include "platform/graphics/Image.h"

namespace korvix::app {
namespace {

// Characters, not bytes: each half block is one column.
std::size_t columnsOf(const std::string& line) { return platform::foundation::characterCount(line); }

}  // namespace

DrawnPicture::DrawnPicture(std::optional<std::size_t> terminalColumns, std::size_t margin,
                           std::optional<std::string> keptAs)
    : terminalColumns_(terminalColumns), margin_(margin), keptAs_(std::move(keptAs)) {}

DrawnPicture DrawnPicture::forScreen(const platform::ui::ViewController* front,
                                     std::optional<std::size_t> terminalColumns, std::size_t margin) {
  std::optional<std::string> keptAs;
  // Only the QR code screen keeps a file; any other screen leaves keptAs empty, and so does a null
  // front, since dynamic_cast of a null pointer yields null.
  if (dynamic_cast<const mendaro::QRCodeViewController*>(front)) {
    keptAs = std::string(mendaro::QRCodeViewController::kQRFileName);
  }
  return {terminalColumns, margin, std::move(keptAs)};
}

void DrawnPicture::addLines(const platform::graphics::Image& picture, std::vector<std::string>& lines) const {
  auto drawn = HalfBlockPicture::draw(picture);
  // The margin plus the first row's characters, e.g. margin 2 and 177 half blocks need 179
  // columns; an empty drawing needs just the margin.
  const auto needed = margin_ + (drawn.empty() ? 0 : columnsOf(drawn.front()));
  if (!terminalColumns_ || needed <= *terminalColumns_) {
    for (auto& row : drawn) lines.push_back(std::move(row));
    return;
  }
  std::string line = "picture not drawn: it needs " + std::to_string(needed) + " columns, the terminal has " +
                     std::to_string(*terminalColumns_);
  if (keptAs_) line += "; see " + *keptAs_ + " in the data folder";
  lines.push_back(std::move(line));
}

}  // namespace korvix::app
