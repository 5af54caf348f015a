// A registry value and an INI value read and written per call, each against
// its limit: the same query as a bare prepared SQLite statement on the same
// database, and a bare read (or flushed rewrite) of the same INI file. The
// members go through the platform's services; the settings store's reads
// also append their seven trace lines.
//
// The prefix is a temporary folder of the run's own (QOR_PREFIX), removed at
// the end; the database and the INI file live on the disk of that folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/sqlite_registry.h"
#include "qor/cl_qor.h"

namespace {

using namespace qor;

// Puts the prefix in a fresh folder and a few settings in it.
struct Prefix {
  Prefix() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qor-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    ::setenv("QOR_PREFIX", (folder + "/prefix").c_str(), 1);
    setRegional(*regionalPreset("it-IT"));
    Cl_QOR o;
    o.SAVERegString(u"Stampa", u"Stampante", u"\\\\server\\laser", u"Fatture");
    for (int k = 0; k < 20; ++k) {
      const Text key = u"Chiave" + longText(k);
      o.SAVEPrivateString(u"Generale", key, u"valore " + longText(k), u"bench.ini");
    }
    o.SAVEPrivateString(u"Stampa", u"Stampante", u"\\\\server\\laser", u"bench.ini");
    o.SAVEPrivateInt(u"Stampa", u"Copie", 3, u"bench.ini");
    ini = folder + "/prefix/drive_c/windows/bench.ini";
    db = folder + "/prefix/registry.db";
  }
  ~Prefix() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::string folder, ini, db;
};

Prefix& prefix() {
  static Prefix p;
  return p;
}

const Text kStoreKey = u"SOFTWARE\\VASKEN_Tiam\\Fatture\\Stampa";

// ---------------------------------------------------------------- registry

