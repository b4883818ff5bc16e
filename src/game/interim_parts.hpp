// A stand-in for the title screen until the interface's own lands: the game's name and the
// two keys that continue or start a farm.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/ports.hpp"

namespace loamridge {

class InterimTitle : public Node, public TitlePort {
 public:
  InterimTitle() : Node("TitleScreen") { hide(); }
  Node& node() override { return *this; }
  void open(bool save_exists, const std::string& blocked_notice) override;
  void close() override { hide(); }
  bool save_exists = false;
  std::string notice;

 protected:
  void input(InputEvent& event) override;
  void draw(Canvas& canvas) override;
};

}  // namespace loamridge
