/*
 * Wraps one SQLite prepared statement. The constructor prepares the query, step() runs it and
 * passes each result code to DBConnection::noteResult, the get* readers read columns of the
 * current row, and the bind* writers fill parameters before a step. Binding passes
 * SQLITE_TRANSIENT, so SQLite copies each value. JSON graphs are stored as their dumped text in a
 * blob.
 */
#include "mendaro/history/Statement.h"

#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "mendaro/history/DBConnection.h"

namespace mendaro {

using platform::foundation::Date;

Statement::Statement(sqlite3* db, std::string_view query) {
  // A failed preparation leaves no handle; the step result tells the caller.
  if (db == nullptr) return;
  // The explicit byte length lets a string_view that is not NUL-terminated be prepared as it is.
  const int result = sqlite3_prepare_v2(db, query.data(), static_cast<int>(query.size()), &stmt_, nullptr);
  if (result != SQLITE_OK) {
    // Finalizing a null handle does nothing, so this is harmless whatever SQLite left behind.
    // Clearing the handle keeps isPrepared() false.
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    // Reading the schema is where a file that is no database shows.
    DBConnection::noteResult(db, result);
  }
}

// Also runs for a statement that never prepared, since finalizing a null handle is a no-op.
Statement::~Statement() { sqlite3_finalize(stmt_); }

std::unique_ptr<Statement> Statement::statementWithDB(sqlite3* db, std::string_view query) {
  return std::make_unique<Statement>(db, query);
}

int Statement::step() {
  const int result = sqlite3_step(stmt_);
  // The connection is found through the handle, so an unprepared statement reports nothing and
  // just returns SQLite's misuse code.
  if (stmt_ != nullptr) DBConnection::noteResult(sqlite3_db_handle(stmt_), result);
  return result;
}

// Lets the statement run again from the start; sqlite3_reset keeps the current bindings.
void Statement::reset() { sqlite3_reset(stmt_); }

std::optional<std::string> Statement::getString(int column) const {
  const auto* text = sqlite3_column_text(stmt_, column);
  if (text == nullptr) return std::nullopt;
  // The byte count is used rather than the terminator, so embedded NUL bytes stay in the string.
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::int32_t Statement::getInt32(int column) const { return sqlite3_column_int(stmt_, column); }

std::int64_t Statement::getInt64(int column) const { return sqlite3_column_int64(stmt_, column); }

double Statement::getDouble(int column) const { return sqlite3_column_double(stmt_, column); }

Date Statement::getDate(int column) const { return Date(getDouble(column)); }

// A stored 2 reads as false.
bool Statement::getBool(int column) const { return getInt32(column) == 1; }

std::vector<std::uint8_t> Statement::getData(int column) const {
  // The length first: asking for it after the blob could convert the value.
  const auto length = sqlite3_column_bytes(stmt_, column);
  const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
  // SQLite gives a null pointer for a zero-length blob as well as for NULL, and both end up empty.
  if (bytes == nullptr || length <= 0) return {};
  return std::vector<std::uint8_t>(bytes, bytes + length);
}

std::optional<nlohmann::json> Statement::getArray(int column) const {
  const auto data = getData(column);
  if (data.empty()) return std::nullopt;
  // With exceptions off, malformed text comes back as a discarded value instead of throwing.
  auto graph = nlohmann::json::parse(data.begin(), data.end(), nullptr, /*allow_exceptions=*/false);
  if (graph.is_discarded()) return std::nullopt;
  return graph;
}

void Statement::bindString(std::optional<std::string_view> value, int index) {
  if (!value) {
    sqlite3_bind_null(stmt_, index);
    return;
  }
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the viewed storage only has to live through
  // this call.
  sqlite3_bind_text(stmt_, index, value->data(), static_cast<int>(value->size()), SQLITE_TRANSIENT);
}

void Statement::bindInt32(std::int32_t value, int index) { sqlite3_bind_int(stmt_, index, value); }

void Statement::bindInt64(std::int64_t value, int index) { sqlite3_bind_int64(stmt_, index, value); }

void Statement::bindDouble(double value, int index) { sqlite3_bind_double(stmt_, index, value); }

void Statement::bindDate(Date value, int index) { bindDouble(value.timeIntervalSince1970(), index); }

void Statement::bindData(std::span<const std::uint8_t> value, int index) {
  if (value.empty()) {
    sqlite3_bind_null(stmt_, index);
    return;
  }
  sqlite3_bind_blob(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

// Mirrors getBool: a value of 2 binds 0.
void Statement::bindBool(std::int8_t value, int index) { sqlite3_bind_int(stmt_, index, value == 1 ? 1 : 0); }

void Statement::bindArray(const nlohmann::json& value, int index) {
  // The platform's keyed archive does not exist here; the graph is kept as JSON text.
  const std::string text = value.dump();
  // The text is a local string, so bindData's transient copy is what keeps the bound bytes alive.
  bindData(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), index);
}

}  // namespace mendaro
