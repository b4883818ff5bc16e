/*
 * Turns logged errors into JSON reports and posts them one at a time to a configured endpoint. The
 * log hook passes a record to _capture(), which drops repeats and fills _waiting under _mutex; a
 * deferred _build() then scrubs each capture into _queue, and _send() works through that queue.
 * Separately, a marker file exists while the app runs in the foreground, so one found at startup
 * means the last run did not end cleanly. ready() has to run first, as it sets the identity,
 * storage and tree that the rest uses.
 */
#include "telemetry/telemetry.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/host.hpp"
#include "platform/system.hpp"

namespace loamridge {

namespace {

// The CAP limits apply to raw text, and text over them is replaced by a short note instead of
// being cut. The cuts to the MAX limits come after scrubbing, because a cut made earlier could
// halve a secret so that no scanner recognises it.
constexpr std::size_t MESSAGE_CAP = Telemetry::MESSAGE_MAX * 4;
constexpr std::size_t SOURCE_CAP = 1024;
constexpr std::size_t FUNCTION_CAP = 128;
constexpr std::size_t STACK_CAP = Telemetry::STACK_MAX * 2;
constexpr std::size_t SIGNATURE_MESSAGE = 160;
constexpr std::size_t SOURCE_MAX = 256;
// Leaves room for the 14 characters of "SCRIPT ERROR: " or "SHADER ERROR: ", 512 in all.
constexpr std::size_t PREFIXED_MESSAGE_MAX = 498;
constexpr std::size_t CONTEXT_TEXT_MAX = 64;
constexpr double SEND_TIMEOUT_S = 15.0;
// Far enough back that a new signature passes the resend test at once, yet small enough that
// subtracting it from the current time cannot overflow, as the lowest int64 would.
constexpr std::int64_t NEVER_MS = -1'000'000'000;

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n\f\v");
  return s.substr(first, last - first + 1);
}

// The brackets matter to the scrubber, whose path and URL scans stop at ')': "at f
// (/home/ann/x.cpp:12)" becomes "at f ([path])".
std::string frame_line(std::string_view function, std::string_view file, int line) {
  std::string out = "at ";
  out.append(function);
  out += " (";
  out.append(file);
  out += ":" + std::to_string(line) + ")";
  return out;
}

std::string login_name() {
  struct passwd pw {};
  struct passwd* found = nullptr;
  char buffer[1024];
  // The name found points into the local buffer, so it is copied into the returned string. A
  // failed lookup falls back to USER, and an empty result turns login scrubbing off.
  if (getpwuid_r(geteuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
    return found->pw_name;
  const char* user = std::getenv("USER");
  return user ? user : "";
}

// Folds the case of `s` alone, so `prefix` must be given in lower case.
bool lower_prefix(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
    if (c != prefix[i]) return false;
  }
  return true;
}

bool loopback_host(std::string_view host) {
  // The length test makes this an exact match; "localhost.org" goes on to the numeric test and
  // fails there.
  if (lower_prefix(host, "localhost") && host.size() == 9) return true;
  if (host == "[::1]") return true;
  // 127.0.0.0/8, four dotted parts of 0 to 255.
  int parts = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = host.find('.', start);
    const std::string_view part = host.substr(start, dot == std::string_view::npos ? host.npos : dot - start);
    // At most three digits get through, so std::stoi below cannot throw.
    if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string_view::npos) return false;
    const int value = std::stoi(std::string(part));
    if (value > 255 || (parts == 0 && value != 127)) return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  // Short forms such as "127.1" are refused.
  return parts == 4;
}

}  // namespace

Telemetry::Telemetry(std::unique_ptr<Storage> storage) : Node("Telemetry"), _storage(std::move(storage)) {}

Telemetry::~Telemetry() {
  if (_hook) Log::remove_hook(*_hook);
}

