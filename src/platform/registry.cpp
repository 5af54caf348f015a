// The registry of the prefix: a SQLite database shared by every process that
// uses the prefix. Each call is one transaction (writes take the write lock
// first, so concurrent writers queue behind the busy timeout instead of
// failing), the journal is a write-ahead log, and the file is private to the
// user. A key row holds its name as created and its full path folded to upper
// case, so that opening a path is one lookup whatever its depth.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/key_names.h"
#include "platform/prefix_seed.h"
#include "platform/registry_path.h"
#include "platform/sqlite_registry.h"
#include "qor/platform.h"
#include "qor/reg_file.h"

namespace qor {

namespace {

constexpr int kBusyTimeoutMs = 30000;
constexpr int32_t kFirstHandle = 0x400;  // handles are multiples of 4 from here
std::atomic<uint64_t> connectionsOpened{0};

std::string folded(TextView name) { return toUtf8(upper(name)); }

// The key of the user's regional values, folded. When it, a value of it or a
// tree holding it is written or removed, the regional settings read them
// again on their next use.
constexpr std::string_view kRegionalKey = "HKEY_CURRENT_USER\\CONTROL PANEL\\INTERNATIONAL";

void noteIfRegional(std::string_view foldedPath, bool tree = false) {
  const bool holds = foldedPath == kRegionalKey ||
                     (tree && kRegionalKey.starts_with(foldedPath) && kRegionalKey[foldedPath.size()] == '\\');
  if (holds) noteRegionalChange();
}

// The levels of a folded key path below its hive ("HKEY_LOCAL_MACHINE\\A\\B" is 2).
size_t depthOf(const std::string& path) {
  return static_cast<size_t>(std::count(path.begin(), path.end(), '\\'));
}

// A database file name as an SQLite URI path ("%", "?" and "#" escaped).
std::string uriPath(const std::string& file) {
  std::string out = "file:";
  for (char c : file) {
    if (c == '%' || c == '?' || c == '#') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

// A prepared statement kept for the life of the connection; Use resets it
// after each use so that it holds no read lock between calls.
class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(s_); }

  bool prepare(sqlite3* db, const char* sql) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s_, nullptr) == SQLITE_OK;
  }

  class Use {
   public:
    explicit Use(Statement& st) : s_(st.s_) {}
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    ~Use() {
      sqlite3_reset(s_);
      sqlite3_clear_bindings(s_);
    }
    Use& bind(int i, int64_t v) {
      sqlite3_bind_int64(s_, i, v);
      return *this;
    }
    Use& bind(int i, const std::string& text) {
      sqlite3_bind_text(s_, i, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      return *this;
    }
    Use& blob(int i, std::string_view bytes) {
      // A zero-length blob must still be a blob, not NULL.
      sqlite3_bind_blob(s_, i, bytes.empty() ? "" : bytes.data(), static_cast<int>(bytes.size()),
                        SQLITE_STATIC);
      return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return sqlite3_step(s_); }
    int64_t integer(int col) { return sqlite3_column_int64(s_, col); }
    std::string text(int col) {
      const unsigned char* p = sqlite3_column_text(s_, col);
      return p ? std::string(reinterpret_cast<const char*>(p),
                             static_cast<size_t>(sqlite3_column_bytes(s_, col)))
               : std::string();
    }
    // The column's bytes; false when SQLite had no memory to give them.
    bool bytes(int col, std::string& out) {
      const void* p = sqlite3_column_blob(s_, col);
      const int n = sqlite3_column_bytes(s_, col);
      if (!p && n > 0) return false;
      out.assign(p ? static_cast<const char*>(p) : "", static_cast<size_t>(n));
      return true;
    }

   private:
    sqlite3_stmt* s_;
  };

 private:
  sqlite3_stmt* s_ = nullptr;
};

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS keys("
    "  id INTEGER PRIMARY KEY,"
    "  parent INTEGER NOT NULL,"
    "  name TEXT NOT NULL,"
    "  path TEXT NOT NULL UNIQUE);"
    "CREATE INDEX IF NOT EXISTS keys_parent ON keys(parent, path);"
    "CREATE TABLE IF NOT EXISTS vals("
    "  key INTEGER NOT NULL,"
    "  name TEXT NOT NULL,"
    "  fold TEXT NOT NULL,"
    "  kind INTEGER NOT NULL,"
    "  data BLOB NOT NULL,"
    "  UNIQUE(key, fold));"
    "CREATE TABLE IF NOT EXISTS meta(name TEXT PRIMARY KEY, value) WITHOUT ROWID;"
    "INSERT OR IGNORE INTO keys(id, parent, name, path) VALUES"
    "  (1, 0, 'HKEY_LOCAL_MACHINE', 'HKEY_LOCAL_MACHINE'),"
    "  (2, 0, 'HKEY_CURRENT_USER', 'HKEY_CURRENT_USER'),"
    "  (3, 0, 'HKEY_USERS', 'HKEY_USERS'),"
    "  (4, 0, 'HKEY_CURRENT_CONFIG', 'HKEY_CURRENT_CONFIG');";

}  // namespace

std::string prefixSeed(TextView userName) {
  std::string text(reinterpret_cast<const char*>(kPrefixSeed), kPrefixSeedSize);
  const std::string token = "{user}";
  const std::string user = toUtf8(userName);
  for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at)) {
    text.replace(at, token.size(), user);
    at += user.size();
  }
  return text;
}

