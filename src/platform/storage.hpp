// The user's storage: one flat directory of small files, behind an interface so the save
// code never touches the file system itself and tests can make any step fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace loamridge {

// A file opened for writing, created or emptied. Every step reports its own failure.
class StorageWriter {
 public:
  virtual ~StorageWriter() = default;
  // True only when every byte was handed over.
  virtual bool write(std::string_view bytes) = 0;
  virtual bool flush() = 0;
  // Forces the bytes to the device.
  virtual bool sync() = 0;
  virtual bool close() = 0;
};

class Storage {
 public:
  virtual ~Storage() = default;

  // The name as the player would see it in a message (the full path for real files).
  virtual std::string describe(std::string_view name) const = 0;

  virtual bool exists(std::string_view name) = 0;
  // The whole file, or nothing when it is missing or cannot be opened or read.
  virtual std::optional<std::string> read(std::string_view name) = 0;
  // The same into `out`, reusing its room; false (and `out` of no use) where read() gives nothing.
  virtual bool read_into(std::string_view name, std::string& out) {
    auto text = read(name);
    if (!text) return false;
    out = std::move(*text);
    return true;
  }
  // Null when the file cannot be created.
  virtual std::unique_ptr<StorageWriter> open_write(std::string_view name) = 0;
  // Replaces a file already at `to`.
  virtual bool rename(std::string_view from, std::string_view to) = 0;
  virtual bool remove(std::string_view name) = 0;
  virtual std::vector<std::string> list() = 0;
  // Forces the bytes of a file already written to the device.
  virtual bool sync_file(std::string_view name) = 0;

  // Makes sure the directory exists and can be opened.
  virtual bool open_directory() = 0;
  // Makes renames, creations and deletions durable.
  virtual bool sync_directory() = 0;
};

// The per-user data directory: the override when one is set, else $LOAMRIDGE_USER_DIR, else
// $XDG_DATA_HOME/loamridge, else ~/.local/share/loamridge (the working directory as a last resort).
std::filesystem::path user_data_dir();
// An empty path clears the override.
void set_user_data_dir(std::filesystem::path dir);

// Real files in one directory (POSIX: fsync for files and for the directory).
class FileStorage : public Storage {
 public:
  explicit FileStorage(std::filesystem::path dir) : _dir(std::move(dir)) {}

  const std::filesystem::path& dir() const { return _dir; }

  std::string describe(std::string_view name) const override;
  bool exists(std::string_view name) override;
  std::optional<std::string> read(std::string_view name) override;
  bool read_into(std::string_view name, std::string& out) override;
  std::unique_ptr<StorageWriter> open_write(std::string_view name) override;
  bool rename(std::string_view from, std::string_view to) override;
  bool remove(std::string_view name) override;
  std::vector<std::string> list() override;
  bool sync_file(std::string_view name) override;
  bool open_directory() override;
  bool sync_directory() override;

 private:
  std::filesystem::path path_of(std::string_view name) const;
  std::filesystem::path _dir;
};

// Files in memory with a crash model and injectable faults.
//
// Names point at file bodies. A body's bytes survive crash() only once synced; a name
// (creation, rename, deletion) survives only once the directory was synced. Every call is
// logged with its position, so a test can fail exactly the n-th step of a protocol.
class MemoryStorage : public Storage {
 public:
  enum class Op { exists, read, open_write, write, flush, sync, close, rename, remove, list, sync_file, open_directory, sync_directory };
  // `fail`: the step reports failure and does nothing. `short_write`: half the bytes are
  // written and success is reported (a lying device); only meaningful for `write`.
  enum class Fault { fail, short_write };

  struct Call {
    Op op;
    std::string name;
  };

  std::string describe(std::string_view name) const override { return std::string(name); }
  bool exists(std::string_view name) override;
  std::optional<std::string> read(std::string_view name) override;
  std::unique_ptr<StorageWriter> open_write(std::string_view name) override;
  bool rename(std::string_view from, std::string_view to) override;
  bool remove(std::string_view name) override;
  std::vector<std::string> list() override;
  bool sync_file(std::string_view name) override;
  bool open_directory() override;
  bool sync_directory() override;

  // Test helpers; they bypass the log and the faults, and count as durable.
  void put(const std::string& name, std::string bytes);
  std::optional<std::string> peek(const std::string& name) const;
  bool has(const std::string& name) const { return _names.count(name) != 0; }
  std::vector<std::string> names() const;

  // Loses every unsynced byte and every unsynced directory change.
  void crash();

  // The call at this position of the log (counting from 0) meets the fault.
  void inject(std::size_t call_index, Fault fault) { _faults[call_index] = fault; }
  // Every call of this kind on this name meets the fault, until cleared.
  void inject_on(Op op, std::string name, Fault fault) { _name_faults[{op, std::move(name)}] = fault; }
  void clear_faults() {
    _faults.clear();
    _name_faults.clear();
  }
  const std::vector<Call>& calls() const { return _calls; }
  void clear_calls() { _calls.clear(); }

 private:
  friend class MemoryWriter;
  struct Body {
    std::string bytes;
    std::string durable;
  };
  // Logs the call and returns its fault, if any.
  std::optional<Fault> step(Op op, std::string_view name);

  std::uint64_t _next_body = 1;
  std::map<std::uint64_t, Body> _bodies;
  std::map<std::string, std::uint64_t, std::less<>> _names;
  std::map<std::string, std::uint64_t, std::less<>> _durable_names;
  std::vector<Call> _calls;
  std::map<std::size_t, Fault> _faults;
  std::map<std::pair<Op, std::string>, Fault> _name_faults;
};

}  // namespace loamridge
