// Speed of the record store against SQLite doing the same keyed work, in the
// same run: insert, exact look-up, seek and full in-order scan of 1 000,
// 10 000 and 30 000 names of 20 characters, and bulk append and read of
// records of 2187 bytes.  SQLite runs in memory and on a file (as durable as
// the store: see OpenSqlite), each batch in one transaction.  At the end a
// table gives the time per operation, the ratios store / SQLite and the pages
// the store read per look-up; on a busy machine, --benchmark_repetitions=5
// makes it a table of medians.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "store/data_file.h"
#include "store/key_file.h"

namespace {

// Each benchmark body measures one operation for one engine at one size and leaves its operation
// count in the "ops" counter. The store and SQLite bodies draw on the same cached names and, where
// they pick at random, on the same seeds, so both do the same work in the same order.
// CollectingReporter divides each run's time by that count and files the result under operation,
// engine and size, and PrintSummary reads it back after the last run. Files live in one scratch
// directory, made on first use and removed at the end of main.
constexpr int RecordBytes = 2187;

// The initializer of the static runs once, on the first call, so later calls get the same
// directory.
std::string ScratchDirectory() {
  static std::string dir = [] {
    // mkdtemp replaces the six X in place, so it needs a writable, zero-ended buffer rather than
    // the string itself.
    std::string pattern = (std::filesystem::temp_directory_path() / "larderon-bench-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) std::abort();
    return std::string(buffer.data());
  }();
  return dir;
}

std::string ScratchFile(const std::string& name) { return ScratchDirectory() + "/" + name; }

// n distinct names of 20 letters, in random order.
const std::vector<std::string>& Names(int n) {
  // References handed out earlier stay valid while other sizes are added, because a std::map does
  // not move its elements.
  static std::map<int, std::vector<std::string>> cache;
  auto it = cache.find(n);
  if (it != cache.end()) return it->second;
  // Seeding with n makes a size give the same names each time the program runs, so runs can be
  // compared.
  std::mt19937 rng(static_cast<unsigned>(n));
  std::uniform_int_distribution<int> letter(0, 51);
  std::vector<std::string> names;
  std::map<std::string, bool> seen;
  while (static_cast<int>(names.size()) < n) {
    std::string s;
    for (int i = 0; i < 20; ++i) {
      int l = letter(rng);
      // Numbers 0 to 25 give a to z and 26 to 51 give A to Z: 27 becomes 'A' + 1, which is B.
      s += static_cast<char>(l < 26 ? 'a' + l : 'A' + l - 26);
    }
    // Two names differing in case alone would collide in SQLite's NOCASE primary key and abort the
    // build, so uniqueness is tested on the upper-case form while the mixed-case name is kept.
    std::string upper = s;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A repeat is dropped and the loop draws again, so the list ends with exactly n names; the
    // scans rely on this when they compare their count with n.
    if (seen.emplace(upper, true).second) names.push_back(s);
  }
  return cache.emplace(n, std::move(names)).first->second;
}

// --- the store ------------------------------------------------------------

std::string StoreKeyPath(int n) { return ScratchFile("NAMES" + std::to_string(n) + ".KEY"); }

// Like the SQLite side, each build starts from no file.
void BuildStoreKeys(const std::string& path, int n) {
  // Removing a file that does not exist is no error here, so the first build needs no special
  // case.
  std::filesystem::remove(path);
  store::InitPagePool();
  store::KeyFile f;
  if (!store::CreateKeyFile(f, path, 20, false)) std::abort();
  const auto& names = Names(n);
  for (int i = 0; i < n; ++i) {
    // InsertKey gets a copy, which leaves the cached names untouched for the other benchmarks.
    std::string key = names[static_cast<std::size_t>(i)];
    // References run from 1 to n, the same numbers the SQLite table stores in its ref column.
    store::InsertKey(f, i + 1, key);
  }
  store::CloseKeyFile(f);
}

// The built key file of n names, made once.
const std::string& StoreKeys(int n) {
  // Look-up, seek and scan share one file per size, since they just read it. The insert benchmark
  // writes to a path of its own and so does not disturb these files.
  static std::map<int, std::string> built;
  auto it = built.find(n);
  if (it != built.end()) return it->second;
  BuildStoreKeys(StoreKeyPath(n), n);
  return built.emplace(n, StoreKeyPath(n)).first->second;
}

// PathDepth is read after stepping to the first entry, so the path it describes is the one down to
// that entry. This moves the file's position and may itself visit pages, so call it after the pool
// counters have been reported.
int TreeDepth(store::KeyFile& f) {
  int ref = 0;
  std::string key;
  store::ResetKeyPosition(f);
  if (!store::NextEntry(f, ref, key)) return 0;  // an empty tree
  return f.PathDepth;
}

// The pool's counters run on for the whole process, so a benchmark takes a snapshot just before
// its loop and reports the difference. Dividing by iterations times ops gives pages per operation:
// 120 000 requests over 2 iterations of 30 000 inserts are 2.0 visited pages per insert.
void ReportPoolCounters(benchmark::State& state, const store::PoolCounters& before, double ops) {
  double iterations = static_cast<double>(state.iterations());
  state.counters["ops"] = ops;
  state.counters["pages_read"] =
      static_cast<double>(store::PoolStats.Reads - before.Reads) / (iterations * ops);
  state.counters["pages_visited"] =
      static_cast<double>(store::PoolStats.Requests - before.Requests) / (iterations * ops);
}

void BM_Insert_Store(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  // Fills the cache before the clock starts; otherwise the first iteration would also pay for
  // generating the names.
  Names(n);
  std::string path = ScratchFile("INSERT.KEY");
  store::PoolCounters before = store::PoolStats;
  // One iteration covers removing the old file, creating the new one, n inserts and closing it.
  // SqliteInsert times the same span.
  for (auto _ : state) BuildStoreKeys(path, n);
  ReportPoolCounters(state, before, n);
}

void BM_LookUp_Store(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  const auto& names = Names(n);
  store::InitPagePool();
  store::KeyFile f;
  // StoreKeys is evaluated before the open, so on first use the file is built and closed before f
  // opens it. The snapshot comes after this, which keeps the build out of the page counts.
  if (!store::OpenKeyFile(f, StoreKeys(n), 20, false)) std::abort();
  // SqliteLookUp uses the same seed and range, so both engines look up the same sequence of names.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pick(0, n - 1);
  store::PoolCounters before = store::PoolStats;
  for (auto _ : state) {
    std::string key = names[static_cast<std::size_t>(pick(rng))];
    int ref = 0;
    // A run marked with an error is left out of the closing table by CollectingReporter.
    if (!store::LookUpKey(f, ref, key)) state.SkipWithError("a name was not found");
    benchmark::DoNotOptimize(ref);
  }
  ReportPoolCounters(state, before, 1);
  // Depth is taken after the counters are reported, so the walk to the first entry does not add to
  // the pages per look-up.
  state.counters["depth"] = TreeDepth(f);
  state.counters["pool_pages"] = store::PoolPagesHeld();
  store::CloseKeyFile(f);
}

void BM_Seek_Store(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  const auto& names = Names(n);
  store::InitPagePool();
  store::KeyFile f;
  if (!store::OpenKeyFile(f, StoreKeys(n), 20, false)) std::abort();
  std::mt19937 rng(8);
  std::uniform_int_distribution<int> pick(0, n - 1);
  store::PoolCounters before = store::PoolStats;
  for (auto _ : state) {
    // The key is the first three letters of a stored name. That name itself begins with the
    // prefix, so a seek that finds nothing is an error.
    std::string key = names[static_cast<std::size_t>(pick(rng))].substr(0, 3);
    int ref = 0;
    if (!store::SeekKey(f, ref, key)) state.SkipWithError("a prefix found no name");
    benchmark::DoNotOptimize(ref);
  }
  ReportPoolCounters(state, before, 1);
  store::CloseKeyFile(f);
}

void BM_Scan_Store(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  store::InitPagePool();
  store::KeyFile f;
  if (!store::OpenKeyFile(f, StoreKeys(n), 20, false)) std::abort();
  store::PoolCounters before = store::PoolStats;
  for (auto _ : state) {
    // Each pass must begin at the first entry; without this the second iteration would carry on
    // from where the first one stopped.
    store::ResetKeyPosition(f);
    int ref = 0;
    std::string key;
    int count = 0;
    for (;;) {
      if (!store::NextEntry(f, ref, key)) break;
      ++count;
    }
    if (count != n) state.SkipWithError("the scan missed names");
  }
  // One iteration passes n entries, so the figures are per entry, not per scan.
  ReportPoolCounters(state, before, n);
  store::CloseKeyFile(f);
}

void BM_Append_Store(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  std::vector<std::uint8_t> record(RecordBytes, 'r');
  record[0] = record[1] = 0;
  std::string path = ScratchFile("APPEND.DAT");
  // Creating and closing the file are inside the timed loop, so whatever the close still has to
  // write is counted against the appends.
  for (auto _ : state) {
    std::filesystem::remove(path);
    store::DataFile f;
    if (!store::CreateDataFile(f, path, RecordBytes)) std::abort();
    for (int i = 0; i < n; ++i) {
      int slot = 0;
      store::StoreNewRecord(f, slot, record.data());
    }
    store::CloseDataFile(f);
  }
  state.counters["ops"] = n;
}

void BM_Read_Store(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  std::string path = ScratchFile("READ" + std::to_string(n) + ".DAT");
  std::vector<std::uint8_t> record(RecordBytes, 'r');
  record[0] = record[1] = 0;
  store::DataFile f;
  if (!store::CreateDataFile(f, path, RecordBytes)) std::abort();
  for (int i = 0; i < n; ++i) {
    int slot = 0;
    store::StoreNewRecord(f, slot, record.data());
  }
  store::CloseDataFile(f);
  // The file is filled, closed and opened again before the timing starts, so the loop measures
  // reads through a newly opened file.
  if (!store::OpenDataFile(f, path, RecordBytes)) std::abort();
  for (auto _ : state) {
    // Reading starts at slot 1 and stops before RecordSlots. The time per record is right when
    // that number is n + 1, as it is divided by n.
    for (int i = 1; i < store::RecordSlots(f); ++i) {
      store::ReadRecord(f, i, record.data());
      benchmark::DoNotOptimize(record[2]);
    }
  }
  store::CloseDataFile(f);
  state.counters["ops"] = n;
}

// --- SQLite -----------------------------------------------------------------

void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  // A failed statement ends the program, since figures from a half-made table would mean nothing.
  // The message pointer can stay null, hence the "?".
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", error ? error : "?");
    std::abort();
  }
}