namespace {

// The folders the seed names (the user's shell folders, the temporary
// folder, the program folders, the Windows folder), made in the prefix's
// drive C so that programs find them as on a new Windows machine.
void makeSeededFolders(Registry& registry, Platform& platform) {
  struct Place {
    int32_t root;
    const char16_t* key;
    const char16_t* value;  // nullptr: every value of the key
  };
  const Place places[] = {
      {kHKeyLocalMachine, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", u"SystemRoot"},
      {kHKeyLocalMachine, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", u"ProgramFilesDir"},
      {kHKeyLocalMachine, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", u"CommonFilesDir"},
      {kHKeyLocalMachine, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
       nullptr},
      {kHKeyCurrentUser, u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
       nullptr},
      {kHKeyCurrentUser, u"Environment", nullptr},
  };
  std::vector<Text> folders;
  for (const Place& p : places) {
    int32_t h = 0;
    if (registry.openKey(p.root, p.key, h) != kRegOk) continue;
    uint32_t kind;
    std::string data;
    Text name;
    for (uint32_t i = 0;; ++i) {
      int32_t st = p.value ? (i ? kRegNoMoreItems : registry.queryValue(h, p.value, kind, data))
                           : registry.enumValue(h, i, name, kind, data);
      if (st != kRegOk) break;
      if (kind != kRegSz) continue;
      Text folder = fromAnsi(ansiFromStored(kind, data));
      while (!folder.empty() && folder.back() == u'\0') folder.pop_back();
      folders.push_back(std::move(folder));
    }
    registry.closeKey(h);
  }
  for (const Text& f : folders) {
    if (f.size() < 3 || (f[0] != u'C' && f[0] != u'c') || f[1] != u':' || f[2] != u'\\') continue;
    try {
      std::string path = platform.hostPath(f);
      for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos) break;
      }
    } catch (const AutomationError&) {
      // A folder that cannot be made is missing, as a deleted one would be.
    }
  }
  // The system folder stands inside the Windows folder.
  try {
    ::mkdir(platform.hostPath(platform.systemFolder()).c_str(), 0700);
  } catch (const AutomationError&) {
  }
}

}  // namespace

// ---------------------------------------------------------------- the database

struct SqliteRegistry::Impl {
  std::string file;
  sqlite3* db = nullptr;
  bool readOnly = false;   // the file or its folder cannot be written
  bool schema = false;     // the tables are there (statements prepared)
  int depth = 0;           // transactions open (an atomic body calls the others)
  uint64_t ownWrites = 0;  // commits of this connection, for the enumeration snapshots
  // The connection's number among all the process opened: the counts of two
  // connections (of one store or of two) are never compared.
  uint64_t connection = 0;

  struct Statements {
    Statement begin, beginWrite, commit, rollback, dataVersion;
    Statement keyByPath, keyExists, insertKey, hasChild, deleteKeyRow, deleteKeyValues;
    Statement treeValuesDelete, treeKeysDelete;
    Statement valueGet, valueByPath, valueSet, valueDelete, valueList, childList, keyCounts,
        valueCounts;
  };
  std::unique_ptr<Statements> sql;

  struct Handle {
    int64_t id;
    std::string path;  // folded
  };
  std::vector<Handle> handles;  // slot k is the handle kFirstHandle + 4k; id 0 when free
  std::vector<size_t> freeSlots;

  // What the last enumeration of a key read (names, kinds and sizes, never
  // the data), reused while nothing was written since, so that walking n
  // values or sub-keys reads the key once.
  struct Snapshot {
    int64_t id = -1;
    int64_t dataVersion = -1;
    uint64_t ownWrites = 0;
    std::vector<std::string> names;
    std::vector<uint32_t> kinds;
    std::vector<size_t> sizes;
  };
  Snapshot values, keys;

  ~Impl() { disconnect(); }

  void disconnect() {
    sql.reset();
    if (db) sqlite3_close_v2(db);
    db = nullptr;
    schema = false;
    readOnly = false;
  }

  static int32_t status(int rc) {
    switch (rc & 0xff) {
      case SQLITE_OK:
      case SQLITE_ROW:
      case SQLITE_DONE: return kRegOk;
      case SQLITE_READONLY:
      case SQLITE_PERM:
      case SQLITE_AUTH: return kRegAccessDenied;
      case SQLITE_NOMEM: return kRegOutOfMemory;
      default: return kRegIoFailed;
    }
  }

