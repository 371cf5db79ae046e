// The set pieces as a mission's content builds them, on a small open area with a stand-in player:
// the snowman rising when seen and burst by the zombie car, falling bodies, parts of the area in a
// colour picked at random, parts that are gone after their time, and the laughing zombie's pack.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/mission_build.h"
#include "content/mission_content.h"
#include "engine/anim/animator_component.h"
#include "engine/core/world.h"
#include "engine/nav/nav_service.h"
#include "engine/render/scene_components.h"
#include "engine/services/engine_services.h"
#include "game/enemies/AI_For_Zombie.h"
#include "game/enemies/scripted_props.h"
#include "game/enemies/set_pieces.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

using gw::Object;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Every test gets its own fixture and so its own world. A test calls build() first; until then
// `root` and `camera` are null and find() has nothing to search.
class SetPieces : public ::testing::Test {
 protected:
  // A mission with these set pieces (and these parts), built, baked and with its waves out; the
  // player stands at `playerAt` looking along -z.
  void build(const std::string& pieces, const std::string& parts = "[]", glm::vec3 playerAt = {0, 0, 8}) {
    const std::string text =
        R"({"mission": 4, "area": {"kind": "open", "ground": {"relief": 0}}, "parts": )" + parts +
        R"(, "PlayerPosition": {"at": [0, 8]},
      "FlyingCamera": {"movePath": [[0, 5, 0], [5, 5, 5]], "lookPath": [[0, 0], [1, 1]]},
      "enemies": {}, "setPieces": )" +
        pieces + "}";
    mission = content::parseMission(text, "mission04.json");
    ASSERT_TRUE(mission.has_value()) << text;
    gw::installEngineServices(world, true);
    Object& player = world.createObject(scene::kPlayer);
    player.transform().setPosition(playerAt);
    Object& cam = world.createObject(scene::kMainCamera, &player);
    // The camera is a child of the player, 1.6 above it, so a test that moves the player moves the
    // view too.
    cam.transform().localPosition = {0.0f, 1.6f, 0.0f};
    camera = &cam.addComponent<gw::render::CameraComponent>();
    root = &world.instantiate(content::makeMissionTemplate(world, *mission));
    // Baked before the waves are switched on below, so that a zombie or car finds its mesh ready
    // when it starts.
    ASSERT_EQ(world.service<gw::nav::NavService>()->rebake(), gw::nav::BakeStatus::Ok);
    root->findChild("Enemies")->setActive(true);  // the fly-through is over
  }
  // Turns seconds into whole steps. The added 0.5 rounds to the nearest count, so that 0.2 s gives
  // 12 steps even if the float division lands just under 12.
  void seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / kDt + 0.5f); ++i) world.step(kDt);
  }
  // Looks below the mission's root only. The player and the snow burst are looked up through the
  // world instead.
  Object* find(const std::string& path) { return root->findChild(path); }

  gw::World world;
  std::optional<content::MissionContent> mission;
  // Both pointers are borrowed: the world owns the objects behind them.
  Object* root = nullptr;
  gw::render::CameraComponent* camera = nullptr;
};

