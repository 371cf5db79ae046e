// Effects spawned from game code: the service installs itself, ages effects on scaled time and
// the scene renderer draws them; the particle cap holds in a long firefight.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/effects_service.h"
#include "engine/render/scene_renderer.h"

using namespace gw;
using namespace gw::render;

namespace {

struct Spawn {
  const char* name;
  void (*spawn)(World&);
  int EffectCounts::*count;
  bool light;  // leaves a point light for a moment
};

const Spawn kSpawns[] = {
    {"muzzle flash",
     [](World& w) {
       spawnMuzzleFlash(w, {0, 1.5f, 0}, {0, 0, -1}, 8);
     },
     &EffectCounts::muzzleFlashes, true},
    {"tracer",
     [](World& w) {
       spawnTracer(w, {0, 1.5f, 0}, {0, 1.5f, -30});
     },
     &EffectCounts::tracers, false},
    {"hit spark",
     [](World& w) {
       spawnHitSpark(w, {0, 1, -5}, {0, 0, 1});
     },
     &EffectCounts::hitSparks, false},
    {"blood puff",
     [](World& w) {
       spawnBloodPuff(w, {0, 1.6f, -5}, {0, 0, -1});
     },
     &EffectCounts::bloodPuffs, false},
    {"explosion",
     [](World& w) {
       spawnExplosion(w, {0, 0, -8}, 4.0f);
     },
     &EffectCounts::explosions, true},
};

}  // namespace

TEST(Effects, EachKindShowsInTheFrameAndFadesOnScaledTime) {
  for (const Spawn& s : kSpawns) {
    SCOPED_TRACE(s.name);
    World w;
    SceneRenderer& sr = installSceneRenderer(w);
    s.spawn(w);
    EXPECT_EQ(effectsOf(w).counts.*s.count, 1);

    w.setTimeScale(0.0f);  // paused: the effect stays exactly as it was
    for (int i = 0; i < 30; ++i) w.step(1.0f / 60.0f);
    EXPECT_FALSE(sr.frame().billboards.empty());
    EXPECT_EQ(!sr.frame().lights.empty(), s.light);

    w.setTimeScale(1.0f);
    for (int i = 0; i < 240; ++i) w.step(1.0f / 60.0f);
    EXPECT_TRUE(sr.frame().billboards.empty());
    EXPECT_TRUE(sr.frame().lights.empty());
  }
}

TEST(Effects, TheFlashKeepsItsLayerSoTheWeaponCameraDrawsIt) {
  World w;
  SceneRenderer& sr = installSceneRenderer(w);
  spawnMuzzleFlash(w, {0, 0, 0}, {0, 0, 0}, 22);  // a zero direction still makes a flash
  w.step(1.0f / 60.0f);
  ASSERT_FALSE(sr.frame().billboards.empty());
  for (const Billboard& b : sr.frame().billboards) EXPECT_EQ(b.layer, 22);
}

TEST(Effects, AgeWithoutARendererAndStayUnderTheCap) {
  World w;
  for (int i = 0; i < 500; ++i) spawnExplosion(w, {0, 0, 0});
  EffectService& fx = effectsOf(w);
  EXPECT_EQ(fx.counts.explosions, 500);
  EXPECT_LE(fx.system.particleCount(), fx.system.capacity());
  for (int i = 0; i < 300; ++i) w.step(1.0f / 60.0f);
  EXPECT_EQ(fx.system.particleCount(), 0u);
}
