/*
 * Hurts and kills NPCs built by the shared fixture and checks what the hits leave behind. Damage
 * goes in at a named hit zone, straight at the figure's CharacterDamage, or through a cast ray
 * whose hit object is passed to dispatchPlayerShot; results are read from the hit points, health
 * bar, recording manager, sound list and log. Tests that build an NPC run a frame before hitting
 * it. The world is new for each test, but PlayerPref is static, so a value SetUp does not reset
 * has to be cleared by the test that set it.
 */
#include "enemy_fixture.h"
#include "kit/character_damage.h"
#include "kit/location_damage.h"
#include "kit/minimap_marker.h"
#include "kit/shot.h"
#include "state/scene_names.h"

namespace {

// The hostage's release as the damage component reaches it: by type and operation name.
struct Hostage : gw::Behaviour {
  GW_COMPONENT(Hostage, gw::Behaviour)
 public:
  int rescued = 0;
  static void bind(gw::Binder<Hostage>& b) { b.op("Rescue_hostage", &Hostage::Rescue_hostage); }
  void Rescue_hostage() { ++rescued; }
};

class DamageTest : public EnemyTest {
 protected:
  // The NPC must have a child of this name with a LocationDamage on it: both lookups are
  // dereferenced unchecked.
  kit::LocationDamage& zone(AI& ai, const char* name) {
    return *ai.object().findChild(name)->getComponent<kit::LocationDamage>();
  }
  // Needs an NPC built with its health bar, as the default NpcSettings do; the random-death test
  // switches it off.
  FacingtoCanera& bar(AI& ai) {
    return *ai.object().findChild("powerbar/redbar")->getComponent<FacingtoCanera>();
  }
};

TEST_F(DamageTest, TheBarShowsTheHitPointsBeforeEachHitAndZeroOnDeath) {
  AI& ai = npc({0, 0, -10});
  frame();
  EXPECT_FLOAT_EQ(bar(ai).TotalPoint, 100.0f);
  EXPECT_EQ(bar(ai).TextPower->text, "100/100");
  struct Step {
    float shown;
    const char* text;
  };
  // Torso damage counts once, so hits of 30 leave 70, 40 and 10. The bar lags one hit behind: the
  // third shows 40 while 10 remain. The fourth is lethal and shows 0 with an empty text instead of
  // the 10 it found.
  const Step steps[] = {{100, "100/100"}, {70, "70/100"}, {40, "40/100"}, {0, ""}};
  for (const Step& s : steps) {
    zone(ai, "Torso").ApplyDamage(30.0f, {0, 0, -1}, player->transform().position(), player->ref(), true);
    EXPECT_FLOAT_EQ(bar(ai).hitpoint, s.shown);
    EXPECT_EQ(bar(ai).TextPower->text, s.text);
  }
  EXPECT_EQ(manager->kills, 1);
  EXPECT_EQ(PlayerPref::KillEnemy, 1);
  EXPECT_EQ(ai.object().name(), scene::kDeadBody);
  EXPECT_FLOAT_EQ(bar(ai).power, 0.0f);
}

TEST_F(DamageTest, ADeadBodysZoneReportsAgainWithoutASecondKill) {
  AI& ai = npc({0, 0, -10});
  cd(ai).DoNotUsetRegdoll = true;  // dies by animation and keeps its object
  frame();
  auto& head = zone(ai, "Head");
  head.ApplyDamage(40.0f, {0, 0, -1}, player->transform().position(), player->ref(), true);  // x3: lethal
  head.ApplyDamage(40.0f, {0, 0, -1}, player->transform().position(), player->ref(), true);
  zone(ai, "Legs").ApplyDamage(40.0f, {0, 0, -1}, player->transform().position(), player->ref(), true);
  // 40 x 3 = 120 kills from 100 on the first hit. The two hits on the corpse still add their
  // areas, but the kill count stays at 1.
  EXPECT_EQ(manager->areas, (std::vector<std::string>{"HeadShot", "HeadShot", "LegShot"}));
  EXPECT_EQ(manager->kills, 1);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "HeadShot"), 1) << "once per zone";
  EXPECT_TRUE(head.headShotState);
}