TEST_F(SetPieces, TheSnowmanRisesWhenSeenAndTheZombieCarBurstsIt) {
  // The player at (0, 8) is about 8.5 from the first snowman and 28.6 from the second, which is
  // beyond that one's 8. The car drives along z = 0 from x -18 to 14, so it must pass x 3, where
  // the first one stands.
  build(R"([{"kind": "snowman", "at": [3, 0]},
            {"kind": "snowman", "at": [-6, -20], "seeDistance": 8},
            {"kind": "car", "at": [-18, 0], "P1": [-8, 0], "P2": [14, 0]}])");
  Object* waves = find("Enemies");
  std::vector<Object*> snowmen;
  for (Object* c : waves->children())
    if (c->name() == "Snowman") snowmen.push_back(c);
  ASSERT_EQ(snowmen.size(), 2u);
  // Held as references because the car destroys one of them during the test; get() then returns
  // null where a plain pointer would dangle.
  const gw::ObjectRef near = snowmen[0]->ref(), far = snowmen[1]->ref();
  seconds(0.2f);
  ASSERT_TRUE(near.get());
  EXPECT_EQ(near.get()->getComponent<snowman>()->behaviour, "idle") << "seen within 60 m";
  EXPECT_FALSE(near.get()->getComponentInChildren<gw::anim::AnimatorComponent>()->GetBool("hidden"));
  EXPECT_EQ(far.get()->getComponent<snowman>()->behaviour, "hidden") << "seen, but beyond its 8 m";
  EXPECT_EQ(far.get()->getComponentInChildren<gw::anim::AnimatorComponent>()->currentState(), "snowman_hide");
  // The car drives through the standing one on its way to P2.
  Object* car = find("Enemies/Car Attack/Zombie Car");
  ASSERT_NE(car, nullptr);
  // Gives the car up to 720 steps, 12 s, but stops at the step in which the snowman goes, so the
  // burst is looked for while it is still fresh.
  for (int i = 0; i < 12 * 60 && near.get(); ++i) world.step(kDt);
  EXPECT_FALSE(near.get()) << "still standing; the car is at x " << car->transform().position().x;
  EXPECT_NE(world.find("Snow Burst"), nullptr);
  EXPECT_TRUE(far.get());
  seconds(9.0f);
  EXPECT_EQ(world.find("Snow Burst"), nullptr) << "its lumps melt away";
}

TEST_F(SetPieces, FallingBodiesFallAsTheWavesStartAndLieStill) {
  build(
      R"([{"kind": "fallingBody", "at": [0, -3], "yaw": 30}, {"kind": "fallingBody", "at": [2, -3], "look": 2}])");
  std::vector<gw::anim::AnimatorComponent*> bodies;
  for (Object* c : find("Enemies")->children())
    if (c->name() == "Fallen Body") bodies.push_back(c->getComponent<gw::anim::AnimatorComponent>());
  ASSERT_EQ(bodies.size(), 2u);
  // One step is enough for the fall to begin. Either of the two death states is accepted, so the
  // test does not depend on which one a body gets.
  world.step(kDt);
  for (auto* a : bodies) {
    const std::string s = a->currentState();
    EXPECT_TRUE(s == "Die forward" || s == "Die backwards") << s;
    EXPECT_TRUE(a->enabled());
  }
  seconds(2.0f);
  for (auto* a : bodies) EXPECT_FALSE(a->enabled()) << "the fall's end stops it";
}

TEST_F(SetPieces, RandomLookGivesEachNamedPartOneOfItsColours) {
  build(
      R"([{"kind": "randomLook", "parts": ["Wreck", "Box"], "colors": [[0.5, 0.1, 0.1], [0.1, 0.2, 0.5]]}])",
      R"([{"kind": "car", "name": "Wreck", "at": [6, -6], "color": [0.3, 0.3, 0.3]},
            {"kind": "box", "name": "Box", "at": [-6, -6], "size": [1, 1, 1]},
            {"kind": "car", "name": "Untouched", "at": [-6, 6], "color": [0.3, 0.3, 0.3]}])");
  world.step(kDt);
  // A part's mesh may sit on a child object, so this climbs from each renderer through its parents
  // until the name matches. It returns the first match, or null when no renderer lies under that
  // name.
  auto renderer = [&](const char* name) -> gw::render::MeshRenderer* {
    for (auto* r : world.findObjectsOfType<gw::render::MeshRenderer>())
      for (Object* o = &r->object(); o; o = o->parent())
        if (o->name() == name) return r;
    return nullptr;
  };
  for (const char* name : {"Wreck", "Box"}) {
    auto* r = renderer(name);
    ASSERT_NE(r, nullptr) << name;
    const glm::vec4 c = r->material.baseColor;
    // Exact float comparison works only while the colour is handed on unchanged; any scaling on
    // the way would break it. The fourth component, 1, is added to the three given in the JSON.
    EXPECT_TRUE(c == glm::vec4(0.5f, 0.1f, 0.1f, 1.0f) || c == glm::vec4(0.1f, 0.2f, 0.5f, 1.0f)) << name;
    EXPECT_EQ(r->mesh.color, glm::vec4(1.0f)) << name << ": the colour is the material's now";
  }
  // The part the piece does not name shows the reverse: its own colour stays on the mesh and the
  // material stays white.
  EXPECT_EQ(renderer("Untouched")->mesh.color, glm::vec4(0.3f, 0.3f, 0.3f, 1.0f));
  EXPECT_EQ(renderer("Untouched")->material.baseColor, glm::vec4(1.0f));
}

