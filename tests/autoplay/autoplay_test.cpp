// The autoplay bot's parts in small worlds: its turning and walking arithmetic, how it holds and
// taps actions, what it can see through the physics service, how it aims and fires, and how it
// reads and touches buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "app/autoplay_pilot.h"
#include "app/autoplay_screens.h"
#include "app/autoplay_senses.h"
#include "app/autoplay_shop.h"
#include "content/armory_data.h"
#include "engine/core/world.h"
#include "engine/physics/components.h"
#include "engine/physics/physics_service.h"
#include "engine/platform/platform_service.h"
#include "engine/ui/builders.h"
#include "engine/ui/ui_service.h"
#include "kit/actions.h"
#include "kit/character_damage.h"
#include "kit/pickups.h"
#include "state/scene_names.h"

namespace gw::app::autoplay {
namespace {

using kit::Action;

// Pins the bot's angle convention: heading 0 looks along -Z and grows to the right, so +X is 90,
// and pitch is positive upwards. Aiming and walking both break if either sign flips.
TEST(PilotMath, HeadingsPitchesAndTurns) {
  struct Case {
    glm::vec3 dir;
    float heading;
    float pitch;
  };
  const Case cases[] = {
      {{0, 0, -1}, 0.0f, 0.0f},  {{1, 0, 0}, 90.0f, 0.0f},  {{-1, 0, 0}, -90.0f, 0.0f},
      {{0, 0, 1}, 180.0f, 0.0f}, {{0, 1, -1}, 0.0f, 45.0f}, {{1, -1, 0}, 90.0f, -45.0f},
  };
  for (const Case& c : cases) {
    // Compared through turnBetween, not by subtraction, because straight behind may come back as
    // 180 or -180 and both are the same heading.
    EXPECT_NEAR(std::abs(turnBetween(headingOf(c.dir), c.heading)), 0.0f, 1e-3f) << c.dir.x << "," << c.dir.z;
    EXPECT_NEAR(pitchOf(c.dir), c.pitch, 1e-3f);
  }
  struct Turn {
    float from, to, expected;
  };
  // Turns are signed and take the short way round: 170 to -170 crosses the seam as +20, not -340.
  // An exact half turn comes out positive.
  const Turn turns[] = {{0, 90, 90}, {170, -170, 20}, {-170, 170, -20}, {10, 350, -20}, {0, 180, 180}};
  for (const Turn& t : turns)
    EXPECT_NEAR(turnBetween(t.from, t.to), t.expected, 1e-3f) << t.from << "->" << t.to;
}

// The step is the error times kTurnGain times dt, capped at kMaxTurnRate times dt in either
// direction, so large errors turn at a constant rate and small ones ease out.
TEST(PilotMath, TurnsQuicklyAtFirstAndNeverFasterThanAHand) {
  const float dt = 1.0f / 60.0f;
  EXPECT_NEAR(turnStep(170.0f, dt), kMaxTurnRate * dt, 1e-4f);  // a flick, capped
  EXPECT_NEAR(turnStep(-170.0f, dt), -kMaxTurnRate * dt, 1e-4f);
  EXPECT_NEAR(turnStep(1.0f, dt), kTurnGain * dt, 1e-4f);  // closes in smoothly
  EXPECT_EQ(turnStep(0.0f, dt), 0.0f);
  // A 90 degree turn settles within 0.6 s and never overshoots.
  float error = 90.0f;
  // 36 frames at 1/60 s make the 0.6 s. What is left of the error feeds the next step, so a step
  // larger than its error would turn it negative and stop the test.
  for (int i = 0; i < 36; ++i) {
    error -= turnStep(error, dt);
    ASSERT_GE(error, 0.0f);
  }
  EXPECT_LT(error, 1.0f);
}

// The result is a stick position: x to the right, y ahead, both relative to where the view points
// and not to the world's axes.
TEST(PilotMath, MovesInTheViewsFrame) {
  struct Case {
    glm::vec3 dir, forward;
    glm::vec2 move;
  };
  const Case cases[] = {
      {{0, 0, -1}, {0, 0, -1}, {0, 1}},  // ahead
      {{1, 0, 0}, {0, 0, -1}, {1, 0}},   // to the right
      {{0, 0, 1}, {0, 0, -1}, {0, -1}},  // behind
      {{0, 0, -1}, {1, 0, 0}, {-1, 0}},  // looking right, the way is to the left
      {{0, 5, 0}, {0, 0, -1}, {0, 0}},   // straight up is no way to walk
  };
  for (const Case& c : cases) {
    // The vertical case has no horizontal part to scale to length one. It must still give a plain
    // zero, since a NaN would fail both comparisons.
    const glm::vec2 m = moveFor(c.dir, c.forward);
    EXPECT_NEAR(m.x, c.move.x, 1e-4f);
    EXPECT_NEAR(m.y, c.move.y, 1e-4f);
  }
}

TEST(Intent, HoldsGiveOnePressAndTapsBothEdges) {
  platform::ActionState actions;
  Intent fire;
  fire.hold(Action::Fire);
  fire.apply(actions);
  EXPECT_TRUE(actions.pressed(Action::Fire));
  // Ending the frame clears the press edge but leaves the button held, which is why applying the
  // same intent again makes no new press.
  actions.endFrame();
  fire.apply(actions);
  EXPECT_TRUE(actions.held(Action::Fire));
  EXPECT_FALSE(actions.pressed(Action::Fire));  // held on: no second press
  actions.endFrame();

  // Fire is still held in `actions` from the first intent, so this second one meets a button that
  // is already down.
  Intent reload;
  reload.tap(Action::Reload);
  reload.tap(Action::Fire);  // a tap of a held button lets go and presses again
  reload.apply(actions);
  EXPECT_TRUE(actions.pressed(Action::Reload));
  EXPECT_TRUE(actions.released(Action::Reload));
  EXPECT_FALSE(actions.held(Action::Reload));
  EXPECT_TRUE(actions.pressed(Action::Fire));
  // A tap leaves the button up even if it was held before; going on firing needs a new hold.
  EXPECT_FALSE(actions.held(Action::Fire));
}

// A lit yard: a floor, the player with its eye, and what the test puts up.
class Yard : public ::testing::Test {
 protected:
  // The floor is 1 thick and centred at -0.5, so its top is y = 0 and feet positions can use 0.
  // The camera hangs under the player, so turning the body carries the eye along.
  void SetUp() override {
    physics::installPhysics(world);
    platform::installPlatform(world);
    box("Floor", {0, -0.5f, 0}, {100, 1, 100}, 0);
    player = &world.createObject(scene::kPlayer);
    player->setLayer(11);
    camera = &world.createObject(scene::kMainCamera, player);
    camera->transform().localPosition = {0, 1.6f, 0};
  }
  physics::BoxCollider& box(const char* name, glm::vec3 at, glm::vec3 size, int layer) {
    Object& o = world.createObject(name);
    o.setLayer(layer);
    o.transform().setPosition(at);
    auto& b = o.addComponent<physics::BoxCollider>();
    b.size = size;
    return b;
  }
  // Built in two parts: hit points sit on the root at the feet, the collider on a child 1.2
  // higher. Senses are expected to aim at that child's height, so moving it changes the aim tests.
  Object& zombie(const char* name, glm::vec3 feet) {
    Object& o = world.createObject(name);
    o.transform().setPosition(feet);
    o.addComponent<kit::CharacterDamage>();
    Object& body = world.createObject("Body", &o);
    body.setLayer(13);
    body.transform().localPosition = {0, 1.2f, 0};
    body.addComponent<physics::BoxCollider>().size = {0.6f, 1.0f, 0.4f};
    return o;
  }
  // Run after placing or turning things: the step advances one frame, then the sync hands the new
  // transforms to physics, so sight checks don't work with old positions.
  void settle() {
    world.step(1.0f / 60.0f);
    world.service<physics::PhysicsService>()->syncTransforms();
  }
  // The kit's look control in miniature: yaw turns the body, pitch the eye, one degree per degree.
  void look(glm::vec2 l) {
    // A positive rotation about +Y turns left when -Z is ahead, so looking right lowers yaw. A
    // right quarter turn ends at -90, which is why the firing test reads -yaw.
    yaw -= l.x;
    pitch += l.y;
    player->transform().setRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
    camera->transform().localRotation = glm::angleAxis(glm::radians(pitch), glm::vec3(1, 0, 0));
  }

