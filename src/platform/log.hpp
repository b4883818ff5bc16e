// The warning and error log. Hooks see every record and may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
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

// Where a log call stands in the source. Built from the compiler's own builtins, which
// every compiler we use has, so the log also builds where <source_location> does not.
struct SourcePlace {
  const char* file = "";
  const char* function = "";
  unsigned line = 0;

  static constexpr SourcePlace current(const char* file = __builtin_FILE(),
                                       const char* function = __builtin_FUNCTION(),
                                       unsigned line = __builtin_LINE()) {
    return {file, function, line};
  }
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
void warning(std::string_view text, SourcePlace where = SourcePlace::current());
void error(std::string_view text, SourcePlace where = SourcePlace::current());

// Keeps standard error clean in tests that log on purpose.
void set_quiet(bool quiet);

}  // namespace Log

}  // namespace loamridge
