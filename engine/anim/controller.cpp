/*
 * Looks up states by exact name, layer by layer, and records which problem keys a controller has
 * already reported.
 */
#include "engine/anim/controller.h"

namespace gw::anim {

const AnimStateDesc* AnimController::findState(int layer, std::string_view state) const {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return nullptr;
  for (const auto& s : layers[static_cast<std::size_t>(layer)].states)
    if (s.name == state) return &s;
  return nullptr;
}

int AnimController::layerWithState(std::string_view state) const {
  for (int i = 0; i < static_cast<int>(layers.size()); ++i)
    if (findState(i, state)) return i;
  return -1;
}

bool AnimController::firstReport(std::string_view key) const {
  // The set compares views directly, so a string is built only when a key is new.
  if (reported_.find(key) != reported_.end()) return false;
  reported_.emplace(key);
  return true;
}

}  // namespace gw::anim
