// The hundred quests: task texts, the percentage of each column, the list's start-up count, its
// order and row drawing, and the claim that pays once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/widgets.h"
#include "game/quests/Quest.h"
#include "game/quests/quest_catalog.h"
#include "state/PlayerPref.h"
#include "state/PrefKeys.h"

namespace {

using quests::questProgress;
using quests::questTaskText;

// Gives each test its own in-memory store, zeroed PlayerPref totals and an empty world. The store
// and the totals are shared by the whole process, so a test that skipped this set-up would see
// what an earlier one left behind.
class QuestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // installPrefs hands back the store it replaces. Holding on to it lets TearDown put it back.
    previous_ = gw::installPrefs(gw::Prefs::openInMemory());
    PlayerPref::TotalQuest = 0;
    PlayerPref::TotalMedal = 0;
    PlayerPref::TotalDoller = 0;
    world = std::make_unique<gw::World>();
  }
  void TearDown() override {
    // The world goes first, so its objects are destroyed while the test's store is still
    // installed.
    world.reset();
    gw::installPrefs(std::move(previous_));
  }

  // Looks up the installed store on each call instead of caching it, so it stays right when a test
  // installs another store halfway through.
  gw::Prefs& store() { return gw::prefs(); }

  static gw::Object& child(gw::World& w, gw::Object& parent, const char* name) {
    return w.createObject(name, &parent);
  }

  // A row as the menu builds it, without its looks.
  gw::Object& row(gw::Object& list, const std::string& name) {
    gw::Object& r = world->createObject(name, &list);
    child(*world, r, "Task").addComponent<gw::ui::Text>();
    child(*world, r, "Txt_percent").addComponent<gw::ui::Text>();
    child(*world, r, "slider_percentage").addComponent<gw::ui::Slider>().setRange(0, 100);
    child(*world, r, "Text_medal").addComponent<gw::ui::Text>();
    child(*world, r, "Completed");
    child(*world, r, "GOOD");
    // The two sliders under Claim hold numbers: the sort test reads the quest number from "No" and
    // the reward from "Price".
    gw::Object& claim = child(*world, r, "Claim");
    claim.addComponent<gw::ui::Button>();
    child(*world, claim, "No").addComponent<gw::ui::Slider>();
    child(*world, claim, "Price").addComponent<gw::ui::Slider>();
    return r;
  }

  // A quest list with `rows` rows "quest1 (1)".. and the shipped-like tables given.
  Quest& list(int rows, const std::vector<int>& target = {}, const std::vector<int>& medal = {}) {
    gw::Object& o = world->createObject("QuestList");
    auto& q = o.addComponent<Quest>();
    // An empty table means the default: target 10 for each quest and reward 100 + n. The rewards
    // all differ, so a drawn "+101" can only belong to quest 1.
    q.Target = target.empty() ? std::vector<int>(100, 10) : target;
    q.medal = medal;
    if (q.medal.empty())
      for (int n = 0; n < 100; ++n) q.medal.push_back(100 + n);
    gw::Object& label = world->createObject("Total");
    q.TextTotalQuest = &label.addComponent<gw::ui::Text>();
    // Row names count from 1 while quests count from 0. Fewer than 100 rows gives a short list,
    // although the tables still cover all 100 quests.
    for (int k = 1; k <= rows; ++k) row(o, questRowName(k));
    return q;
  }

  // The child must exist and carry a Text, since neither lookup is checked.
  static std::string text(gw::Object& r, const char* c) {
    return r.findChild(c)->getComponent<gw::ui::Text>()->text;
  }
  static bool on(gw::Object& r, const char* c) { return r.findChild(c)->activeSelf(); }

  std::unique_ptr<gw::World> world;

 private:
  std::unique_ptr<gw::Prefs> previous_;
};

