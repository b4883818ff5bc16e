// A small framework for checking authored content: named rules run over a ContentDb and
// report faults that name the file, the row and the rule, so a broken row is found at once.
// Rules live in the test files; this header holds what they share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "record/content_db.hpp"
#include "platform/json.hpp"
#include "support/shipped_content.hpp"

namespace loamridge::testing {

struct ContentFault {
  std::string file;  // the content file, e.g. "items.json"
  std::string row;   // the row id, or a path to the value when the row has none
  std::string rule;  // the broken rule's name
  std::string detail;

  std::string text() const {
    std::string out = file + ": " + row + ": " + rule;
    if (!detail.empty()) out += ": " + detail;
    return out;
  }
};

class ContentFaults {
 public:
  // `section` is a section id; the file name is derived from it.
  void add(std::string_view section, std::string_view row, std::string_view rule,
           std::string_view detail = "") {
    _faults.push_back({std::string(section) + ".json", std::string(row), std::string(rule),
                       std::string(detail)});
  }

  const std::vector<ContentFault>& all() const { return _faults; }
  bool empty() const { return _faults.empty(); }

  // One fault per line, for a test's failure message.
  std::string summary() const {
    std::string out;
    for (const auto& fault : _faults) out += fault.text() + "\n";
    return out;
  }

  // True when some fault names this file, row and rule.
  bool names(std::string_view file, std::string_view row, std::string_view rule) const {
    return std::any_of(_faults.begin(), _faults.end(), [&](const ContentFault& f) {
      return f.file == file && f.row == row && f.rule == rule;
    });
  }