// The limit: the value's row by a prepared statement kept across calls.
void RegistryReadBareStatement(benchmark::State& state) {
  Prefix& p = prefix();
  sqlite3* db = nullptr;
  sqlite3_open_v2(p.db.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT v.kind, v.data FROM vals v JOIN keys k ON k.id = v.key"
                     " WHERE k.path = ?1 AND v.fold = ?2",
                     -1, &s, nullptr);
  const std::string path = "HKEY_LOCAL_MACHINE\\SOFTWARE\\VASKEN_TIAM\\FATTURE\\STAMPA";
  sqlite3_bind_text(s, 1, path.data(), static_cast<int>(path.size()), SQLITE_STATIC);
  sqlite3_bind_text(s, 2, "STAMPANTE", -1, SQLITE_STATIC);
  for (auto _ : state) {
    if (sqlite3_step(s) != SQLITE_ROW) state.SkipWithError("no row");
    benchmark::DoNotOptimize(sqlite3_column_blob(s, 1));
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
}
BENCHMARK(RegistryReadBareStatement);

// The platform's query on an open handle.
void RegistryReadService(benchmark::State& state) {
  prefix();
  Registry& reg = currentPlatform().registry();
  int32_t h = 0;
  reg.openKey(kHKeyLocalMachine, kStoreKey, h);
  uint32_t kind;
  std::string data;
  for (auto _ : state) benchmark::DoNotOptimize(reg.queryValue(h, u"Stampante", kind, data));
  reg.closeKey(h);
}
BENCHMARK(RegistryReadService);

// The member: open by path, query, close, and the value made text.
void RegistryReadGetRegistryValue(benchmark::State& state) {
  prefix();
  Cl_QOR o;
  for (auto _ : state) benchmark::DoNotOptimize(o.GetRegistryValue(kHKeyLocalMachine, kStoreKey, u"Stampante"));
}
BENCHMARK(RegistryReadGetRegistryValue);

// The settings store's reader, with its seven trace lines appended.
void RegistryReadLOADRegString(benchmark::State& state) {
  prefix();
  Cl_QOR o;
  for (auto _ : state) benchmark::DoNotOptimize(o.LOADRegString(u"Stampa", u"Stampante", u"", u"Fatture"));
}
BENCHMARK(RegistryReadLOADRegString);

// The limit: one prepared upsert, committed by itself.
void RegistryWriteBareStatement(benchmark::State& state) {
  Prefix& p = prefix();
  sqlite3* db = nullptr;
  sqlite3_open_v2(p.db.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  sqlite3_busy_timeout(db, 30000);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO vals(key, name, fold, kind, data) VALUES(1, 'Bench', 'BENCH', 4, ?1)"
                     " ON CONFLICT(key, fold) DO UPDATE SET kind = excluded.kind, data = excluded.data",
                     -1, &s, nullptr);
  int32_t n = 0;
  for (auto _ : state) {
    ++n;
    sqlite3_bind_blob(s, 1, &n, 4, SQLITE_STATIC);
    if (sqlite3_step(s) != SQLITE_DONE) state.SkipWithError("not written");
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
}
BENCHMARK(RegistryWriteBareStatement);

void RegistryWriteService(benchmark::State& state) {
  prefix();
  Registry& reg = currentPlatform().registry();
  int32_t h = 0;
  reg.openKey(kHKeyLocalMachine, kStoreKey, h);
  int32_t n = 0;
  for (auto _ : state) {
    ++n;
    benchmark::DoNotOptimize(reg.setValue(h, u"Contatore", kRegDword, std::string(reinterpret_cast<char*>(&n), 4)));
  }
  reg.closeKey(h);
}
BENCHMARK(RegistryWriteService);

// The store's writer: open (or create) the key, write, close.
void RegistryWriteSAVERegString(benchmark::State& state) {
  prefix();
  Cl_QOR o;
  for (auto _ : state) benchmark::DoNotOptimize(o.SAVERegString(u"Stampa", u"Copie", u"3", u"Fatture"));
}
BENCHMARK(RegistryWriteSAVERegString);

// A process's first read of a value while another process holds a write
// transaction (a long delete or import): a new connection, the seed check
// and the read, as a program starting then does them. "stored" is 1 when
// every read gave the committed value.
void RegistryFirstReadDuringAnotherProcessesWrite(benchmark::State& state) {
  Prefix& p = prefix();
  int held[2], release[2];
  if (::pipe(held) != 0 || ::pipe(release) != 0) std::abort();
  const pid_t writer = ::fork();
  if (writer == 0) {
    ::close(held[0]);
    ::close(release[1]);
    sqlite3* c = nullptr;
    sqlite3_open(p.db.c_str(), &c);
    sqlite3_busy_timeout(c, 30000);
    const bool ok = sqlite3_exec(c, "BEGIN IMMEDIATE; UPDATE vals SET data = x'00'", nullptr, nullptr,
                                 nullptr) == SQLITE_OK;
    char b = ok ? 'y' : 'n';
    (void)!::write(held[1], &b, 1);
    (void)!::read(release[0], &b, 1);
    ::_exit(0);
  }
  ::close(held[1]);
  ::close(release[0]);
  char b = 0;
  if (::read(held[0], &b, 1) != 1 || b != 'y') state.SkipWithError("the other process has no write lock");
  const std::string expected = storedFromAnsi(kRegSz, std::string("\\\\server\\laser", 15));
  bool stored = true;
  for (auto _ : state) {
    SqliteRegistry reg(p.db);
    reg.seed(prefixSeed(u"bench"));
    uint32_t kind = 0;
    std::string data;
    reg.queryKeyValue(kHKeyLocalMachine, kStoreKey, u"Stampante", kind, data);
    stored = stored && data == expected;
  }
  state.counters["stored"] = stored ? 1 : 0;
  ::close(release[1]);
  ::waitpid(writer, nullptr, 0);
  ::close(held[0]);
}
BENCHMARK(RegistryFirstReadDuringAnotherProcessesWrite)->Unit(benchmark::kMicrosecond);

// Deleting a tree of about 10,000 keys with a value each: wide (100 keys of
// 99 sub-keys) or deep (20 chains of 500 levels).
void RegistryDeleteTree(benchmark::State& state) {
  prefix();
  Registry& reg = currentPlatform().registry();
  const bool deep = state.range(0) == 1;
  int64_t keys = 0;
  for (auto _ : state) {
    state.PauseTiming();
    keys = 0;
    reg.atomically([&]() -> int32_t {
      int32_t top = 0;
      reg.createKey(kHKeyCurrentUser, u"Albero", top);
      ++keys;
      for (int i = 0; i < (deep ? 20 : 100); ++i) {
        int32_t h = 0;
        reg.createKey(top, u"k" + longText(i), h);
        ++keys;
        for (int j = 1; j < (deep ? 500 : 100); ++j) {
          int32_t next = 0;
          reg.createKey(h, deep ? Text(u"d") : u"s" + longText(j), next);
          reg.setValue(next, u"v", kRegDword, std::string(4, '\1'));
          ++keys;
          if (deep) {
            reg.closeKey(h);
            h = next;
          } else {
            reg.closeKey(next);
          }
        }
        reg.closeKey(h);
      }
      reg.closeKey(top);
      return kRegOk;
    });
    state.ResumeTiming();
    if (reg.deleteTree(kHKeyCurrentUser, u"Albero") != kRegOk) state.SkipWithError("not deleted");
  }
  state.counters["keys"] = static_cast<double>(keys);
}
BENCHMARK(RegistryDeleteTree)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------- INI

// The limit: open, read whole and close the same file.
void IniReadBareFile(benchmark::State& state) {
  Prefix& p = prefix();
  std::string bytes(1 << 16, '\0');
  for (auto _ : state) {
    const int fd = ::open(p.ini.c_str(), O_RDONLY | O_CLOEXEC);
    benchmark::DoNotOptimize(::read(fd, bytes.data(), bytes.size()));
    ::close(fd);
  }
}
BENCHMARK(IniReadBareFile);

void IniReadLOADPrivateString(benchmark::State& state) {
  prefix();
  Cl_QOR o;
  for (auto _ : state) benchmark::DoNotOptimize(o.LOADPrivateString(u"Stampa", u"Stampante", u"", u"bench.ini"));
}
BENCHMARK(IniReadLOADPrivateString);

void IniReadLOADPrivateInt(benchmark::State& state) {
  prefix();
  Cl_QOR o;
  for (auto _ : state) benchmark::DoNotOptimize(o.LOADPrivateInt(u"Stampa", u"Copie", 0, u"bench.ini"));
}
BENCHMARK(IniReadLOADPrivateInt);

// A read by the size of the file: 30 bytes, 4.3 KB and 45 KB, the key in the
// last section (goal: the 45 KB read at most 2 times the 30-byte one).
void IniReadBySize(benchmark::State& state) {
  Prefix& p = prefix();
  const size_t size = static_cast<size_t>(state.range(0));
  const std::string name = "size" + std::to_string(size) + ".ini";
  std::string text;
  for (int s = 0; text.size() + 40 < size; ++s) {
    text += "[Sezione" + std::to_string(s) + "]\r\n";
    for (int k = 0; k < 20 && text.size() + 40 < size; ++k)
      text += "Chiave" + std::to_string(k) + "=valore " + std::to_string(k) + "\r\n";
  }
  text += "[Ultima]\r\nK=v\r\n";
  if (std::FILE* f = std::fopen((p.folder + "/prefix/drive_c/windows/" + name).c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  Cl_QOR o;
  const Text file = fromUtf8(name);
  for (auto _ : state) benchmark::DoNotOptimize(o.LOADPrivateString(u"Ultima", u"K", u"", file));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(IniReadBySize)->Arg(30)->Arg(4300)->Arg(45000);

// The limit of a write that may not tear: the same bytes to a temporary
// file, flushed to the disk and renamed over the file.
void IniWriteBareRewrite(benchmark::State& state) {
  Prefix& p = prefix();
  std::string bytes(1 << 16, '\0');
  const int in = ::open(p.ini.c_str(), O_RDONLY | O_CLOEXEC);
  bytes.resize(static_cast<size_t>(::read(in, bytes.data(), bytes.size())));
  ::close(in);
  const std::string temp = p.ini + ".bench";
  for (auto _ : state) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
    ::fsync(fd);
    ::close(fd);
    std::rename(temp.c_str(), p.ini.c_str());
  }
}
BENCHMARK(IniWriteBareRewrite);

void IniWriteSAVEPrivateString(benchmark::State& state) {
  prefix();
  Cl_QOR o;
  int32_t n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(o.SAVEPrivateInt(u"Stampa", u"Contatore", ++n, u"bench.ini"));
}
BENCHMARK(IniWriteSAVEPrivateString);

}  // namespace

BENCHMARK_MAIN();
