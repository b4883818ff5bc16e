// The warning and error log. Hooks see every record and may be called from any thread.
#pragma once

#include <functional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace loamridge {

enum class LogLevel : std::uint8_t { message, warning, error, script_error, shader_error };

struct LogFrame {
  std::string function;
  std::string file;
  int line = 0;
};

struct LogRecord {
  LogLevel level = LogLevel::message;
  std::string function;
  std::string file;
  int line = 0;
  std::string code;       // the text of the problem
  std::string rationale;  // an optional explanation
  bool editor_notify = false;
  std::vector<std::vector<LogFrame>> backtraces;
};

namespace Log {

using Hook = std::function<void(const LogRecord&)>;

// Returns an id for remove_hook. A hook that logs does not reach the hooks again.
int add_hook(Hook hook);
// When it returns, the hook is not running on any thread and will not run again.
void remove_hook(int id);

// Writes the record to standard error (unless quiet) and hands it to every hook.
void write(const LogRecord& record);
void message(std::string_view text);
void warning(std::string_view text, std::source_location where = std::source_location::current());
void error(std::string_view text, std::source_location where = std::source_location::current());

// Keeps standard error clean in tests that log on purpose.
void set_quiet(bool quiet);

}  // namespace Log

}  // namespace loamridge