 private:
  std::vector<ContentFault> _faults;
};

// One named rule. `rule` is also the name the faults carry.
struct ContentCheck {
  std::string rule;
  std::function<void(const ContentDb&, ContentFaults&)> run;
};

// Parameterised tests print a check by its rule name.
inline void PrintTo(const ContentCheck& check, std::ostream* os) { *os << check.rule; }

inline ContentFaults run_check(const ContentDb& db, const ContentCheck& check) {
  ContentFaults faults;
  check.run(db, faults);
  return faults;
}

// The check of a table by its rule name; a fixture naming a rule that does not exist is a test bug.
inline const ContentCheck& find_check(const std::vector<ContentCheck>& checks, const std::string& rule) {
  for (const auto& c : checks) {
    if (c.rule == rule) return c;
  }
  throw std::runtime_error("no content check " + rule);
}

// A parameterised test's name from its rule: letters and digits kept, the rest as '_'.
inline std::string check_test_name(const ::testing::TestParamInfo<ContentCheck>& info) {
  std::string name;
  for (char c : info.param.rule) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// ---- reading helpers ---------------------------------------------------------------------

inline bool has_section(const ContentDb& db, std::string_view id) {
  return db.data.is_object() && db.data.contains(std::string(id));
}

// The list `list` of section `section`; an empty array when either is absent.
inline const Json& rows_of(const ContentDb& db, std::string_view section, std::string_view list) {
  return json::get_arr(db.section(section), list);
}

inline std::string row_id(const Json& row) { return json::as_text(json::at(row, "id")); }

// The row's id, or "<list>[i]" when the row has none, so a fault can always name its row.
inline std::string row_label(const Json& row, std::string_view list, std::size_t index) {
  const std::string id = row.is_object() ? row_id(row) : std::string();
  if (!id.empty()) return id;
  return std::string(list) + "[" + std::to_string(index) + "]";
}

// 1 to 64 characters of a-z, 0-9 and the underscore: what the save validator accepts.
inline bool is_safe_id(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

inline bool has_item(const ContentDb& db, std::string_view id) {
  return !id.empty() && !db.item(id).empty();
}

// Every category that some item row carries.
// Flags the game raises: the story and unlock flags the rules set, plus those named by content
// (wing, reward, discovery, renovation and once-key flags). Text that waits on any other flag waits forever.
inline std::set<std::string> raised_flags(const ContentDb& db) {
  std::set<std::string> raised = {"day1_intro", "day1_beat", "day1_followup_queued", "first_watered_crop", "first_harvest",
                                  "salty_rod", "greenhouse", "coop", "bridge", "minecart", "shelter_finale", "shelter_pups",
                                  "deep_mine", "mine_chest_opened", "mine_floor15_reached", "mem_shipped_big", "mem_year2",
                                  "nana_breakfast_pending", "nana_breakfast_delivered", "almanac_all_done"};
  for (const auto& w : rows_of(db, "bundles", "wings")) {
    raised.insert("wing_" + row_id(w));
    raised.insert("wing_unlocked_" + row_id(w));
    raised.insert(json::get_str(json::get_obj(w, "reward"), "flag"));
  }
  for (const auto& d : json::get_arr(db.section("mine"), "discoveries")) raised.insert(json::get_str(d, "flag"));
  for (const auto& r : rows_of(db, "renovations", "renovations")) raised.insert(json::get_str(r, "flag"));
  for (const auto& l : rows_of(db, "mail", "letters")) raised.insert("mail_" + row_id(l));
  for (const char* section : {"crops", "fish", "forage", "minerals", "notes"}) raised.insert(std::string("almanac_") + section + "_done");
  raised.erase("");
  return raised;
}

inline std::set<std::string> item_categories(const ContentDb& db) {
  std::set<std::string> out;
  for (const auto& row : rows_of(db, "items", "items")) {
    const auto category = json::get_str(row, "category");
    if (!category.empty()) out.insert(category);
  }
  out.insert("jam");  // "jam" is always its own category
  return out;
}

// Minutes since midnight of a number or an "H:MM" / "H" text; nullopt when unreadable.
inline std::optional<long> clock_minutes(const Json& value) {
  if (value.is_number()) return static_cast<long>(value.get<double>());
  if (!value.is_string()) return std::nullopt;
  const std::string text = value.get<std::string>();
  const auto colon = text.find(':');
  const std::string hours = text.substr(0, colon);
  const std::string minutes = colon == std::string::npos ? "0" : text.substr(colon + 1);
  auto digits = [](const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(hours) || !digits(minutes) || minutes.size() > 2) return std::nullopt;
  const long m = std::stol(minutes);
  if (m >= 60) return std::nullopt;
  return std::stol(hours) * 60 + m;
}

// An item reference found in some section: where it is and what it names.
struct ItemRef {
  std::string section;
  std::string row;
  std::string where;  // the key path inside the row, e.g. "stock[3].item"
  std::string item;
};

// Every item id the content names outside the items section, with where it stands.
// Gift lists skip "cat:" tokens; empty ids are kept so a rule can flag them.
inline std::vector<ItemRef> item_references(const ContentDb& db) {
  std::vector<ItemRef> out;
  auto add = [&](std::string_view section, const std::string& row, const std::string& where,
                 const Json& value) {
    if (value.is_null()) return;
    out.push_back({std::string(section), row, where, json::as_text(value)});
  };
  auto each = [](const Json& list, auto&& fn) {
    if (!list.is_array()) return;
    std::size_t i = 0;
    for (const auto& entry : list) fn(entry, i++);
  };
  auto idx = [](std::string_view key, std::size_t i) {
    return std::string(key) + "[" + std::to_string(i) + "]";
  };

  // shops: stock, the first-visit gift and the bars of tool tiers
  each(rows_of(db, "shops", "vendors"), [&](const Json& v, std::size_t vi) {
    const auto label = row_label(v, "vendors", vi);
    each(json::get_arr(v, "stock"), [&](const Json& s, std::size_t i) {
      add("shops", label, idx("stock", i) + ".item", json::at(s, "item"));
    });
    const auto& gift = json::get_obj(v, "firstVisitGift");
    if (!gift.empty()) add("shops", label, "firstVisitGift.item", json::at(gift, "item"));
    const auto& tiers = json::get_obj(json::get_obj(v, "toolUpgrades"), "tiers");
    for (auto it = tiers.begin(); it != tiers.end(); ++it) {
      add("shops", label, "toolUpgrades.tiers." + it.key() + ".barId", json::at(it.value(), "barId"));
    }
  });
  // crops: the day-one grant
  const auto& grant = json::get_obj(json::get_obj(db.section("crops"), "meta"), "day1Grant");
  if (!grant.empty()) add("crops", "meta", "day1Grant.seed", json::at(grant, "seed"));
  // npcs: gift tastes
  each(rows_of(db, "npcs", "npcs"), [&](const Json& n, std::size_t ni) {
    const auto label = row_label(n, "npcs", ni);
    const auto& gifts = json::get_obj(n, "gifts");
    for (const char* list : {"loved", "liked", "disliked", "hated"}) {
      each(json::get_arr(gifts, list), [&](const Json& token, std::size_t i) {
        const auto text = json::as_text(token);
        if (text.rfind("cat:", 0) == 0) return;
        add("npcs", label, std::string("gifts.") + idx(list, i), token);
      });
    }
  });
  // requests: asks naming an item
  each(rows_of(db, "requests", "requests"), [&](const Json& r, std::size_t ri) {
    const auto& ask = json::get_obj(r, "ask");
    if (json::has(ask, "item")) add("requests", row_label(r, "requests", ri), "ask.item", json::at(ask, "item"));
  });
  // bundles: needs, rewards and the finale trophy
  each(rows_of(db, "bundles", "wings"), [&](const Json& w, std::size_t) {
    each(json::get_arr(w, "bundles"), [&](const Json& b, std::size_t bi) {
      const auto label = row_label(b, "bundles", bi);
      each(json::get_arr(b, "needs"), [&](const Json& need, std::size_t i) {
        if (json::has(need, "id")) add("bundles", label, idx("needs", i) + ".id", json::at(need, "id"));
      });
      each(json::get_arr(json::get_obj(b, "reward"), "items"), [&](const Json& item, std::size_t i) {
        add("bundles", label, "reward." + idx("items", i) + ".id", json::at(item, "id"));
      });
    });
  });
  const auto& finale = json::get_obj(json::get_obj(db.section("bundles"), "meta"), "finale");
  if (json::has(finale, "trophy")) add("bundles", "meta", "finale.trophy", json::at(finale, "trophy"));
  // festivals: stalls, trophies, prizes and the gift pool
  each(rows_of(db, "festivals", "festivals"), [&](const Json& f, std::size_t fi) {
    const auto label = row_label(f, "festivals", fi);
    each(json::get_arr(f, "stall"), [&](const Json& s, std::size_t i) {
      add("festivals", label, idx("stall", i) + ".item", json::at(s, "item"));
    });
    const auto& params = json::get_obj(f, "params");
    for (const char* reward : {"winReward", "loseReward"}) {
      const auto& r = json::get_obj(params, reward);
      if (json::has(r, "trophy")) add("festivals", label, std::string("params.") + reward + ".trophy", json::at(r, "trophy"));
    }
    for (const char* list : {"prizeStall", "receivedGiftPool"}) {
      each(json::get_arr(params, list), [&](const Json& p, std::size_t i) {
        if (json::has(p, "item")) add("festivals", label, "params." + idx(list, i) + ".item", json::at(p, "item"));
      });
    }
  });
  // scents: rewards and clue items
  each(rows_of(db, "scents", "cases"), [&](const Json& c, std::size_t ci) {
    const auto label = row_label(c, "cases", ci);
    const auto& reward = json::get_obj(c, "reward");
    if (json::has(reward, "item")) add("scents", label, "reward.item", json::at(reward, "item"));
    each(json::get_arr(c, "waypoints"), [&](const Json& w, std::size_t i) {
      if (json::has(w, "clueItem")) add("scents", label, idx("waypoints", i) + ".clueItem", json::at(w, "clueItem"));
    });
  });
  // mail: letter grants
  each(rows_of(db, "mail", "letters"), [&](const Json& l, std::size_t li) {
    each(json::get_arr(json::get_obj(l, "effects"), "grant"), [&](const Json& g, std::size_t i) {
      add("mail", row_label(l, "letters", li), "effects." + idx("grant", i) + ".id", json::at(g, "id"));
    });
  });
  // residents: what the dogs eat
  const auto& rules = json::get_obj(db.section("residents"), "rules");
  if (json::has(rules, "feedItem")) add("residents", "rules", "feedItem", json::at(rules, "feedItem"));
  // mine: discovery items
  each(rows_of(db, "mine", "discoveries"), [&](const Json& d, std::size_t i) {
    add("mine", json::get_str(d, "band", "discoveries[" + std::to_string(i) + "]"), "itemId", json::at(d, "itemId"));
  });
  // skills: recipes name the item they make
  const auto& milestones = json::get_obj(db.section("skills"), "milestones");
  for (auto it = milestones.begin(); it != milestones.end(); ++it) {
    each(it.value(), [&](const Json& m, std::size_t i) {
      if (json::get_str(m, "type") == "recipe") {
        add("skills", it.key(), idx("milestones", i) + ".id", json::at(m, "id"));
      }
    });
  }
  return out;
}

}  // namespace loamridge::testing
