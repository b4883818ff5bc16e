// The interface's colours, shared by the HUD, the screens and the journal.
#pragma once

#include "platform/geometry.hpp"

namespace loamridge::Palette {

// inline gives the program one definition of each colour however many files include this header;
// constexpr fixes the values at compile time.
inline constexpr Color INK = Color::from_rgba8(0x2c, 0x23, 0x20);
inline constexpr Color PAPER = Color::from_rgba8(0xf6, 0xec, 0xd4);
inline constexpr Color PAPER_DARK = Color::from_rgba8(0xcb, 0xb2, 0x89);
inline constexpr Color GOLD = Color::from_rgba8(0xea, 0xaa, 0x3f);
// Marks the USE disc and the selected hotbar slot's outline, where other slots use PAPER, so the
// two must stay easy to tell apart.
inline constexpr Color ACCENT = Color::from_rgba8(0xe8, 0x68, 0x38);
inline constexpr Color TRACK = Color::from_rgba8(0xb4, 0x9b, 0x75);
// HUD-only tones.
inline constexpr Color ENERGY_GREEN = Color::from_rgba8(0x7c, 0xb8, 0x4e);
inline constexpr Color WATER_DARK = Color::from_rgba8(0x1f, 0x4e, 0x66);
inline constexpr Color CATCH_GREEN = Color::from_rgba8(0x6c, 0xc0, 0x62);
inline constexpr Color ALERT_RED = Color::from_rgba8(0xd9, 0x57, 0x3b);

}  // namespace loamridge::Palette