  bool exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  bool prepareAll() {
    sql = std::make_unique<Statements>();
    Statements& x = *sql;
    // A key's tree: the key's own path and every path below it, which sort
    // between "PATH\" and "PATH]" ("]" follows "\" in the byte order).
    const char* const tree = " WHERE path = ?1 OR (path >= ?1 || '\\' AND path < ?1 || ']')";
    const std::string treeValues =
        std::string("DELETE FROM vals WHERE key IN (SELECT id FROM keys") + tree + ")";
    const std::string treeKeys = std::string("DELETE FROM keys") + tree + " AND parent <> 0";
    struct {
      Statement* s;
      const char* sql;
    } all[] = {
        {&x.begin, "BEGIN"},
        {&x.beginWrite, "BEGIN IMMEDIATE"},
        {&x.commit, "COMMIT"},
        {&x.rollback, "ROLLBACK"},
        {&x.dataVersion, "PRAGMA data_version"},
        {&x.keyByPath, "SELECT id FROM keys WHERE path = ?1"},
        {&x.keyExists, "SELECT 1 FROM keys WHERE id = ?1"},
        {&x.insertKey, "INSERT INTO keys(parent, name, path) VALUES(?1, ?2, ?3)"},
        {&x.hasChild, "SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1"},
        {&x.deleteKeyRow, "DELETE FROM keys WHERE id = ?1 AND parent <> 0"},
        {&x.deleteKeyValues, "DELETE FROM vals WHERE key = ?1"},
        {&x.treeValuesDelete, treeValues.c_str()},
        {&x.treeKeysDelete, treeKeys.c_str()},
        {&x.valueGet, "SELECT kind, data FROM vals WHERE key = ?1 AND fold = ?2"},
        {&x.valueByPath,
         "SELECT v.kind, v.data FROM keys k JOIN vals v ON v.key = k.id"
         " WHERE k.path = ?1 AND v.fold = ?2"},
        {&x.valueSet,
         "INSERT INTO vals(key, name, fold, kind, data) SELECT ?1, ?2, ?3, ?4, ?5"
         " WHERE EXISTS(SELECT 1 FROM keys WHERE id = ?1)"
         " ON CONFLICT(key, fold) DO UPDATE SET kind = excluded.kind, data = excluded.data"},
        {&x.valueDelete, "DELETE FROM vals WHERE key = ?1 AND fold = ?2"},
        // length() of a blob is read from the row's header: the data stay on disk.
        {&x.valueList, "SELECT name, kind, length(data) FROM vals WHERE key = ?1 ORDER BY rowid"},
        {&x.childList, "SELECT name FROM keys WHERE parent = ?1 ORDER BY path"},
        {&x.keyCounts, "SELECT count(*), coalesce(max(length(name)), 0) FROM keys WHERE parent = ?1"},
        {&x.valueCounts,
         "SELECT count(*), coalesce(max(length(name)), 0), coalesce(max(length(data)), 0)"
         " FROM vals WHERE key = ?1"},
    };
    for (auto& a : all) {
      if (!a.s->prepare(db, a.sql)) {
        sql.reset();
        return false;
      }
    }
    return true;
  }

  // Whether the tables are there: a plain read, which a writer elsewhere
  // never holds up (the write-ahead log gives readers the last commit).
  int32_t findSchema() {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE name = 'vals'", -1,
                                &s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    const bool found = rc == SQLITE_ROW && sqlite3_column_int(s, 0) > 0;
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW) return status(rc);
    if (found && !schema) {
      if (!prepareAll()) return kRegIoFailed;
      schema = true;
    }
    return kRegOk;
  }

  int32_t openFile(int flags, const std::string& name) {
    if (int rc = sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
        rc != SQLITE_OK) {
      const int32_t st = rc == SQLITE_NOMEM ? kRegOutOfMemory : kRegIoFailed;
      disconnect();
      return st;
    }
    connection = ++connectionsOpened;
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    // NORMAL in WAL mode keeps the database whole through a crash or a power
    // loss (the last commits may be lost to a power loss, never torn).
    exec("PRAGMA synchronous=NORMAL");
    return kRegOk;
  }

  // Whether the folder refuses the log's files and holds no log: then no
  // one can be writing the database.
  bool unsharedLog() const {
    const size_t slash = file.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : file.substr(0, slash + 1);
    struct stat st;
    const bool logLeft = ::stat((file + "-wal").c_str(), &st) == 0 && st.st_size > 0;
    return !logLeft && (readOnly || ::access(folder.c_str(), W_OK) != 0);
  }

