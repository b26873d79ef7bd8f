#include "platform/addressbook/RecordIDCounter.h"

#include <charconv>
#include <limits>
#include <string_view>

#include "platform/foundation/FileData.h"

namespace platform::addressbook {
namespace {

// Ten digits and a line break hold every id; a longer file is not a counter.
constexpr std::uint64_t kMostCounterBytes = 16;

// The id of a counter file's text, or none when the text is not one.
std::optional<RecordID> idOf(std::string_view text) {
  if (text.ends_with('\n')) text.remove_suffix(1);
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  RecordID value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

}  // namespace

RecordIDCounter::RecordIDCounter(const std::filesystem::path& bookFile)
    : file_(bookFile.parent_path() / ("." + bookFile.filename().string() + ".next-id")) {}

std::optional<RecordID> RecordIDCounter::peek() const {
  const auto contents = foundation::readFile(file_, kMostCounterBytes);
  return contents ? idOf(contents.bytes) : std::nullopt;
}

std::variant<std::optional<RecordID>, RecordIDCounter::Unusable> RecordIDCounter::takeForChange() const {
  const auto contents = foundation::readFile(file_, kMostCounterBytes);
  if (contents.failure == foundation::FileContents::Failure::NotFound) return std::optional<RecordID>();
  if (contents) {
    if (const auto id = idOf(contents.bytes)) return id;
  }
  // The ids given so far are then only known from the book: a new file starts from
  // the book's highest id, and the old one stays for whoever wants to look.
  if (!foundation::keepAside(file_, "it holds no record id; the next id follows the address book's highest")) {
    return Unusable{file_.filename().string() + " can be neither read nor kept aside"};
  }
  return std::optional<RecordID>();
}

std::optional<std::string> RecordIDCounter::store(RecordID next) const {
  return foundation::writeToFileAtomically(file_, std::to_string(next) + "\n");
}

}  // namespace platform::addressbook
