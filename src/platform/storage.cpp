/*
 * Decides where user data lives and stores named blobs behind one interface, either as real files
 * or in memory. FileStorage maps each name to a path in _dir and hands out writers that own a
 * descriptor. MemoryStorage keeps names and bodies apart, each with a current and a durable state,
 * so that crash() can throw away whatever was not synced. Its storage operations first pass
 * through step(), which records the call and may inject a fault. In both, syncing a file secures
 * its bytes while syncing the directory secures names and renames.
 */
#include "platform/storage.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace loamridge {

namespace {

// Created on first use, so it works even when called from another file's static initialization. It
// guards override_dir(), which must only be touched while it is held.
std::mutex& override_mutex() {
  static std::mutex m;
  return m;
}

std::filesystem::path& override_dir() {
  static std::filesystem::path dir;
  return dir;
}

std::filesystem::path env_path(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to an empty string counts as unset, so the caller moves on to its next choice.
  if (value == nullptr || *value == '\0') return {};
  return std::filesystem::path(value);
}

// Owns the descriptor it is given: close() or the destructor closes it, whichever comes first.
// After close() every operation returns false.
class FileWriter : public StorageWriter {
 public:
  explicit FileWriter(int fd) : _fd(fd) {}
  ~FileWriter() override {
    if (_fd >= 0) ::close(_fd);
  }

