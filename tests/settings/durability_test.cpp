// Settings writes that fail part way: a write, flush or rename of an INI file,
// or a write of the registry's database, made to fail at its n-th call. The
// member answers that nothing was stored, and what was stored before is
// still there, whole; a write that succeeds is on the disk before it answers.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_replace.h"
#include "platform/sqlite_registry.h"
#include "qor/cl_qor.h"
#include "support/recording_platform.h"
#include "support/scratch.h"
#include "support/test_util.h"

namespace qor {
namespace {

using test::ScratchPrefix;

// ---------------------------------------------------------------- INI files

// The file operations of a replacement, counted and logged, with one of them
// made to fail (EIO) at its n-th call. Writes take at most 8 bytes a call, so
// that a failure can come with the temporary file partly written.
class FaultyFileOperations {
 public:
  enum Op { Write, Fsync, Rename, None };
  // The temporary files of that file name are logged as "temp".
  explicit FaultyFileOperations(std::string fileName) {
    fileName_ = std::move(fileName);
    failAt(None, 0);
    fileOperations() = {write, fsync, rename};
  }
  ~FaultyFileOperations() { fileOperations() = systemFileOperations(); }
  // From now on, counting from 0 again with an empty log.
  void failAt(Op op, int n) {
    failOp_ = op;
    failAt_ = n;
    calls_[0] = calls_[1] = calls_[2] = 0;
    log_.clear();
  }
  // What was done, in order: "write temp", "fsync temp", "rename temp
  // prova.ini", "fsync folder windows"; the temporary file is "temp".
  static const std::vector<std::string>& log() { return log_; }

