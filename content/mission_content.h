// A mission's content as data: one JSON file per mission under content/data/missions/ (the format
// is described in the README there). loadMission reads and checks a file into MissionContent;
// any fault is one log line naming the file, the mission and the field, and nothing loads.
//
// Extending the format: an area kind other than "open" (a maze, ...) and every set-piece kind
// register a checker and a builder here; the loader hands them their own JSON object and the
// builder gets the content root to build under. Unknown kinds are faults.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

namespace gw {
class World;
class Object;
}  // namespace gw

namespace content {

// Reads fields of one JSON object and keeps the first fault as "field \"path\" what".
class FieldReader {
 public:
  bool ok() const { return fault_.empty(); }
  const std::string& fault() const { return fault_; }
  void fail(const std::string& path, const std::string& what);

  float number(const nlohmann::json& o, const std::string& key, const std::string& path,
               std::optional<float> def);
  int whole(const nlohmann::json& o, const std::string& key, const std::string& path, std::optional<int> def,
            int min = 0);
  bool flag(const nlohmann::json& o, const std::string& key, const std::string& path, bool def);
  std::string text(const nlohmann::json& o, const std::string& key, const std::string& path,
                   std::optional<std::string> def, bool nonEmpty = true);
  // [x, z] (y = 0) or [x, y, z]; `y` is then the height above the ground.
  glm::vec3 point(const nlohmann::json& o, const std::string& key, const std::string& path,
                  std::optional<glm::vec3> def);
  // [r, g, b] or [r, g, b, a], each 0..1.
  glm::vec4 color(const nlohmann::json& o, const std::string& key, const std::string& path,
                  std::optional<glm::vec4> def);
  glm::vec3 vec3(const nlohmann::json& o, const std::string& key, const std::string& path,
                 std::optional<glm::vec3> def);
  // The named member when it is an object (or absent: null), else a fault.
  const nlohmann::json* object(const nlohmann::json& o, const std::string& key, const std::string& path,
                               bool required);
  const nlohmann::json* list(const nlohmann::json& o, const std::string& key, const std::string& path,
                             bool required);

 private:
  std::string fault_;
};

struct GroundSpec {
  glm::vec2 size{150.0f, 150.0f};
  int cells = 60;
  float flat = 33.0f;      // radius of the flat middle
  float relief = 7.0f;     // height of the hills at the edges
  float walkable = 35.0f;  // half-size of the square that collides (and is baked)
  glm::vec4 mud{0.16f, 0.15f, 0.12f, 1.0f};
  glm::vec4 grass{0.12f, 0.19f, 0.12f, 1.0f};
};

struct EnvironmentSpec {
  glm::vec3 ambient{0.15f, 0.17f, 0.26f};
  glm::vec3 fogColor{0.06f, 0.08f, 0.15f};
  float fogDensity = 0.025f;
  glm::vec3 skyTop{0.01f, 0.02f, 0.07f};
  glm::vec3 skyHorizon{0.07f, 0.10f, 0.19f};
  glm::vec3 moonColor{0.55f, 0.65f, 0.9f};
  float moonIntensity = 0.55f;
  float stars = 1.0f;
};

struct LightSpec {
  glm::vec3 at{0.0f};
  glm::vec3 color{1.0f, 0.68f, 0.38f};
  float intensity = 2.6f;
  float range = 15.0f;
};

// One piece from the kit of parts; which fields a kind reads is in the README.
struct PartSpec {
  std::string kind;
  std::string name;
  glm::vec3 at{0.0f};
  glm::vec3 to{0.0f};  // wallRun: the far end
  float yaw = 0.0f;
  float scale = 1.0f;
  glm::vec3 size{1.0f};
  float length = 7.5f, height = 2.8f, thickness = 0.45f, radius = 0.36f;
  glm::vec4 color{1.0f}, color2{1.0f};
  int count = 0;
  int seed = 0;
  glm::vec2 ring{38.0f, 54.0f};
  std::vector<int> skip;  // wallRun: segments left out (a gap)
  bool solid = true;
  std::optional<LightSpec> light;
};

struct ZombieSpec {
  std::string type = "walker";  // walker, runner, hunter
  std::string name;
  glm::vec3 at{0.0f};
  float yaw = 0.0f;
  bool watch = false;    // stands watch
  std::string route;     // patrols this route
  bool rescuer = false;  // its death counts towards freeing the hostage
  int look = 0;          // varies clothes and skin
};

struct SpawnerSpec {
  std::string type = "hunter";
  glm::vec3 at{0.0f};
  float delay = 12.0f;
  int max = 3;
};

struct ObjectiveSpot {
  std::string name;
  glm::vec3 at{0.0f};
  float yaw = 0.0f;
};

struct HostageSpec {
  ObjectiveSpot spot;
  glm::vec3 runTo{0.0f};
  int rescueAfterKills = 2;
};

struct PleadingSpec {
  ObjectiveSpot spot;
  glm::vec3 runTo{0.0f};
  bool firstPerson = true;
};

// A pick-up lying in the area: "health" (heals `heal` hit points, taken only below full health)
// or "ammo" (fills the gun in hand); taken by walking into it.
struct PickupSpec {
  std::string kind = "health";
  glm::vec3 at{0.0f};
  float heal = 50.0f;
};

struct SetPieceSpec {
  std::string kind;
  nlohmann::json data;  // the whole entry, for the kind's builder
};

struct MissionContent {
  std::string file;  // for log lines
  int mission = 0;
  std::string areaKind = "open";
  nlohmann::json area;  // the whole "area" object, for kinds other than "open"
  GroundSpec ground;
  EnvironmentSpec environment;
  std::vector<PartSpec> parts;
  std::vector<LightSpec> lights;