TEST_F(SetPieces, TimedPartsStandFromTheStartAndAreGoneAfterTheirTime) {
  build(
      R"([{"kind": "timedParts", "time": 3, "parts": [{"kind": "fire", "name": "Flare", "at": [0, 1, -4]}]}])");
  ASSERT_NE(find("Set Pieces/Timed Parts/Flare"), nullptr);
  // 174 steps here and 12 more below reach 2.9 s and 3.1 s, leaving six steps of margin on either
  // side of the 3 s limit.
  seconds(2.9f);
  EXPECT_NE(find("Set Pieces/Timed Parts"), nullptr);
  seconds(0.2f);
  EXPECT_EQ(find("Set Pieces/Timed Parts"), nullptr);
}

TEST_F(SetPieces, TheLaughingZombieStrikesTheViewAndItsPackCanBeShotOrIsGoneTenSecondsLater) {
  build(R"([{"kind": "laughingZombie", "at": [0, -12], "yaw": 180, "pack": [[-2, -13], [2, -13]]}])");
  Object* group = find("Enemies/Laughing Zombies");
  ASSERT_NE(group, nullptr);
  // The group is destroyed before the test ends, so the last checks go through this reference;
  // `group` and `boss` must not be used after that.
  const gw::ObjectRef groupRef = group->ref();
  auto* boss = group->findChild("Laughing Zombie")->getComponent<EvilLaughing3level>();
  ASSERT_NE(boss, nullptr);
  ASSERT_NE(group->findChild("Pack Zombie 2"), nullptr);
  // The player is at z 8 and the boss at z -12, 20 apart, which is near enough to be seen but not
  // attacked. Moving the player to z -7 later leaves 5.
  world.step(kDt);
  EXPECT_EQ(boss->Target.get(), &camera->object()) << "the player's view";
  EXPECT_EQ(boss->behavior, "SeeTarget") << "12 m away";
  // A pack zombie stands and bites nobody; shot down it counts as a kill.
  const int kills = PlayerPref::KillEnemy;
  group->findChild("Pack Zombie 1")->getComponent<AI_For_Zombie>()->ApplyDemange(100.0f);
  // The kill counter is not part of the world and may already hold a value, so only its growth by
  // one is checked.
  EXPECT_EQ(PlayerPref::KillEnemy, kills + 1);
  // The player walks up to it: it attacks, and the group goes 10 s later.
  world.find(scene::kPlayer)->transform().setPosition({0, 0, -7});
  world.step(kDt);
  EXPECT_EQ(boss->behavior, "default");
  EXPECT_EQ(boss->object().getComponent<gw::anim::AnimatorComponent>()->currentState(), "attack");
  // The attack began in the step above, so these 588 steps end at about 9.8 s and the 18 below at
  // about 10.1 s, one on each side of the 10 s.
  seconds(9.8f);
  EXPECT_TRUE(groupRef.get());
  seconds(0.3f);
  EXPECT_FALSE(groupRef.get());
}

TEST_F(SetPieces, AShotDownLaughingZombieAttacksNoMore) {
  build(R"([{"kind": "laughingZombie", "at": [0, -12]}])");
  Object* boss = find("Enemies/Laughing Zombies/Laughing Zombie");
  // Lets the zombie see the player before it is shot, so that "SeeTarget" at the end means it
  // stayed where it was.
  world.step(kDt);
  boss->getComponent<AI_For_Zombie>()->ApplyDemange(100.0f);
  // Only 3 away, closer than the 5 that sets off the attack in the test before, so distance cannot
  // be what holds it back.
  world.find(scene::kPlayer)->transform().setPosition({0, 0, -9});
  world.step(kDt);
  EXPECT_EQ(boss->getComponent<EvilLaughing3level>()->behavior, "SeeTarget");
}

}  // namespace
