#include "kit/character_damage.h"
#include "kit/fps_rigid_body_walker.h"
#include "kit/location_damage.h"
#include "kit/npc_agent.h"
#include "kit/npc_registry.h"
#include "kit/npc_spawner.h"
#include "stand_in.h"
#include "state/scene_names.h"

namespace {

// A stand-in NPC controller: the kit reaches it through NpcAgent.
struct AI : gw::Behaviour, kit::NpcAgent {
  GW_COMPONENT(AI, gw::Behaviour)
 public:
  int factionNum = 2;
  float eyeHeight = 1.5f;
  bool huntPlayer = false;
  bool heardPlayer = false;
  bool spawned = false;
  int spawnCalls = 0;
  int deaths = 0;
  std::vector<glm::vec3> goTo;
  // Stays empty when a search finds nobody, which is how the cases tell "none" from a choice. It
  // is not cleared by a new search, so an agent used twice needs a reset.
  std::optional<kit::TargetChoice> target;

  void npcSpawned() override {
    spawned = true;
    ++spawnCalls;
  }
  int npcFaction() const override { return factionNum; }
  float npcEyeHeight() const override { return eyeHeight; }
  bool npcHuntsPlayer() const override { return huntPlayer; }
  bool npcHeardPlayer() const override { return heardPlayer; }
  void takeTarget(const kit::TargetChoice& c) override { target = c; }
  void npcDied() override { ++deaths; }
  // Only orders to run are recorded, so an entry in goTo also proves that the order was to run.
  void GoToPosition(glm::vec3 p, bool run) override {
    if (run) goTo.push_back(p);
  }
};

// Puts a registry and a player with a walker into an otherwise empty world; the walker is there
// for its stance and capsule height.
class NpcTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    registry = &world.createObject(scene::kNpcManager).addComponent<kit::NPCRegistry>();
    player = &world.createObject(scene::kPlayer);
    walker = &player->addComponent<kit::FPSRigidBodyWalker>();
  }
  // Sets faction and position before registering, so the registry never sees the agent with the
  // default faction. Each agent starts with the damage component's own hit points, 100.
  AI& makeNpc(const std::string& name, glm::vec3 at, int faction) {
    auto& o = world.createObject(name);
    o.transform().setPosition(at);
    auto& ai = o.addComponent<AI>();
    ai.factionNum = faction;
    o.addComponent<kit::CharacterDamage>();
    registry->Register(ai);
    return ai;
  }
  kit::NPCRegistry* registry = nullptr;
  gw::Object* player = nullptr;
  kit::FPSRigidBodyWalker* walker = nullptr;
};

// Of 100 points the first 60 leave 40, the second kill, and the third strike a body that is
// already dead and must not count again.
TEST_F(NpcTest, KillIsReportedOnceAndRenamesTheBody) {
  auto& ai = makeNpc("zombie", {0, 0, 0}, 2);
  frame();
  auto* cd = ai.object().getComponent<kit::CharacterDamage>();
  cd->ApplyDamage(60.0f);
  EXPECT_EQ(manager->count("KillEnemy"), 0);
  cd->ApplyDamage(60.0f);
  cd->ApplyDamage(60.0f);
  EXPECT_EQ(manager->count("KillEnemy"), 1);
  EXPECT_EQ(PlayerPref::KillEnemy, 1);
  EXPECT_EQ(ai.object().name(), scene::kDeadBody);
  EXPECT_EQ(ai.deaths, 1);
  EXPECT_TRUE(registry->Npcs.empty()) << "the dead leave the registry";
}

// Each 30 is doubled by the zone to 60. The first leaves 40 and reports no area, the second kills,
// the third hits the body: two areas, one kill.
TEST_F(NpcTest, ZoneHitOnDeadNpcReportsTheAreaWithoutASecondKill) {
  auto& ai = makeNpc("zombie", {0, 0, 0}, 2);
  auto& head = world.createObject("head", &ai.object());
  auto& zone = head.addComponent<kit::LocationDamage>();
  zone.ShotArea = "HeadShot";
  zone.damageMultiplier = 2.0f;
  frame();
  zone.ApplyDamage(30.0f, {}, {}, {}, true);
  EXPECT_TRUE(manager->areas.empty()) << "60 of 100: still alive";
  zone.ApplyDamage(30.0f, {}, {}, {}, true);
  zone.ApplyDamage(30.0f, {}, {}, {}, true);
  EXPECT_EQ(manager->areas, (std::vector<std::string>{"HeadShot", "HeadShot"}));
  EXPECT_EQ(manager->count("KillEnemy"), 1);
}