 private:
  static bool fails(Op op) { return ++calls_[op] == failAt_ && failOp_ == op; }
  static std::string shown(const std::string& path) {
    const std::string base = std::filesystem::path(path).filename().string();
    return base.starts_with("." + fileName_ + ".") ? "temp" : base;
  }
  static std::string shownFd(int fd) {
    char target[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    if (::readlink(link.c_str(), target, sizeof target - 1) < 0) return "?";
    struct stat st;
    const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    return (folder ? "folder " : "") + shown(target);
  }
  static ssize_t write(int fd, const void* data, size_t size) {
    log_.push_back("write " + shownFd(fd));
    if (fails(Write)) {
      errno = EIO;
      return -1;
    }
    return ::write(fd, data, size < 8 ? size : 8);
  }
  static int fsync(int fd) {
    log_.push_back("fsync " + shownFd(fd));
    if (fails(Fsync)) {
      errno = EIO;
      return -1;
    }
    return ::fsync(fd);
  }
  static int rename(const char* from, const char* to) {
    log_.push_back("rename " + shown(from) + " " + shown(to));
    if (fails(Rename)) {
      errno = EIO;
      return -1;
    }
    return ::rename(from, to);
  }

  static inline std::string fileName_;
  static inline Op failOp_ = None;
  static inline int failAt_ = 0;
  static inline int calls_[3] = {};
  static inline std::vector<std::string> log_;
};

class IniDurability : public test::ItalianTest {
 protected:
  std::filesystem::path folder() const { return scratch_.driveC() / "windows"; }
  std::string file() const { return ScratchPrefix::read(folder() / "prova.ini"); }
  std::vector<std::string> folderNames() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchPrefix scratch_;
  test::RecordingPlatform p;
  Cl_QOR o{p};
  FaultyFileOperations ops_{"prova.ini"};
};

// The new version is 43 bytes: six writes of at most 8.
constexpr const char* kOldIni = "; note\r\n[Ditta]\r\nNome=Rossi\r\nCitta=Roma\r\n";
constexpr const char* kNewIni = "; note\r\n[Ditta]\r\nNome=Bianchi\r\nCitta=Roma\r\n";

TEST_F(IniDurability, AWriteThatSucceedsFlushesTheFileBeforeTheRenameAndTheFolderAfter) {
  ScratchPrefix::write(folder() / "prova.ini", kOldIni);
  EXPECT_EQ(o.SAVEPrivateString(u"Ditta", u"Nome", u"Bianchi", u"prova.ini"), 1);
  EXPECT_EQ(file(), kNewIni);
  EXPECT_EQ(folderNames(), std::vector<std::string>{"prova.ini"});
  const std::vector<std::string> expected = {
      "write temp", "write temp", "write temp", "write temp", "write temp", "write temp",
      "fsync temp", "rename temp prova.ini", "fsync folder windows",
  };
  EXPECT_EQ(FaultyFileOperations::log(), expected);
}

TEST_F(IniDurability, AWriteThatFailsBeforeTheRenameLeavesTheOldFileAndNoTemporaryFile) {
  const struct {
    FaultyFileOperations::Op op;
    int n;
    const char* what;
  } cases[] = {
      {FaultyFileOperations::Write, 1, "the first write"},
      {FaultyFileOperations::Write, 4, "a write in the middle"},
      {FaultyFileOperations::Write, 6, "the last write"},
      {FaultyFileOperations::Fsync, 1, "the flush of the new file"},
      {FaultyFileOperations::Rename, 1, "the rename"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchPrefix::write(folder() / "prova.ini", kOldIni);
    ops_.failAt(c.op, c.n);
    EXPECT_EQ(o.SAVEPrivateString(u"Ditta", u"Nome", u"Bianchi", u"prova.ini"), 0);
    EXPECT_EQ(file(), kOldIni);
    EXPECT_EQ(folderNames(), std::vector<std::string>{"prova.ini"});
    EXPECT_EQ(o.LOADPrivateString(u"Ditta", u"Nome", u"", u"prova.ini"), u"Rossi");
  }
  // The same file takes the next write whole.
  ops_.failAt(FaultyFileOperations::None, 0);
  EXPECT_EQ(o.SAVEPrivateString(u"Ditta", u"Nome", u"Bianchi", u"prova.ini"), 1);
  EXPECT_EQ(file(), kNewIni);
}

// A new file that cannot be written is not left behind half made either;
// removing a key goes the same way as writing one.
TEST_F(IniDurability, ANewFileAndARemovalFailTheSameWay) {
  ops_.failAt(FaultyFileOperations::Fsync, 1);
  EXPECT_EQ(o.SAVEPrivateString(u"Ditta", u"Nome", u"Bianchi", u"altro.ini"), 0);
  // Only the empty file the writer locked.
  EXPECT_EQ(folderNames(), std::vector<std::string>{"altro.ini"});
  EXPECT_EQ(ScratchPrefix::read(folder() / "altro.ini"), "");

  ScratchPrefix::write(folder() / "prova.ini", kOldIni);
  ops_.failAt(FaultyFileOperations::Rename, 1);
  EXPECT_EQ(p.profile().writeString(u"Ditta", u"Citta", std::nullopt, u"prova.ini"), 0);
  EXPECT_EQ(file(), kOldIni);
  EXPECT_EQ(folderNames(), (std::vector<std::string>{"altro.ini", "prova.ini"}));
}

// When the folder cannot be flushed the new version stands, but it may not
// survive a power loss: the write is not reported as done.
TEST_F(IniDurability, AFolderThatCannotBeFlushedIsAFailure) {
  ScratchPrefix::write(folder() / "prova.ini", kOldIni);
  ops_.failAt(FaultyFileOperations::Fsync, 2);
  EXPECT_EQ(o.SAVEPrivateString(u"Ditta", u"Nome", u"Bianchi", u"prova.ini"), 0);
  EXPECT_EQ(file(), kNewIni);
  EXPECT_EQ(folderNames(), std::vector<std::string>{"prova.ini"});
}

// ---------------------------------------------------------------- the registry

// A SQLite file system over the default one that counts the writes made to
// the database's files and makes the n-th fail (0: none). While it lives it
// is the default, so a database opened meanwhile goes through it.
class FaultyVfs {
 public:
  FaultyVfs() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "qor-test-faults";
    vfs_.pNext = nullptr;
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.xOpen = open;
    sqlite3_vfs_register(&vfs_, 1);
    writes_ = 0;
    failWriteAt_ = 0;
  }
  ~FaultyVfs() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }
  static void failWriteAt(int n) {
    writes_ = 0;
    failWriteAt_ = n;
  }
  static int writes() { return writes_; }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
  };
  static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    File* w = reinterpret_cast<File*>(f);
    w->real = reinterpret_cast<sqlite3_file*>(w + 1);
    const int rc = real_->xOpen(real_, name, w->real, flags, outFlags);
    f->pMethods = w->real->pMethods ? methods(w->real->pMethods) : nullptr;
    return rc;
  }