// The length -1 makes SQLite read up to the ending zero. The caller owns the statement and must
// finalize it before sqlite3_close, which otherwise refuses to close the database.
sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) std::abort();
  return stmt;
}

// Both kinds start empty: each :memory: connection gets a new private database, and an old file is
// removed first, so CREATE TABLE does not meet a table of the same name.
std::string SqlitePath(bool onFile, const std::string& name) {
  if (!onFile) return ":memory:";
  std::string path = ScratchFile(name);
  std::filesystem::remove(path);
  return path;
}

// A database in memory or on a file.  On a file it is as durable as the
// store: the store hands its pages to the system with plain writes and never
// waits for the disk, so SQLite does not either (synchronous=OFF) and keeps
// its rollback journal in memory (the store has none).  Its page cache stays
// at SQLite's default of 2 000 KiB, which holds each table of names whole.
sqlite3* OpenSqlite(bool onFile, const std::string& name) {
  sqlite3* db = nullptr;
  if (sqlite3_open(SqlitePath(onFile, name).c_str(), &db) != SQLITE_OK) std::abort();
  if (onFile) {
    // Both settings must be made outside a transaction, so they come here, before the callers'
    // BEGIN.
    Exec(db, "PRAGMA synchronous=OFF");
    Exec(db, "PRAGMA journal_mode=MEMORY");
  }
  return db;
}