// The zone sits at the origin and the shot comes from 23.5 along z, so the length is 23.5. The
// first 40 only wound; the next 80 kill.
TEST_F(NpcTest, OnlyAKillingShotReportsItsLength) {
  auto& ai = makeNpc("zombie", {0, 0, 0}, 2);
  auto& zone = world.createObject("chest", &ai.object()).addComponent<kit::LocationDamage>();
  frame();
  gw::Object& shooter = world.createObject("shooter");
  const glm::vec3 from{0, 0, 23.5f};
  zone.ApplyDamage(40.0f, {0, 0, -1}, from, shooter.ref(), true);
  EXPECT_TRUE(manager->distances.empty()) << "a wound is no kill";
  zone.ApplyDamage(80.0f, {0, 0, -1}, from, shooter.ref(), true);
  ASSERT_EQ(manager->distances.size(), 1u);
  EXPECT_NEAR(manager->distances[0], 23.5f, 0.01f);
  zone.ApplyDamage(80.0f, {0, 0, -1}, from, shooter.ref(), true);
  EXPECT_EQ(manager->distances.size(), 1u) << "shots at the body count nothing more";

  // A blast kill reports no shot length.
  auto& other = makeNpc("zombie2", {5, 0, 0}, 2);
  frame();
  // The last argument marks the damage as a blast. The kill counts like any other, so KillEnemy
  // goes to 2 while the list of lengths stays at one.
  other.object().getComponent<kit::CharacterDamage>()->ApplyDamage(500.0f, {}, from, shooter.ref(), true,
                                                                   true);
  EXPECT_EQ(manager->distances.size(), 1u);
  EXPECT_EQ(manager->count("KillEnemy"), 2);
}

TEST_F(NpcTest, HooksSilentWhenTheKitRunsOnItsOwn) {
  // Cuts the calls to the manager and the kill counter, but not the death itself: the body is
  // still renamed.
  PlayerPref::is_apply_chang = false;
  auto& ai = makeNpc("zombie", {0, 0, 0}, 2);
  auto& zone = world.createObject("head", &ai.object()).addComponent<kit::LocationDamage>();
  zone.ShotArea = "HeadShot";
  frame();
  zone.ApplyDamage(200.0f, {}, {}, {}, true);
  EXPECT_TRUE(manager->calls.empty());
  EXPECT_EQ(PlayerPref::KillEnemy, 0);
  EXPECT_EQ(ai.object().name(), scene::kDeadBody);
}