  // The real file's methods, each passing the call on, the write counted.
  static const sqlite3_io_methods* methods(const sqlite3_io_methods* r) {
    static sqlite3_io_methods m = [r] {
      sqlite3_io_methods x{};
      x.iVersion = r->iVersion;
      x.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
      x.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
        return real(f)->pMethods->xRead(real(f), p, n, at);
      };
      x.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
        if (++writes_ == failWriteAt_) return SQLITE_IOERR_WRITE;
        return real(f)->pMethods->xWrite(real(f), p, n, at);
      };
      x.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) { return real(f)->pMethods->xTruncate(real(f), n); };
      x.xSync = [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); };
      x.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return real(f)->pMethods->xFileSize(real(f), n); };
      x.xLock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); };
      x.xUnlock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); };
      x.xCheckReservedLock = [](sqlite3_file* f, int* out) {
        return real(f)->pMethods->xCheckReservedLock(real(f), out);
      };
      x.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        return real(f)->pMethods->xFileControl(real(f), op, arg);
      };
      x.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
      x.xDeviceCharacteristics = [](sqlite3_file* f) {
        return real(f)->pMethods->xDeviceCharacteristics(real(f));
      };
      x.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** p) {
        return real(f)->pMethods->xShmMap(real(f), region, size, extend, p);
      };
      x.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
      };
      x.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
      x.xShmUnmap = [](sqlite3_file* f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); };
      x.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** p) {
        return real(f)->pMethods->xFetch(real(f), at, n, p);
      };
      x.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
        return real(f)->pMethods->xUnfetch(real(f), at, p);
      };
      return x;
    }();
    return &m;
  }

  static inline sqlite3_vfs* real_ = nullptr;
  static inline sqlite3_vfs vfs_{};
  static inline int writes_ = 0;
  static inline int failWriteAt_ = 0;
};

// The Linux platform with a registry database of the test's own, opened
// through the faulty file system.
class FaultyRegistryPlatform : public test::RecordingPlatform {
 public:
  explicit FaultyRegistryPlatform(Registry& registry) : registry_(registry) {}
  Registry& registry() override { return registry_; }

 private:
  Registry& registry_;
};

class RegistryDurability : public test::ItalianTest {
 protected:
  std::string databaseFile() const { return (scratch_.dir() / "faults.db").string(); }

  ScratchPrefix scratch_;
  FaultyVfs vfs_;
  SqliteRegistry db_{databaseFile()};
  FaultyRegistryPlatform p{db_};
  Cl_QOR o{p};
};

// A commit that fails at any of its writes stores nothing: the member answers
// 0, and this connection and another one (as another process) read the last
// committed value.
TEST_F(RegistryDurability, AFailedCommitLeavesTheLastCommittedValue) {
  ASSERT_EQ(o.SAVERegString(u"Ditta", u"Nome", u"Rossi", u"Fatture"), -1);
  FaultyVfs::failWriteAt(0);
  ASSERT_EQ(o.SAVERegString(u"Ditta", u"Nome", u"Verdi", u"Fatture"), -1);
  const int writesOfACommit = FaultyVfs::writes();
  ASSERT_GT(writesOfACommit, 0);
  for (int n = 1; n <= writesOfACommit; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " of " + std::to_string(writesOfACommit));
    FaultyVfs::failWriteAt(n);
    EXPECT_EQ(o.SAVERegString(u"Ditta", u"Nome", u"Bianchi", u"Fatture"), 0);
    FaultyVfs::failWriteAt(1);
    EXPECT_EQ(o.SAVERegInt(u"Ditta", u"Copie", 3, u"Fatture"), 0);  // a new value, the same way
    FaultyVfs::failWriteAt(0);
    EXPECT_EQ(o.LOADRegString(u"Ditta", u"Nome", u"-", u"Fatture"), u"Verdi");
    EXPECT_EQ(o.LOADRegInt(u"Ditta", u"Copie", 7, u"Fatture"), 7);
    SqliteRegistry other(databaseFile());
    int32_t key = 0;
    ASSERT_EQ(other.openKey(kHKeyLocalMachine, u"SOFTWARE\\VASKEN_Tiam\\Fatture\\Ditta", key), kRegOk);
    uint32_t kind = 0;
    std::string data;
    EXPECT_EQ(other.queryValue(key, u"Nome", kind, data), kRegOk);
    EXPECT_EQ(data, std::string("V\0e\0r\0d\0i\0\0\0", 12));
    EXPECT_EQ(other.queryValue(key, u"Copie", kind, data), kRegNotFound);
    other.closeKey(key);
  }
  EXPECT_EQ(o.SAVERegString(u"Ditta", u"Nome", u"Bianchi", u"Fatture"), -1);
  EXPECT_EQ(o.LOADRegString(u"Ditta", u"Nome", u"-", u"Fatture"), u"Bianchi");
}

}  // namespace
}  // namespace qor