// A table of names with a case-blind key, as the key files order them.
sqlite3* SqliteNames(bool onFile, int n, const std::string& name) {
  sqlite3* db = OpenSqlite(onFile, name);
  // WITHOUT ROWID keeps the rows in the primary key's own tree, so an insert maintains one tree
  // and a look-up needs no second step from index to table.
  Exec(db, "CREATE TABLE names(name TEXT PRIMARY KEY COLLATE NOCASE, ref INTEGER) WITHOUT ROWID");
  Exec(db, "BEGIN");
  sqlite3_stmt* insert = Prepare(db, "INSERT INTO names VALUES(?, ?)");
  const auto& names = Names(n);
  for (int i = 0; i < n; ++i) {
    const std::string& s = names[static_cast<std::size_t>(i)];
    // SQLITE_STATIC lets SQLite read the bytes in place without a copy; the cached names outlive
    // the statement.
    sqlite3_bind_text(insert, 1, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    sqlite3_bind_int(insert, 2, i + 1);
    if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
    // A statement that has been stepped must be reset before new values can be bound to it.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Exec(db, "COMMIT");
  return db;
}

void SqliteInsert(benchmark::State& state, bool onFile) {
  int n = static_cast<int>(state.range(0));
  Names(n);
  // The closing of the database is timed too, as closing the key file is on the store's side.
  for (auto _ : state) sqlite3_close(SqliteNames(onFile, n, "insert.db"));
  state.counters["ops"] = n;
}

void SqliteLookUp(benchmark::State& state, bool onFile) {
  int n = static_cast<int>(state.range(0));
  const auto& names = Names(n);
  sqlite3* db = SqliteNames(onFile, n, "lookup.db");
  // The comparison takes the column's NOCASE order, so the search can use the primary key and
  // ignores case.
  sqlite3_stmt* find = Prepare(db, "SELECT ref FROM names WHERE name = ?");
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pick(0, n - 1);
  Exec(db, "BEGIN");  // one read transaction for the whole run
  for (auto _ : state) {
    const std::string& s = names[static_cast<std::size_t>(pick(rng))];
    sqlite3_bind_text(find, 1, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    if (sqlite3_step(find) != SQLITE_ROW) state.SkipWithError("a name was not found");
    // The column has to be read before the reset, after which the row is gone.
    benchmark::DoNotOptimize(sqlite3_column_int(find, 0));
    sqlite3_reset(find);
  }
  Exec(db, "COMMIT");
  sqlite3_finalize(find);
  sqlite3_close(db);
  state.counters["ops"] = 1;
}

void SqliteSeek(benchmark::State& state, bool onFile) {
  int n = static_cast<int>(state.range(0));
  const auto& names = Names(n);
  sqlite3* db = SqliteNames(onFile, n, "seek.db");
  // The first name at or after the prefix in key order is the SQL form of a seek; LIMIT 1 stops
  // the walk there.
  sqlite3_stmt* seek = Prepare(db, "SELECT name, ref FROM names WHERE name >= ? ORDER BY name LIMIT 1");
  std::mt19937 rng(8);
  std::uniform_int_distribution<int> pick(0, n - 1);
  Exec(db, "BEGIN");  // one read transaction for the whole run
  for (auto _ : state) {
    std::string s = names[static_cast<std::size_t>(pick(rng))].substr(0, 3);
    // The binding outlasts the reset, while s ends with each iteration, so SQLite is told to make
    // its own copy.
    sqlite3_bind_text(seek, 1, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(seek) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_int(seek, 1));
    sqlite3_reset(seek);
  }
  Exec(db, "COMMIT");
  sqlite3_finalize(seek);
  sqlite3_close(db);
  state.counters["ops"] = 1;
}

void SqliteScan(benchmark::State& state, bool onFile) {
  int n = static_cast<int>(state.range(0));
  sqlite3* db = SqliteNames(onFile, n, "scan.db");
  sqlite3_stmt* scan = Prepare(db, "SELECT name, ref FROM names ORDER BY name");
  Exec(db, "BEGIN");  // one read transaction for the whole run
  for (auto _ : state) {
    int count = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_text(scan, 0));
      ++count;
    }
    // Rewinds the finished query, so the next iteration runs it again from the first name.
    sqlite3_reset(scan);
    if (count != n) state.SkipWithError("the scan missed names");
  }
  Exec(db, "COMMIT");
  sqlite3_finalize(scan);
  sqlite3_close(db);
  state.counters["ops"] = n;
}

sqlite3* SqliteRecords(bool onFile, int n, const std::string& name) {
  sqlite3* db = OpenSqlite(onFile, name);
  // The inserts give no id, so SQLite numbers the rows itself, and reading by id follows the order
  // of insertion.
  Exec(db, "CREATE TABLE records(id INTEGER PRIMARY KEY, data BLOB)");
  Exec(db, "BEGIN");
  sqlite3_stmt* insert = Prepare(db, "INSERT INTO records(data) VALUES(?)");
  std::vector<std::uint8_t> record(RecordBytes, 'r');
  for (int i = 0; i < n; ++i) {
    sqlite3_bind_blob(insert, 1, record.data(), RecordBytes, SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Exec(db, "COMMIT");
  return db;
}

void SqliteAppend(benchmark::State& state, bool onFile) {
  int n = static_cast<int>(state.range(0));
  for (auto _ : state) sqlite3_close(SqliteRecords(onFile, n, "append.db"));
  state.counters["ops"] = n;
}

void SqliteRead(benchmark::State& state, bool onFile) {
  int n = static_cast<int>(state.range(0));
  sqlite3* db = SqliteRecords(onFile, n, "read.db");
  sqlite3_stmt* read = Prepare(db, "SELECT data FROM records ORDER BY id");
  std::vector<std::uint8_t> record(RecordBytes);
  Exec(db, "BEGIN");  // one read transaction for the whole run
  for (auto _ : state) {
    while (sqlite3_step(read) == SQLITE_ROW) {
      // The blob pointer is valid just until the next step or reset. Copying it out also matches
      // the store's side, where ReadRecord fills a buffer of the caller.
      std::memcpy(record.data(), sqlite3_column_blob(read, 0), RecordBytes);
      benchmark::DoNotOptimize(record[2]);
    }
    sqlite3_reset(read);
  }
  Exec(db, "COMMIT");
  sqlite3_finalize(read);
  sqlite3_close(db);
  state.counters["ops"] = n;
}

// Makes two benchmark functions from one body: SQLITE_PAIR(Scan) gives BM_Scan_SqliteMemory and
// BM_Scan_SqliteFile, both calling SqliteScan. CollectingReporter takes these names apart at the
// underscores, so an operation's name must not contain one.
#define SQLITE_PAIR(op)                                                            \
  void BM_##op##_SqliteMemory(benchmark::State& state) { Sqlite##op(state, false); } \
  void BM_##op##_SqliteFile(benchmark::State& state) { Sqlite##op(state, true); }
SQLITE_PAIR(Insert)
SQLITE_PAIR(LookUp)
SQLITE_PAIR(Seek)
SQLITE_PAIR(Scan)
SQLITE_PAIR(Append)
SQLITE_PAIR(Read)

#define SIZES ->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond)
#define ALL_ENGINES(op)                 \
  BENCHMARK(BM_##op##_Store) SIZES;        \
  BENCHMARK(BM_##op##_SqliteMemory) SIZES; \
  BENCHMARK(BM_##op##_SqliteFile) SIZES;
ALL_ENGINES(Insert)
ALL_ENGINES(LookUp)
ALL_ENGINES(Seek)
ALL_ENGINES(Scan)
ALL_ENGINES(Append)
ALL_ENGINES(Read)

// Collects the time per operation of every run for the closing table.
struct Figures {
  // A time of 0 stands for a run that did not take place, and -1 in the other members for a
  // counter the run did not report.
  double NsPerOp = 0;
  double PagesRead = -1;
  double PagesVisited = -1;
  double Depth = -1;
  double PoolPages = -1;
};
std::map<std::string, std::map<std::string, std::map<int, Figures>>> Results;  // op, engine, n

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The base class still prints its usual lines; the collecting comes on top.
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Besides failed runs this drops those without iterations, by which the time is divided
      // below.
      if (run.error_occurred || run.iterations == 0) continue;
      // Run with --benchmark_repetitions, the table takes the medians.
      if (run.run_type == Run::RT_Aggregate ? run.aggregate_name != "median" : run.repetitions > 1) continue;
      // For "BM_LookUp_SqliteFile/10000" the slash is at 20, so base is "LookUp_SqliteFile"; its
      // first underscore, at 6, splits it into "LookUp" and "SqliteFile", and n is 10000.
      std::string name = run.run_name.str();  // BM_<op>_<engine>/<n>
      std::size_t slash = name.find('/');
      std::string base = name.substr(3, slash - 3);
      std::size_t underscore = base.find('_');
      std::string op = base.substr(0, underscore);
      std::string engine = base.substr(underscore + 1);
      int n = std::stoi(name.substr(slash + 1));
      auto counter = [&](const char* key) {
        auto it = run.counters.find(key);
        return it == run.counters.end() ? -1.0 : it->second.value;
      };
      double ops = counter("ops");
      Figures f;
      // The accumulated time is in seconds for all iterations together: 0.5 s over 100 iterations
      // of 1000 operations is 5000 ns each. A run without "ops" counts as one operation per
      // iteration.
      f.NsPerOp = run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations) / (ops > 0 ? ops : 1);
      f.PagesRead = counter("pages_read");
      f.PagesVisited = counter("pages_visited");
      f.Depth = counter("depth");
      f.PoolPages = counter("pool_pages");
      Results[op][engine][n] = f;
    }
  }
};

void PrintSummary() {
  std::printf("\nTime per operation (ns) and ratios store / SQLite (below 1: the store is faster)\n");
  std::printf("%-7s %6s %10s %10s %10s %9s %9s %10s %9s %6s\n", "op", "n", "store", "sql-mem", "sql-file",
              "st/mem", "st/file", "pages/op", "visited", "depth");
  for (const char* op : {"Insert", "LookUp", "Seek", "Scan", "Append", "Read"}) {
    for (int n : {1000, 10000, 30000}) {
      // A combination left out by a benchmark filter is created here with default figures, so its
      // row shows zeros. The references stay valid while further entries are added, as the maps do
      // not move their elements.
      const Figures& s = Results[op]["Store"][n];
      const Figures& m = Results[op]["SqliteMemory"][n];
      const Figures& f = Results[op]["SqliteFile"][n];
      // A missing SQLite time gives the ratio 0 instead of a division by zero.
      auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
      std::printf("%-7s %6d %10.1f %10.1f %10.1f %9.2f %9.2f", op, n, s.NsPerOp, m.NsPerOp, f.NsPerOp,
                  ratio(s.NsPerOp, m.NsPerOp), ratio(s.NsPerOp, f.NsPerOp));
      // Append and Read report no pool counters, so their rows end after the ratios; depth comes
      // from LookUp alone.
      if (s.PagesRead >= 0) std::printf(" %10.3f %9.2f", s.PagesRead, s.PagesVisited);
      if (s.Depth >= 0) std::printf(" %6.0f", s.Depth);
      std::printf("\n");
    }
  }
  // The memory the store used for its pages, against SQLite's page cache.
  std::printf("\nPages in the store's pool after the look-ups (capacity %d pages of %zu bytes):",
              store::PoolCapacity(), sizeof(store::KeyPage));
  for (int n : {1000, 10000, 30000}) {
    double pages = Results["LookUp"]["Store"][n].PoolPages;
    // Without a look-up run for this size the value is -1 and the size is left out.
    if (pages >= 0) std::printf(" %d: %.0f (%.0f KiB)", n, pages, pages * sizeof(store::KeyPage) / 1024.0);
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has taken its own flags out of argv, so whatever is left is unknown and ends the
  // program before a scratch file is made.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintSummary();
  benchmark::Shutdown();
  // The benchmarks have closed their files by now. If none of them used the directory, this call
  // creates it and removes it at once.
  std::filesystem::remove_all(ScratchDirectory());
  return 0;
}
