// The registry database behind Platform::registry(), for the platform and
// for tests that want a second connection to the same database, as another
// process would have.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "qor/platform.h"

namespace qor {

class SqliteRegistry : public Registry {
 public:
  // The database file; opened on first use (created with mode 0600).
  explicit SqliteRegistry(std::string file);
  ~SqliteRegistry() override;

  const std::string& file() const;
  // Creates the tables when missing and, when the database was never seeded,
  // imports the .reg text into it, all in one transaction. True when this
  // call did the seeding.
  bool seed(std::string_view regText);

  int32_t openKey(int32_t key, TextView subKey, int32_t& result) override;
  int32_t createKey(int32_t key, TextView subKey, int32_t& result) override;
  int32_t closeKey(int32_t key) override;
  int32_t deleteKey(int32_t key, TextView subKey) override;
  int32_t deleteValue(int32_t key, TextView name) override;
  int32_t setValue(int32_t key, TextView name, uint32_t kind, std::string_view data) override;
  int32_t queryValue(int32_t key, TextView name, uint32_t& kind, std::string& data) override;
  int32_t queryKeyValue(int32_t key, TextView subKey, TextView name, uint32_t& kind,
                        std::string& data) override;
  int32_t queryInfoKey(int32_t key, RegKeyInfo& info) override;
  int32_t enumValue(int32_t key, uint32_t index, Text& name, uint32_t& kind,
                    std::string& data) override;
  int32_t enumKey(int32_t key, uint32_t index, Text& name) override;
  int32_t enumValueInfo(int32_t key, uint32_t index, Text& name, uint32_t& kind,
                        size_t& size) override;
  int32_t deleteTree(int32_t key, TextView subKey) override;
  int32_t atomically(const std::function<int32_t()>& body) override;
  Mark mark() override;
  Mark lastMark() override;

 private:
  struct Impl;
  std::recursive_mutex mutex_;
  std::unique_ptr<Impl> impl_;
};

// The .reg text a new prefix is seeded with: the project's prefix.reg with
// "{user}" replaced by the user's name.
std::string prefixSeed(TextView userName);

}  // namespace qor
