// A World with physics installed and builders for scene objects with colliders, shared by the
// physics component tests.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/components.h"
#include "engine/physics/physics_service.h"
#include "tests/physics/test_layers.h"

namespace gw::physics::test {

// Remembers the names of the objects whose colliders it touched.
class TriggerLog : public gw::Behaviour {
  GW_COMPONENT(TriggerLog, gw::Behaviour)

 public:
  std::vector<std::string> enters, exits;
  std::vector<std::string>* sink = nullptr;  // also gets "enter X" / "exit X", outliving the log
  void onTriggerEnter(gw::Component& other) override { note(enters, "enter ", other); }
  void onTriggerExit(gw::Component& other) override { note(exits, "exit ", other); }

 private:
  void note(std::vector<std::string>& list, const char* what, gw::Component& other) {
    list.push_back(other.object().name());
    if (sink) sink->push_back(what + other.object().name());
  }
};

class SceneTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 0.02f;  // one fixed step per frame

  SceneTest() : physics(installPhysics(w)) {}

  gw::Object& object(const std::string& name, glm::vec3 pos, int layer = 0) {
    gw::Object& o = w.createObject(name);
    o.transform().localPosition = pos;
    o.setLayer(layer);
    return o;
  }
  BoxCollider& box(const std::string& name, glm::vec3 pos, glm::vec3 size, int layer = 0) {
    auto& c = object(name, pos, layer).addComponent<BoxCollider>();
    c.size = size;
    return c;
  }
  // A 40 x 40 floor whose top is y = 0.
  BoxCollider& floor() { return box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }

  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) w.step(kDt);
  }
  // The object a ray along -Z from `origin` hits first, or "" for none.
  std::string hitAlongZ(glm::vec3 origin, LayerMask mask = kAllLayers) {
    auto h = physics.raycast(origin, {0, 0, -1}, 100, mask);
    return h && h->object ? h->object->name() : std::string();
  }

  gw::World w;
  PhysicsService& physics;
};

}  // namespace gw::physics::test