  // Opens the database. Reading takes no lock and writes nothing: a store
  // that is not there yet reads as empty (kRegNotFound), one that cannot be
  // written is read as it stands. Writing creates the file (private to the
  // user), turns on the write-ahead log and makes the tables, once.
  int32_t connect(bool write) {
    if (!db) {
      const bool there = ::access(file.c_str(), F_OK) == 0;
      if (!there && !write) return kRegNotFound;
      if (!there) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return errno == EACCES || errno == EROFS || errno == EPERM ? kRegAccessDenied
                                                                               : kRegIoFailed;
        ::close(fd);
      }
      if (int32_t st = openFile(SQLITE_OPEN_READWRITE, file); st != kRegOk) return st;
      readOnly = sqlite3_db_readonly(db, "main") == 1;
      int32_t st = findSchema();
      if (st != kRegOk && unsharedLog()) {
        // A write-ahead log that cannot be shared (a folder nobody may write
        // in, and no log left in it) is read as a file no one changes.
        disconnect();
        if (openFile(SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, uriPath(file) + "?immutable=1") ==
            kRegOk) {
          readOnly = true;
          st = findSchema();
        }
      }
      if (st != kRegOk) {
        disconnect();
        return st;
      }
    } else if (!schema) {
      if (int32_t st = findSchema(); st != kRegOk) return st;
    }
    if (write && readOnly) return kRegAccessDenied;
    if (schema) return kRegOk;
    if (!write) return kRegNotFound;
    // A new store: two processes that find it new at once are serialised by
    // the write lock; the second finds the tables in place.
    if (!exec("PRAGMA journal_mode=WAL") || !exec("BEGIN IMMEDIATE")) return status(sqlite3_errcode(db));
    if (!exec(kSchema)) {
      const int32_t st = status(sqlite3_errcode(db));
      exec("ROLLBACK");
      return st;
    }
    if (!exec("COMMIT")) {
      const int32_t st = status(sqlite3_errcode(db));
      exec("ROLLBACK");
      return st;
    }
    return findSchema() == kRegOk && schema ? kRegOk : kRegIoFailed;
  }

  bool seeded() {
    if (!schema) return false;
    sqlite3_stmt* s = nullptr;
    bool yes = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM meta WHERE name = 'seed'", -1, &s, nullptr) ==
        SQLITE_OK) {
      yes = sqlite3_step(s) == SQLITE_ROW;
    }
    sqlite3_finalize(s);
    return yes;
  }

  // Every transaction: BEGIN (IMMEDIATE for writes), the body, COMMIT; the
  // body's failure rolls everything back. Inside an open one the body runs as
  // part of it.
  int32_t transaction(bool write, const std::function<int32_t()>& body) {
    if (depth > 0) return body();
    if (int32_t st = connect(write); st != kRegOk) return st;
    {
      Statement::Use b(write ? sql->beginWrite : sql->begin);
      if (int rc = b.step(); rc != SQLITE_DONE) return status(rc);
    }
    ++depth;
    int32_t st;
    try {
      st = body();
    } catch (...) {
      --depth;
      Statement::Use r(sql->rollback);
      r.step();
      throw;
    }
    --depth;
    if (st != kRegOk) {
      Statement::Use r(sql->rollback);
      r.step();
      return st;
    }
    Statement::Use c(sql->commit);
    int rc = c.step();
    if (rc != SQLITE_DONE) {
      Statement::Use r(sql->rollback);
      r.step();
      return status(rc);
    }
    if (write) ++ownWrites;
    return kRegOk;
  }

  // ------------------------------------------------------------ keys

  // The key a handle stands for: its row and folded path. A view root
  // (HKEY_CLASSES_ROOT) is looked up by its path.
  int32_t resolve(int32_t handle, int64_t& id, std::string& path) {
    if (const RootKey* r = findRoot(handle)) {
      path = r->path;
      if (r->id) {
        id = r->id;
        return kRegOk;
      }
      return lookup(path, id);
    }
    const int64_t slot = (static_cast<int64_t>(handle) - kFirstHandle) / 4;
    if (handle < kFirstHandle || handle % 4 != 0 || slot >= static_cast<int64_t>(handles.size()) ||
        handles[static_cast<size_t>(slot)].id == 0) {
      return kRegInvalidHandle;
    }
    const Handle& h = handles[static_cast<size_t>(slot)];
    id = h.id;
    path = h.path;
    return kRegOk;
  }

  // kRegOk with the row, kRegNotFound, or the status of a read that failed.
  int32_t lookup(const std::string& path, int64_t& id) {
    Statement::Use q(sql->keyByPath);
    q.bind(1, path);
    const int rc = q.step();
    if (rc == SQLITE_ROW) {
      id = q.integer(0);
      return kRegOk;
    }
    return rc == SQLITE_DONE ? kRegNotFound : status(rc);
  }

  // kRegOk while the key of a handle is still there, kRegKeyDeleted after it
  // went (roots never go).
  int32_t alive(int32_t handle, int64_t id) {
    if (findRoot(handle)) return kRegOk;
    Statement::Use q(sql->keyExists);
    q.bind(1, id);
    const int rc = q.step();
    if (rc == SQLITE_ROW) return kRegOk;
    return rc == SQLITE_DONE ? kRegKeyDeleted : status(rc);
  }

  int32_t newHandle(int64_t id, std::string path) {
    size_t slot;
    if (!freeSlots.empty()) {
      slot = freeSlots.back();
      freeSlots.pop_back();
      handles[slot] = {id, std::move(path)};
    } else {
      slot = handles.size();
      handles.push_back({id, std::move(path)});
    }
    return kFirstHandle + static_cast<int32_t>(slot) * 4;
  }

  static std::string childPath(const std::string& parent, TextView level) {
    std::string p = parent;
    p += '\\';
    p += folded(level);
    return p;
  }

  // A view root's sub-key as a path under the machine's key.
  static bool viewPath(int32_t& key, TextView subKey, Text& full) {
    if (key != kHKeyClassesRoot) return false;
    full = u"SOFTWARE\\Classes";
    if (!subKey.empty()) {
      full += u'\\';
      full.append(subKey);
    }
    key = kHKeyLocalMachine;
    return true;
  }

  int32_t open(int32_t key, TextView subKey, int32_t& result) {
    std::vector<TextView> levels;
    if (int32_t st = splitKeyLevels(subKey, levels); st != kRegOk) return st;
    // A root opened with no sub-key is the root itself, as Windows gives it.
    if (levels.empty() && findRoot(key)) {
      result = key;
      return kRegOk;
    }
    if (int32_t st = connect(false); st != kRegOk) return st;
    Text full;
    if (viewPath(key, subKey, full)) return open(key, full, result);
    int64_t id;
    std::string path;
    if (int32_t st = resolve(key, id, path); st != kRegOk) return st;
    if (levels.empty()) {
      if (int32_t st = alive(key, id); st != kRegOk) return st;
      result = newHandle(id, path);
      return kRegOk;
    }
    for (TextView level : levels) {
      path += '\\';
      path += folded(level);
    }
    const int64_t parent = id;
    if (int32_t st = lookup(path, id); st != kRegOk) {
      if (st != kRegNotFound) return st;
      const int32_t a = alive(key, parent);
      return a == kRegOk ? kRegNotFound : a;
    }
    result = newHandle(id, std::move(path));
    return kRegOk;
  }

  // Within a write transaction: the key of the path under the handle, with
  // every missing level created.
  int32_t create(int32_t key, TextView subKey, int64_t& id, std::string& path) {
    Text full;
    if (viewPath(key, subKey, full)) return create(key, full, id, path);
    std::vector<TextView> levels;
    if (int32_t st = splitKeyLevels(subKey, levels); st != kRegOk) return st;
    if (int32_t st = resolve(key, id, path); st != kRegOk) return st;
    if (int32_t st = alive(key, id); st != kRegOk) return st;
    if (depthOf(path) + levels.size() > kMaxKeyDepth) return kRegInvalidParameter;
    bool creating = false;
    for (TextView level : levels) {
      std::string next = childPath(path, level);
      int64_t child = 0;
      int32_t found = creating ? kRegNotFound : lookup(next, child);
      if (found == kRegOk) {
        id = child;
      } else if (found != kRegNotFound) {
        return found;
      } else {
        creating = true;
        Statement::Use ins(sql->insertKey);
        std::string name = toUtf8(level);
        ins.bind(1, id).bind(2, name).bind(3, next);
        if (int rc = ins.step(); rc != SQLITE_DONE) return status(rc);
        id = sqlite3_last_insert_rowid(db);
      }
      path = std::move(next);
    }
    return kRegOk;
  }

  // Within a write transaction: the key a delete names, its row and path.
  int32_t target(int32_t& key, TextView subKey, int64_t& id, std::string& path) {
    std::vector<TextView> levels;
    if (int32_t st = splitKeyLevels(subKey, levels); st != kRegOk) return st;
    if (int32_t st = resolve(key, id, path); st != kRegOk) return st;
    if (int32_t st = alive(key, id); st != kRegOk) return st;
    if (levels.empty()) return findRoot(key) ? kRegAccessDenied : kRegOk;
    for (TextView level : levels) path = childPath(path, level);
    return lookup(path, id);
  }

  int32_t removeKey(int32_t key, TextView subKey) {
    Text full;
    if (viewPath(key, subKey, full)) return removeKey(key, full);
    int64_t id;
    std::string path;
    if (int32_t st = target(key, subKey, id, path); st != kRegOk) return st;
    {
      Statement::Use q(sql->hasChild);
      q.bind(1, id);
      const int rc = q.step();
      if (rc == SQLITE_ROW) return kRegAccessDenied;
      if (rc != SQLITE_DONE) return status(rc);
    }
    {
      Statement::Use d(sql->deleteKeyValues);
      d.bind(1, id);
      if (int rc = d.step(); rc != SQLITE_DONE) return status(rc);
    }
    Statement::Use d(sql->deleteKeyRow);
    d.bind(1, id);
    if (int rc = d.step(); rc != SQLITE_DONE) return status(rc);
    if (sqlite3_changes(db) != 1) return kRegAccessDenied;
    noteIfRegional(path);
    return kRegOk;
  }

  // The key and everything below it in two statements over the path index:
  // time in proportion to the tree, whatever its depth.
  int32_t removeTree(int32_t key, TextView subKey) {
    Text full;
    if (viewPath(key, subKey, full)) return removeTree(key, full);
    int64_t id;
    std::string path;
    if (int32_t st = target(key, subKey, id, path); st != kRegOk) return st;
    for (Statement* s : {&sql->treeValuesDelete, &sql->treeKeysDelete}) {
      Statement::Use d(*s);
      d.bind(1, path);
      if (int rc = d.step(); rc != SQLITE_DONE) return status(rc);
    }
    noteIfRegional(path, true);
    return kRegOk;
  }

  // ------------------------------------------------------------ enumeration

  int64_t version() {
    Statement::Use q(sql->dataVersion);
    return q.step() == SQLITE_ROW ? q.integer(0) : -1;
  }

  // The pager's count of changes to the file, this connection's and every
  // other's, as its latest transaction found it: no read of its own. Every
  // read starts by bringing it up to date, so it is as fresh as that read.
  Mark lastMark() {
    unsigned int v = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &v) != SQLITE_OK) return {};
    return {static_cast<int64_t>(v), ownWrites, connection};
  }

  // Within a read transaction: the snapshot of the key's values or
  // sub-keys, read again when the walk starts over or the database changed
  // since.
  int32_t snapshot(Snapshot& snap, bool ofValues, int32_t key, uint32_t index, int64_t& id) {
    std::string path;
    if (int32_t st = resolve(key, id, path); st != kRegOk) return st;
    const int64_t v = version();
    if (index != 0 && snap.id == id && snap.dataVersion == v && snap.ownWrites == ownWrites) {
      return kRegOk;
    }
    snap = Snapshot{};
    if (int32_t a = alive(key, id); a != kRegOk) return a;
    Statement::Use q(ofValues ? sql->valueList : sql->childList);
    q.bind(1, id);
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
      snap.names.push_back(q.text(0));
      if (ofValues) {
        snap.kinds.push_back(static_cast<uint32_t>(q.integer(1)));
        snap.sizes.push_back(static_cast<size_t>(q.integer(2)));
      }
    }
    if (rc != SQLITE_DONE) {
      snap = Snapshot{};
      return status(rc);
    }
    snap.id = id;
    snap.dataVersion = v;
    snap.ownWrites = ownWrites;
    return kRegOk;
  }

  // One step of an enumeration, in a read transaction: entry `index` of the
  // key's snapshot of values or sub-keys handed to `take` with the key's id;
  // kRegNoMoreItems past the last. A root that holds nothing yet is empty.
  template <class Take>
  int32_t enumerate(bool ofValues, int32_t key, uint32_t index, Take take) {
    Snapshot& snap = ofValues ? values : keys;
    const int32_t st = transaction(false, [&]() -> int32_t {
      int64_t id;
      if (int32_t s = snapshot(snap, ofValues, key, index, id); s != kRegOk) return s;
      if (index >= snap.names.size()) return kRegNoMoreItems;
      return take(snap, id);
    });
    if (st == kRegNotFound && findRoot(key) && key != kHKeyClassesRoot) return kRegNoMoreItems;
    return st;
  }

  // The data of one value, read from the row.
  int32_t valueData(int64_t id, const std::string& fold, uint32_t& kind, std::string& data) {
    Statement::Use q(sql->valueGet);
    q.bind(1, id).bind(2, fold);
    const int rc = q.step();
    if (rc == SQLITE_ROW) {
      kind = static_cast<uint32_t>(q.integer(0));
      return q.bytes(1, data) ? kRegOk : kRegOutOfMemory;
    }
    return rc == SQLITE_DONE ? kRegNotFound : status(rc);
  }
};

