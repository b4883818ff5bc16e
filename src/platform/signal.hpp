// Typed signals. Handlers run synchronously inside emit(), in connection order. A handler
// may connect, disconnect, emit again or destroy the signal's owner: emit() works on a
// snapshot of the handlers and touches nothing of the signal after it starts calling them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace loamridge {

namespace detail {

struct SlotBase {
  bool connected = true;
};

struct SignalCore {
  std::vector<std::shared_ptr<SlotBase>> slots;
  void remove(const SlotBase* slot) {
    for (auto it = slots.begin(); it != slots.end(); ++it) {
      if (it->get() == slot) {
        slots.erase(it);
        return;
      }
    }
  }
};

}  // namespace detail

// A handle on one connection. Copyable; disconnecting any copy disconnects it.
class Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<detail::SignalCore> core, std::weak_ptr<detail::SlotBase> slot)
      : _core(std::move(core)), _slot(std::move(slot)) {}

  void disconnect() {
    auto slot = _slot.lock();
    if (!slot) return;
    slot->connected = false;
    if (auto core = _core.lock()) core->remove(slot.get());
    _slot.reset();
  }
  bool connected() const {
    auto slot = _slot.lock();
    return slot && slot->connected;
  }

 private:
  std::weak_ptr<detail::SignalCore> _core;
  std::weak_ptr<detail::SlotBase> _slot;
};

// Disconnects when it goes out of scope; for handlers that must not outlive their object.
class ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(Connection c) : _c(std::move(c)) {}  // NOLINT: implicit by design
  ScopedConnection(ScopedConnection&& o) noexcept : _c(std::exchange(o._c, {})) {}
  ScopedConnection& operator=(ScopedConnection&& o) noexcept {
    if (this != &o) {
      _c.disconnect();
      _c = std::exchange(o._c, {});
    }
    return *this;
  }
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ~ScopedConnection() { _c.disconnect(); }
  void disconnect() { _c.disconnect(); }
  bool connected() const { return _c.connected(); }

 private:
  Connection _c;
};

template <typename... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;

  Signal() : _core(std::make_shared<detail::SignalCore>()) {}
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  ~Signal() {
    for (auto& s : _core->slots) s->connected = false;
  }

  Connection connect(Handler handler) {
    auto slot = std::make_shared<Slot>();
    slot->handler = std::move(handler);
    _core->slots.push_back(slot);
    return Connection(_core, slot);
  }

  // Handlers connected during this emit wait for the next one; handlers disconnected
  // during it are skipped if they have not run yet.
  void emit(Args... args) const {
    const auto snapshot = _core->slots;
    for (const auto& base : snapshot) {
      if (!base->connected) continue;
      static_cast<Slot&>(*base).handler(args...);
    }
  }
  void operator()(Args... args) const { emit(std::forward<Args>(args)...); }

  void disconnect_all() {
    for (auto& s : _core->slots) s->connected = false;
    _core->slots.clear();
  }
  std::size_t connection_count() const { return _core->slots.size(); }

 private:
  struct Slot : detail::SlotBase {
    Handler handler;
  };
  std::shared_ptr<detail::SignalCore> _core;
};

}  // namespace loamridge
