// Shows a grown maze (catacombs or cold store) from above in a window and can write a screenshot of it.
// Usage: maze_view [--seed N] [--rooms N] [--templates catacombs|coldstore] [--screenshot FILE] [--frames N]
// [--size WxH]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/play.h"
#include "content/maze_area.h"
#include "engine/core/log.h"
#include "engine/render/scene_components.h"
#include "engine/render/scene_renderer.h"
#include "engine/services/engine_services.h"
#include "game/maze/MGMazeGenerator.h"

int main(int argc, char** argv) {
  content::MazeAreaSettings s;
  s.roomsCount = 20;
  s.minDistanceToFinish = 5;
  s.doorsCount = 8;
  gw::app::PlayOptions play;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
    if (a == "--seed")
      s.seed = std::atoi(next().c_str());
    else if (a == "--rooms")
      s.roomsCount = std::atoi(next().c_str());
    else if (a == "--templates")
      s.templates = next();
    else if (a == "--screenshot")
      play.screenshot = next();
    else if (a == "--frames")
      play.frames = std::atoi(next().c_str());
    else if (a == "--size")
      gw::app::parseWindowSize(next(), play.width, play.height);
  }
  if (!play.screenshot.empty() && play.frames <= 0) play.frames = 3;
  play.vsync = false;

  gw::World world;
  gw::installEngineServices(world, false);
  // From high above the night fog would swallow the maze; thin it for the overview.
  // and the torches, lit only near the eye, would leave most rooms black: a brighter moon straight
  // above shows the whole plan.
  gw::render::Environment& env = gw::render::installSceneRenderer(world, nullptr).environment;
  env.fogDensity = 0.004f;
  env.moonDirection = {0.15f, -1.0f, 0.25f};
  env.moonIntensity = 1.1f;
  env.ambient = {0.30f, 0.31f, 0.36f};
  MGMazeGenerator& gen = content::buildMazeArea(world, s);

  glm::vec3 lo(1e9f), hi(-1e9f);
  for (const auto& ref : gen.map)
    if (const MGMazeRoom* r = ref.get()) {
      const glm::vec3 c = content::roomCentre(*r, gen.roomWallLength);
      lo = glm::min(lo, c);
      hi = glm::max(hi, c);
    }
  const glm::vec3 mid = (lo + hi) * 0.5f;
  // High enough that the whole plan fits the picture (vertical field of view 55 degrees), north up.
  const float aspect = float(play.width) / float(play.height);
  const float half =
      std::max((hi.z - lo.z) * 0.5f, (hi.x - lo.x) * 0.5f / aspect) + float(gen.roomWallLength) * 0.8f;
  gw::Object& cam = world.createObject("Overview Camera");
  cam.transform().localPosition = {mid.x, half / 0.52f, mid.z};
  cam.transform().lookAt(mid, {0.0f, 0.0f, 1.0f});
  auto& c = cam.addComponent<gw::render::CameraComponent>();
  c.fieldOfView = 55.0f;
  c.farPlane = 1000.0f;
  std::printf("%zu rooms, %zu doors, finish %s, seed %d\n", gen.map.size(), gen.doormap.size(),
              gen.finishPut ? "placed" : "missing", gen.randomSeed);
  auto rc = gw::app::playInWindow(world, play);
  return rc ? *rc : 1;
}