TEST(QuestCatalog, TaskTextsAreSpeltAsListed) {
  // The last digit of the quest number picks the kind of task, and for weapon columns the row
  // matters too: 5 asks for the shotgun, 55 for the M4. Column 2 holds missions 1 to 10 and column
  // 8 missions 11 to 20, so 92 gives 92 / 10 + 1 = 10 and 98 gives 98 / 10 + 11 = 20. Mission
  // texts leave out the target 7.
  const std::pair<int, const char*> cases[] = {
      {0, "Kill 7 Zombies"},
      {90, "Kill 7 Zombies"},
      {1, "Loyalty Bonus  7(MINUTE)"},
      {2, "Clear Mission 1"},
      {92, "Clear Mission 10"},
      {8, "Clear Mission 11"},
      {98, "Clear Mission 20"},
      {3, "7 HeadShots"},
      {4, "Sniper [7] Kills"},
      {5, "ShotGun [7] Kills"},
      {45, "ShotGun [7] Kills"},
      {55, "M4 [7] Kills"},
      {6, "AK-47 [7] Kills"},
      {56, "M9 [7] Kills"},
      {7, "MP5 [7] Kills"},
      {97, "FNP-90 [7] Kills"},
      {9, "DISTANCE SHOT 7(METERS)"},
  };
  for (const auto& [n, want] : cases) EXPECT_EQ(questTaskText(n, 7), want) << n;
}

TEST_F(QuestTest, EachColumnReadsItsStatistic) {
  struct Case {
    int n, target;
    std::string key;
    int value;
    int want;
  };
  // The wanted value is value * 100 / target in whole percent: 50 of 40 gives 125, 2 of 3 gives
  // 66, and -5 of 7 gives -71. A zero target gives 0 instead of a division, and 2000000000 * 100
  // does not fit an int, so it stops at the largest one.
  const Case cases[] = {
      {0, 100, "Total Enemies Kills In All Missions", 250, 250},  // beyond 100
      {3, 40, "Total HeadShot", 50, 125},
      {4, 3, "Total Enemies Kills By Weapon Sniper", 2, 66},  // truncated toward zero
      {15, 10, "Total Enemies Kills By Weapon Shotgun", 30, 300},
      {55, 10, "Total Enemies Kills By Weapon M4", 11, 110},
      {16, 10, "Total Enemies Kills By Weapon AK47", 5, 50},
      {66, 10, "Total Enemies Kills By Weapon M1911", 20, 200},
      {27, 10, "Total Enemies Kills By Weapon MP5", 1, 10},
      {77, 10, "Total Enemies Kills By Weapon FNP", 12, 120},
      {9, 100, "Total Distance Shot", 430, 430},
      {0, 0, "Total Enemies Kills In All Missions", 50, 0},                   // no target
      {0, 7, "Total Enemies Kills In All Missions", -5, -71},                 // truncation toward zero
      {0, 1, "Total Enemies Kills In All Missions", 2000000000, 2147483647},  // saturates
  };
  for (const Case& c : cases) {
    // A new store per case keeps one case's statistic from counting in the next. The fixture's
    // saved store is untouched, because the one dropped here is the previous case's.
    gw::installPrefs(gw::Prefs::openInMemory());
    store().setInt(c.key, c.value);
    auto p = questProgress(c.n, c.target, quests::readQuestStats(store()), store());
    // Asserted, not just expected, because the next check dereferences the result.
    ASSERT_TRUE(p.has_value()) << c.n;
    EXPECT_EQ(*p, c.want) << c.n << " " << c.key;
  }
}

TEST_F(QuestTest, LoyaltyCountsWholeMinutes) {
  struct Case {
    float seconds;
    int target, want;
  };
  // Seconds are cut to whole minutes before the percentage is taken: 119.9 s is 1 minute, so a
  // target of 2 gives 50, not 99. As in the other columns, a target of 0 gives 0.
  const Case cases[] = {
      {59.0f, 1, 0}, {60.0f, 1, 100}, {45.0f * 60.0f, 30, 150}, {119.9f, 2, 50}, {600.0f, 0, 0}};
  for (const Case& c : cases) {
    store().setFloat("Total Time Played", c.seconds);
    EXPECT_EQ(*questProgress(1, c.target, quests::readQuestStats(store()), store()), c.want) << c.seconds;
  }
}

