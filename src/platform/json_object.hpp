// The object type of the game's JSON: members in insertion order, as nlohmann's ordered_map
// keeps them, with a hash index over the keys once an object is wider than a few members, so
// a parse or a lookup costs the same per key however many keys an object holds.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/ordered_map.hpp>

namespace loamridge {

template <class K>
concept KeyLike = std::is_convertible_v<const std::remove_cvref_t<K>&, std::string_view>;

template <class Key, class T, class IgnoredLess = std::less<Key>, class Allocator = std::allocator<std::pair<const Key, T>>>
struct IndexedObject : nlohmann::ordered_map<Key, T, IgnoredLess, Allocator> {
  using Base = nlohmann::ordered_map<Key, T, IgnoredLess, Allocator>;
  using Container = typename Base::Container;
  using key_type = typename Base::key_type;
  using mapped_type = typename Base::mapped_type;
  using value_type = typename Base::value_type;
  using size_type = typename Base::size_type;
  using iterator = typename Base::iterator;
  using const_iterator = typename Base::const_iterator;
  using key_compare = typename Base::key_compare;

  // Below this many members a scan is as quick as the index and costs no memory.
  static constexpr size_type INDEX_FROM = 12;

  IndexedObject() noexcept(noexcept(Base())) = default;
  explicit IndexedObject(const Allocator& alloc) : Base(alloc) {}
  template <class It>
  IndexedObject(It first, It last, const Allocator& alloc = Allocator()) : Base(first, last, alloc) {
    reindex();
  }
  IndexedObject(std::initializer_list<value_type> init, const Allocator& alloc = Allocator()) : Base(init, alloc) {
    reindex();
  }

  template <KeyLike K>
  iterator find(const K& key) {
    const std::size_t at = position_of(std::string_view(key));
    return at == NONE ? this->end() : this->begin() + static_cast<std::ptrdiff_t>(at);
  }
  template <KeyLike K>
  const_iterator find(const K& key) const {
    const std::size_t at = position_of(std::string_view(key));
    return at == NONE ? this->end() : this->begin() + static_cast<std::ptrdiff_t>(at);
  }
  template <KeyLike K>
  size_type count(const K& key) const {
    return position_of(std::string_view(key)) == NONE ? 0 : 1;
  }

  template <KeyLike K>
  std::pair<iterator, bool> emplace(K&& key, T&& value) {
    if (const auto it = find(key); it != this->end()) return {it, false};
    make_room();
    Container::emplace_back(std::forward<K>(key), std::forward<T>(value));
    appended();
    return {std::prev(this->end()), true};
  }
  std::pair<iterator, bool> insert(value_type&& member) { return emplace(member.first, std::move(member.second)); }
  std::pair<iterator, bool> insert(const value_type& member) {
    if (const auto it = find(member.first); it != this->end()) return {it, false};
    make_room();
    Container::push_back(member);
    appended();
    return {std::prev(this->end()), true};
  }
  template <class InputIt>
  void insert(InputIt first, InputIt last) {
    for (auto it = first; it != last; ++it) insert(*it);
  }

  T& operator[](const key_type& key) { return emplace(key, T{}).first->second; }
  T& operator[](key_type&& key) { return emplace(std::move(key), T{}).first->second; }
  template <KeyLike K>
  T& operator[](K&& key) {
    return emplace(std::forward<K>(key), T{}).first->second;
  }
  template <KeyLike K>
  const T& operator[](const K& key) const {
    return at(key);
  }

  template <KeyLike K>
  T& at(const K& key) {
    const auto it = find(key);
    if (it == this->end()) throw std::out_of_range("key not found");
    return it->second;
  }
  template <KeyLike K>
  const T& at(const K& key) const {
    const auto it = find(key);
    if (it == this->end()) throw std::out_of_range("key not found");
    return it->second;
  }

