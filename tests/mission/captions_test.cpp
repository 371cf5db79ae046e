// Captions of the sounds that carry information: which sounds get one, the direction each line
// gives from where the player looks, how long lines stay, and the setting that switches them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_components.h"
#include "engine/core/world.h"
#include "game/mission/Captions.h"
#include "state/DisplaySettings.h"
#include "state/scene_names.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct CaptionsWorld : ::testing::Test {
  gw::World world;
  gw::audio::AudioService& audio = gw::audio::installAudio(world, true);
  gw::Object& ear = world.createObject("Ear");
  Captions* captions = nullptr;

  void SetUp() override {
    DisplaySettings::session() = {};
    DisplaySettings::session().captions = true;
    ear.addComponent<gw::audio::AudioListener>();  // at the origin, looking along -z
    gw::Object& hud = world.createObject("Captions");
    captions = &hud.addComponent<Captions>();
    captions->rules = {
        {{"Scream"}, "", "ZOMBIE SCREAMS", 60.0f, 2.5f},
        {{"Footstep1", "Footstep2"}, "", "FOOTSTEPS", 20.0f, 1.0f},
        {{"BeepShort"}, "timeBomb", "BOMB TICKING", 60.0f, 2.5f},
        {{"BeepShort"}, "", "BEEPING", 30.0f, 2.5f},
        {{"DogBark"}, "", "DOG BARKS", 60.0f, 2.5f},
        {{"CarEngine"}, "", "CAR ENGINE", 80.0f, 2.5f},
    };
    for (int i = 0; i < 3; ++i) {
      gw::Object& plate = world.createObject("Line", &hud);
      gw::Object& text = world.createObject("Text", &plate);
      captions->lines.push_back(gw::Ref<gw::ui::Text>(&text.addComponent<gw::ui::Text>()));
    }
    step(1);
  }
  void TearDown() override { DisplaySettings::session() = {}; }
  void step(int n) {
    for (int i = 0; i < n; ++i) world.step(kDt);
  }
  gw::audio::AudioSource& source(const std::string& name, const char* clip, glm::vec3 at, bool loop = false,
                                 gw::Object* parent = nullptr) {
    gw::Object& o = world.createObject(name, parent);
    o.transform().setPosition(at);
    auto& s = o.addComponent<gw::audio::AudioSource>();
    s.clip = clip;
    s.loop = loop;
    s.playOnAwake = false;
    s.spatialBlend = 1.0f;
    return s;
  }
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    for (const Captions::Shown& s : captions->shown()) out.push_back(s.text + "|" + s.direction);
    return out;
  }
};

TEST_F(CaptionsWorld, EachCaptionedSoundGetsItsLineWithTheDirectionItCameFrom) {
  struct Case {
    const char* clip;
    glm::vec3 at;
    const char* tag;
    const char* expected;  // "" for no caption
  };
  const Case cases[] = {
      {"Scream", {0, 0, 10}, "", "ZOMBIE SCREAMS|BEHIND"},
      {"Scream", {0, 0, -10}, "", "ZOMBIE SCREAMS|AHEAD"},
      {"Footstep2", {-6, 0, 0}, "", "FOOTSTEPS|LEFT"},
      {"Footstep1", {5, 0, 5}, "", "FOOTSTEPS|BEHIND RIGHT"},
      {"BeepShort", {7, 0, -7}, "timeBomb", "BOMB TICKING|AHEAD RIGHT"},
      {"BeepShort", {7, 0, -7}, "", "BEEPING|AHEAD RIGHT"},
      {"DogBark", {-20, 0, 20}, "", "DOG BARKS|BEHIND LEFT"},
      {"CarEngine", {30, 0, 0}, "", "CAR ENGINE|RIGHT"},
      {"Footstep1", {0, 0, 25}, "", ""},  // beyond its range
      {"Reload", {0, 0, 3}, "", ""},      // no rule: no information in it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clip) + " " + c.expected);
    gw::Object& holder = world.createObject("Holder");
    holder.setTag(c.tag);
    source("Sound", c.clip, c.at, false, &holder).Play();
    const std::vector<std::string> got = lines();
    if (*c.expected) {
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0], c.expected);
    } else {
      EXPECT_TRUE(got.empty());
    }
    world.destroy(holder);
    step(200);  // every one-shot line runs out
    EXPECT_TRUE(lines().empty());
  }
}

