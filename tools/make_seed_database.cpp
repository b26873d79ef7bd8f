// korvix_make_seed_database SCHEMA.sql OUTPUT.sqlite
//
// Builds the empty history database that the application copies into a new data
// folder, from the checked-in schema, so that the repository carries no binary file.

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};

int fail(const std::string& message) {
  std::fprintf(stderr, "korvix_make_seed_database: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: korvix_make_seed_database SCHEMA.sql OUTPUT.sqlite");
  std::ifstream in(argv[1]);
  if (!in) return fail(std::string("cannot read ") + argv[1]);
  std::ostringstream schema;
  schema << in.rdbuf();

  // Written beside the target and moved into place, so a failed run leaves no half file.
  const std::filesystem::path target(argv[2]);
  const auto temporary = target.string() + ".tmp";
  std::error_code ec;
  std::filesystem::remove(temporary, ec);

  sqlite3* handle = nullptr;
  const int opened = sqlite3_open(temporary.c_str(), &handle);
  std::unique_ptr<sqlite3, Closer> db(handle);
  if (opened != SQLITE_OK) return fail("cannot create " + temporary);
  char* error = nullptr;
  if (sqlite3_exec(db.get(), schema.str().c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    return fail("schema failed: " + message);
  }
  db.reset();
  std::filesystem::rename(temporary, target, ec);
  if (ec) return fail("cannot move the database into place: " + ec.message());
  return 0;
}
