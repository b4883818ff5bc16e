// The least a screenshot run can do: open a window, clear it, read the frame back and write
// it as a PNG. The start-up benchmark measures the game against this.
#pragma once

#include <filesystem>

namespace loamridge {

// 0 on success, 1 when any step fails.
int write_cleared_frame(const std::filesystem::path& file, int width, int height);

}  // namespace loamridge
