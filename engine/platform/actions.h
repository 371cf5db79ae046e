// Actions: what the player means, whatever the device. The application names its actions (an enum
// of its own, at most kMaxActions of them, and their names in that order, declared once on the
// platform service); devices, on-screen controls and the test driver set them, and the game reads
// only these. Edges (pressed/released this frame) and the look delta last for the frame after they
// were set, then clear at the end of it.
#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/platform/input.h"

namespace gw::platform {

inline constexpr std::size_t kMaxActions = 32;

// An action of the application's enum (or its index); one past the last is ignored.
template <class A>
constexpr std::size_t actionIndex(A a) {
  return static_cast<std::size_t>(a);
}

struct ActionState {
  glm::vec2 move{0.0f};  // -1..1 each: x strafes right, y walks forward
  glm::vec2 look{0.0f};  // degrees this frame: x yaw right, y pitch up
  ButtonSet<kMaxActions> buttons;
  // The part of `look` each device gave this frame (what nobody claimed is Other's).
  std::array<glm::vec2, static_cast<std::size_t>(InputDevice::Count)> lookBy{};

  void addLook(InputDevice d, glm::vec2 degrees) {
    look += degrees;
    lookBy[static_cast<std::size_t>(d)] += degrees;
  }
  glm::vec2 lookFrom(InputDevice d) const { return lookBy[static_cast<std::size_t>(d)]; }

  template <class A>
  void set(A a, bool down) {
    buttons.set(actionIndex(a), down);
  }
  // Down and up again: one pressed and one released edge, for taps.
  template <class A>
  void tap(A a) {
    set(a, true);
    set(a, false);
  }
  template <class A>
  bool held(A a) const {
    return at(buttons.held, actionIndex(a));
  }
  template <class A>
  bool pressed(A a) const {
    return at(buttons.pressed, actionIndex(a));
  }
  template <class A>
  bool released(A a) const {
    return at(buttons.released, actionIndex(a));
  }
  void endFrame() {
    buttons.clearEdges();
    look = {0.0f, 0.0f};
    lookBy.fill(glm::vec2(0.0f));
  }

 private:
  static bool at(const std::array<bool, kMaxActions>& a, std::size_t i) { return i < a.size() && a[i]; }
};

// The application's action names, index = action. Lookups of an undeclared name find nothing.
class ActionNames {
 public:
  void declare(std::vector<std::string> names);
  std::size_t count() const { return names_.size(); }
  std::optional<std::size_t> find(std::string_view name) const;
  // Empty for an index that has no name.
  std::string_view name(std::size_t index) const;

 private:
  std::vector<std::string> names_;
};

}  // namespace gw::platform
