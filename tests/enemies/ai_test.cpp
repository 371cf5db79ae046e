/*
 * Plays out enemy behaviour over game time: tests place an NPC and the player, run frames or
 * seconds, and check whom the NPC targets, what it sees and hears, where it walks and when it
 * strikes. The world, player, gun and walker are shared by the cases looped inside one test, so
 * each loop destroys its NPC and runs a frame before the next case. Sensing and striking take
 * time, so checks often poll or allow a margin.
 */
#include <algorithm>
#include <cctype>
#include <string>

#include "enemy_fixture.h"
#include "kit/npc_spawner.h"
#include "kit/waypoint_group.h"
#include "state/scene_names.h"

namespace {

using AiTest = EnemyTest;

float dist(const gw::Object& a, const gw::Object& b) {
  return glm::distance(a.transform().position(), b.transform().position());
}

TEST_F(AiTest, SpawnedHunterTargetsThePlayerAtOnceAndNeverGivesUp) {
  place(*player, {10, 0, -18});
  gw::Template tmpl = world.makeTemplate("Hunter", [](gw::Object& root) {
    AI& ai = enemies::buildNpc(root, {});
    // Set on the template, so the spawned copy already has the hunter's settings when it is first
    // enabled.
    ai.huntPlayer = true;
    ai.runSpeed = 4.0f;
  });
  auto& sp = world.createObject("Spawner").addComponent<kit::NPCSpawner>();
  sp.object().transform().setPosition({10, 0, 18});
  sp.NPCPrefab = tmpl;
  frame();
  gw::Object* z = sp.SpawnNPC();
  ASSERT_NE(z, nullptr);
  frame();  // the copy's "when enabled" runs the spawner's SpawnNPC
  AI* ai = z->getComponent<AI>();
  ASSERT_NE(ai, nullptr);
  EXPECT_EQ(ai->target.get(), player);
  EXPECT_EQ(ai->factionNum, 2);
  // Hunting raises the range to 2048, so the 36 m between the spawner at z 18 and the player at z
  // -18 count as near.
  EXPECT_FLOAT_EQ(ai->attackRange, 2048.0f);
  EXPECT_FLOAT_EQ(ai->speedAmt, 4.0f);
  EXPECT_FLOAT_EQ(ai->agent->speed, 4.0f);
  EXPECT_TRUE(ai->orderedMove) << "the spawner's GoToPosition survives the set-up";
  EXPECT_FALSE(gw::logContains(kNoNavmeshLine));

  const float start = dist(*z, *player);
  ASSERT_GT(start, 30.0f) << "beyond any noticing range but the hunter's";
  seconds(5);
  EXPECT_EQ(ai->target.get(), player);
  // Five seconds at 4 m/s allow 20 m of path; asking for 10 m in a straight line leaves room for
  // detours and the start.
  EXPECT_LT(dist(*z, *player), start - 10.0f);
  place(*player, {-14, 0, -4});  // runs off: still hunted
  seconds(7);
  EXPECT_EQ(ai->target.get(), player);
  EXPECT_LT(dist(*z, *player), 4.0f);
}

TEST_F(AiTest, NothingIsSensedInTheFirstSecondAfterSpawn) {
  AI& ai = npc({0, 0, 0});
  place(*player, {0, 0, 6});  // in plain view, in front
  frame();
  // The first frame sets spawnTime, so the second without senses is counted from here and not from
  // the creation of the NPC.
  ASSERT_FLOAT_EQ(ai.spawnTime, now());
  bool sensed = false;
  // Ends 0.04 s short of the full second; the last frame may overshoot the limit by up to its own
  // 0.02 s without crossing into the time when senses work.
  while (now() < ai.spawnTime + 0.96f) {
    frame();
    // Gathers over all frames, so a flag that shows for a single frame is not missed.
    sensed |= ai.targetVisible || ai.heardPlayer;
  }
  EXPECT_FALSE(sensed);
  EXPECT_EQ(ai.target.get(), player) << "the registry search still names it";
  seconds(0.5f);
  EXPECT_TRUE(ai.targetVisible);
}

TEST_F(AiTest, ShotsAreHeardWithinListenRangeAndSearchedForSixSeconds) {
  struct Case {
    const char* what;
    int faction;
    float listenRange;
    bool silent;
    bool heard;
  };
  // Each later case changes one thing from the first: a range of 8 m against a player 12 m away, a
  // silenced gun, or faction 1, which is friendly to the player.
  const Case cases[] = {
      {"hostile within range", 2, 30, false, true},
      {"hostile out of range", 2, 8, false, false},
      {"silenced gun", 2, 30, true, false},
      {"friendly npc ignores the player's shots", 1, 30, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AI& ai = npc({0, 0, 0}, c.faction);
    ai.listenRange = c.listenRange;
    place(*player, {0, 0, 12});  // inside the sealed room: never seen, never reached
    gun->silentShots = c.silent;
    // Gets past the first second after the spawn, when even a loud shot would go unheard.
    seconds(2.0f);
    ASSERT_TRUE(gun->Fire());
    // Hearing is not looked at in each frame, so the loop gives it up to 0.7 s. In the unheard
    // cases the whole time passes.
    const float fired = now();
    while (!ai.heardPlayer && now() < fired + 0.7f) frame();
    EXPECT_EQ(ai.heardPlayer, c.heard);
    if (c.heard) {
      const float heardAt = now();
      // The search time counts from the moment of hearing, not from the shot; the margin covers
      // the frame in which the flag is first seen here.
      EXPECT_NEAR(ai.timeout, heardAt + 6.0f, 0.05f);
      EXPECT_FALSE(ai.targetVisible);
      seconds(5.5f);
      EXPECT_TRUE(ai.heardPlayer) << "still searching";
      EXPECT_EQ(ai.target.get(), player);
      // The two waits add up to 6.5 s, so the checks fall half a second on either side of the 6 s
      // limit.
      seconds(1.0f);
      EXPECT_FALSE(ai.heardPlayer) << "gave up 6 s after the last contact";
    }
    world.destroy(ai.object());
    frame();
  }
}

// A shot is not heard within 2.5 s of the player's last landing. Each case has a fresh world, the
// landing time set against the shot, so the clock is never already past the rule.
struct LandingCase {
  const char* what;
  float landedBeforeShot;  // seconds
  float heardAfterShot;    // seconds, at the earliest; < 0: not heard while the shot can be (2 s)
};
// GoogleTest finds this by argument-dependent lookup and prints the case's text instead of its raw
// bytes when a test fails.
void PrintTo(const LandingCase& c, std::ostream* os) { *os << c.what; }
class HeardAfterLanding : public EnemyTest, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(HeardAfterLanding, ShotsSoonAfterALandingGoUnheard) {
  const LandingCase c = GetParam();
  AI& ai = npc({0, 0, 0});
  ai.listenRange = 30;
  place(*player, {0, 0, 12});  // inside the sealed room: never seen, never reached
  seconds(1.5f);               // past the first second, when nothing is sensed
  walker->dropTime = now() - c.landedBeforeShot;
  ASSERT_TRUE(gun->Fire());
  // The watch stops just under the 2 s during which a shot can be heard, so a case that stays
  // silent has used up its whole chance.
  const float fired = now();
  while (!ai.heardPlayer && now() < fired + 1.95f) frame();
  ASSERT_FLOAT_EQ(walker->dropTime, fired - c.landedBeforeShot) << "nothing else moved the landing time";
  if (c.heardAfterShot < 0) {
    EXPECT_FALSE(ai.heardPlayer) << "heard " << now() - fired << " s after the shot";
  } else {
    ASSERT_TRUE(ai.heardPlayer) << "not heard within 1.95 s of the shot";
    // The watch listens every tenth of a second or so: heard at the first look past the rule.
    EXPECT_GE(now() - fired, c.heardAfterShot - 1e-3f);
    // The margin of 0.15 s holds one listening interval of about 0.1 s and two frames of 0.02 s.
    EXPECT_LT(now() - fired, c.heardAfterShot + 0.15f);
  }
}

// The expected time is 2.5 s less the time since the landing: 0.8 gives 1.7 and 2.4 gives 0.1. For
// 0 and 0.4 the rule would end 2.5 s and 2.1 s after the shot, when it can no longer be heard,
// hence -1.
INSTANTIATE_TEST_SUITE_P(Landings, HeardAfterLanding,
                         ::testing::Values(LandingCase{"just landed", 0.0f, -1.0f},
                                           LandingCase{"landed 0.4 s before", 0.4f, -1.0f},
                                           LandingCase{"landed 0.8 s before", 0.8f, 1.7f},
                                           LandingCase{"landed 2.4 s before", 2.4f, 0.1f},
                                           LandingCase{"landed 4 s before", 4.0f, 0.0f}),
                         [](const auto& info) {
                           std::string name = info.param.what;
                           // Test names may not hold blanks or dots, so "landed 0.4 s before"
                           // becomes "landed04sbefore"; the shortened names must stay distinct.
                           // The cast matters because isalnum is undefined for negative char
                           // values.
                           std::erase_if(
                               name, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
                           return name;
                         });

// An NPC fighting another NPC does not turn to the player's shots; alone, the same NPC does.
TEST_F(AiTest, AnNpcEngagedWithAnotherNpcDoesNotHearThePlayer) {
  for (bool engaged : {true, false}) {
    SCOPED_TRACE(engaged ? "engaged" : "alone");
    AI& a = npc({-8, 0, -10}, 2);
    a.listenRange = 30;
    AI* b = engaged ? &npc({-8, 0, -5}, 3) : nullptr;  // in plain view, in front of a
    place(*player, {0, 0, 12});                        // inside the sealed room, 23 m away
    seconds(1.5f);
    if (b) {
      // The fight must be on before the shot, or the engaged case would prove nothing.
      ASSERT_EQ(a.target.get(), &b->object());
    }
    // Puts the last landing far in the past, so the 2.5 s rule cannot be what silences the shot.
    walker->dropTime = -100.0f;
    ASSERT_TRUE(gun->Fire());
    const float fired = now();
    while (!a.heardPlayer && now() < fired + 1.0f) frame();
    EXPECT_EQ(a.heardPlayer, !engaged);
    if (b) {
      EXPECT_EQ(a.target.get(), &b->object()) << "still on the other npc";
    }
    world.destroy(a.object());
    if (b) world.destroy(b->object());
    frame();
  }
}

TEST_F(AiTest, CrouchAndProneShrinkTheNoticingRange) {
  struct Case {
    const char* what;
    float distance;
    bool crouched, prone;
    bool noticed;
  };
  // attackRange 20: crouched 8 m (40 %), prone 6 m (30 %).
  const Case cases[] = {
      {"standing at 15 m", 15, false, false, true}, {"crouched at 15 m", 15, true, false, false},
      {"crouched at 7 m", 7, true, false, true},    {"prone at 7 m", 7, false, true, false},
      {"prone at 5 m", 5, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AI& ai = npc({-8, 0, -10});
    ai.attackRange = 20.0f;
    walker->crouched = c.crouched;
    walker->prone = c.prone;
    // The NPC looks along +Z, so adding the distance to its own z puts the player straight ahead.
    place(*player, {-8, 0, -10 + c.distance});
    // Stays inside the first second, when the NPC neither sees nor hears, so the noticing range
    // alone decides.
    seconds(0.8f);
    EXPECT_EQ(ai.target.get() == player, c.noticed);
    world.destroy(ai.object());
    frame();
  }
}

TEST_F(AiTest, APlayerBehindACalmNpcIsSeenOnlyWhenSprinting) {
  struct Case {
    const char* what;
    float dz;
    bool sprint;
    bool seen;
  };
  // The NPC stands at z 0 looking along +Z, so a dz of -5 is behind it and 5 in front.
  const Case cases[] = {
      {"behind, standing", -5, false, false},
      {"behind, sprinting", -5, true, true},
      {"in front", 5, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AI& ai = npc({8, 0, 0});
    walker->sprintActive = c.sprint;
    place(*player, {8, 0, c.dz});
    bool seen = false;
    // A hundred frames are 2 s: one second without senses and one in which the player can be seen.
    for (int i = 0; i < 100; ++i) {
      frame();
      seen |= ai.targetVisible;
    }
    EXPECT_EQ(seen, c.seen);
    // Holds in all three cases, because being the target does not depend on being seen.
    EXPECT_EQ(ai.target.get(), player);
    if (!c.seen) {
      EXPECT_TRUE(ai.playerIsBehind);
    }
    world.destroy(ai.object());
    frame();
  }
}

TEST_F(AiTest, PatrolRoutesTurnBackOrEndAtAWatchPost) {
  struct Case {
    bool patrolOnce;
    std::vector<int> expect;
  };
  // With patrolOnce the walk ends at index 2. Otherwise it turns there, goes back to 0 and sets
  // out again toward 1.
  const Case cases[] = {{true, {0, 1, 2}}, {false, {0, 1, 2, 1, 0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patrolOnce ? "patrolOnce" : "back and forth");
    gw::Object& route = world.createObject("Route");
    for (int i = 0; i < 3; ++i) {
      gw::Object& wp = world.createObject("Waypoint", &route);
      wp.transform().localPosition = {-12.0f + 6.0f * float(i), 0, -12};
    }
    auto& group = route.addComponent<kit::WaypointGroup>();
    // Faction 1 does not take the player as a target, so nothing draws the NPC off its route.
    AI& ai = npc({-12, 0, -15}, 1);
    ai.waypointGroup = &group;
    ai.patrolOnce = c.patrolOnce;
    ai.walkSpeed = 3.0f;
    frame();
    // Taken after the set-up frame, so an idle line logged during set-up cannot pass for the watch
    // at the end.
    const std::size_t logFrom = gw::logCount();
    std::vector<int> visited;
    // Runs for at most 24 s, or until one index more than expected has been seen. With patrolOnce
    // no further index should come, and the remaining time lets the NPC reach its post; legs of 6
    // m take 2 s each at 3 m/s.
    for (int f = 0; f < 1200 && visited.size() < c.expect.size() + 1; ++f) {
      frame();
      const auto& wps = group.wayPoints;
      // A current waypoint that is not in the group gives index 3, one past the last, which the
      // comparison below would show as a mismatch.
      int i = int(std::find(wps.begin(), wps.end(), ai.curWayPoint) - wps.begin());
      if (visited.empty() || visited.back() != i) visited.push_back(i);
    }
    // Cuts off the extra entry. The min keeps a list that is too short as it is, since resize
    // would otherwise pad it with zeros that look like visits to waypoint 0.
    visited.resize(std::min(visited.size(), c.expect.size()));
    EXPECT_EQ(visited, c.expect);
    if (c.patrolOnce) {
      EXPECT_TRUE(gw::logContains("idle   2", logFrom)) << "stands watch at the last waypoint";
      // The watch post becomes the new startPosition, within a centimetre of the last waypoint.
      EXPECT_LT(glm::distance(ai.startPosition, group.wayPoints[2]->transform().position()), 0.01f);
    }
    world.destroy(ai.object());
    world.destroy(route);
    frame();
  }
}

TEST_F(AiTest, AHitWidensTheNoticingRangeSixTimesForSixSeconds) {
  struct Case {
    int faction;
    bool noticesAfterHit;
  };
  // Both factions get the wider range, but only the hostile one uses it on the player: 5 m times 6
  // is 30 m, which takes in the player 20 m away.
  for (const Case& c : {Case{1, false}, Case{2, true}}) {
    SCOPED_TRACE(c.faction);
    AI& ai = npc({-10, 0, -16}, c.faction);
    ai.attackRange = 5.0f;
    place(*player, {-10, 0, 4});  // 20 m in front
    seconds(1.5f);
    EXPECT_FLOAT_EQ(ai.attackRangeAmt, 5.0f);
    // Before the hit the player is four times too far away, so a target found later is due to the
    // hit.
    EXPECT_FALSE(ai.target);
    cd(ai).ApplyDamage(1.0f, {}, {}, player->ref(), true);
    const float hit = now();
    seconds(0.5f);
    EXPECT_FLOAT_EQ(ai.attackRangeAmt, 30.0f);
    EXPECT_EQ(ai.target.get() == player, c.noticesAfterHit);
    if (c.faction == 1) {
      while (now() < hit + 6.2f) frame();
      EXPECT_FLOAT_EQ(ai.attackRangeAmt, 5.0f);
    }
    world.destroy(ai.object());
    frame();
  }
}

TEST_F(AiTest, AnNpcHearsItsHiddenTargetAttacking) {
  for (bool attacking : {true, false}) {
    SCOPED_TRACE(attacking);
    AI& a = npc({0, 0, 7}, 2);
    AI& b = npc({0, 0, 17}, 3);  // the sealed room stands between them
    seconds(1.5f);
    ASSERT_EQ(a.target.get(), &b.object());
    // An attackTime still ahead of the clock marks b as attacking; 100 s keeps it so through the
    // whole wait.
    if (attacking) b.attackTime = now() + 100.0f;
    seconds(0.7f);
    EXPECT_EQ(a.heardTarget, attacking);
    if (attacking) {
      // A contact sets the limit 6 s ahead. The wait takes at most 0.7 s of that, so more than 5 s
      // must be left.
      EXPECT_GT(a.timeout, now() + 5.0f);
    }
    world.destroy(a.object());
    world.destroy(b.object());
    frame();
  }
}

TEST_F(AiTest, TheAlertSoundsOnceBeforeAnyTaunt) {
  AI& ai = npc({-6, 0, -14});
  ai.alertSnds = {"Scream"};
  ai.tauntSnds = {"ZombieMoan1"};
  ai.tauntChance = 1.0f;
  // With a certain taunt and a delay of 0.5 s, the 5 s of the loop hold several chances for a
  // taunt to come too early or for the alert to repeat.
  ai.tauntDelay = 0.5f;
  place(*player, {-6, 0, -8});
  std::vector<std::string> said;
  int count = 0;
  for (int f = 0; f < 250; ++f) {
    frame();
    // Comparing the count and not the clip name records a line even when the same clip plays twice
    // running.
    if (ai.voiceCount() != count) {
      count = ai.voiceCount();
      said.push_back(ai.lastVoiceClip());
    }
  }
  ASSERT_GE(said.size(), 3u);
  EXPECT_EQ(said[0], "Scream");
  EXPECT_EQ(std::count(said.begin(), said.end(), "Scream"), 1);
  EXPECT_EQ(said[1], "ZombieMoan1");
}

TEST_F(AiTest, OrderedMovesAndFollowersStandWithTheirOwnLines) {
  struct Case {
    const char* what;
    bool ordered, follow;
    const char* line;
  };
  const Case cases[] = {
      {"ordered to a post off the route", true, false, "idle   3"},
      {"following the player on a route", false, true, " idle   4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gw::Object& route = world.createObject("Route");
    for (int i = 0; i < 2; ++i)
      world.createObject("Waypoint", &route).transform().localPosition = {10, 0, -16.0f + 6 * i};
    auto& group = route.addComponent<kit::WaypointGroup>();
    AI& ai = npc({10, 0, -16}, 1);
    ai.waypointGroup = &group;
    ai.followPlayer = c.follow;
    place(*player, {11.5f, 0, -16});
    frame();
    const std::size_t from = gw::logCount();
    // The post lies 6 m off the route along x, so standing there cannot be mistaken for standing
    // at a waypoint.
    if (c.ordered) ai.GoToPosition({16, 0, -16}, true);
    seconds(5.0f);
    EXPECT_TRUE(gw::logContains(c.line, from));
    if (c.ordered) {
      // The NPC stops near the post, not exactly on it, so anything under 2.6 m counts as arrived.
      EXPECT_LT(glm::distance(ai.object().transform().position(), glm::vec3(16, 0, -16)), 2.6f);
    }
    world.destroy(ai.object());
    world.destroy(route);
    frame();
  }
}

TEST_F(AiTest, OffTheMeshNothingStarts) {
  const std::size_t from = gw::logCount();
  // This spot lies far outside the navigation mesh. Set-up does not get through there: spawnTime
  // keeps its 0 and no idle line is logged.
  AI& ai = npc({300, 0, 300});
  seconds(1.0f);
  EXPECT_TRUE(gw::logContains(kNoNavmeshLine, from));
  EXPECT_FLOAT_EQ(ai.spawnTime, 0.0f);
  EXPECT_FALSE(gw::logContains("idle   2", from));
}

// --- Attack ------------------------------------------------------------------------------------

class AttackTest : public EnemyTest {
 protected:
  // A zombie 1.4 m from the player, facing it, that strikes as soon as it may.
  AI& striker() {
    enemies::NpcSettings settings;
    settings.strikeDamage = 10.0f;
    AI& ai = npc({4, 0, -8}, 2, settings);
    ai.shootRange = 2.0f;
    place(*player, {4, 0, -6.6f});
    return ai;
  }
  // Frames until the first Shoot; its time.
  float untilShoot(AI& ai) {
    for (int i = 0; i < 300 && ai.shootCount() == 0; ++i) frame();
    // An attack sets attackTime 2 s past its start, so taking 2 off gives the time of the shot. If
    // none came within 300 frames (6 s) the result means nothing, so callers check shootCount
    // first.
    return ai.attackTime - 2.0f;
  }
};

TEST_F(AttackTest, TheStrikeLandsAfterTheDelayAndTheNpcHoldsStillForTwoSeconds) {
  AI& ai = striker();
  const std::size_t from = gw::logCount();
  const float shot = untilShoot(ai);
  ASSERT_EQ(ai.shootCount(), 1);
  EXPECT_TRUE(gw::logContains("aniamton  =  1False", from));
  EXPECT_TRUE(ai.AnimatorComponent->isName(0, "Attack"));
  const glm::vec3 at = ai.object().transform().position();
  float struck = -1.0f;
  while (now() < shot + 0.6f) {
    frame();
    // Keeps the first frame with lost health; later frames must not move the time.
    if (struck < 0 && fps->hitPoints < 100.0f) struck = now();
  }
  // Frames fall every 0.02 s, so a strike due at 0.35 s shows at 0.34 or 0.36. Half a frame is
  // therefore the closest tolerance, with a little added for rounding.
  EXPECT_NEAR(struck - shot, 0.35f, kDt / 2 + 1e-4f);
  EXPECT_FLOAT_EQ(fps->hitPoints, 90.0f);
  EXPECT_EQ(gw::logCountOf("fire", from), 1u);

  ai.Shoot();  // "Attack" still plays: nothing
  EXPECT_EQ(ai.shootCount(), 1);
  place(*player, {4, 0, -1});  // steps back: the zombie wants to follow
  float maxMove = 0.0f;
  while (now() < shot + 1.95f) {
    frame();
    // Takes the largest distance along the way, so a step out and back would be noticed as well.
    maxMove = std::max(maxMove, glm::distance(at, ai.object().transform().position()));
  }
  EXPECT_LT(maxMove, 0.05f) << "no movement for 2 s from the start of the attack";
  // Carries on past the end of the 2 s hold, after which the NPC has to set off for the player.
  seconds(1.5f);
  EXPECT_GT(glm::distance(at, ai.object().transform().position()), 0.5f);
}

TEST_F(AttackTest, AnNpcKilledBeforeItsStrikeDoesNotHurt) {
  AI& ai = striker();
  const float shot = untilShoot(ai);
  ASSERT_EQ(ai.shootCount(), 1);
  while (now() < shot + 0.1f) frame();
  cd(ai).DoNotUsetRegdoll = true;  // keeps its object, as scene::kDeadBody
  // The NPC dies 0.1 s into an attack whose strike is due at 0.35 s, so the strike is still
  // pending.
  cd(ai).ApplyDamage(500.0f, {}, {}, player->ref(), true);
  ASSERT_EQ(ai.object().name(), scene::kDeadBody);
  seconds(1.0f);
  EXPECT_FLOAT_EQ(fps->hitPoints, 100.0f);
}

TEST_F(AttackTest, SetSpeedPicksTheStateInBothAnimationVariants) {
  struct Case {
    bool useState;
    bool attackPlays;
    float speed;  // walkSpeed 1, runSpeed 6
    const char* state;
    float stepInterval;
  };
  // The variants part while "Attack" plays. At speed 6 the first keeps the attack but takes steps
  // at the run interval of 0.5, while the second changes to "Walk" at 0.8. A stepInterval of -1
  // goes with standing still.
  const Case cases[] = {
      {false, false, 6, "Run", 0.5f}, {false, false, 1, "Walk", 0.8f},
      {false, false, 0, "Idle", -1},  {false, true, 6, "Attack", 0.5f},  // the attack keeps playing
      {true, false, 6, "Run", 0.5f},  {true, false, 1, "Walk", 0.8f},
      {true, false, 0, "Idle", -1},   {true, true, 6, "Walk", 0.8f},  // ordered to run during "Attack": walks
      {true, true, 0, "Attack", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.useState << c.attackPlays << c.speed);
    AI& ai = npc({-15, 0, 15}, 1);
    ai.useStateAnimation = c.useState;
    ai.runStepTime = 0.5f;
    ai.walkStepTime = 0.8f;
    seconds(0.2f);
    ai.agent->setDestination({15, 0, 15});
    // The path is not there at once after setDestination; a few frames let it arrive, and the
    // check below makes sure of it.
    frame(3);
    ASSERT_TRUE(ai.agent->hasPath());
    if (c.attackPlays) {
      // An attack under way shows in both the animation state and an attackTime ahead of the
      // clock, so both are set by hand.
      ai.AnimatorComponent->Play("Attack", 0);
      ai.attackTime = now() + 2.0f;
    }
    ai.SetSpeed(c.speed);
    EXPECT_EQ(ai.AnimatorComponent->currentState(0), c.state);
    EXPECT_FLOAT_EQ(ai.stepInterval, c.stepInterval);
    world.destroy(ai.object());
    frame();
  }
}

TEST_F(AttackTest, ABurstStrikesOncePerIntervalUntilItsCountOrTheTargetIsGone) {
  struct Case {
    const char* what;
    bool reloading;
    bool loseTarget;
    int strikes;
  };
  const Case cases[] = {
      {"the whole burst", false, false, 3},
      {"target lost after the first", false, true, 1},
      {"reloading", true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    enemies::NpcSettings gunner;
    gunner.melee = false;
    gunner.strikeDamage = 5.0f;
    gunner.strikeRate = 0.1f;
    gunner.strikeRange = 60.0f;
    gunner.burstShots = 3;
    AI& ai = npc({-10, 0, -18}, 1, gunner);  // friendly: it strikes only when told to here
    place(*player, {-10, 0, -8});
    // The player is shared by the cases, so damage from the last one must be undone before the
    // sums below.
    fps->hitPoints = 100.0f;
    seconds(0.5f);
    // A friendly NPC would not pick the player by itself, so the target is set directly.
    ai.target = player->ref();
    ai.targetEyeHeight = 0.5f;
    auto* attack = ai.object().getComponent<kit::NPCAttack>();
    attack->reloading = c.reloading;
    const std::size_t from = gw::logCount();
    attack->Fire();
    // If this call counted, there would be a second burst and a second "fire" line; both are
    // checked below.
    attack->Fire();  // within the fire interval: nothing
    // The target goes before another frame has run. One strike still counts, and the other two of
    // the burst are dropped.
    if (c.loseTarget) ai.target.reset();
    // Three strikes 0.1 s apart fit well within 0.6 s. At 5 points each the full burst leaves 85,
    // a single strike 95.
    seconds(0.6f);
    EXPECT_EQ(attack->strikes(), c.strikes);
    EXPECT_FLOAT_EQ(fps->hitPoints, 100.0f - 5.0f * float(c.strikes));
    EXPECT_EQ(gw::logCountOf("fire", from), c.strikes > 0 ? 1u : 0u);
    world.destroy(ai.object());
    frame();
  }
}

// --- Orders from the player ----------------------------------------------------------------------

TEST_F(AiTest, UsesWithinHalfASecondChangeTheOrderOnce) {
  struct Case {
    float gap;
    bool following;
  };
  // The first use starts the following. A second after 0.2 s is ignored and the NPC still follows;
  // after 0.6 s it counts as a new order and ends it.
  for (const Case& c : {Case{0.2f, true}, Case{0.6f, false}}) {
    SCOPED_TRACE(c.gap);
    AI& ai = npc({12, 0, -12}, 1);
    ai.followOnUse = true;
    place(*player, {12, 0, -8});
    seconds(1.0f);
    ai.CommandNPC();
    seconds(c.gap);
    ai.CommandNPC();
    EXPECT_EQ(ai.followPlayer, c.following);
    world.destroy(ai.object());
    frame();
  }
}

TEST_F(AiTest, TheThirtyFourthQuickUseTellsTheJoke) {
  AI& ai = npc({12, 0, -12}, 1);
  ai.followOnUse = true;
  ai.jokeFx = "Scream";
  place(*player, {12, 0, -8});
  seconds(1.0f);
  for (int use = 1; use <= 34; ++use) {
    ai.CommandNPC();
    // Checked one use early, so a joke told too soon fails here and not just one that never comes.
    if (use == 33) {
      EXPECT_NE(ai.lastVoiceClip(), "Scream");
    }
    // Keeps each use within half a second of the last, so they all count as quick ones.
    frame(5);  // 0.1 s between uses
  }
  EXPECT_EQ(ai.lastVoiceClip(), "Scream");
  EXPECT_EQ(ai.jokeCount, 34);
}

#if defined(GW_ASSERTS)
TEST_F(AiTest, AnAgentAddedAfterTheControllerIsAProgrammingError) {
  // This style runs the test program again for the child process instead of carrying on from a
  // bare fork, which is unreliable when other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The block runs in the child process, so the failed check ends that process and leaves this one
  // running. The text is a pattern that its error output must match.
  EXPECT_DEATH(
      {
        gw::Object& o = world.createObject("Backwards");
        o.addComponent<AI>();
        o.addComponent<gw::nav::NavMeshAgent>();
        frame();
      },
      "the navigation agent must come before AI");
}
#endif

}  // namespace