SqliteRegistry::SqliteRegistry(std::string file) : impl_(std::make_unique<Impl>()) {
  impl_->file = std::move(file);
}

SqliteRegistry::~SqliteRegistry() = default;

const std::string& SqliteRegistry::file() const { return impl_->file; }

int32_t SqliteRegistry::atomically(const std::function<int32_t()>& body) {
  std::lock_guard lock(mutex_);
  return impl_->transaction(true, body);
}

Registry::Mark SqliteRegistry::mark() {
  std::lock_guard lock(mutex_);
  // A store not made yet, or one that cannot be read, tells nothing.
  if (impl_->connect(false) != kRegOk) return {};
  // A read, which brings the pager's count up to date; one that failed
  // leaves it as old as the last, which tells nothing.
  if (impl_->version() < 0) return {};
  return impl_->lastMark();
}

Registry::Mark SqliteRegistry::lastMark() {
  std::lock_guard lock(mutex_);
  if (!impl_->db || !impl_->schema) return {};
  return impl_->lastMark();
}

bool SqliteRegistry::seed(std::string_view regText) {
  std::lock_guard lock(mutex_);
  // A store seeded before is only read: no write lock, so a process starting
  // while another writes never waits here.
  if (impl_->connect(false) == kRegOk && impl_->seeded()) return false;
  bool seededNow = false;
  int32_t st = impl_->transaction(true, [&]() -> int32_t {
    if (impl_->seeded()) return kRegOk;
    try {
      importRegFile(*this, regText);
    } catch (const RegFileError&) {
      return kRegIoFailed;
    }
    if (!impl_->exec("INSERT INTO meta(name, value) VALUES('seed', 1)")) return kRegIoFailed;
    seededNow = true;
    return kRegOk;
  });
  return st == kRegOk && seededNow;
}