TEST_F(QuestTest, ClearMissionIsBoundedAndWaitsForItsKillTarget) {
  struct Case {
    int n, best, enemies, want;
  };
  // Quest 2 is mission 1, quest 18 mission 12.
  const Case cases[] = {{2, 5, 10, 50}, {2, 25, 10, 100}, {18, 12, 12, 100}, {18, -300, 10, -10}};
  for (const Case& c : cases) {
    // Turns the quest number back into its mission: quest 2 gives 2 / 10 + 1 = 1, quest 18 gives
    // 18 / 10 + 11 = 12.
    const int m = c.n % 10 == 2 ? c.n / 10 + 1 : c.n / 10 + 11;
    store().setInt(PrefKeys::TotalEnemiesKillInMission(m), c.best);
    store().setInt(PrefKeys::TotalEnemyInMission(m), c.enemies);
    // The target argument is 0 here and does not matter, since the mission's stored enemy count
    // takes its place. 25 of 10 is held at 100, and -300 of 10 comes out as -10 rather than -3000.
    EXPECT_EQ(*questProgress(c.n, 0, quests::readQuestStats(store()), store()), c.want) << c.n;
  }
  // Mission 3 never started: its kill target is 0 and the stored percentage stays.
  store().setInt(PrefKeys::TotalEnemiesKillInMission(3), 9);
  // No value is different from 0 %: it tells the list to leave the stored percentage alone. The 40
  // stored next would show any overwrite.
  EXPECT_FALSE(questProgress(22, 0, quests::readQuestStats(store()), store()).has_value());
  store().setInt(PrefKeys::Temp_percentage(22), 40);
  Quest& q = list(100);
  // The first step runs the list's start-up, which recomputes the stored percentages.
  world->step(1.0f / 60.0f);
  (void)q;
  EXPECT_EQ(store().getInt(PrefKeys::Temp_percentage(22)), 40);
}

TEST_F(QuestTest, StartUpCountsClaimableQuestsInTwoDigits) {
  struct Case {
    int complete;
    const char* shown;
  };
  for (const Case& c : {Case{0, "00"}, Case{7, "07"}, Case{12, "12"}}) {
    // The old list is destroyed before its store is replaced on the next line.
    world = std::make_unique<gw::World>();
    gw::installPrefs(gw::Prefs::openInMemory());
    // Kill quests (column 0) complete as the kill count passes their targets 1, 2, ...
    std::vector<int> target(100, 1000000);
    // Targets of 1 to 10 in column 0, and the same in column 3 below, let one kill or headshot
    // complete exactly one more quest. The million elsewhere keeps other quests out of the count.
    for (int r = 0; r < 10; ++r) target[static_cast<std::size_t>(10 * r)] = r + 1;
    for (int r = 0; r < 10; ++r) target[static_cast<std::size_t>(10 * r + 3)] = r + 1;
    // Kills cover the first ten completions and headshots the rest: for 12, 10 kills complete all
    // of column 0 and 2 headshots complete quests 3 and 13.
    store().setInt("Total Enemies Kills In All Missions", std::min(c.complete, 10));
    store().setInt("Total HeadShot", std::max(0, c.complete - 10));
    Quest& q = list(100, target);
    world->step(1.0f / 60.0f);
    // The total is not zeroed between cases, so this also shows that start-up replaces the old
    // count. Adding to it would give 7 + 12 = 19 in the last case.
    EXPECT_EQ(PlayerPref::TotalQuest, c.complete);
    EXPECT_EQ(q.TextTotalQuest->text, c.shown);
  }
}

TEST_F(QuestTest, AClaimedQuestIsNeitherRecomputedNorCounted) {
  store().setInt("Total Enemies Kills In All Missions", 50);
  store().setInt(PrefKeys::TaskCompleted(0), 1);
  // With 50 kills against a target of 10, a recompute would turn this 0 into 500, as it does for
  // quest 10.
  store().setInt(PrefKeys::Temp_percentage(0), 0);
  list(100);
  world->step(1.0f / 60.0f);
  EXPECT_EQ(store().getInt(PrefKeys::Temp_percentage(0)), 0);
  EXPECT_EQ(store().getInt(PrefKeys::Temp_percentage(10)), 500);
  EXPECT_EQ(PlayerPref::TotalQuest, 9);  // the other kill quests, all at 500 %
}

