// Growing a maze: 50, 500 and 5,000 growth steps with the whole-map walk and with the indexed
// search (same maze either way). Templates carry only their room component, so the figures are
// the generator's own work plus the copying of bare objects; the catacomb case grows a mission's
// maze with the game's templates.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/maze_area.h"
#include "engine/core/world.h"
#include "game/maze/MGMazeGenerator.h"

namespace {

gw::Template room(gw::World& w, const char* name, const char* sides) {
  return w.makeTemplate(name, [&](gw::Object& o) {
    auto& r = o.addComponent<MGMazeRoom>();
    const std::string s = sides;
    r.north = s.find('N') != std::string::npos;
    r.east = s.find('E') != std::string::npos;
    r.south = s.find('S') != std::string::npos;
    r.west = s.find('W') != std::string::npos;
  });
}

void grow(benchmark::State& state, MGMazeGenerator::Search search) {
  const int steps = int(state.range(0));
  std::size_t rooms = 0;
  int seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<gw::World>();
    auto& gen = w->createObject("Maze").addComponent<MGMazeGenerator>();
    gen.generateOnRuntime = false;
    gen.startRoom = room(*w, "Start", "NESW");
    gen.finishRoom = room(*w, "Finish", "N");
    gen.rooms = {room(*w, "End", "N"), room(*w, "Corridor", "NS"), room(*w, "Corner", "NE"),
                 room(*w, "T", "NEW"), room(*w, "Cross", "NESW")};
    gen.doors = {w->makeTemplate("Door", [](gw::Object& o) { o.addComponent<MGDoor>(); })};
    gen.roomsCountToGenerate = steps;
    gen.minDistanceToFinish = 12;
    gen.doorsCount = steps / 10;
    gen.randomSeed = seed++;
    gen.search = search;
    state.ResumeTiming();
    gen.Generate();
    state.PauseTiming();
    rooms += gen.map.size();
    w.reset();
    state.ResumeTiming();
  }
  state.counters["rooms"] = benchmark::Counter(double(rooms) / double(state.iterations()));
  state.SetComplexityN(steps);
}

void BM_GrowScan(benchmark::State& s) { grow(s, MGMazeGenerator::Search::Scan); }
void BM_GrowIndexed(benchmark::State& s) { grow(s, MGMazeGenerator::Search::Indexed); }

}  // namespace

BENCHMARK(BM_GrowScan)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_GrowIndexed)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();

namespace {

// A mission's maze as the game grows it: the catacomb templates with their meshes, colliders and
// lights copied into the scene for every room and door.
void BM_GrowCatacombs(benchmark::State& state) {
  std::size_t rooms = 0;
  int seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<gw::World>();
    content::MazeAreaSettings s;
    s.roomsCount = int(state.range(0));
    s.minDistanceToFinish = 6;
    s.doorsCount = s.roomsCount / 3;
    s.seed = seed++;
    state.ResumeTiming();
    rooms += content::buildMazeArea(*w, s).map.size();
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
  state.counters["rooms"] = benchmark::Counter(double(rooms) / double(state.iterations()));
}

}  // namespace

BENCHMARK(BM_GrowCatacombs)->Arg(16)->Arg(50)->Arg(150)->Unit(benchmark::kMillisecond);