int32_t SqliteRegistry::openKey(int32_t key, TextView subKey, int32_t& result) {
  std::lock_guard lock(mutex_);
  // One lookup: a single statement needs no transaction of its own.
  return impl_->open(key, subKey, result);
}

int32_t SqliteRegistry::createKey(int32_t key, TextView subKey, int32_t& result) {
  std::lock_guard lock(mutex_);
  int64_t id = 0;
  std::string path;
  int32_t st = impl_->transaction(true, [&] { return impl_->create(key, subKey, id, path); });
  if (st == kRegOk) result = impl_->newHandle(id, std::move(path));
  return st;
}

int32_t SqliteRegistry::closeKey(int32_t key) {
  std::lock_guard lock(mutex_);
  if (findRoot(key)) return kRegOk;
  int64_t id;
  std::string path;
  if (int32_t st = impl_->resolve(key, id, path); st != kRegOk) return st;
  const size_t slot = static_cast<size_t>((key - kFirstHandle) / 4);
  impl_->handles[slot] = {0, {}};
  impl_->freeSlots.push_back(slot);
  return kRegOk;
}

int32_t SqliteRegistry::deleteKey(int32_t key, TextView subKey) {
  std::lock_guard lock(mutex_);
  return impl_->transaction(true, [&] { return impl_->removeKey(key, subKey); });
}

