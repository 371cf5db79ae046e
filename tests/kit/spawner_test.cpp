// The spawner's automatic waves: a living budget, places freed by deaths, the mission's total.
#include "kit/character_damage.h"
#include "kit/npc_spawner.h"
#include "stand_in.h"

namespace {

class SpawnerTest : public KitTest {
 protected:
  kit::NPCSpawner& spawner(int maxActive) {
    auto& s = world.createObject("Spawner").addComponent<kit::NPCSpawner>();
    s.NPCPrefab = world.makeTemplate("Walker", [](gw::Object& root) {
      auto& cd = root.addComponent<kit::CharacterDamage>();
      // The body stays in the world after death, so a place must be freed by the death itself and
      // not by the object's removal.
      cd.removeBody = false;
    });
    s.spawnDelay = 0.5f;
    s.maxActiveNpcs = maxActive;
    return s;
  }
};

// Two limits work together: at most two alive at a time, and at most TotalEnemy - 1 = 4 spawned in
// total.
TEST_F(SpawnerTest, ADeathFreesItsPlaceUntilTheTotalIsReached) {
  PlayerPref::TotalEnemy = 5;  // spawns stop at 4
  auto& s = spawner(2);
  seconds(2.0f);
  ASSERT_EQ(s.activeCount(), 2) << "no more than two alive at once";
  EXPECT_EQ(PlayerPref::Total_Enemy_Instantitale, 2);
  s.NPCs.front()->getComponent<kit::CharacterDamage>()->ApplyDamage(1000.0f);
  EXPECT_EQ(s.activeCount(), 1);
  seconds(1.0f);
  EXPECT_EQ(s.activeCount(), 2);
  EXPECT_EQ(PlayerPref::Total_Enemy_Instantitale, 3);
  // Three spawns have been made, so the first round brings the fourth and last, and the later
  // rounds find no replacement.
  for (int round = 0; round < 3; ++round) {
    // Walks over a copy, so the loop stays valid even if a death or a spawn changes the spawner's
    // own list.
    for (auto& r : std::vector<gw::ObjectRef>(s.NPCs))
      if (r) r->getComponent<kit::CharacterDamage>()->ApplyDamage(1000.0f);
    seconds(1.0f);
  }
  EXPECT_EQ(PlayerPref::Total_Enemy_Instantitale, 4) << "TotalEnemy - 1 at most";
  EXPECT_EQ(s.activeCount(), 0);
  EXPECT_EQ(manager->count("KillEnemy"), 4);
}

}  // namespace
