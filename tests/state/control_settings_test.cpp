// The control settings: each saved under its own key, read back at the next start, kept in range.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/prefs/prefs.h"
#include "state/ControlSettings.h"
#include "state/PrefKeys.h"

namespace {

// Runs a test against an empty in-memory store in place of the installed one. The settings live in
// statics shared by the whole process, so they are reloaded after every swap to match the store in
// force.
class ControlSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // installPrefs returns the store it replaces, kept in old_ until TearDown. load() has to come
    // second, or it would read the former store and values from an earlier test would stay in the
    // statics.
    old_ = gw::installPrefs(gw::Prefs::openInMemory());
    ControlSettings::load();
  }
  void TearDown() override {
    // The former store goes back first, then the statics are read from it, so nothing set by a
    // test leaks into the next one.
    gw::installPrefs(std::move(old_));
    ControlSettings::load();
  }
  std::unique_ptr<gw::Prefs> old_;
};

TEST_F(ControlSettingsTest, EachIsSavedRestoredAtTheNextStartAndInForceAtOnce) {
  // Exactly one of the three pointers is set in a row and tells the setting's type. The value is a
  // float for all of them, so a switch is written as 0 or 1.
  struct Case {
    const char* key;
    float value;
    float* asFloat;
    int* asInt;
    bool* asBool;
  };
  const Case cases[] = {
      {"ctl.lookX", 1.5f, &ControlSettings::lookX, nullptr, nullptr},
      {"ctl.lookY", 0.5f, &ControlSettings::lookY, nullptr, nullptr},
      {"ctl.invertTouch", 1, nullptr, nullptr, &ControlSettings::invertTouch},
      {"ctl.invertMouse", 1, nullptr, nullptr, &ControlSettings::invertMouse},
      {"ctl.invertPad", 1, nullptr, nullptr, &ControlSettings::invertPad},
      {"ctl.fov", 90, nullptr, &ControlSettings::fieldOfView, nullptr},
      {"ctl.assistTouch", 0, nullptr, nullptr, &ControlSettings::assistTouch},
      {"ctl.assistPad", 0, nullptr, nullptr, &ControlSettings::assistPad},
      {"ctl.frameCap", 30, nullptr, &ControlSettings::frameCap, nullptr},
      {"ctl.pauseOnFocusLoss", 0, nullptr, nullptr, &ControlSettings::pauseOnFocusLoss},
      {"ctl.crouchToggle", 0, nullptr, nullptr, &ControlSettings::crouchToggle},
      {"ctl.scopeToggle", 0, nullptr, nullptr, &ControlSettings::scopeToggle},
      {"ctl.touchOpacity", 0.6f, &ControlSettings::touchOpacity, nullptr, nullptr},
      {"ctl.touchMirror", 1, nullptr, nullptr, &ControlSettings::touchMirror},
  };
  // Ties the table to the real list of settings: adding one there without a row here fails at
  // once.
  ASSERT_EQ(std::size(cases), ControlSettings::entries().size()) << "a setting without a case";
  // Reads the static itself, not the store, as a float. The last branch follows asBool unchecked,
  // so a row needs one pointer set.
  auto now = [](const Case& c) {
    return c.asFloat ? *c.asFloat : c.asInt ? float(*c.asInt) : float(*c.asBool);
  };
  for (const Case& c : cases) {
    const auto* e = ControlSettings::entry(c.key);
    ASSERT_NE(e, nullptr) << c.key;
    // Must run before set() below, which creates the key. It shows that load() alone writes
    // nothing to the profile.
    EXPECT_FALSE(gw::prefs().hasKey(c.key)) << c.key << ": nothing written before a change";
    EXPECT_FLOAT_EQ(now(c), e->def) << c.key << ": the default before any change";
    ASSERT_TRUE(ControlSettings::set(c.key, c.value));
    EXPECT_FLOAT_EQ(now(c), c.value) << c.key << ": applied at once";
    // Only the Float kind is stored as a float. Integers and switches are stored as integers,
    // which is why the loop further down picks setFloat or setInt.
    EXPECT_EQ(gw::prefs().isFloat(c.key), e->kind == ControlSettings::Kind::Float) << c.key;
  }
  // The next start: the statics forget, the profile remembers.
  for (const auto& e : ControlSettings::entries()) ControlSettings::set(e.key, e.def);
  // Writes to the store directly, past set(), so the statics still hold the defaults just put
  // there. For ctl.fov the store says 90 while fieldOfView is at its default, and only load() can
  // bring the two together.
  for (const Case& c : cases) {
    if (c.asFloat)
      gw::prefs().setFloat(c.key, c.value);
    else
      gw::prefs().setInt(c.key, int(c.value));
  }
  ControlSettings::load();
  for (const Case& c : cases) EXPECT_FLOAT_EQ(now(c), c.value) << c.key << ": restored";
}