TEST_F(DamageTest, AboutAQuarterDieByAnimationWhenDrawnAtRandom) {
  // A fixed seed makes the draws repeat, so the bounds below cannot fail now and then.
  world.random().setSeed(2024);
  std::vector<AI*> npcs;
  enemies::NpcSettings settings;
  settings.healthBar = false;
  for (int i = 0; i < 120; ++i) {
    // Twelve columns 3 m apart and ten rows 2 m apart: x runs from -18 to 15 and z from -18 to 0,
    // inside the 40 m floor.
    AI& ai = npc({-18.0f + float(i % 12) * 3.0f, 0, -18.0f + float(i / 12) * 2.0f}, 2, settings);
    cd(ai).IsUseRandomAnimation = true;
    npcs.push_back(&ai);
  }
  // The draw falls in this frame: IsUseRandomAnimation is set before it, and DoNotUsetRegdoll is
  // read after it, ahead of the first hit.
  frame();
  int byAnimation = 0;
  for (AI* ai : npcs) {
    kit::CharacterDamage& dmg = cd(*ai);
    const bool anim = dmg.DoNotUsetRegdoll;
    byAnimation += anim;
    dmg.ApplyDamage(1000.0f, {0, 0, 1}, {}, player->ref(), true);
    if (anim) {
      EXPECT_TRUE(dmg.deathAnimation() == "death_1" || dmg.deathAnimation() == "death_2");
      EXPECT_EQ(ai->AnimatorComponent->currentState(0), dmg.deathAnimation());
      EXPECT_FALSE(dmg.ragdollActive);
    } else {
      EXPECT_TRUE(dmg.ragdollActive);
      EXPECT_TRUE(dmg.deathAnimation().empty());
    }
  }
  // A quarter of 120 is 30; the bounds allow 12 either way, about two and a half standard
  // deviations.
  EXPECT_GE(byAnimation, 18);
  EXPECT_LE(byAnimation, 42);
  EXPECT_TRUE(gw::logContains("do not use rage dol   = True"));
  EXPECT_TRUE(gw::logContains("do not use rage dol   = False"));
  seconds(1.0f);
  for (AI* ai : npcs)
    if (cd(*ai).ragdollActive) {
      // The dot product is the cosine of the tilt from vertical, so below 0.2 means tipped by more
      // than about 78 degrees.
      const float lean = glm::dot(ai->object().transform().up(), glm::vec3(0, 1, 0));
      EXPECT_LT(lean, 0.2f) << "the ragdoll lies on the ground";
    }
}

TEST_F(DamageTest, AStabFromBehindCostsThirtyTwoTimesTheDamage) {
  struct Case {
    bool behind, melee;
    float left;
  };
  // Only a melee hit from behind is multiplied: 1 x 32 leaves 68. Either condition alone costs the
  // plain 1 point.
  const Case cases[] = {{true, true, 100 - 32}, {true, false, 99}, {false, true, 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.behind << c.melee);
    AI& ai = npc({0, 0, -10});
    frame();
    gun->meleeSwingDelay = c.melee;
    PlayerPref::CurrentGun = gun->object().ref();
    // Set after the frame and right before the hit, so no update can run in between and change it.
    ai.playerIsBehind = c.behind;
    cd(ai).ApplyDamage(1.0f, {}, {}, player->ref(), true);
    EXPECT_FLOAT_EQ(cd(ai).hitPoints, c.left);
    world.destroy(ai.object());
    frame();
  }
  // SetUp does not reset this static reference. Only EXPECTs stand above, so a failed case still
  // gets here.
  PlayerPref::CurrentGun.reset();
}