TEST_F(QuestTest, TheListSortsClaimableFirstClaimedLastAndTiesInQuestOrder) {
  // Five rows: quests 0..4 at 50 %, 120 %, claimed, 50 %, 100 %.
  Quest& q = list(5);
  // Start-up has to run before the percentages are written, or it would overwrite them with values
  // computed from the empty statistics.
  world->step(1.0f / 60.0f);
  const int pct[] = {50, 120, 0, 50, 100};
  for (int n = 0; n < 5; ++n) store().setInt(PrefKeys::Temp_percentage(n), pct[n]);
  store().setInt(PrefKeys::TaskCompleted(2), 1);
  // Reads the percentages and claimed flags from the store again, sorts the items and redraws the
  // rows.
  q.resetQuest();
  ASSERT_EQ(q.items.size(), 5u);
  // 120 and 100 come first, then the two quests at 50 in quest order, 0 before 3, and the claimed
  // quest 2 last.
  const int order[] = {1, 4, 0, 3, 2};
  for (int j = 0; j < 5; ++j) EXPECT_EQ(q.items[static_cast<std::size_t>(j)].No, order[j]) << j;
  // A claimed quest is sorted as -10 whatever its stored percentage, which puts it below a quest
  // at 0 %.
  EXPECT_EQ(q.items[4].Percentage, -10);

  // Rows stay where they are and are redrawn from the sorted items, so quest[j] shows items[j].
  gw::Object& first = *q.quest[0].get();  // quest 1, 120 %: ready to claim
  EXPECT_TRUE(on(first, "Claim"));
  EXPECT_FALSE(on(first, "slider_percentage"));
  EXPECT_FALSE(on(first, "Txt_percent"));
  EXPECT_TRUE(on(first, "Text_medal"));
  EXPECT_EQ(text(first, "Text_medal"), "+101");
  EXPECT_EQ(text(first, "Task"), "Loyalty Bonus  10(MINUTE)");
  EXPECT_EQ(first.findChild("Claim/No")->getComponent<gw::ui::Slider>()->value(), 1.0f);
  EXPECT_EQ(first.findChild("Claim/Price")->getComponent<gw::ui::Slider>()->value(), 101.0f);

  gw::Object& middle = *q.quest[2].get();  // quest 0, 50 %: in progress
  EXPECT_TRUE(on(middle, "slider_percentage"));
  EXPECT_EQ(text(middle, "Txt_percent"), "50%");
  EXPECT_FALSE(on(middle, "Claim"));
  EXPECT_FALSE(on(middle, "Completed"));

  gw::Object& last = *q.quest[4].get();  // quest 2, claimed
  EXPECT_TRUE(on(last, "Completed"));
  EXPECT_TRUE(on(last, "GOOD"));
  EXPECT_FALSE(on(last, "Text_medal"));
  EXPECT_FALSE(on(last, "slider_percentage"));
  EXPECT_FALSE(on(last, "Claim"));
}

TEST_F(QuestTest, AMissingRowDropsItAndEveryLaterRow) {
  gw::Object& o = world->createObject("QuestList");
  auto& q = o.addComponent<Quest>();
  q.Target.assign(100, 10);
  q.medal.assign(100, 5);
  // Even "header" gets a full set of children, so its name alone keeps it out of the list.
  for (const char* name : {"quest1 (1)", "header", "quest1 (2)", "quest1 (4)", "quest1 (3)", "quest1 (5)"})
    row(o, name);
  world->step(1.0f / 60.0f);
  q.resetQuest();
  // Rows 1, 2 and 3 match (the header is skipped; row 4 comes too early and is skipped, row 5 then
  // follows 3 only after 4 was expected).
  ASSERT_EQ(q.quest.size(), 3u);
  EXPECT_EQ(q.quest[2].get()->name(), "quest1 (3)");
}

