// The kit's contract with the game: names checked against the reflection registry at scene build.
// Stand-in types play the game here; the game's own types are checked in tests/content.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "kit/game_contract.h"

namespace {

// Plays a game type with one operation without an argument, one with a number and one field, so
// that each kind of mismatch can be made against it.
struct ContractStandIn : gw::Behaviour {
  GW_COMPONENT(ContractStandIn, gw::Behaviour)
 public:
  float total = 0;
  static void bind(gw::Binder<ContractStandIn>& b) {
    // These strings are what the check compares with, letter case included: "hit" does not find
    // "Hit".
    b.op("Hit", &ContractStandIn::Hit);
    b.op("Damage", &ContractStandIn::Damage);
    b.field("total", &ContractStandIn::total);
  }
  void Hit() {}
  void Damage(float) {}
};

using kit::contract::Field;
using kit::contract::Names;
using kit::contract::Op;

// Runs the check directly and compares the whole list of faults, order included, so an extra line
// fails as surely as a missing one.
TEST(KitContract, EachNameThatDoesNotResolveIsOneLine) {
  ContractStandIn::staticType();  // as the game's registerTypes does
  struct Case {
    const char* what;
    std::array<std::string_view, 1> types;
    // An Op without a kind means that the kit passes no argument. That is right for Hit and is the
    // fault in the last row, where Damage wants a number.
    std::array<Op, 2> ops;
    std::array<Field, 1> fields;
    std::vector<std::string> faults;
  };
  const std::string_view T = "ContractStandIn";
  const Case cases[] = {
      {"all resolve", {T}, {{{T, "Hit"}, {T, "Damage", gw::ArgKind::Float}}}, {{{T, "total"}}}, {}},
      {"misspelt type",
       {"ContractStandln"},
       {{{T, "Hit"}, {T, "Damage", gw::ArgKind::Float}}},
       {{{T, "total"}}},
       {"kit contract: no type \"ContractStandln\" in the reflection registry"}},
      {"a missing type is one line for all its names",
       {"Nobody"},
       {{{"Nobody", "Hit"}, {"Nobody", "Damage", gw::ArgKind::Float}}},
       {{{"Nobody", "total"}}},
       {"kit contract: no type \"Nobody\" in the reflection registry"}},
      {"misspelt operation and field",
       {T},
       {{{T, "hit"}, {T, "Damage", gw::ArgKind::Float}}},
       {{{T, "Total"}}},
       {"kit contract: ContractStandIn has no operation \"hit\"",
        "kit contract: ContractStandIn has no field \"Total\""}},
      {"wrong argument",
       {T},
       {{{T, "Hit", gw::ArgKind::Int}, {T, "Damage"}}},
       {{{T, "total"}}},
       {"kit contract: ContractStandIn.Hit takes no argument, the kit passes a whole number",
        "kit contract: ContractStandIn.Damage takes a number, the kit passes no argument"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kit::contract::check(Names{c.types, c.ops, c.fields}), c.faults) << c.what;
}

TEST(KitContract, AMisspeltTypeFailsAtSceneBuild) {
  // Static, so that the lists are still there when the check runs at scene build, after they have
  // been handed over.
  static constexpr std::array<std::string_view, 1> types{"Hostag"};
  static constexpr std::array<Op, 1> ops{Op{"ContractStandIn", "Hit"}};
  static constexpr std::array<Field, 0> fields{};
  // The counts below go over the log, so lines left by earlier cases have to be cleared first.
  gw::logClear();
  gw::World world;
  // Only installs the check; the fault is logged once a scene is built, so this comes before the
  // first load.
  kit::contract::installContractCheck(world, Names{types, ops, fields});
  world.registerScene("Level", 0,
                      [](gw::World& w) { w.createObject("Thing").addComponent<ContractStandIn>(); });
  ASSERT_TRUE(world.loadSceneNow("Level"));
  const std::string line = "kit contract: no type \"Hostag\" in the reflection registry";
  EXPECT_EQ(gw::logCountOf(line), 1u);
  // Builds the same scene a second time, with the same fault still in place.
  ASSERT_TRUE(world.loadSceneNow("Level"));
  EXPECT_EQ(gw::logCountOf(line), 1u) << "one line, not one per scene build";
}

}  // namespace