TEST_F(DamageTest, DeathReleasesTheHostageAndRemovesTheMinimapIcon) {
  AI& ai = npc({0, 0, -10});
  auto& hostage = world.createObject("Hostage").addComponent<Hostage>();
  gw::Object& iconObj = world.createObject("MMIcon", &ai.object());
  auto& icon = iconObj.addComponent<kit::MinimapMarker>();
  cd(ai).Hostage = hostage.object().ref();
  cd(ai).MMIcon = gw::Ref<kit::MinimapMarker>(&icon);
  // Keeps the body, so cd(ai) can still be read after death and the icon, a child of the NPC, has
  // to go by its own removal.
  cd(ai).removeBody = false;
  frame();
  cd(ai).ApplyDamage(1000.0f, {}, {}, player->ref(), true);
  EXPECT_EQ(hostage.rescued, 1);
  EXPECT_FALSE(icon.visible);
  gw::ObjectRef iconRef = iconObj.ref();
  frame();
  EXPECT_FALSE(cd(ai).MMIcon) << "the marker is gone at the end of the frame";
  EXPECT_TRUE(iconRef);
  seconds(1.1f);
  EXPECT_FALSE(iconRef) << "and its object a second later";
}

TEST_F(DamageTest, AZoneWithoutItsControllerLogsAndDealsNoDamage) {
  gw::Object& stray = world.createObject("Stray");
  auto& z = stray.addComponent<kit::LocationDamage>();
  frame();
  // Marks the end of the log so that only lines written by the hit below are searched.
  const std::size_t from = gw::logCount();
  z.ApplyDamage(50.0f, {}, {}, player->ref(), true);
  EXPECT_TRUE(gw::logContains(kit::kZoneWithoutController, from));
  EXPECT_TRUE(manager->areas.empty());
}

TEST(FacingtoCaneraText, DefaultDecimalForm) {
  EXPECT_EQ(FacingtoCanera::decimal(200.0f), "200");
  EXPECT_EQ(FacingtoCanera::decimal(37.5f), "37.5");
  EXPECT_EQ(FacingtoCanera::decimal(0.1f), "0.1");
}

}  // namespace

// The zones are one physics body per figure; a shot along a ray still reaches the zone it meets
// and that zone's multiplier, and a lethal head shot is counted as one.
TEST_F(DamageTest, AShotOnEachZoneReachesThatZone) {
  auto* physics = world.service<gw::physics::PhysicsService>();
  frame();
  // Counted after a frame and before the figures exist, so the difference is theirs alone.
  const std::size_t bodies = physics->world().bodyCount();
  struct Case {
    float x, y;
    const char* area;
    float hitPointsLeft;  // after a 10-point shot
  };
  // Head x3, torso x1 and legs x0.6: 10 points cost 30, 10 and 6.
  const Case cases[] = {{-4, 1.63f, "HeadShot", 70}, {0, 1.16f, "BodyShot", 90}, {4, 0.43f, "LegShot", 94}};
  std::vector<AI*> npcs;
  for (const Case& c : cases) npcs.push_back(&npc({c.x, 0, -10}));
  frame();
  EXPECT_EQ(physics->world().bodyCount(), bodies + 3) << "one body per figure";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.area);
    const glm::vec3 from(c.x, c.y, -5), dir(0, 0, -1);
    auto hit = kit::castShot(world, from, dir, 20);
    ASSERT_TRUE(hit);
    gw::Object* o = hit->object.get();
    ASSERT_TRUE(o);
    ASSERT_TRUE(o->getComponent<kit::LocationDamage>());
    EXPECT_EQ(o->getComponent<kit::LocationDamage>()->ShotArea, c.area);
    EXPECT_EQ(o->parent(), &npcs[i]->object());
    kit::dispatchPlayerShot(*o, {10.0f, dir, from, player->ref()});
    EXPECT_FLOAT_EQ(cd(*npcs[i]).hitPoints, c.hitPointsLeft);
  }
  // None of the three hits was lethal, and a hit that leaves the figure alive reports no area.
  EXPECT_TRUE(manager->areas.empty());
  const glm::vec3 from(-4, 1.63f, -5), dir(0, 0, -1);
  auto head = kit::castShot(world, from, dir, 20);
  ASSERT_TRUE(head && head->object.get());
  // The first figure has 70 left; 40 x 3 = 120 kills it, and the area is reported once.
  kit::dispatchPlayerShot(*head->object.get(), {40.0f, dir, from, player->ref()});
  EXPECT_EQ(manager->areas, std::vector<std::string>{"HeadShot"});
  EXPECT_EQ(manager->kills, 1);
}