  // The world owns the objects and the two pointers only refer to them. Yaw and pitch add up in
  // degrees, and look() rebuilds both rotations from them each time.
  World world;
  Object* player = nullptr;
  Object* camera = nullptr;
  float yaw = 0.0f, pitch = 0.0f;
};

// The order follows distance alone: Near is at 10, Hidden at about 11.3, Far at about 20.9. Hidden
// keeps its place in the list and is only marked as not visible.
TEST_F(Yard, SeesWhatNoWallHidesNearestFirst) {
  zombie("Near", {0, 0, -10});
  zombie("Far", {6, 0, -20});
  zombie("Hidden", {-8, 0, -8});
  // Stands halfway along the line from the player to Hidden and reaches from y = 0 to 3, so it
  // covers the sight line from the eye at 1.6 to the chest at 1.2.
  box("Wall", {-4, 1.5f, -4}, {1, 3, 1}, 0);
  // About 5.4 away, so it would head the list if zero hit points did not rule it out.
  Object& dead = zombie("Gone", {2, 0, -5});
  dead.getComponent<kit::CharacterDamage>()->hitPoints = 0.0f;
  settle();

  Senses s;
  sense(world, s, true);
  ASSERT_TRUE(s.hasPlayer);
  ASSERT_EQ(s.enemies.size(), 3u);  // the dead one is no enemy
  EXPECT_EQ(s.enemies[0].object.get()->name(), "Near");
  EXPECT_EQ(s.enemies[1].object.get()->name(), "Hidden");
  EXPECT_EQ(s.enemies[2].object.get()->name(), "Far");
  EXPECT_TRUE(s.enemies[0].visible);
  EXPECT_FALSE(s.enemies[1].visible);
  EXPECT_TRUE(s.enemies[2].visible);
  EXPECT_NEAR(s.enemies[0].aim.y, 1.2f, 1e-3f);  // the chest, not the feet
}

TEST_F(Yard, TurnsAtAHumanRateThenFiresOnTarget) {
  zombie("Z", {10, 0, 0});  // a quarter turn to the right
  settle();
  Pilot pilot(3);
  Senses s;
  int firstFire = -1;
  float turned = 0.0f;
  for (int f = 0; f < 120; ++f) {
    sense(world, s, f == 0);
    // The yard has no gun, so the magazine is filled in by hand, after sense() so that a refresh
    // cannot replace the value.
    s.bullets = 30;
    Intent in;
    pilot.drive(world, s, 1.0f / 60.0f, 1.0f, in);
    ASSERT_LE(std::abs(in.look.x), kMaxTurnRate / 60.0f + 1e-3f);
    // Noted before this frame's look is applied, so `turned` is the angle at which the pilot
    // decided to fire.
    if (in.holds[static_cast<std::size_t>(Action::Fire)] && firstFire < 0) {
      firstFire = f;
      turned = -yaw;
    }
    // Closes the loop: the look the pilot asked for turns the body, and the next sense() starts
    // from the new view.
    look(in.look);
    settle();
  }
  ASSERT_GE(firstFire, 0) << "never fired";
  // A quarter turn takes a human a few tenths of a second, and the first shot waits for it.
  EXPECT_GE(firstFire, 20);
  EXPECT_NEAR(turned, 90.0f, 2.0f);
}

// Only the look is applied here, never the move, so the zombie stays 30 away throughout and the
// test sees one steady decision to approach.
TEST_F(Yard, ClosesInOnAFarZombieBeforeFiring) {
  zombie("Z", {0, 0, -30});
  settle();
  Pilot pilot(7);
  Senses s;
  bool fired = false;
  float forward = 0.0f;
  for (int f = 0; f < 60; ++f) {
    sense(world, s, f == 0);
    s.bullets = 30;
    Intent in;
    pilot.drive(world, s, 1.0f / 60.0f, 1.0f, in);
    fired = fired || in.holds[static_cast<std::size_t>(Action::Fire)];
    forward += in.move.y;
    look(in.look);
    settle();
  }
  // The sum runs over 60 frames, with 1 as full forward, so 50 leaves a little room for frames
  // spent on other movement.
  EXPECT_FALSE(fired);
  EXPECT_GT(forward, 50.0f);  // walking at it nearly all the time
}

TEST_F(Yard, BacksAwayFromAZombieAtArmsLength) {
  zombie("Z", {0, 0, -2.5f});
  settle();
  Pilot pilot(5);
  Senses s;
  sense(world, s, true);
  Intent in;
  pilot.drive(world, s, 1.0f / 60.0f, 1.0f, in);
  // The zombie is straight ahead, so backing off shows as negative y in the view's frame.
  EXPECT_LT(in.move.y, -0.5f);
}

// The same senses go in again unchanged, so what stops the second reload is state kept inside the
// pilot. With no spare rounds left, it switches weapon even though a reload was just asked for.
TEST_F(Yard, ReloadsAnEmptyMagazineAndSwitchesAnEmptyGun) {
  settle();
  Pilot pilot(9);
  Senses s;
  sense(world, s, true);
  s.bullets = 0;
  s.spare = 30;
  Intent in;
  pilot.drive(world, s, 1.0f / 60.0f, 1.0f, in);
  EXPECT_TRUE(in.taps[static_cast<std::size_t>(Action::Reload)]);
  Intent again;
  pilot.drive(world, s, 1.0f / 60.0f, 1.0f, again);
  EXPECT_FALSE(again.taps[static_cast<std::size_t>(Action::Reload)]);  // a reload takes its time
  s.spare = 0;
  Intent empty;
  pilot.drive(world, s, 1.0f / 60.0f, 1.0f, empty);
  EXPECT_TRUE(empty.taps[static_cast<std::size_t>(Action::NextWeapon)]);
}

TEST_F(Yard, LobsAGrenadeAtAGroup) {
  // Spreads four zombies 0.8 apart, from x = -1.2 to 1.2, all 15 ahead.
  for (int i = 0; i < 4; ++i) zombie("Z", {float(i) * 0.8f - 1.2f, 0, -15});
  settle();
  Pilot pilot(11);
  Senses s;
  bool thrown = false;
  for (int f = 0; f < 90 && !thrown; ++f) {
    sense(world, s, f == 0);
    s.grenades = 2;
    s.bullets = 30;
    Intent in;
    pilot.drive(world, s, 1.0f / 60.0f, 1.0f, in);
    thrown = in.taps[static_cast<std::size_t>(Action::Grenade)];
    look(in.look);
    settle();
  }
  EXPECT_TRUE(thrown);
  // Aiming straight at the chests would look slightly down, about -1.5 degrees from an eye at 1.6
  // to a chest at 1.2, so an upward pitch can only come from the lob.
  EXPECT_GT(pitch, 3.0f);  // lobbed above the group, not thrown at their feet
}

TEST_F(Yard, GoesForHealthWhenHurtAndTakesIt) {
  Object& kit = world.createObject("Medkit");
  kit.transform().setPosition({0, 0, -8});
  kit.addComponent<kit::HealthPickup>();
  settle();
  Pilot pilot(13);
  Senses s;
  sense(world, s, true);
  ASSERT_EQ(s.healthPickups.size(), 1u);
  s.health = 100.0f;
  Intent fit;
  pilot.drive(world, s, 1.0f / 60.0f, 1.0f, fit);
  s.health = 40.0f;
  Intent hurt;
  pilot.drive(world, s, 1.0f / 60.0f, 1.0f, hurt);
  EXPECT_GT(hurt.move.y, 0.9f);  // straight for it
  EXPECT_FALSE(hurt.taps[static_cast<std::size_t>(Action::Use)]);
  // The pilot's move is not applied in the yard, so the test walks the player itself, from 8 to
  // 1.2 away, where the pickup is within reach of Use.
  player->transform().setPosition({0, 0, -6.8f});
  sense(world, s, false);
  s.health = 40.0f;
  Intent close;
  pilot.drive(world, s, 1.0f / 60.0f, 1.0f, close);
  EXPECT_TRUE(close.taps[static_cast<std::size_t>(Action::Use)]);
}

TEST(Labels, SplitsNamesAndReadsTexts) {
  World w;
  ui::installUi(w);
  Object& canvas = ui::makeCanvas(w, "Canvas");
  ui::Button& b =
      ui::makeButton(canvas, "BtnNextMission", "NEXT  Mission!", ui::at({0.5f, 0.5f}, {0, 0}, {200, 60}));
  // Words from the object's name come first, split at capitals, then those of the caption. All are
  // lower case, punctuation and double spaces leave no empty words, and repeats stay.
  const std::vector<std::string> expected = {"btn", "next", "mission", "next", "mission"};
  EXPECT_EQ(labelWords(b.object()), expected);
}

class Panel : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::installUi(w);
    canvas = &ui::makeCanvas(w, "Screens", 1);
    screen = &ui::makePanel(*canvas, "GameCompleted", ui::fill());
    // The buttons are 200 wide and 300 apart, so they never overlap. Each adds its own word to
    // `pressed`, which therefore records both the order and the number of presses.
    ui::makeButton(*screen, "Home", "HOME", ui::at({0.5f, 0.5f}, {-300, 200}, {200, 60}),
                   [this] { pressed += "home "; });
    ui::makeButton(*screen, "Replay", "REPLAY", ui::at({0.5f, 0.5f}, {0, 200}, {200, 60}),
                   [this] { pressed += "replay "; });
    ui::makeButton(*screen, "Next", "NEXT MISSION", ui::at({0.5f, 0.5f}, {300, 200}, {200, 60}),
                   [this] { pressed += "next "; });
  }
  World w;
  Object* canvas = nullptr;
  Object* screen = nullptr;
  std::string pressed;
};

