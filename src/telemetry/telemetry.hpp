// The error reporter: a node at the root that turns logged errors into scrubbed reports,
// throttles them and posts them one at a time, and keeps a marker file while the game is
// in the foreground so the next start can tell that a run died. Nothing happens at all
// without a configured endpoint.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/json.hpp"
#include "platform/log.hpp"
#include "platform/node.hpp"
#include "platform/storage.hpp"
#include "telemetry/scrub.hpp"

namespace loamridge {

class Telemetry : public Node {
 public:
  static constexpr std::string_view SETTING_ENDPOINT = "loamridge/telemetry/endpoint";
  static constexpr std::string_view SETTING_VERSION = "application/config/version";
  static constexpr int SESSION_CAP = 12;
  static constexpr std::size_t MAX_SIGNATURES = 64;
  static constexpr std::int64_t SIGNATURE_RESEND_MS = 60000;
  static constexpr std::size_t MESSAGE_MAX = 512;
  static constexpr std::size_t STACK_MAX = 4096;
  static constexpr std::string_view MARKER_PATH = "session.open";
  static constexpr std::string_view KIND_ERROR = "error";
  static constexpr std::string_view KIND_WATCHDOG = "watchdog";

  // Without a storage the marker lives in the host's user directory.
  explicit Telemetry(std::unique_ptr<Storage> storage = nullptr);
  ~Telemetry() override;

  // Settled when the node is ready.
  bool enabled = false;
  std::string endpoint;
  // Called on the main thread for each report; only a dictionary counts.
  std::function<Json()> context_provider;
  // When set, report bodies go here and never to the network.
  std::function<void(const std::string&)> sender_override;

  // Bodies built and waiting for their turn to be sent.
  std::size_t queued() const { return _queue.size(); }
  bool request_in_flight() const { return _in_flight; }

  // Only https, or plain http to this machine (the tests' server).
  static bool endpoint_allowed(std::string_view url);

 protected:
  void ready() override;
  void exit_tree() override;
  void notification(AppNotification what) override;

 private:
  struct Capture {
    std::string kind;
    std::string message;
    std::string file;
    int line = 0;
    std::string function;
    std::string stack;
    LogLevel type = LogLevel::error;
    int count = 1;
  };
  struct SignatureEntry {
    std::int64_t last = 0;
    int count = 0;
  };

  void _on_log(const LogRecord& record);
  bool _capture(std::string_view kind, std::string_view code, std::string_view rationale, std::string_view file,
                int line, std::string_view function, std::string_view stack, LogLevel type);
  void _build();
  std::string _report_body(const Capture& capture);
  void _send();
  void _check_previous_run();
  void _write_marker();
  void _remove_marker();

  std::unique_ptr<Storage> _storage;
  ScrubIdentity _identity;
  std::string _version;
  NodeTree* _deferred_tree = nullptr;
  std::optional<int> _hook;

  // Shared with the threads that log.
  std::mutex _mutex;
  std::map<std::string, SignatureEntry, std::less<>> _signatures;
  int _sent = 0;
  std::vector<Capture> _waiting;
  std::optional<std::thread::id> _building_on;

  // Main thread only.
  std::deque<std::string> _queue;
  bool _in_flight = false;
  std::int64_t _start_ms = 0;
  bool _wrote_marker = false;
};

}  // namespace loamridge
