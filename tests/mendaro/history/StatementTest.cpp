/*
 * Exercises the Statement wrapper over SQLite against a fresh table with text, integer, double and
 * blob columns. Each round trip binds values through an INSERT and reads them back through a
 * SELECT of the last inserted row. The tests check that nulls, texts, bytes, numbers, dates,
 * booleans and JSON graphs survive this. Bind indexes count from 1 and column reads from 0, as in
 * SQLite itself. The tests also check that a statement which failed to prepare answers
 * SQLITE_MISUSE to every step, and that reset lets an insert run again.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "TemporaryDataFolder.h"
#include "mendaro/history/DBConnection.h"
#include "mendaro/history/Statement.h"

namespace mendaro {
namespace {

using platform::foundation::Date;

// A private database with one table of every kind of column.
class StatementTest : public ::testing::Test {
 protected:
  // Opens the database by name and creates table T, which every test writes into; a failure here
  // ends the test before any Statement is built.
  void SetUp() override {
    db_ = DBConnection::openDatabase("statement-test.sqlite");
    ASSERT_TRUE(db_);
    ASSERT_EQ(
        sqlite3_exec(db_.get(), "CREATE TABLE T (s TEXT, i INTEGER, d DOUBLE, b BLOB)", nullptr, nullptr, nullptr),
        SQLITE_OK);
  }

  // Stores one row through `bind` and reads it back through `read`.
  template <class Bind, class Read>
  void roundTrip(Bind bind, Read read) {
    Statement insert(db_.get(), "INSERT INTO T (s, i, d, b) VALUES (?, ?, ?, ?)");
    bind(insert);
    ASSERT_EQ(insert.step(), SQLITE_DONE);
    // last_insert_rowid() selects the row just inserted, so earlier round trips in the same test
    // do not get in the way.
    Statement select(db_.get(), "SELECT s, i, d, b FROM T WHERE rowid = last_insert_rowid()");
    ASSERT_EQ(select.step(), SQLITE_ROW);
    read(select);
  }

  korvix::testing::TemporaryDataFolder folder_;
  SqliteConnection db_;
};

// Only s and b are bound, to null and to an empty buffer, and i stays null. A null reads back as
// nullopt for text, an empty vector for bytes, nullopt for a graph and 0 for an integer.
TEST_F(StatementTest, NullColumnsReadAsNoTextAndAnEmptyBuffer) {
  roundTrip(
      [](Statement& s) {
        s.bindString(std::nullopt, 1);
        s.bindData({}, 4);
      },
      [](Statement& s) {
        EXPECT_EQ(s.getString(0), std::nullopt);
        EXPECT_TRUE(s.getData(3).empty());
        EXPECT_EQ(s.getArray(3), std::nullopt);
        EXPECT_EQ(s.getInt32(1), 0);
      });
}

TEST_F(StatementTest, TextsAndBytesComeBackUnchanged) {
  const std::string text = "Grüße aus Köln – 東京 😀\r\nzweite Zeile";
  // Embedded and trailing zero bytes and 0xFF check that the blob is not handled as a C string.
  const std::vector<std::uint8_t> bytes{0, 1, 2, 0xFF, 0, 0x80};
  roundTrip(
      [&](Statement& s) {
        s.bindString(text, 1);
        s.bindData(bytes, 4);
      },
      [&](Statement& s) {
        EXPECT_EQ(s.getString(0), text);
        EXPECT_EQ(s.getData(3), bytes);
      });
  // An empty string must come back as empty text, not as null.
  roundTrip([](Statement& s) { s.bindString("", 1); }, [](Statement& s) { EXPECT_EQ(s.getString(0), ""); });
}

TEST_F(StatementTest, NumbersAndDatesKeepTheirPrecision) {
  // Dates pass through a double of seconds since 1970 and must compare exactly. The cases include
  // a fraction at microsecond scale near 1.8e9 seconds and the next representable double above
  // 1.7e9.
  for (const double seconds : {0.0, 1.0e9 + 0.123456789, -86400.5, 1796000000.000001, std::nextafter(1.7e9, 2.0e9)}) {
    roundTrip([&](Statement& s) { s.bindDate(Date(seconds), 3); },
              [&](Statement& s) { EXPECT_EQ(s.getDate(2).timeIntervalSince1970(), seconds); });
  }
  roundTrip(
      [](Statement& s) {
        // The smallest int64 checks that 64-bit values are not narrowed on the way in or out.
        s.bindInt64(std::numeric_limits<std::int64_t>::min(), 2);
        s.bindDouble(-0.25, 3);
      },
      [](Statement& s) {
        EXPECT_EQ(s.getInt64(1), std::numeric_limits<std::int64_t>::min());
        EXPECT_EQ(s.getDouble(2), -0.25);
      });
  roundTrip([](Statement& s) { s.bindInt32(-7, 2); }, [](Statement& s) { EXPECT_EQ(s.getInt32(1), -7); });
}

// bindBool stores 1 only for exactly 1, while 0, 2 and -1 all store 0. getBool is true only for a
// stored 1, so a 2 written as a plain integer reads false.
TEST_F(StatementTest, BooleansAreExactlyOne) {
  struct Case {
    std::int8_t bound;
    int stored;
  };
  for (const auto& c : {Case{1, 1}, Case{0, 0}, Case{2, 0}, Case{-1, 0}}) {
    roundTrip([&](Statement& s) { s.bindBool(c.bound, 2); },
              [&](Statement& s) {
                EXPECT_EQ(s.getInt32(1), c.stored);
                EXPECT_EQ(s.getBool(1), c.stored == 1);
              });
  }
  roundTrip([](Statement& s) { s.bindInt32(2, 2); }, [](Statement& s) { EXPECT_FALSE(s.getBool(1)); });
}

TEST_F(StatementTest, ObjectGraphsRoundTrip) {
  const auto graph = nlohmann::json::parse(R"([1, -2.5, "Grüße", {"list": [true, null, "x"], "n": 7}, []])");
  roundTrip([&](Statement& s) { s.bindArray(graph, 4); }, [&](Statement& s) { EXPECT_EQ(s.getArray(3), graph); });
  // Bytes that are no graph read as none.
  const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G'};
  roundTrip([&](Statement& s) { s.bindData(png, 4); }, [](Statement& s) { EXPECT_EQ(s.getArray(3), std::nullopt); });
}

// Preparing against a missing table leaves the statement unprepared, and its step returns
// SQLITE_MISUSE. Binding and resetting it do not change that, and table T stays empty.
TEST_F(StatementTest, AStatementOnAMissingTableYieldsNothing) {
  Statement select(db_.get(), "SELECT x FROM NOPE");
  EXPECT_FALSE(select.isPrepared());
  EXPECT_EQ(select.step(), SQLITE_MISUSE);
  select.bindInt32(1, 1);
  select.reset();
  EXPECT_EQ(select.step(), SQLITE_MISUSE);

  Statement insert(db_.get(), "INSERT INTO NOPE VALUES (1)");
  EXPECT_EQ(insert.step(), SQLITE_MISUSE);
  Statement count(db_.get(), "SELECT count(*) FROM T");
  ASSERT_EQ(count.step(), SQLITE_ROW);
  EXPECT_EQ(count.getInt32(0), 0);
}

// reset rewinds the statement so the new binding applies. Three runs insert 0, 1 and 2, so count
// is 3 and the sum is 0+1+2 = 3. The second step on the aggregate returns SQLITE_DONE because it
// yields a single row.
TEST_F(StatementTest, ResetLetsAStatementRunAgain) {
  Statement insert(db_.get(), "INSERT INTO T (i) VALUES (?)");
  for (int i = 0; i < 3; ++i) {
    insert.bindInt32(i, 1);
    EXPECT_EQ(insert.step(), SQLITE_DONE);
    insert.reset();
  }
  Statement count(db_.get(), "SELECT count(*), sum(i) FROM T");
  ASSERT_EQ(count.step(), SQLITE_ROW);
  EXPECT_EQ(count.getInt32(0), 3);
  EXPECT_EQ(count.getInt32(1), 3);
  EXPECT_EQ(count.step(), SQLITE_DONE);
}

}  // namespace
}  // namespace mendaro