// The order of the wanted words decides, not the order of the buttons on the screen. No match
// gives null, so a caller has to check before touching the result.
TEST_F(Panel, FindsButtonsByWhatTheySayInOrderOfPreference) {
  constexpr std::string_view nextOrReplay[] = {"next", "replay"};
  constexpr std::string_view replayOrNext[] = {"replay", "next"};
  constexpr std::string_view nothing[] = {"buy"};
  EXPECT_EQ(findButton(*screen, nextOrReplay)->name(), "Next");
  EXPECT_EQ(findButton(*screen, replayOrNext)->name(), "Replay");
  EXPECT_EQ(findButton(*screen, nothing), nullptr);
  findButton(*screen, nextOrReplay)->setActive(false);
  EXPECT_EQ(findButton(*screen, nextOrReplay)->name(), "Replay");  // a hidden button is not read
}

TEST_F(Panel, TouchesWhatIsOnTopOnly) {
  Object* next = screen->findChild("Next");
  ASSERT_NE(next, nullptr);
  // The press has to arrive within the call: `pressed` is read straight afterwards, with no world
  // step in between.
  EXPECT_TRUE(touch(w, *next));
  EXPECT_EQ(pressed, "next ");
  // A popup over the screen takes the touch: the button under it cannot be pressed.
  Object& popup = ui::makeCanvas(w, "Popup", 5);
  ui::makePanel(popup, "Cover", ui::fill());
  EXPECT_FALSE(touch(w, *next));
  EXPECT_EQ(pressed, "next ");
}