TEST_F(CaptionsWorld, LinesShowNewestFirstWithArrowsAndRefreshInsteadOfStacking) {
  source("Zombie", "Scream", {0, 0, 10}).Play();
  auto& dog = source("Dog", "DogBark", {-10, 0, 0});
  dog.Play();
  auto& steps = source("Walker", "Footstep1", {8, 0, 0});
  steps.Play();
  step(1);
  EXPECT_EQ(captions->lines[0]->text, "FOOTSTEPS  RIGHT >");
  EXPECT_EQ(captions->lines[1]->text, "< DOG BARKS  LEFT");
  EXPECT_EQ(captions->lines[2]->text, "v ZOMBIE SCREAMS  BEHIND");
  EXPECT_EQ(captions->lastCaption, "FOOTSTEPS  RIGHT >");
  dog.Play();  // heard again: one line, at the front
  EXPECT_EQ(lines(),
            (std::vector<std::string>{"DOG BARKS|LEFT", "FOOTSTEPS|RIGHT", "ZOMBIE SCREAMS|BEHIND"}));
  // Turning round turns the directions.
  ear.transform().setEulerAngles({0.0f, 180.0f, 0.0f});
  step(1);
  EXPECT_EQ(lines(), (std::vector<std::string>{"DOG BARKS|RIGHT", "FOOTSTEPS|LEFT", "ZOMBIE SCREAMS|AHEAD"}));
  // The footsteps (1 s) go before the others (2.5 s); the plates of empty lines hide.
  step(75);
  EXPECT_EQ(lines(), (std::vector<std::string>{"DOG BARKS|RIGHT", "ZOMBIE SCREAMS|AHEAD"}));
  EXPECT_FALSE(captions->lines[2]->object().parent()->activeSelf());
}

TEST_F(CaptionsWorld, ALoopingSoundKeepsItsLineWhilePlayingAndFollowsIt) {
  gw::Object& bomb = world.createObject("Bomb");
  bomb.setTag("timeBomb");
  auto& tick = source("Tick", "BeepShort", {0, 0, -5}, true, &bomb);
  tick.Play();
  step(600);  // ten seconds, far beyond a one-shot's
  EXPECT_EQ(lines(), std::vector<std::string>{"BOMB TICKING|AHEAD"});
  auto& car = source("Car", "CarEngine", {0, 0, -30}, true);
  car.Play();
  car.object().transform().setPosition({30, 0, 0});  // it drives round to the right
  step(2);
  EXPECT_EQ(lines().front(), "CAR ENGINE|RIGHT");
  tick.Stop();  // defused
  step(60);
  EXPECT_EQ(lines(), std::vector<std::string>{"CAR ENGINE|RIGHT"});
  car.object().transform().setPosition({300, 0, 0});  // out of hearing
  step(60);
  EXPECT_TRUE(lines().empty());
}

// A loop that started before captions could hear it (the bomb ticks from the scene's first frame;
// the player switches captions on mid-mission) still gets its line.
TEST_F(CaptionsWorld, LoopsAlreadyPlayingArePickedUp) {
  DisplaySettings::session().captions = false;
  auto& car = source("Car", "CarEngine", {-20, 0, 0}, true);
  car.Play();
  source("Zombie", "Scream", {0, 0, 10}).Play();  // a one-shot missed is gone for good
  step(1);
  EXPECT_TRUE(lines().empty());
  DisplaySettings::session().captions = true;
  step(1);
  EXPECT_EQ(lines(), std::vector<std::string>{"CAR ENGINE|LEFT"});

  gw::World other;
  gw::audio::installAudio(other, true);
  other.createObject("Ear").addComponent<gw::audio::AudioListener>();
  gw::Object& bomb = other.createObject("Bomb");
  bomb.setTag("timeBomb");
  auto& tick = bomb.addComponent<gw::audio::AudioSource>();
  tick.clip = "BeepShort";
  tick.loop = true;
  tick.spatialBlend = 1.0f;
  bomb.transform().setPosition({0, 0, -5});
  other.step(kDt);  // ticking before the captions are made
  auto& late = other.createObject("Captions").addComponent<Captions>();
  late.rules = captions->rules;
  other.step(kDt);
  ASSERT_EQ(late.shown().size(), 1u);
  EXPECT_EQ(late.shown()[0].text + "|" + late.shown()[0].direction, "BOMB TICKING|AHEAD");
}

TEST_F(CaptionsWorld, OnlyWithTheSettingOnAndNeverForThePlayersOwnSounds) {
  gw::Object& player = world.createObject(scene::kPlayer);
  source("Feet", "Footstep1", {0, 0, 1}, false, &player).Play();
  EXPECT_TRUE(lines().empty()) << "the player's own steps";
  source("Zombie", "Scream", {0, 0, 10}).Play();
  ASSERT_EQ(lines().size(), 1u);
  DisplaySettings::session().captions = false;
  step(1);
  EXPECT_TRUE(lines().empty()) << "switching captions off clears them";
  EXPECT_EQ(captions->lines[0]->text, "");
  source("Dog", "DogBark", {-10, 0, 0}).Play();
  EXPECT_TRUE(lines().empty());
}

}  // namespace