bool Telemetry::endpoint_allowed(std::string_view url) {
  const bool secure = lower_prefix(url, "https://");
  if (!secure && !lower_prefix(url, "http://")) return false;
  const std::string_view rest = url.substr(secure ? 8 : 7);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  std::string_view host = authority;
  if (!host.empty() && host.front() == '[') {
    // The brackets stay on, since loopback_host() compares with "[::1]", and the colons inside
    // must not be taken for a port.
    host = host.substr(0, host.find(']') == std::string_view::npos ? host.npos : host.find(']') + 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  if (host.empty()) return false;
  return secure || loopback_host(host);
}

void Telemetry::ready() {
  _start_ms = monotonic_ms();
  Host& host = tree()->host();
  endpoint = host.project_setting(SETTING_ENDPOINT);
  enabled = !endpoint.empty() && !host.is_headless() && !host.is_editor();
  if (!enabled) return;
  if (!endpoint_allowed(endpoint)) {
    // The address itself may carry a key, so it is not repeated.
    Log::warning("error reports need an https endpoint (or http to this machine); reporting is off");
    enabled = false;
    return;
  }
  _version = host.project_setting(SETTING_VERSION);
  _identity.storage_prefix = host.user_data_dir().string();
  _identity.login_name = login_name();
  if (!_storage) _storage = std::make_unique<FileStorage>(host.user_data_dir());
  // Has to be set before _check_previous_run(), because _capture() schedules a build only when it
  // has a tree.
  _deferred_tree = tree();
  // Looks for the old marker before _write_marker() creates this run's own, which would otherwise
  // read as a crash.
  _check_previous_run();
  _write_marker();
  // Installed last, because from here on other threads may call _on_log().
  if (!_hook) _hook = Log::add_hook([this](const LogRecord& record) { _on_log(record); });
}

void Telemetry::exit_tree() {
  if (!enabled) return;
  // Waits for hooks running on other threads, so nothing below is read by one.
  if (_hook) Log::remove_hook(*_hook);
  _hook.reset();
  // A marker gone at exit is what tells the next start that this run ended cleanly.
  _remove_marker();
}

void Telemetry::notification(AppNotification what) {
  if (!enabled) return;
  switch (what) {
    case AppNotification::resumed:
    case AppNotification::focus_in: _write_marker(); break;
    // Leaving the foreground counts as a clean end, so an app that the system kills in the
    // background is not reported. Coming back writes the marker again.
    case AppNotification::paused:
    case AppNotification::focus_out:
    case AppNotification::close_request: _remove_marker(); break;
  }
}

void Telemetry::_on_log(const LogRecord& record) {
  if (record.level == LogLevel::message || record.level == LogLevel::warning) return;
  std::string stack;
  for (const auto& backtrace : record.backtraces) {
    for (const LogFrame& frame : backtrace) {
      // Leaves the inner loop only, but the size stays over the limit, so later backtraces add
      // nothing either. The last frame may overshoot, which the larger STACK_CAP allows for.
      if (stack.size() > STACK_MAX) break;
      stack += frame_line(frame.function, frame.file, frame.line);
      stack += '\n';
    }
  }
  _capture(KIND_ERROR, record.code, record.rationale, record.file, record.line, record.function, stack, record.level);
}

// Returns true when the capture was put in line. It may run on any thread that logs, so the shared
// tables are touched under _mutex alone.
bool Telemetry::_capture(std::string_view kind, std::string_view code, std::string_view rationale,
                         std::string_view file, int line, std::string_view function, std::string_view stack,
                         LogLevel type) {
  std::string message = sanitize_utf8(trim(code));
  const std::string why = sanitize_utf8(trim(rationale));
  if (!why.empty()) message += " \xE2\x80\x94 " + why;
  if (message.empty()) message = "unknown error";
  if (const std::size_t n = code_point_count(message); n > MESSAGE_CAP)
    message = "[message too long: " + std::to_string(n) + " chars]";
  std::string source = sanitize_utf8(file);
  if (const std::size_t n = code_point_count(source); n > SOURCE_CAP)
    source = "[source too long: " + std::to_string(n) + " chars]";
  // Messages that differ only after their first 160 code points share a signature, provided kind,
  // source and line agree.
  const std::string signature =
      std::string(kind) + "|" + cut_code_points(message, SIGNATURE_MESSAGE) + "|" + source + "|" + std::to_string(line);
  const std::int64_t now = monotonic_ms();
  {
    std::lock_guard<std::mutex> lock(_mutex);
    // Only what the build itself raises is dropped; other threads' errors are genuine.
    if (_building_on && *_building_on == std::this_thread::get_id()) return false;
    auto it = _signatures.find(signature);
    if (it == _signatures.end()) {
      // Limits new signatures; known ones go on being counted even when the table is full.
      if (_sent >= SESSION_CAP || _signatures.size() >= MAX_SIGNATURES) return false;
      it = _signatures.emplace(signature, SignatureEntry{NEVER_MS, 0}).first;
    }
    SignatureEntry& entry = it->second;
    // Held-back repeats are counted for the next report. After a first report with count 1, four
    // repeats inside the window send nothing, and the next one after it goes out with count 5.
    ++entry.count;
    if (now - entry.last < SIGNATURE_RESEND_MS || _sent >= SESSION_CAP) return false;
    entry.last = now;
    ++_sent;
    Capture capture;
    capture.kind = std::string(kind);
    capture.message = std::move(message);
    capture.file = std::move(source);
    capture.line = line;
    capture.function = sanitize_utf8(function);
    if (code_point_count(capture.function) > FUNCTION_CAP) capture.function = "[function too long]";
    capture.stack = sanitize_utf8(stack);
    if (const std::size_t n = code_point_count(capture.stack); n > STACK_CAP)
      capture.stack = "[stack too long: " + std::to_string(n) + " chars]";
    capture.type = type;
    capture.count = entry.count;
    entry.count = 0;
    _waiting.push_back(std::move(capture));
  }
  if (_deferred_tree) {
    _deferred_tree->call_deferred([this, alive = lifetime()] {
      // The node may be gone by the time this runs, so `this` is touched only after the lifetime
      // check.
      if (alive.lock()) _build();
    });
  }
  return true;
}

void Telemetry::_build() {
  std::vector<Capture> captures;
  {
    // The lock is released before the reports are built. An error logged meanwhile on this thread
    // re-enters _capture(), which takes the same mutex; there _building_on makes it drop the
    // error, so reporting cannot feed itself.
    std::lock_guard<std::mutex> lock(_mutex);
    captures.swap(_waiting);
    if (captures.empty()) return;
    _building_on = std::this_thread::get_id();
  }
  for (const Capture& capture : captures) _queue.push_back(_report_body(capture));
  _send();
  std::lock_guard<std::mutex> lock(_mutex);
  _building_on.reset();
}

std::string Telemetry::_report_body(const Capture& capture) {
  Json body = Json::object();
  body["kind"] = capture.kind;
  const std::string message = scrub_text(capture.message, _identity);
  if (capture.type == LogLevel::script_error) {
    body["message"] = "SCRIPT ERROR: " + cut_code_points(message, PREFIXED_MESSAGE_MAX);
  } else if (capture.type == LogLevel::shader_error) {
    body["message"] = "SHADER ERROR: " + cut_code_points(message, PREFIXED_MESSAGE_MAX);
  } else {
    body["message"] = cut_code_points(message, MESSAGE_MAX);
  }
  body["platform"] = std::string(os_name());
  body["version"] = _version;
  body["engine"] = "veldt-" + std::string(PLATFORM_VERSION);
  body["count"] = capture.count;
  if (!capture.file.empty()) body["source"] = cut_code_points(scrub_text(capture.file, _identity), SOURCE_MAX);
  if (capture.line > 0) body["line"] = capture.line;
  // Without a stack, the function, file and line are written as a single frame.
  if (!capture.stack.empty()) {
    body["stack"] = cut_code_points(scrub_text(capture.stack, _identity), STACK_MAX);
  } else if (!capture.function.empty()) {
    body["stack"] =
        cut_code_points(scrub_text(frame_line(capture.function, capture.file, capture.line), _identity), STACK_MAX);
  }
  Json context = Json::object();
  context["uptimeSec"] = (monotonic_ms() - _start_ms) / 1000;
  // A dead run's report names nothing of the new run.
  if (context_provider && capture.kind != KIND_WATCHDOG) {
    Json provided;
    try {
      provided = context_provider();
    } catch (...) {
      provided = nullptr;
    }
    if (provided.is_object()) {
      // Only these keys are taken from the provider, and a value of the wrong type is left out. A
      // provider that throws costs the report its extra context, not the report itself.
      for (const char* key : {"area", "day", "timeMin", "season", "scene"}) {
        const auto it = provided.find(key);
        if (it == provided.end() || it->is_null()) continue;
        const bool text_key = std::string_view(key) == "area" || std::string_view(key) == "season" ||
                              std::string_view(key) == "scene";
        if (text_key && it->is_string()) {
          context[key] = cut_code_points(scrub_text(it->get<std::string>(), _identity), CONTEXT_TEXT_MAX);
        } else if (!text_key && it->is_number_integer()) {
          context[key] = it->get<std::int64_t>();
        }
      }
    }
  }
  body["context"] = std::move(context);
  // The version and platform strings do not pass through the scrubber; with the replace handler,
  // invalid UTF-8 in them is substituted instead of making dump() throw.
  return body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void Telemetry::_send() {
  if (_in_flight || _queue.empty()) return;
  std::string body = std::move(_queue.front());
  _queue.pop_front();
  // The next body goes out through a deferred call, not recursion, so a long queue does not deepen
  // the stack. The caller must know that the node is alive when it calls this.
  auto send_next_later = [this, alive = lifetime()] {
    if (_queue.empty() || !_deferred_tree) return;
    _deferred_tree->call_deferred([this, alive] {
      if (alive.lock()) _send();
    });
  };
  if (sender_override) {
    sender_override(body);
    send_next_later();
    return;
  }
  if (!enabled || endpoint.empty() || !tree()) {
    _queue.clear();
    return;
  }
  // Set before the request, so that a callback arriving before post_json() returns is not
  // overwritten and sending cannot stall.
  _in_flight = true;
  // The reply is of no interest; a body that fails is lost, never retried.
  const bool started = tree()->host().http().post_json(
      endpoint, body, SEND_TIMEOUT_S, [this, alive = lifetime(), send_next_later](const HttpResponse&) {
        if (!alive.lock()) return;
        _in_flight = false;
        send_next_later();
      });
  // A request that could not start must clear the flag here, or the queue would stay blocked.
  if (!started) {
    _in_flight = false;
    send_next_later();
  }
}

void Telemetry::_check_previous_run() {
  if (!_storage->exists(MARKER_PATH)) return;
  // The marker holds the version of the run that wrote it. If it cannot be read the report still
  // goes out, with no version after "build".
  const std::string version(trim(_storage->read(MARKER_PATH).value_or("")));
  _capture(KIND_WATCHDOG, "previous session ended without a clean shutdown", "build " + version, "", 0, "", "",
           LogLevel::error);
}

void Telemetry::_write_marker() {
  auto writer = _storage->open_write(MARKER_PATH);
  if (!writer) return;
  // Once opened the file exists, written or not, and is ours to remove.
  _wrote_marker = true;
  writer->write(_version);
  writer->close();
}

void Telemetry::_remove_marker() {
  // Leaves alone a marker that this process did not write, and makes a second call, such as pause
  // after focus loss, do nothing.
  if (!_wrote_marker) return;
  // A removal that failed while the file is still there is tried again at the next chance.
  if (_storage->remove(MARKER_PATH) || !_storage->exists(MARKER_PATH)) _wrote_marker = false;
}

}  // namespace loamridge