TEST_F(QuestTest, AClaimPaysItsRowsRewardOnceAndSavesAtOnce) {
  store().setInt("Total Enemies Kills In All Missions", 30);  // kill quests at target 10: 300 %
  // These stored totals differ from the zeros set by SetUp, so the checks below also show that
  // PlayerPref has picked them up.
  store().setInt(PrefKeys::TotalMedal, 40);
  store().setInt(PrefKeys::TotalDoller, 77);
  Quest& q = list(100);
  world->step(1.0f / 60.0f);
  q.resetQuest();
  const int before = PlayerPref::TotalQuest;
  ASSERT_EQ(before, 10);
  gw::Object& top = *q.quest[0].get();
  gw::Object& claim = *top.findChild("Claim");
  ASSERT_TRUE(claim.activeSelf());
  // Copied now because the list is sorted again later. All ten kill quests tie at 300 %, so the
  // top one is quest 0 with reward 100, and the medals go from 40 to 140.
  const int n = q.items[0].No, reward = q.items[0].medal;

  auto paid = claimQuest(claim);
  ASSERT_TRUE(paid.has_value());
  EXPECT_EQ(paid->quest, n);
  EXPECT_EQ(paid->reward, reward);
  EXPECT_EQ(paid->medalsBefore, 40);
  EXPECT_EQ(store().getInt(PrefKeys::TotalMedal), 40 + reward);
  EXPECT_EQ(PlayerPref::TotalMedal, 40 + reward);
  EXPECT_EQ(PlayerPref::TotalDoller, 77);
  EXPECT_EQ(store().getInt(PrefKeys::TaskCompleted(n)), 1);
  EXPECT_EQ(store().getInt(PrefKeys::Temp_percentage(n)), -10 * n);
  EXPECT_EQ(PlayerPref::TotalQuest, before - 1);
  EXPECT_FALSE(claim.activeSelf());

  // Pressed again before any redraw, and again after a fresh start of the list: nothing more.
  claim.setActive(true);
  // The button is active again, so the refusal cannot come from its being hidden. An empty result
  // means nothing was paid.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(claimQuest(claim).has_value());
  EXPECT_EQ(store().getInt(PrefKeys::TotalMedal), 40 + reward);
  EXPECT_EQ(PlayerPref::TotalQuest, before - 1);
  // Counts again from the store, where the claimed flag now keeps quest n out: 9 remain.
  q.refresh();
  q.resetQuest();
  EXPECT_EQ(PlayerPref::TotalQuest, before - 1);
  EXPECT_EQ(q.items.back().No, n);
  // The lookup goes by row name, so it finds the same button although the first row now shows
  // another quest.
  EXPECT_EQ(questClaimButton(*world, questRowName(1)), q.quest[0].get()->findChild("Claim"));
}

TEST(QuestData, ShippedTableLoads) {
  // Without the variable the path is relative to the working directory, which then has to be the
  // source root.
  const char* root = std::getenv("GW_SOURCE_DIR");
  auto t = quests::loadQuestTable(std::filesystem::path(root ? root : ".") / "content/data/quests.json");
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->Target.size(), 100u);
  EXPECT_EQ(t->medal.size(), 100u);
  // Early quests complete in the first mission (10 kills), the last need long play.
  EXPECT_LE(t->Target[0], 10);
  // Quests 0 and 90 are the first and last of the kill column, so both bounds are about the same
  // statistic.
  EXPECT_GE(t->Target[90], 1000);
}

TEST(QuestData, BrokenTablesFailWithOneLineNamingFileAndField) {
  // Builds an array of n entries, all 1 except entry 37, which is v. A bad value in the middle
  // shows that the message gives its index.
  auto list = [](int n, const char* v) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) s += std::string(i ? "," : "") + (i == 37 ? v : "1");
    return s + "]";
  };
  const std::string good = list(100, "1");
  struct Case {
    std::string text;
    const char* field;
  };
  // The quotes are part of the wanted text, so "Target" does not match a message about
  // "Target[37]". A missing or short array is reported by field, a bad entry by field and index.
  const Case cases[] = {
      {R"({"medal": )" + good + "}", "\"Target\""},
      {R"({"Target": )" + good + "}", "\"medal\""},
      {R"({"Target": )" + list(99, "1") + R"(, "medal": )" + good + "}", "\"Target\""},
      {R"({"Target": )" + list(100, "-1") + R"(, "medal": )" + good + "}", "\"Target[37]\""},
      {R"({"Target": )" + good + R"(, "medal": )" + list(100, "\"x\"") + "}", "\"medal[37]\""},
      {R"({"Target": )" + good + R"(, "medal": )" + list(100, "2.5") + "}", "\"medal[37]\""},
      {"[1]", "top level"},
      {"{", "not valid JSON"},
  };
  for (const Case& c : cases) {
    // Marks the end of the log, so that only lines written by this parse are counted.
    const std::size_t before = gw::logCount();
    EXPECT_FALSE(quests::parseQuestTable(c.text, "data/quests.json").has_value()) << c.text;
    const auto lines = gw::logSince(before);
    ASSERT_EQ(lines.size(), 1u) << c.text;
    EXPECT_NE(lines[0].find("data/quests.json"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.field), std::string::npos) << lines[0];
  }
}

}  // namespace