int32_t SqliteRegistry::deleteTree(int32_t key, TextView subKey) {
  std::lock_guard lock(mutex_);
  return impl_->transaction(true, [&] { return impl_->removeTree(key, subKey); });
}

int32_t SqliteRegistry::deleteValue(int32_t key, TextView name) {
  std::lock_guard lock(mutex_);
  return impl_->transaction(true, [&]() -> int32_t {
    int64_t id;
    std::string path;
    if (int32_t st = impl_->resolve(key, id, path); st != kRegOk) return st;
    const std::string fold = folded(name);
    Statement::Use d(impl_->sql->valueDelete);
    d.bind(1, id).bind(2, fold);
    if (int rc = d.step(); rc != SQLITE_DONE) return Impl::status(rc);
    if (sqlite3_changes(impl_->db) == 1) {
      noteIfRegional(path);
      return kRegOk;
    }
    const int32_t a = impl_->alive(key, id);
    return a == kRegOk ? kRegNotFound : a;
  });
}

int32_t SqliteRegistry::setValue(int32_t key, TextView name, uint32_t kind, std::string_view data) {
  if (name.size() > kMaxValueNameLength) return kRegInvalidParameter;
  std::lock_guard lock(mutex_);
  return impl_->transaction(true, [&]() -> int32_t {
    int64_t id;
    std::string path;
    if (int32_t st = impl_->resolve(key, id, path); st != kRegOk) return st;
    const std::string cased = toUtf8(name);
    const std::string fold = folded(name);
    Statement::Use s(impl_->sql->valueSet);
    s.bind(1, id).bind(2, cased).bind(3, fold).bind(4, static_cast<int64_t>(kind)).blob(5, data);
    if (int rc = s.step(); rc != SQLITE_DONE) return Impl::status(rc);
    if (sqlite3_changes(impl_->db) != 1) return kRegKeyDeleted;
    noteIfRegional(path);
    return kRegOk;
  });
}

int32_t SqliteRegistry::queryValue(int32_t key, TextView name, uint32_t& kind, std::string& data) {
  std::lock_guard lock(mutex_);
  if (int32_t st = impl_->connect(false); st != kRegOk) return st;
  int64_t id;
  std::string path;
  if (int32_t st = impl_->resolve(key, id, path); st != kRegOk) return st;
  // The common case is one statement.
  const int32_t st = impl_->valueData(id, folded(name), kind, data);
  if (st != kRegNotFound) return st;
  const int32_t a = impl_->alive(key, id);
  return a == kRegOk ? kRegNotFound : a;
}

int32_t SqliteRegistry::queryKeyValue(int32_t key, TextView subKey, TextView name, uint32_t& kind,
                                      std::string& data) {
  std::lock_guard lock(mutex_);
  std::vector<TextView> levels;
  if (int32_t st = splitKeyLevels(subKey, levels); st != kRegOk) return st;
  if (int32_t st = impl_->connect(false); st != kRegOk) return st;
  int64_t id;
  std::string path;
  if (int32_t st = impl_->resolve(key, id, path); st != kRegOk) return st;
  for (TextView level : levels) path = Impl::childPath(path, level);
  // The key and its value in one lookup; a missing key reads as missing.
  const std::string fold = folded(name);
  Statement::Use q(impl_->sql->valueByPath);
  q.bind(1, path).bind(2, fold);
  const int rc = q.step();
  if (rc == SQLITE_ROW) {
    kind = static_cast<uint32_t>(q.integer(0));
    return q.bytes(1, data) ? kRegOk : kRegOutOfMemory;
  }
  return rc == SQLITE_DONE ? kRegNotFound : Impl::status(rc);
}

