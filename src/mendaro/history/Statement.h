#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Date.h"

typedef struct sqlite3 sqlite3;
typedef struct sqlite3_stmt sqlite3_stmt;

namespace mendaro {

// One prepared SQLite statement, finalized when the object goes. Bind positions count
// from 1, column positions from 0; dates are seconds since 1970 in a double.
//
// A statement that does not prepare (a missing table, no connection) keeps no handle:
// every step then answers SQLite's misuse code and nothing is read or changed. Damage to
// the file met while preparing or stepping is told to DBConnection::noteResult.
class Statement {
 public:
  Statement(sqlite3* db, std::string_view query);
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  static std::unique_ptr<Statement> statementWithDB(sqlite3* db, std::string_view query);

  // SQLite's result of one step: 100 a row is ready, 101 done, anything else an error.
  int step();
  void reset();

  // None for a NULL column.
  std::optional<std::string> getString(int column) const;
  std::int32_t getInt32(int column) const;
  std::int64_t getInt64(int column) const;
  double getDouble(int column) const;
  platform::foundation::Date getDate(int column) const;
  // True only for exactly 1.
  bool getBool(int column) const;
  // A NULL column gives an empty buffer.
  std::vector<std::uint8_t> getData(int column) const;
  // The object graph (lists, maps, texts, numbers) stored by `bindArray`; none when the
  // column holds no such graph.
  std::optional<nlohmann::json> getArray(int column) const;

  // No string binds NULL.
  void bindString(std::optional<std::string_view> value, int index);
  void bindInt32(std::int32_t value, int index);
  void bindInt64(std::int64_t value, int index);
  void bindDouble(double value, int index);
  void bindDate(platform::foundation::Date value, int index);
  // An empty buffer binds NULL.
  void bindData(std::span<const std::uint8_t> value, int index);
  // 1 when the byte is exactly 1, else 0.
  void bindBool(std::int8_t value, int index);
  void bindArray(const nlohmann::json& value, int index);

  bool isPrepared() const { return stmt_ != nullptr; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace mendaro
