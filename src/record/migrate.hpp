// Bringing a loaded record up to the current version and filling in what it lacks.
#pragma once

#include "record/content_db.hpp"
#include "platform/json.hpp"

namespace loamridge {

// Adds every key of `defaults` that `loaded` lacks (deep copies, at the end of the key order),
// going on inside objects both sides hold; every other loaded value stays. Arrays are whole.
void merge_defaults_under(Json& loaded, const Json& defaults);

// The defaults every crop, machine and resident dog record carries.
const Json& crop_record_defaults();
const Json& machine_record_defaults();
const Json& resident_record_defaults();

// The step-by-step upgrades of an older record to the current version (the record keeps its
// own `v` until the caller sets it). Returns the version the record came with.
std::int64_t migrate_record(Json& record);

// Fresh-record merge and per-record defaults. Returns the seed the generator restarts from.
std::int64_t backfill_defaults(Json& record, const ContentDb& content);

// Keeps only this season's finished board rows.
void prune_board_history(Json& record);

}  // namespace loamridge
