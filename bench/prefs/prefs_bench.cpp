// Saved profile store: committed writes per second and per-write latency on the game thread, reads
// per second, against a bare prepared upsert loop in plain SQLite on the same kind of database.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/prefs.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A fresh folder per benchmark run, removed afterwards.
struct Scratch {
  explicit Scratch(const char* name)
      : dir(fs::temp_directory_path() / ("gw-prefs-bench-" + std::to_string(getpid()) + "-" + name)) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

// Median and 99.9th percentile of the per-write latencies, in microseconds.
void reportLatency(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  state.counters["p50_us"] = micros[micros.size() / 2];
  state.counters["p999_us"] = micros[micros.size() * 999 / 1000];
  state.counters["max_us"] = micros.back();
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// A handful of keys written in turn, as in play (kills, hits, weapon statistics).
std::vector<std::string> gameKeys() {
  std::vector<std::string> keys;
  for (int i = 0; i < 64; ++i) keys.push_back("Total Enemies Kill In Mission" + std::to_string(i));
  return keys;
}

// Arg 1: background checkpoints on (as in play); 0: off, isolating the cost of the store's own code
// over the bare loop below.
void BM_PrefsWrite(benchmark::State& state) {
  Scratch scratch("write");
  gw::Prefs::Options options;
  if (state.range(0) == 0) {
    options.checkpointPages = INT_MAX;
    options.checkpointInterval = std::chrono::hours(1);
  }
  auto prefs = gw::Prefs::open(scratch.dir / "profile.db", options);
  const fs::path wal = scratch.dir / "profile.db-wal";
  const auto keys = gameKeys();
  std::vector<double> micros;
  micros.reserve(1 << 20);
  int value = 0;
  std::uintmax_t walMax = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    prefs->setInt(keys[static_cast<std::size_t>(value) % keys.size()], value);
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    if (++value % 256 == 0) {
      std::error_code ec;
      walMax = std::max(walMax, fs::file_size(wal, ec) * !ec);
    }
  }
  reportLatency(state, micros);
  state.counters["wal_max_kib"] = double(walMax) / 1024.0;
}

double threadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// The same writes with background checkpoints on, each also timed in the game thread's own CPU
// time: on a loaded machine a wall-clock outlier is mostly the thread waiting for its core, the
// CPU time is the store's own work (a fold of the log included) plus what the kernel did for it.
// "heavy_wall_us" is the wall time of the write that used the most CPU.
void BM_PrefsWriteOnCpu(benchmark::State& state) {
  Scratch scratch("write-cpu");
  auto prefs = gw::Prefs::open(scratch.dir / "profile.db", gw::Prefs::Options{});
  const fs::path wal = scratch.dir / "profile.db-wal";
  const auto keys = gameKeys();
  std::vector<double> wallMicros, cpuMicros;
  wallMicros.reserve(1 << 20);
  cpuMicros.reserve(1 << 20);
  int value = 0;
  std::uintmax_t walMax = 0;
  for (auto _ : state) {
    const double cpu0 = threadCpuMicros();
    const auto start = Clock::now();
    prefs->setInt(keys[static_cast<std::size_t>(value) % keys.size()], value);
    wallMicros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    cpuMicros.push_back(threadCpuMicros() - cpu0);
    if (++value % 256 == 0) {
      std::error_code ec;
      walMax = std::max(walMax, fs::file_size(wal, ec) * !ec);
    }
  }
  if (!cpuMicros.empty())
    state.counters["heavy_wall_us"] =
        wallMicros[std::size_t(std::max_element(cpuMicros.begin(), cpuMicros.end()) - cpuMicros.begin())];
  reportLatency(state, wallMicros);
  std::sort(cpuMicros.begin(), cpuMicros.end());
  if (!cpuMicros.empty()) {
    state.counters["cpu_p999_us"] = cpuMicros[cpuMicros.size() * 999 / 1000];
    state.counters["cpu_max_us"] = cpuMicros.back();
  }
  state.counters["wal_max_kib"] = double(walMax) / 1024.0;
}

// The same writes through plain SQLite: WAL, synchronous=NORMAL, one prepared upsert, no map.
// `autoCheckpoint` 0 leaves checkpoints out entirely (the pure write cost, the ratio's base);
// SQLite's default of 1000 pages shows the stall a checkpoint in the write path would cause.
void bareUpsert(benchmark::State& state, int autoCheckpoint) {
  Scratch scratch(autoCheckpoint == 0 ? "bare" : "bare-auto");
  const fs::path file = scratch.dir / "profile.db";
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                  nullptr);
  const std::string pragmas =
      "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
      "PRAGMA wal_autocheckpoint=" +
      std::to_string(autoCheckpoint) + ";";
  sqlite3_exec(db, pragmas.c_str(), nullptr, nullptr, nullptr);
  sqlite3_exec(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID", nullptr,
               nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v3(db,
                     "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET "
                     "value = excluded.value",
                     -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
  const auto keys = gameKeys();
  std::vector<double> micros;
  micros.reserve(1 << 20);
  int value = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const std::string& key = keys[static_cast<std::size_t>(value) % keys.size()];
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, value);
    if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError("upsert failed");
    sqlite3_reset(upsert);
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    ++value;
  }
  reportLatency(state, micros);
  sqlite3_finalize(upsert);
  sqlite3_close_v2(db);
}