  template <KeyLike K>
  size_type erase(const K& key) {
    const auto it = find(key);
    if (it == this->end()) return 0;
    erase(it);
    return 1;
  }
  iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
  iterator erase(iterator first, iterator last) {
    const auto offset = std::distance(this->begin(), first);
    const auto count = static_cast<std::size_t>(std::distance(first, last));
    Base::erase(first, last);
    forget(static_cast<std::size_t>(offset), count);
    return this->begin() + offset;
  }

  void clear() noexcept {
    Container::clear();
    _slots.clear();
    _removed = 0;
  }

 private:
  static constexpr std::size_t NONE = static_cast<std::size_t>(-1);

  const value_type& member(std::size_t position) const { return Container::operator[](position); }

  // The vector would copy every member, subtree and all, to grow: a pair with a const key may
  // throw when moved. Here only the keys are copied; should one copy fail, the values go back.
  void make_room() {
    if (this->size() < this->capacity()) return;
    Container grown(this->get_allocator());
    grown.reserve(this->size() < 4 ? 4 : this->size() * 2);
    Container& members = *this;
    try {
      for (auto& m : members) grown.emplace_back(m.first, std::move(m.second));
    } catch (...) {
      for (std::size_t i = 0; i < grown.size(); ++i) members[i].second = std::move(grown[i].second);
      throw;
    }
    members.swap(grown);
  }

  static std::size_t hash_of(std::string_view key) { return std::hash<std::string_view>{}(key); }

  std::size_t position_of(std::string_view key) const {
    if (_slots.empty()) {
      for (std::size_t i = 0; i < this->size(); ++i) {
        if (std::string_view(member(i).first) == key) return i;
      }
      return NONE;
    }
    const std::size_t mask = _slots.size() - 1;
    for (std::size_t slot = hash_of(key) & mask;; slot = (slot + 1) & mask) {
      const std::uint32_t held = _slots[slot];
      if (held == FREE) return NONE;
      if (held != REMOVED && std::string_view(member(held - 1).first) == key) return held - 1;
    }
  }

  // Only for a key not in the index yet.
  void place(std::size_t position) {
    const std::size_t mask = _slots.size() - 1;
    std::size_t slot = hash_of(std::string_view(member(position).first)) & mask;
    while (_slots[slot] != FREE && _slots[slot] != REMOVED) slot = (slot + 1) & mask;
    if (_slots[slot] == REMOVED) --_removed;
    _slots[slot] = static_cast<std::uint32_t>(position + 1);
  }

  void appended() {
    if (this->size() < INDEX_FROM) return;
    // At most half full, so a probe stays short.
    if (_slots.size() < (this->size() + _removed) * 2) {
      reindex();
    } else {
      place(this->size() - 1);
    }
  }

  // Members [first, first + count) are gone and the later ones moved down: a pass over the
  // slots, with no key hashed again.
  void forget(std::size_t first, std::size_t count) {
    if (_slots.empty() || count == 0) return;
    if (this->size() < INDEX_FROM) {
      _slots.clear();
      _removed = 0;
      return;
    }
    for (auto& held : _slots) {
      if (held == FREE || held == REMOVED) continue;
      const std::size_t position = held - 1;
      if (position >= first + count) {
        held -= static_cast<std::uint32_t>(count);
      } else if (position >= first) {
        held = REMOVED;
        ++_removed;
      }
    }
    if (_removed > this->size()) reindex();
  }

  void reindex() {
    _slots.clear();
    _removed = 0;
    if (this->size() < INDEX_FROM) return;
    std::size_t capacity = 32;
    while (capacity < this->size() * 4) capacity *= 2;
    _slots.assign(capacity, 0);
    for (std::size_t i = 0; i < this->size(); ++i) place(i);
  }

  static constexpr std::uint32_t FREE = 0;
  static constexpr std::uint32_t REMOVED = 0xffffffffu;

  // Member position + 1 in each used slot.
  std::vector<std::uint32_t> _slots;
  std::size_t _removed = 0;
};

}  // namespace loamridge