  glm::vec3 playerAt{0.0f};
  float playerYaw = 0.0f;
  float minimumX = -360.0f, maximumX = 360.0f;

  std::vector<glm::vec3> flyMove, flyLook;
  std::vector<PartSpec> introProps;       // under "otherobject"
  std::vector<std::string> deleteOnSkip;  // names of intro props
  std::vector<std::string> muteOnSkip;

  std::map<std::string, std::vector<glm::vec3>> routes;
  std::vector<ZombieSpec> zombies;             // active from the start
  std::vector<std::vector<ZombieSpec>> areas;  // released area by area
  std::vector<SpawnerSpec> spawners;

  std::vector<ObjectiveSpot> computers, bombs, mines;
  std::optional<HostageSpec> hostage;
  std::optional<PleadingSpec> pleading;
  std::optional<ZombieSpec> finalZombie;
  std::vector<SetPieceSpec> setPieces;
  std::vector<PickupSpec> pickups;

  int healthPickups() const {
    int n = 0;
    for (const PickupSpec& p : pickups) n += p.kind == "health";
    return n;
  }
  // Extra tasks the content offers (computers and bombs).
  int extraTasks() const { return static_cast<int>(computers.size() + bombs.size()); }
};

// A kind of area or set piece added from outside: `check` reads its JSON (faults through the
// reader), `build` makes it under the content root.
struct ContentKind {
  std::function<void(const nlohmann::json&, const std::string& path, FieldReader&)> check;
  std::function<void(gw::World&, gw::Object& root, const MissionContent&, const nlohmann::json&)> build;
  // Set pieces only, optional: after the whole file is read, checks what the piece names in the
  // rest of the mission (parts of its area, ...).
  std::function<void(const MissionContent&, const nlohmann::json&, const std::string& path, FieldReader&)>
      checkIn;
  // Areas only, optional: after the area is built and before the cast is, moves the cast (given
  // as a copy of the content) to where the built area wants it (a grown maze's rooms).
  std::function<void(gw::World&, gw::Object& environment, MissionContent&, const nlohmann::json&)> arrange;
};
void registerAreaKind(const std::string& kind, ContentKind k);
void registerSetPieceKind(const std::string& kind, ContentKind k);
const ContentKind* areaKind(const std::string& kind);
const ContentKind* setPieceKind(const std::string& kind);

// Whether the mission can reach the tables' kill target: with no source that keeps spawning (a
// spawner with a delay, a set piece of repeating spawns), the zombies it can produce (placed,
// released by area, the final one, on-call spawners up to their maximum) must reach `killTarget`,
// or the mission could never end. A fault is one log line naming the file, mission and field.
bool killTargetReachable(const MissionContent& m, int killTarget);

// One piece of the kit of parts from its JSON object (the same fields as "parts" entries).
PartSpec readPartSpec(const nlohmann::json& o, const std::string& path, FieldReader& r);

// Parses a mission file's text; `fileName` names it in the log line.
std::optional<MissionContent> parseMission(std::string_view text, std::string_view fileName);
std::optional<MissionContent> loadMission(const std::filesystem::path& file);
// The shipped file of mission `n` (content/data/missions/missionNN.json).
std::filesystem::path missionFile(int n);

}  // namespace content