void BM_SqliteBareUpsert(benchmark::State& state) { bareUpsert(state, 0); }
void BM_SqliteBareUpsertAutoCheckpoint(benchmark::State& state) { bareUpsert(state, 1000); }

void BM_PrefsRead(benchmark::State& state) {
  Scratch scratch("read");
  auto prefs = gw::Prefs::open(scratch.dir / "profile.db");
  const auto keys = gameKeys();
  for (std::size_t i = 0; i < keys.size(); ++i) prefs->setInt(keys[i], static_cast<int>(i));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(prefs->getInt(keys[i % keys.size()]));
    ++i;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// The snapshot the engine takes at scene loads, for a profile of 500 keys.
void BM_PrefsBackup(benchmark::State& state) {
  Scratch scratch("backup");
  auto prefs = gw::Prefs::open(scratch.dir / "profile.db");
  for (int i = 0; i < 500; ++i) prefs->setInt("Temp_percentage =" + std::to_string(i), i);
  for (auto _ : state) benchmark::DoNotOptimize(prefs->backup());
}

BENCHMARK(BM_PrefsWrite)->ArgName("checkpoints")->Arg(1)->Arg(0)->MinTime(2.0)->Unit(benchmark::kMicrosecond);
// Writes as play makes them: a frame's worth (arg 1: how many) and then nothing until the next
// frame, 60 frames a second, for three seconds: the log restarts when a background pass falls in a
// gap.
void BM_PrefsWriteFrames(benchmark::State& state) {
  const int perFrame = int(state.range(0));
  const auto frame = std::chrono::microseconds(16'667);
  std::vector<double> micros;
  std::uintmax_t walMax = 0;
  for (auto _ : state) {
    Scratch scratch("write-frames");
    auto prefs = gw::Prefs::open(scratch.dir / "profile.db", gw::Prefs::Options{});
    const fs::path wal = scratch.dir / "profile.db-wal";
    const auto keys = gameKeys();
    int value = 0;
    auto next = Clock::now();
    for (int f = 0; f < 180; ++f) {
      for (int i = 0; i < perFrame; ++i) {
        const auto start = Clock::now();
        prefs->setInt(keys[static_cast<std::size_t>(value) % keys.size()], value);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        ++value;
      }
      std::error_code ec;
      walMax = std::max(walMax, fs::file_size(wal, ec) * !ec);
      next += frame;
      std::this_thread::sleep_until(next);
    }
  }
  reportLatency(state, micros);
  state.counters["wal_max_kib"] = double(walMax) / 1024.0;
}
BENCHMARK(BM_PrefsWriteFrames)
    ->ArgName("perFrame")
    ->Arg(16)
    ->Arg(256)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_PrefsWriteOnCpu)->MinTime(2.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteBareUpsert)->MinTime(2.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteBareUpsertAutoCheckpoint)->MinTime(2.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefsRead);
BENCHMARK(BM_PrefsBackup)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
