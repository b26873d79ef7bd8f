#include "mendaro/history/Database.h"

#include "mendaro/history/DBConnection.h"
#include "platform/graphics/PngCodec.h"

namespace mendaro {
namespace {

constexpr int kRow = 100;   // SQLITE_ROW
constexpr int kDone = 101;  // SQLITE_DONE

// One write in a transaction of its own. Any step result but done leaves a log line,
// so that a full disk or a busy database does not lose a scan silently.
bool write(Statement& statement) {
  const int result = statement.step();
  if (result != kDone) DBConnection::alert();
  statement.reset();
  return result == kDone;
}

}  // namespace

std::shared_ptr<Database> Database::sharedDatabase() {
  static const auto shared = std::make_shared<Database>();
  return shared;
}

std::shared_ptr<Scan> Database::addScanWithText(std::string_view text,
                                                const std::shared_ptr<const platform::graphics::Image>& image, int flag,
                                                platform::media::LocationCoordinate2D location) {
  const auto stamp = platform::foundation::Date::now();
  DBConnection::beginTransaction();
  auto statement = DBConnection::statementWithQuery(
      "INSERT INTO SCAN (text, stamp, bin, flag, latitude, longitude) VALUES(?,?,?,?,?,?)");
  std::vector<std::uint8_t> png;
  if (image) png = platform::graphics::PngCodec::encode(*image).value_or(std::vector<std::uint8_t>());
  statement->bindString(text, 1);
  statement->bindDate(stamp, 2);
  statement->bindData(png, 3);
  statement->bindInt32(flag, 4);
  statement->bindDouble(location.latitude, 5);
  statement->bindDouble(location.longitude, 6);
  const bool stored = write(*statement);
  // A row that was not stored has no id: an earlier row's id would send the result
  // screen to another entry.
  const std::int64_t ident = stored ? DBConnection::lastInsertRowId() : 0;
  const bool committed = DBConnection::commitTransaction();
  auto scan = std::make_shared<Scan>(stored && committed ? ident : 0, std::string(text), stamp, flag, location);
  scan->setStored(stored && committed);
  return scan;
}

std::shared_ptr<Scan> Database::addScanWithText(std::string_view text,
                                                const std::shared_ptr<const platform::graphics::Image>& image,
                                                int flag) {
  return addScanWithText(text, image, flag, {0, 0});
}

std::vector<std::shared_ptr<Scan>> Database::scans(int flag) {
  // The list comes on screen: it is read from the history the other processes see.
  DBConnection::reopenIfReplaced();
  std::vector<std::shared_ptr<Scan>> list;
  std::unique_ptr<Statement> statement;
  if (flag == 0) {
    statement =
        DBConnection::statementWithQuery("SELECT id, text, stamp, flag, latitude, longitude FROM SCAN ORDER BY id ");
  } else {
    statement = DBConnection::statementWithQuery(
        "SELECT id, text, stamp, flag, latitude, longitude FROM SCAN WHERE flag=? ORDER BY id ");
    statement->bindBool(static_cast<std::int8_t>(flag), 1);
  }
  while (statement->step() == kRow) {
    list.push_back(std::make_shared<Scan>(
        statement->getInt64(0), statement->getString(1).value_or(std::string()), statement->getDate(2),
        statement->getInt32(3),
        platform::media::LocationCoordinate2D{statement->getDouble(4), statement->getDouble(5)}));
  }
  statement->reset();
  return list;
}

bool Database::deleteScan(const Scan& scan) {
  DBConnection::beginTransaction();
  auto statement = DBConnection::statementWithQuery("DELETE FROM SCAN WHERE id = ?");
  statement->bindInt64(scan.ident(), 1);
  const bool deleted = write(*statement);
  const bool committed = DBConnection::commitTransaction();
  return deleted && committed;
}

bool Database::updateScanFlag(const Scan& scan) {
  DBConnection::beginTransaction();
  auto statement = DBConnection::statementWithQuery("UPDATE SCAN SET flag = ? WHERE id = ?");
  statement->bindInt32(scan.flag(), 1);
  statement->bindInt64(scan.ident(), 2);
  const bool written = write(*statement);
  // Read before the commit, which is a statement of its own.
  const bool changed = written && DBConnection::changes() > 0;
  const bool committed = DBConnection::commitTransaction();
  return changed && committed;
}

std::optional<std::vector<std::uint8_t>> Database::getBinData(std::int64_t ident) {
  auto statement = DBConnection::statementWithQuery("SELECT bin FROM SCAN WHERE id=? ORDER BY id ");
  statement->bindInt64(ident, 1);
  std::optional<std::vector<std::uint8_t>> data;
  if (statement->step() == kRow) data = statement->getData(0);
  statement->reset();
  return data;
}

}  // namespace mendaro