// The bot's armory rule over a small catalogue: the two best guns in hand, then the cheapest
// affordable move, cash kept down to the reserve, no upgrade of a gun still at level 0, grenades
// only while fewer than the bot keeps, nothing when nothing is affordable.
TEST(ShopRule, CarriesTheBestAndBuysTheCheapestAffordableFirst) {
  // All gun lists share one index. D is the only gun sold for medals, and the three stats add up
  // to the bars used below: A 150, B and C 90, D 60.
  content::ArmoryCatalog cat;
  cat.GunName = {"A", "B", "C", "D"};
  cat.IsBuyedByDoller = {true, true, true, false};
  cat.GunPrice = {0, 0, 90, 120};
  cat.range = {50, 30, 20, 20};
  cat.damage = {50, 30, 60, 20};
  cat.accuracy = {50, 30, 10, 20};
  // Indexed by the current level, so level 1 pays 45 for the next one and level 3 pays 100. The
  // grenade and armor levels read OtherItemPrice the same way: 50 at level 2, 80 at level 3.
  cat.upgradePrice = {40, 45, 60, 100, 130};
  cat.OtherItemPrice = {20, 30, 50, 80, 120};
  cat.grenadePrice = 100;
  cat.ArmorPrice = 80;
  // Stocks are full and both item levels are at 4, so nothing competes until a case lowers
  // something. Cash and medals are left for the cases to set.
  auto start = [] {
    Loadout l;
    l.owned = {true, true, false, false};
    l.level = {1, 1, 0, 0};
    l.bars = {150, 90, 90, 60};
    l.grenades = kGrenadesKept;
    l.grenadeLevel = 4;
    l.armor = kArmorKept;
    l.armorLevel = 4;
    return l;
  };
  using K = Purchase::Kind;
  // An expected purchase reads as kind, gun index (-1 for items), price, and true for cash or
  // false for medals.
  struct Case {
    const char* what;
    std::function<void(Loadout&)> change;
    std::optional<Purchase> expected;
  };
  // The first two rows sit on either side of the reserve: 44 above it cannot pay for the 45
  // upgrade, 45 above it can and lands exactly on the reserve.
  const Case cases[] = {
      {"nothing affordable above the reserve", [](Loadout& l) { l.cash = kCashReserve + 44; }, std::nullopt},
      {"the primary's upgrade at exactly the reserve", [](Loadout& l) { l.cash = kCashReserve + 45; },
       Purchase{K::Upgrade, 0, 45, true}},
      {"a cheaper upgrade of the secondary first",
       [](Loadout& l) {
         l.cash = 1000;
         // The primary's next level costs 100 and the secondary's 45, so price wins over which gun
         // is better.
         l.level = {3, 1, 0, 0};
       },
       Purchase{K::Upgrade, 1, 45, true}},
      {"at equal prices the gun in hand's upgrade first",
       [](Loadout& l) {
         l.cash = 1000;
         l.level = {3, 3, 0, 0};
         // Owning C takes its 90 offer off the table, leaving two upgrades and a grenade all at
         // 100. C ties B on bars, and a tie does not change the gun in hand.
         l.owned[2] = true;
         l.grenades = kGrenadesKept - 1;
       },
       Purchase{K::Upgrade, 0, 100, true}},
      {"nothing above level 4, no upgrade of a gun at level 0",
       [](Loadout& l) {
         l.cash = 1000;
         // There is cash for both the 130 and the 40 entries of the price list, but level 4 is the
         // top and C, at level 0, is not upgraded.
         l.level = {4, 4, 0, 0};
         l.owned[2] = true;
       },
       std::nullopt},
      {"a gun cheaper than the next upgrade",
       [](Loadout& l) {
         l.cash = 1000;
         l.level = {3, 3, 0, 0};
       },
       Purchase{K::BuyGun, 2, 90, true}},
      {"a medal gun from medals alone",
       [](Loadout& l) {
         // Exactly the price of D: the reserve applies to cash, and medals may be spent down to
         // nothing.
         l.medals = 120;
         l.level = {4, 4, 0, 0};
       },
       Purchase{K::BuyGun, 3, 120, false}},
      {"a grenade while fewer are kept",
       [](Loadout& l) {
         l.cash = 200;
         l.level = {4, 4, 0, 0};
         l.owned[2] = true;
         l.grenades = kGrenadesKept - 1;
       },
       Purchase{K::Grenade, -1, 100, true}},
      {"with no grenade saved, a grenade before a cheaper upgrade",
       [](Loadout& l) {
         l.cash = 300;
         // An empty stock goes before price: the 45 upgrade waits. A stock that is only short, as
         // in the case before, competes by price.
         l.grenades = 0;
       },
       Purchase{K::Grenade, -1, 100, true}},
      {"the grenade's next level from medals",
       [](Loadout& l) {
         l.medals = 50;
         l.grenadeLevel = 2;
       },
       Purchase{K::UpgradeGrenade, -1, 50, false}},
      {"armor while fewer are kept, before a dearer gun or upgrade",
       [](Loadout& l) {
         l.cash = 1000;
         l.level = {3, 3, 0, 0};
         l.armor = kArmorKept - 1;
       },
       Purchase{K::Armor, -1, 80, true}},
      {"armor at exactly the reserve, whatever the grenade costs",
       [](Loadout& l) {
         l.cash = kCashReserve + 80;
         // The grenade at 100 and gun C at 90 would both break into the reserve, so armor at 80 is
         // the one purchase left.
         l.level = {4, 4, 0, 0};
         l.armor = 0;
         l.grenades = kGrenadesKept - 1;
       },
       Purchase{K::Armor, -1, 80, true}},
      {"with no armor saved, one before a cheaper upgrade",
       [](Loadout& l) {
         l.cash = 300;
         l.armor = 0;
       },
       Purchase{K::Armor, -1, 80, true}},
      {"with neither saved, the grenade first",
       [](Loadout& l) {
         l.cash = 300;
         l.armor = 0;
         // Armor is cheaper, 80 against 100, yet with both stocks empty the grenade's turn comes
         // first.
         l.grenades = 0;
       },
       Purchase{K::Grenade, -1, 100, true}},
      {"no armor beyond the stock kept",
       [](Loadout& l) {
         l.cash = kCashReserve + 80;
         l.level = {4, 4, 0, 0};
       },
       std::nullopt},
      {"the armor's next level from medals",
       [](Loadout& l) {
         l.medals = 80;
         l.armorLevel = 3;
       },
       Purchase{K::UpgradeArmor, -1, 80, false}},
      {"no armor level while no armor is saved",
       [](Loadout& l) {
         l.medals = 80;
         l.armorLevel = 3;
         // The 80 medals would pay for the level, but an empty armor stock blocks it, and there is
         // no cash to buy the first piece.
         l.armor = 0;
       },
       std::nullopt},
      {"at equal medal prices the grenade's level first",
       [](Loadout& l) {
         l.medals = 50;
         l.grenadeLevel = 2;
         l.armorLevel = 2;
       },
       Purchase{K::UpgradeGrenade, -1, 50, false}},
      {"a better owned gun goes in hand first",
       [](Loadout& l) {
         l.cash = 1000;
         l.owned[2] = true;
         // 100 bars beat B's 90. Changing the gun in hand is free and comes before any spending,
         // even with 1000 in cash.
         l.bars[2] = 100;
       },
       Purchase{K::Secondary, 2, 0, true}},
      {"the best gun becomes the primary",
       [](Loadout& l) {
         l.owned[3] = true;
         // 200 beats A's 150, so D goes straight to the primary place without passing through the
         // secondary.
         l.bars[3] = 200;
       },
       Purchase{K::Primary, 3, 0, true}},
  };
  for (const Case& c : cases) {
    // Each case edits a fresh loadout, so the rows are independent and can be reordered or added
    // to freely.
    Loadout l = start();
    c.change(l);
    EXPECT_EQ(nextPurchase(l, cat), c.expected) << c.what;
  }
}