// Each row puts one other NPC at 8 m and the player at a distance of its own, then asks for a
// choice. The hunting row has a hostile NPC within reach and the player at 50 m, far past the 20 m
// search, and still takes the player.
TEST_F(NpcTest, FindClosestTargetPerFactionAndStance) {
  struct Case {
    const char* what;
    int myFaction;
    int otherFaction;  // NPC at 8 m
    float playerDist;
    bool crouched, prone, heard, hunt;
    const char* expect;  // "player", "npc" or "none"
  };
  // Searching within 20 m, sneakRangeMod 0.4: crouched 8 m, prone 6 m.
  const Case cases[] = {
      {"faction 1 ignores the player, takes a 2", 1, 2, 3, false, false, false, false, "npc"},
      {"faction 1 takes a 3", 1, 3, 3, false, false, false, false, "npc"},
      {"faction 1 leaves its own side", 1, 1, 3, false, false, false, false, "none"},
      {"2 and 3 fight each other", 2, 3, 30, false, false, false, false, "npc"},
      {"2 leaves another 2", 2, 2, 30, false, false, false, false, "none"},
      {"player nearer than the npc", 2, 3, 5, false, false, false, false, "player"},
      {"player farther than the npc", 2, 3, 10, false, false, false, false, "npc"},
      {"crouched at 7 m is noticed", 2, 2, 7, true, false, false, false, "player"},
      {"crouched at 9 m is not", 2, 2, 9, true, false, false, false, "none"},
      {"prone at 7 m is not", 2, 2, 7, false, true, false, false, "none"},
      {"prone at 5 m is", 2, 2, 5, false, true, false, false, "player"},
      {"heard: full range while prone", 2, 2, 15, false, true, true, false, "player"},
      {"hunting takes the player at any range", 3, 2, 50, false, false, false, true, "player"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The agents of earlier rows stay in the world; taking them off the registry keeps them out of
    // this search.
    registry->Npcs.clear();
    auto& me = makeNpc("me", {0, 0, 0}, c.myFaction);
    auto& other = makeNpc("other", {8, 0, 0}, c.otherFaction);
    me.heardPlayer = c.heard;
    me.huntPlayer = c.hunt;
    walker->crouched = c.crouched;
    walker->prone = c.prone;
    player->transform().setPosition({0, 0, -c.playerDist});
    registry->FindClosestTarget(me.object(), me, {0, 0, 0}, 20.0f, c.myFaction);
    std::string got = !me.target ? "none" : me.target->isPlayer ? "player" : "npc";
    EXPECT_EQ(got, c.expect);
    if (got == "npc") {
      EXPECT_EQ(me.target->target.get(), &other.object());
      EXPECT_FLOAT_EQ(me.target->targetEyeHeight, 1.5f);
    }
    if (got == "player") {
      // For the player there is no agent to ask, so the height follows from the walker's capsule.
      EXPECT_FLOAT_EQ(me.target->targetEyeHeight, walker->capsule / 4);
    }
  }
}

// Compares the registry's answer with a plain loop over all 300 agents. The fixed seed gives the
// same crowd at each run.
TEST_F(NpcTest, GridSearchFindsTheSameNearestHostileAsALookAtEveryone) {
  gw::Random rnd(11);
  std::vector<AI*> npcs;
  for (int i = 0; i < 300; ++i)
    npcs.push_back(&makeNpc(
        "npc", {rnd.range(-100.0f, 100.0f), rnd.range(0.0f, 2.0f), rnd.range(-100.0f, 100.0f)}, 1 + i % 3));
  player->transform().setPosition({5000, 0, 5000});  // out of every search
  for (int q = 0; q < 60; ++q) {
    // Every fifth agent asks, up to index 295, so the askers take in all three factions.
    AI& me = *npcs[std::size_t(q * 5)];
    // Three reaches in turn: 6 often finds few or none, 30 covers a part of the field, and 400 is
    // more than its diagonal of about 283, so it takes in everyone.
    const float distance = q % 3 == 0 ? 6.0f : q % 3 == 1 ? 30.0f : 400.0f;
    const glm::vec3 at = me.object().transform().position();
    const AI* expect = nullptr;
    float best = distance;
    for (AI* o : npcs) {
      const float d = glm::distance(at, o->object().transform().position());
      // The comparison is strict, so an agent at exactly the search distance is out of reach.
      if (o != &me && kit::hostileFactions(me.factionNum, o->factionNum) && d < best) {
        best = d;
        expect = o;
      }
    }
    // Without this a choice left by an earlier search would pass for an answer to this one.
    me.target.reset();
    registry->FindClosestTarget(me.object(), me, at, distance, me.factionNum);
    SCOPED_TRACE(q);
    if (!expect) {
      EXPECT_FALSE(me.target);
    } else {
      ASSERT_TRUE(me.target);
      EXPECT_EQ(me.target->target.get(), &expect->object());
    }
  }
}

// With a total of 4 the first three calls spawn and the last two return null, which the loop
// skips.
TEST_F(NpcTest, SpawnerStopsOneShortOfTheMissionTotal) {
  auto tmpl = world.makeTemplate("zombie", [](gw::Object& root) { root.addComponent<AI>(); });
  auto& sp = world.createObject("spawner").addComponent<kit::NPCSpawner>();
  sp.NPCPrefab = tmpl;
  // Set before spawning, because each new NPC is sent to where the player stands at that time.
  player->transform().setPosition({4, 0, 2});
  PlayerPref::TotalEnemy = 4;
  std::vector<AI*> made;
  for (int i = 0; i < 5; ++i)
    if (gw::Object* o = sp.SpawnNPC()) made.push_back(o->getComponent<AI>());
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(PlayerPref::Total_Enemy_Instantitale, 3);
  for (AI* ai : made) {
    EXPECT_TRUE(ai->spawned);
    EXPECT_EQ(ai->spawnCalls, 1);
    ASSERT_EQ(ai->goTo.size(), 1u);
    EXPECT_EQ(ai->goTo[0], glm::vec3(4, 0, 2));
  }
}

}  // namespace
