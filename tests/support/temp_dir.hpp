// A scratch directory removed with the fixture, and a way to write files into it.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace loamridge::testing {

class TempDir {
 public:
  TempDir() {
    std::random_device device;
    _path = std::filesystem::temp_directory_path() /
            ("loamridge-test-" + std::to_string(device()) + "-" + std::to_string(device()));
    std::filesystem::create_directories(_path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return _path; }

  void write(const std::filesystem::path& relative, std::string_view text) const {
    const auto full = _path / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << text;
  }

  void remove(const std::filesystem::path& relative) const { std::filesystem::remove(_path / relative); }

 private:
  std::filesystem::path _path;
};

}  // namespace loamridge::testing
