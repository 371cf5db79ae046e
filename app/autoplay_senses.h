// What the autoplay bot knows each frame, gathered the way a player would learn it: the view
// from the main camera, enemies it can see (ray casts through the physics service from the eye),
// the head-up numbers of session state, and where pick-ups and objectives stand (the minimap).
// Also the small by-name readers the bot uses to look at game components without linking to
// their types, so it keeps working while those types change.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace gw {
class World;
class Object;
class Component;
}  // namespace gw

namespace gw::app::autoplay {

// A field of a component by dotted path through records and component references
// ("GPGameCompleted.Gamecompleted"); nothing when a step is missing.
std::optional<Value> readField(const Component& c, std::string_view path);
// The object a reference field names, or null.
Object* objectField(const Component& c, std::string_view path);
float numberField(const Component& c, std::string_view path, float fallback);
bool boolField(const Component& c, std::string_view path, bool fallback);
// The first component of that type (or a base of that name) on the named active object.
Component* componentOn(const World& world, std::string_view objectName, std::string_view typeName);
// Every component of that type name in the scene, active objects only, in scene order.
std::vector<Component*> componentsNamed(const World& world, std::string_view typeName);

struct Enemy {
  ObjectRef object;
  glm::vec3 feet{0.0f};
  glm::vec3 aim{0.0f};   // centre of its body colliders
  glm::vec3 head{0.0f};  // its head collider's centre, or `aim` when it has none
  float distance = 0.0f;
  bool visible = false;
};

struct Objective {
  enum class Kind { Shoot, LookAt };  // a computer to shoot; a bomb to look at from close by
  Kind kind = Kind::Shoot;
  glm::vec3 point{0.0f};
  ObjectRef object;
};

struct Senses {
  bool hasPlayer = false;
  glm::vec3 feet{0.0f};
  glm::vec3 eye{0.0f};
  glm::vec3 forward{0.0f, 0.0f, -1.0f};
  float health = 100.0f;
  int bullets = 0;  // in the magazine
  int spare = 0;
  int grenades = 0;
  int armor = 0;         // armor saved, as the head-up display counts it
  bool armorOn = false;  // armor put on (its glow shows), waiting for a hit or running
  int cash = 0;
  std::vector<Enemy> enemies;  // alive, nearest first
  // Places to keep clear of: suicide bombers (they go off within 3 m, or when shot) and a
  // zombie car on its way (where it is and where it drives).
  std::vector<glm::vec3> dangers;
  std::vector<glm::vec3> healthPickups;
  std::vector<glm::vec3> ammoPickups;
  std::vector<Objective> objectives;
};

// Ray casts stop at this many of the nearest enemies per frame; farther ones count as unseen.
inline constexpr int kMaxSightChecks = 8;
inline constexpr float kSightRange = 90.0f;

// The player's view and state this frame. `slowScan` also re-reads pick-ups and objectives, which
// walk the whole scene and change rarely.
void sense(World& world, Senses& out, bool slowScan);

// True when a ray from `eye` to `point` reaches `target` (or a child of it) before anything else.
bool lineOfSight(World& world, glm::vec3 eye, glm::vec3 point, const Object& target);

}  // namespace gw::app::autoplay