TEST_F(ControlSettingsTest, OutOfRangeValuesAreKeptInRangeOnWriteAndOnRead) {
  struct Case {
    const char* key;
    float written;
    float kept;
  };
  // Three rules show here. Ranges clamp: a field of view of 140 becomes 100 and 10 becomes 60.
  // Fractions of a whole-number setting round, 72.6 to 73. The frame cap goes to the nearest of 0,
  // 30 and 60, so 50 gives 60 and 7 gives 0, while 45, half-way, goes down to 30.
  const Case cases[] = {
      {"ctl.fov", 140, 100},         {"ctl.fov", 10, 60},     {"ctl.fov", 72.6f, 73},
      {"ctl.lookX", 9, 3},           {"ctl.lookY", -1, 0.2f}, {"ctl.frameCap", 45, 30},
      {"ctl.frameCap", 50, 60},      {"ctl.frameCap", 7, 0},  {"ctl.frameCap", 1000, 60},
      {"ctl.touchOpacity", 0, 0.2f}, {"ctl.invertPad", 5, 1},
  };
  for (const Case& c : cases) {
    ControlSettings::set(c.key, c.written);
    EXPECT_FLOAT_EQ(ControlSettings::get(c.key), c.kept) << c.key << " " << c.written;
  }
  // A hand-edited profile is read the same way.
  gw::prefs().setInt("ctl.fov", 500);
  // Comparisons with a NaN are false, so a plain clamp may let it through. Reading has to catch it
  // separately and fall back to the default.
  gw::prefs().setFloat("ctl.lookX", std::nanf(""));
  ControlSettings::load();
  EXPECT_EQ(ControlSettings::fieldOfView, 100);
  EXPECT_FLOAT_EQ(ControlSettings::lookX, 1.0f) << "not a number: the default";
  // An unknown key is refused by the return value and must leave no trace in the store either.
  EXPECT_FALSE(ControlSettings::set("sensivity", 2.0f)) << "not one of ours";
  EXPECT_FALSE(gw::prefs().hasKey("sensivity"));
}

TEST_F(ControlSettingsTest, RestoringTheTouchDefaultsLeavesTheLookAlone) {
  ControlSettings::set("ctl.touchMirror", 1);
  ControlSettings::set("ctl.touchOpacity", 0.5f);
  ControlSettings::set("ctl.fov", 80);
  // The argument is the start of a key, not a whole one: it matches ctl.touchMirror and
  // ctl.touchOpacity but not ctl.fov, which keeps its 80.
  ControlSettings::restoreDefaults("ctl.touch");
  EXPECT_FALSE(ControlSettings::touchMirror);
  EXPECT_FLOAT_EQ(ControlSettings::touchOpacity, 1.0f);
  EXPECT_EQ(ControlSettings::fieldOfView, 80);
  // The fallback of -1 tells a stored 0 from a missing key: the default is written, not the key
  // erased.
  EXPECT_EQ(gw::prefs().getInt("ctl.touchMirror", -1), 0) << "written back";
}

// Needs no fixture, as it only builds and compares key names and touches no store.
TEST(ControlKeys, NoneCanMeetAKeyOfTheGame) {
  for (const auto& e : ControlSettings::entries())
    EXPECT_TRUE(e.key.starts_with(ControlSettings::kPrefix)) << e.key;
  EXPECT_EQ(ControlSettings::bindingKey("fire"), "ctl.key.fire");
  EXPECT_EQ(ControlSettings::padKey("moveBack"), "ctl.pad.moveBack");
  EXPECT_EQ(ControlSettings::touchKey("Fire", "x"), "ctl.touch.Fire.x");
  // Every key of the game, fixed or built: none begins with the prefix.
  const std::string keys[] = {std::string(PrefKeys::TotalDoller),
                              std::string(PrefKeys::sound),
                              std::string(PrefKeys::music),
                              std::string(PrefKeys::autoshoot),
                              std::string(PrefKeys::lowquality),
                              std::string(PrefKeys::sensivity),
                              std::string(PrefKeys::GameType),
                              std::string(PrefKeys::TotalHeadShot),
                              std::string(PrefKeys::TotalTimePlayed),
                              PrefKeys::IsGunBuyed(0),
                              PrefKeys::upgrade(0),
                              PrefKeys::PlusRange(0),
                              PrefKeys::PlusDamage(0),
                              PrefKeys::PlusAccuracy(0),
                              PrefKeys::Star(0),
                              PrefKeys::TotalEnemiesKillInMission(0),
                              PrefKeys::TotalEnemyInMission(0),
                              PrefKeys::TotalEnemiesKillsByWeapon("ctl."),
                              PrefKeys::Total("ctl."),
                              PrefKeys::TaskCompleted(0),
                              PrefKeys::Temp_percentage(0)};
  // Two of the builders are given "ctl." as the name to build from. Their keys must still begin
  // with text of their own, so not even such a name can land among the control settings.
  for (const std::string& k : keys) EXPECT_FALSE(k.starts_with(ControlSettings::kPrefix)) << k;
}

}  // namespace
