/*
 * Formats log records to stderr and then passes them to registered hooks. The convenience
 * functions build a record and call `write`, which prints unless quiet is set and runs the hooks
 * either way. A shared lock lets several threads log at once, so a hook may run concurrently with
 * itself; adding or removing one takes the lock exclusively.
 */
#include "platform/log.hpp"

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>

namespace loamridge::Log {

namespace {

struct Hooks {
  std::shared_mutex mutex;
  // Ids only grow, so hooks run in the order they were added.
  std::map<int, std::shared_ptr<Hook>> hooks;
  int next = 1;
};

Hooks& hooks() {
  static Hooks h;
  return h;
}

std::atomic<bool> g_quiet{false};
// Set while this thread runs hooks. A record written from inside a hook is still printed but not
// passed on, which prevents endless recursion and a second lock by the same thread.
thread_local bool t_in_hook = false;

const char* level_name(LogLevel level) {
  switch (level) {
    case LogLevel::message: return "";
    case LogLevel::warning: return "WARNING: ";
    case LogLevel::error: return "ERROR: ";
    case LogLevel::script_error: return "SCRIPT ERROR: ";
    case LogLevel::shader_error: return "SHADER ERROR: ";
  }
  return "";
}

LogRecord make(LogLevel level, std::string_view text, const SourcePlace& where) {
  LogRecord r;
  r.level = level;
  r.code = std::string(text);
  r.function = where.function;
  r.file = where.file;
  r.line = static_cast<int>(where.line);
  return r;
}

}  // namespace

int add_hook(Hook hook) {
  auto& h = hooks();
  std::unique_lock lock(h.mutex);
  const int id = h.next++;
  h.hooks[id] = std::make_shared<Hook>(std::move(hook));
  return id;
}

void remove_hook(int id) {
  auto& h = hooks();
  // Once this returns, the hook no longer runs on another thread, so what it refers to may be
  // released. A hook must not call this itself: its thread already holds the shared lock.
  std::unique_lock lock(h.mutex);  // waits for hooks running on other threads
  h.hooks.erase(id);
}

void write(const LogRecord& record) {
  if (!g_quiet.load(std::memory_order_relaxed)) {
    std::string text = std::string(level_name(record.level)) + record.code;
    if (!record.rationale.empty()) text += ": " + record.rationale;
    // Plain messages never show a place.
    if (record.level != LogLevel::message && !record.file.empty())
      text += "\n   at: " + record.function + " (" + record.file + ":" + std::to_string(record.line) + ")";
    std::fprintf(stderr, "%s\n", text.c_str());
  }
  if (t_in_hook) return;
  auto& h = hooks();
  std::shared_lock lock(h.mutex);
  t_in_hook = true;
  for (const auto& [id, hook] : h.hooks) (*hook)(record);
  t_in_hook = false;
}

void message(std::string_view text) {
  LogRecord r;
  r.level = LogLevel::message;
  r.code = std::string(text);
  write(r);
}

void warning(std::string_view text, SourcePlace where) { write(make(LogLevel::warning, text, where)); }

void error(std::string_view text, SourcePlace where) { write(make(LogLevel::error, text, where)); }

void set_quiet(bool quiet) { g_quiet.store(quiet, std::memory_order_relaxed); }

}  // namespace loamridge::Log