// Armor goes on when health is below the mark with a zombie close, not otherwise.
TEST(ArmorRule, SavesArmorForAFightGoingBadly) {
  struct Case {
    const char* what;
    int armor;
    bool on;
    float health;
    float nearest;  // < 0: no zombie
    bool expected;
  };
  // Both limits are strict: health equal to kArmorHealth or a zombie exactly at kArmorNear does
  // not call for armor. Zero health doesn't either, though it is below the mark.
  const Case cases[] = {
      {"hurt with a zombie at hand", 1, false, 40.0f, 3.0f, true},
      {"just under the mark, just inside the reach", 1, false, kArmorHealth - 1.0f, kArmorNear - 0.1f, true},
      {"at the mark", 1, false, kArmorHealth, 3.0f, false},
      {"the zombie at the reach", 1, false, 40.0f, kArmorNear, false},
      {"no zombie about", 1, false, 20.0f, -1.0f, false},
      {"no armor saved", 0, false, 20.0f, 3.0f, false},
      {"armor already on", 1, true, 20.0f, 3.0f, false},
      {"dead", 1, false, 0.0f, 3.0f, false},
  };
  auto zombieAt = [](float distance) {
    Enemy e;
    e.distance = distance;
    return e;
  };
  for (const Case& c : cases) {
    Senses s;
    s.armor = c.armor;
    s.armorOn = c.on;
    s.health = c.health;
    if (c.nearest >= 0.0f) s.enemies.push_back(zombieAt(c.nearest));
    // A far zombie is present in every case, so "no zombie about" really means none within reach.
    // It goes in last to keep the nearest-first order that sense() produces.
    s.enemies.push_back(zombieAt(30.0f));
    EXPECT_EQ(armorCalledFor(s), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace gw::app::autoplay