int32_t SqliteRegistry::queryInfoKey(int32_t key, RegKeyInfo& info) {
  std::lock_guard lock(mutex_);
  const int32_t st = impl_->transaction(false, [&]() -> int32_t {
    int64_t id;
    std::string path;
    if (int32_t st = impl_->resolve(key, id, path); st != kRegOk) return st;
    if (int32_t st = impl_->alive(key, id); st != kRegOk) return st;
    RegKeyInfo out;
    {
      Statement::Use q(impl_->sql->keyCounts);
      q.bind(1, id);
      if (int rc = q.step(); rc != SQLITE_ROW) return Impl::status(rc);
      out.subKeys = static_cast<uint32_t>(q.integer(0));
      out.maxSubKeyLen = static_cast<uint32_t>(q.integer(1));
    }
    {
      Statement::Use q(impl_->sql->valueCounts);
      q.bind(1, id);
      if (int rc = q.step(); rc != SQLITE_ROW) return Impl::status(rc);
      out.values = static_cast<uint32_t>(q.integer(0));
      out.maxValueNameLen = static_cast<uint32_t>(q.integer(1));
      out.maxValueLen = static_cast<uint32_t>(q.integer(2));
    }
    info = out;
    return kRegOk;
  });
  // A root of a store not made yet holds nothing.
  if (st == kRegNotFound && findRoot(key) && key != kHKeyClassesRoot) {
    info = RegKeyInfo{};
    return kRegOk;
  }
  return st;
}

int32_t SqliteRegistry::enumValueInfo(int32_t key, uint32_t index, Text& name, uint32_t& kind,
                                      size_t& size) {
  std::lock_guard lock(mutex_);
  return impl_->enumerate(true, key, index, [&](const Impl::Snapshot& snap, int64_t) {
    name = fromUtf8(snap.names[index]);
    kind = snap.kinds[index];
    size = snap.sizes[index];
    return kRegOk;
  });
}

int32_t SqliteRegistry::enumValue(int32_t key, uint32_t index, Text& name, uint32_t& kind,
                                  std::string& data) {
  std::lock_guard lock(mutex_);
  return impl_->enumerate(true, key, index, [&](const Impl::Snapshot& snap, int64_t id) -> int32_t {
    // The data of this one value only; the walk holds no other value's.
    const std::string& stored = snap.names[index];
    if (int32_t s = impl_->valueData(id, folded(fromUtf8(stored)), kind, data); s != kRegOk) {
      return s == kRegNotFound ? kRegIoFailed : s;  // the snapshot is this transaction's own
    }
    name = fromUtf8(stored);
    return kRegOk;
  });
}

int32_t SqliteRegistry::enumKey(int32_t key, uint32_t index, Text& name) {
  std::lock_guard lock(mutex_);
  return impl_->enumerate(false, key, index, [&](const Impl::Snapshot& snap, int64_t) {
    name = fromUtf8(snap.names[index]);
    return kRegOk;
  });
}

// ---------------------------------------------------------------- the prefix's registry

int32_t Registry::queryKeyValue(int32_t key, TextView subKey, TextView name, uint32_t& kind,
                                std::string& data) {
  int32_t h = 0;
  if (int32_t st = openKey(key, subKey, h); st != kRegOk) return st;
  const int32_t st = queryValue(h, name, kind, data);
  closeKey(h);
  return st;
}

int32_t Registry::enumValueInfo(int32_t key, uint32_t index, Text& name, uint32_t& kind,
                                size_t& size) {
  std::string data;
  const int32_t st = enumValue(key, index, name, kind, data);
  size = data.size();
  return st;
}

// Depth first with a list of the keys still to visit instead of recursion:
// the deepest tree costs the list, never the stack. Children go before
// their parent, which is then childless.
int32_t Registry::deleteTree(int32_t key, TextView subKey) {
  struct Pending {
    Text path;
    bool expanded;
  };
  int32_t h = 0;
  if (int32_t st = openKey(key, subKey, h); st != kRegOk) return st;
  closeKey(h);
  if (subKey.empty() && findRoot(key)) return kRegAccessDenied;
  std::vector<Pending> pending{{Text(subKey), false}};
  while (!pending.empty()) {
    Pending& top = pending.back();
    if (top.expanded) {
      const int32_t st = deleteKey(key, top.path);
      if (st != kRegOk) return st;
      pending.pop_back();
      continue;
    }
    top.expanded = true;
    const Text path = top.path;
    if (int32_t st = openKey(key, path, h); st != kRegOk) return st;
    Text name;
    int32_t st;
    std::vector<Text> children;
    for (uint32_t i = 0; (st = enumKey(h, i, name)) == kRegOk; ++i) children.push_back(name);
    closeKey(h);
    if (st != kRegNoMoreItems) return st;
    for (Text& child : children) {
      pending.push_back({path.empty() ? std::move(child) : path + u'\\' + child, false});
    }
  }
  return kRegOk;
}

Registry& Platform::registry() {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<SqliteRegistry>> open;
  const std::string folder = prefix();
  std::lock_guard lock(mutex);
  std::unique_ptr<SqliteRegistry>& r = open[folder];
  if (!r) {
    r = std::make_unique<SqliteRegistry>(registryDatabasePath(folder));
    if (r->seed(prefixSeed(userName()))) makeSeededFolders(*r, *this);
  }
  return *r;
}

}  // namespace qor