  bool write(std::string_view bytes) override {
    if (_fd < 0) return false;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
      // The system may take fewer bytes than offered. If it takes 6 of 10, the loop goes on with
      // the remaining 4. On failure, the bytes already written stay in the file.
      const ssize_t n = ::write(_fd, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      // Treated as a failure, since retrying a write that makes no progress could loop forever.
      if (n == 0) return false;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    return true;
  }
  // Writes go straight to the descriptor, so there is no buffer of our own to flush.
  bool flush() override { return _fd >= 0; }
  bool sync() override { return _fd >= 0 && ::fsync(_fd) == 0; }
  bool close() override {
    if (_fd < 0) return false;
    const int fd = _fd;
    // Forgotten before closing, so the destructor cannot close the same number again after the
    // system has given it to another file. For the same reason a failed close is not retried.
    _fd = -1;
    return ::close(fd) == 0;
  }

 private:
  int _fd;
};

}  // namespace

// The first match wins: the override, LOAMRIDGE_USER_DIR, XDG_DATA_HOME, HOME, then the working
// directory. With only HOME=/home/u set the answer is /home/u/.local/share/loamridge. Nothing is
// created here.
std::filesystem::path user_data_dir() {
  {
    std::lock_guard lock(override_mutex());
    // The return value is copied while the lock is still held, so set_user_data_dir() cannot
    // change the path halfway through.
    if (!override_dir().empty()) return override_dir();
  }
  if (auto dir = env_path("LOAMRIDGE_USER_DIR"); !dir.empty()) return dir;
  // A relative XDG_DATA_HOME is passed over in favour of HOME, as it would shift with the working
  // directory.
  if (auto xdg = env_path("XDG_DATA_HOME"); !xdg.empty() && xdg.is_absolute()) return xdg / "loamridge";
  if (auto home = env_path("HOME"); !home.empty()) return home / ".local" / "share" / "loamridge";
  return std::filesystem::path(".") / "loamridge";
}

void set_user_data_dir(std::filesystem::path dir) {
  std::lock_guard lock(override_mutex());
  override_dir() = std::move(dir);
}

// ---- real files ----

std::filesystem::path FileStorage::path_of(std::string_view name) const { return _dir / std::string(name); }

std::string FileStorage::describe(std::string_view name) const { return path_of(name).string(); }

// True for anything stat() can reach under that name, folders included; a stat() error of any kind
// reads as absent.
bool FileStorage::exists(std::string_view name) {
  struct stat st {};
  return ::stat(path_of(name).c_str(), &st) == 0;
}

std::optional<std::string> FileStorage::read(std::string_view name) {
  std::string out;
  if (!read_into(name, out)) return std::nullopt;
  return out;
}

// Leaves `out` untouched when the file cannot be opened, but a read error later on leaves it
// resized with partial data, so use it only after true.
bool FileStorage::read_into(std::string_view name, std::string& out) {
  const int fd = ::open(path_of(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Read straight into the text, sized from the file so a save is read in one call; the
  // file may still grow or shrink while it is read.
  struct stat st {};
  const std::size_t expected = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  out.clear();
  // The extra byte leaves room for the read that reports the end of the file. A 10-byte file gets
  // an 11-byte buffer: the first read fills 10, the second returns 0, and the buffer never has to
  // double. Files of zero or unknown size start at 4096.
  out.resize(expected > 0 ? expected + 1 : 4096);
  std::size_t used = 0;
  while (true) {
    // Reading into zero free bytes would return 0 and look like the end of the file, so a full
    // buffer grows first.
    if (used == out.size()) out.resize(out.size() * 2);
    const ssize_t n = ::read(fd, out.data() + used, out.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // Cuts off the unused tail, which would otherwise reach the caller as zero bytes.
  out.resize(used);
  return true;
}

std::unique_ptr<StorageWriter> FileStorage::open_write(std::string_view name) {
  std::error_code ec;
  std::filesystem::create_directories(_dir, ec);  // the first save of a new user
  // O_TRUNC empties an existing file at once, before anything new is written.
  const int fd = ::open(path_of(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  return std::make_unique<FileWriter>(fd);
}

// An existing target is replaced in one step, so a reader finds either the old file or the new
// one. sync_directory() is what makes the change last through a crash.
bool FileStorage::rename(std::string_view from, std::string_view to) {
  return ::rename(path_of(from).c_str(), path_of(to).c_str()) == 0;
}

bool FileStorage::remove(std::string_view name) { return ::unlink(path_of(name).c_str()) == 0; }

std::vector<std::string> FileStorage::list() {
  std::vector<std::string> names;
  std::error_code ec;
  // Uses the error_code forms so nothing throws: a missing folder gives an empty list, and an
  // error midway gives the names found so far.
  for (std::filesystem::directory_iterator it(_dir, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  return names;
}

bool FileStorage::sync_file(std::string_view name) {
  const int fd = ::open(path_of(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool FileStorage::open_directory() {
  std::error_code ec;
  // A folder made here is synced in its parent too, or a crash could take it with the saves in it.
  std::vector<std::filesystem::path> made;
  // Collects the missing folders from the deepest up. For a/b with neither present, that is a/b
  // and then a, whose parents a and "." are synced below.
  for (auto dir = _dir; !dir.empty() && !std::filesystem::exists(dir, ec); dir = dir.parent_path()) {
    made.push_back(dir);
    // A root is its own parent, so without this the walk would never end.
    if (dir == dir.parent_path()) break;
  }
  // Its error is not checked here, because a folder that could not be made shows up when opening
  // it or its parent fails.
  std::filesystem::create_directories(_dir, ec);
  for (const auto& dir : made) {
    const std::filesystem::path parent = dir.parent_path().empty() ? std::filesystem::path(".") : dir.parent_path();
    const int parent_fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent_fd < 0) return false;
    const bool synced = ::fsync(parent_fd) == 0;
    ::close(parent_fd);
    if (!synced) return false;
  }
  const int fd = ::open(_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool FileStorage::sync_directory() {
  const int fd = ::open(_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// ---- memory ----

class MemoryWriter : public StorageWriter {
 public:
  // Refers to its body by number and not by name, so it keeps writing to the same body after a
  // rename. The storage must outlive the writer.
  MemoryWriter(MemoryStorage& storage, std::uint64_t body, std::string name)
      : _storage(storage), _body(body), _name(std::move(name)) {}

  bool write(std::string_view bytes) override {
    const auto fault = _storage.step(MemoryStorage::Op::write, _name);
    if (fault == MemoryStorage::Fault::fail) return false;
    auto it = _storage._bodies.find(_body);
    if (_closed || it == _storage._bodies.end()) return false;
    // Keeps the first half and still reports success: of 10 bytes, 5 are stored.
    if (fault == MemoryStorage::Fault::short_write) bytes = bytes.substr(0, bytes.size() / 2);
    it->second.bytes.append(bytes);
    return true;
  }
  bool flush() override { return !_closed && !_storage.step(MemoryStorage::Op::flush, _name); }
  // Only now do the written bytes survive crash(). The name needs sync_directory() as well if the
  // file is new or was renamed.
  bool sync() override {
    if (_closed || _storage.step(MemoryStorage::Op::sync, _name)) return false;
    auto it = _storage._bodies.find(_body);
    if (it == _storage._bodies.end()) return false;
    it->second.durable = it->second.bytes;
    return true;
  }
  bool close() override {
    if (_closed) return false;
    // Set before the fault check, so a close that is made to fail still leaves the writer closed.
    _closed = true;
    return !_storage.step(MemoryStorage::Op::close, _name);
  }

 private:
  MemoryStorage& _storage;
  std::uint64_t _body;
  std::string _name;
  bool _closed = false;
};

// Returns the fault for this call, if any. The index is the call's position in _calls, so a fault
// stored under 2 hits the third recorded call. A fault set for the operation and name comes first
// and is not used up, so it hits each matching call.
std::optional<MemoryStorage::Fault> MemoryStorage::step(Op op, std::string_view name) {
  const std::size_t index = _calls.size();
  _calls.push_back({op, std::string(name)});
  if (const auto named = _name_faults.find({op, std::string(name)}); named != _name_faults.end()) return named->second;
  const auto it = _faults.find(index);
  if (it == _faults.end()) return std::nullopt;
  return it->second;
}

bool MemoryStorage::exists(std::string_view name) {
  if (step(Op::exists, name)) return false;
  return _names.find(name) != _names.end();
}

std::optional<std::string> MemoryStorage::read(std::string_view name) {
  if (step(Op::read, name)) return std::nullopt;
  const auto it = _names.find(name);
  if (it == _names.end()) return std::nullopt;
  return _bodies.at(it->second).bytes;
}

std::unique_ptr<StorageWriter> MemoryStorage::open_write(std::string_view name) {
  if (step(Op::open_write, name)) return nullptr;
  auto it = _names.find(name);
  std::uint64_t body;
  if (it == _names.end()) {
    body = _next_body++;
    _bodies[body] = Body{};
    _names.emplace(std::string(name), body);
  } else {
    body = it->second;
    // The body keeps its number, so a durable name leads to the emptied body too. After put("a",
    // "old"), reopening "a" and crashing before a sync leaves "a" empty.
    _bodies[body].bytes.clear();  // truncation reaches the metadata at once, as on most file systems
    _bodies[body].durable.clear();
  }
  return std::make_unique<MemoryWriter>(*this, body, std::string(name));
}

bool MemoryStorage::rename(std::string_view from, std::string_view to) {
  if (step(Op::rename, from)) return false;
  const auto it = _names.find(from);
  if (it == _names.end()) return false;
  const std::uint64_t body = it->second;
  // Only the name moves. A body that `to` pointed at stays in _bodies, because _durable_names may
  // still refer to it: a crash before sync_directory() then brings the old contents back.
  _names.erase(it);
  _names[std::string(to)] = body;
  return true;
}

bool MemoryStorage::remove(std::string_view name) {
  if (step(Op::remove, name)) return false;
  const auto it = _names.find(name);
  if (it == _names.end()) return false;
  // The body is kept, since a crash before sync_directory() restores the name.
  _names.erase(it);
  return true;
}

std::vector<std::string> MemoryStorage::list() {
  if (step(Op::list, "")) return {};
  return names();
}

bool MemoryStorage::sync_file(std::string_view name) {
  if (step(Op::sync_file, name)) return false;
  const auto it = _names.find(name);
  if (it == _names.end()) return false;
  auto& body = _bodies.at(it->second);
  body.durable = body.bytes;
  return true;
}

bool MemoryStorage::open_directory() { return !step(Op::open_directory, ""); }

bool MemoryStorage::sync_directory() {
  if (step(Op::sync_directory, "")) return false;
  _durable_names = _names;
  return true;
}

// Stores a file as already durable in both name and bytes. It bypasses step(), so it is not
// recorded and cannot hit a fault; peek() and names() do the same.
void MemoryStorage::put(const std::string& name, std::string bytes) {
  const std::uint64_t body = _next_body++;
  _bodies[body] = Body{bytes, bytes};
  _names[name] = body;
  _durable_names[name] = body;
}

std::optional<std::string> MemoryStorage::peek(const std::string& name) const {
  const auto it = _names.find(name);
  if (it == _names.end()) return std::nullopt;
  return _bodies.at(it->second).bytes;
}

std::vector<std::string> MemoryStorage::names() const {
  std::vector<std::string> out;
  for (const auto& [name, body] : _names) out.push_back(name);
  return out;
}

// Goes back to the synced names, and each body they lead to goes back to its synced bytes. A file
// written and synced but never followed by sync_directory() is lost with its name.
void MemoryStorage::crash() {
  _names = _durable_names;
  std::map<std::uint64_t, Body> kept;
  for (const auto& [name, body] : _names) {
    auto& b = _bodies.at(body);
    b.bytes = b.durable;
    kept[body] = b;
  }
  // Bodies without a durable name are dropped here. _next_body is not reset, so a writer left from
  // before the crash finds its body gone and fails, and cannot write into a newer file.
  _bodies = std::move(kept);
}

}  // namespace loamridge
