/*
 * Checks access by name: operations run through callOp, fields are found on a type and read or
 * written as Value, and button texts are parsed and converted to the argument kind an operation
 * takes. Manager, with its nested Hud record, and the shared Probe are the types looked up. Tests
 * that need objects build their own World, so nothing carries over between them.
 */
#include <gtest/gtest.h>

#include "probe.h"

using namespace gw;

namespace {
struct Hud {
  GW_RECORD(Hud)
 public:
  int kills = 3;
  std::string clock = "1:59";
  static void bind(Binder<Hud>& b) {
    b.field("kills", &Hud::kills);
    b.field("clock", &Hud::clock);
  }
};
struct Manager : Behaviour {
  GW_COMPONENT(Manager, Behaviour)
 public:
  Hud GPMain;
  float speed = 1.5f;
  // std::vector<bool> packs its elements and hands out proxies, not bool references, so list code
  // written around bool& would not fit this field.
  std::vector<bool> flags{true, false};
  std::string last;
  static void bind(Binder<Manager>& b) {
    b.field("GPMain", &Manager::GPMain);
    b.field("speed", &Manager::speed);
    b.field("flags", &Manager::flags);
    b.op("Say", &Manager::Say);
    b.op("Scale", &Manager::Scale);
  }
  void Say(const std::string& s) { last = s; }
  void Scale(float f) { speed *= f; }
};
}  // namespace

TEST(Reflect, OperationsByNameWithArguments) {
  World w;
  auto& m = w.createObject("m").addComponent<Manager>();
  EXPECT_TRUE(m.callOp("Say", std::string("CASH")));
  EXPECT_EQ(m.last, "CASH");
  // Names match by case: "say" does not find "Say", and the miss is reported as false.
  EXPECT_FALSE(m.callOp("say"));
  auto& p = m.object().addComponent<Probe>();
  EXPECT_TRUE(p.callOp("Hit")) << "base and own operations both found";
  EXPECT_EQ(p.hits, 1);
}

TEST(Reflect, FieldsAndRecordsByName) {
  World w;
  auto& m = w.createObject("m").addComponent<Manager>();
  const FieldInfo* f = m.type().findField("GPMain");
  ASSERT_NE(f, nullptr);
  Value rec = f->get(&m);
  ASSERT_EQ(rec.kind, Value::Kind::Record);
  // A record value carries its own type next to the data, so an inner field is read just as an
  // outer one is.
  Value kills = rec.recordType->findField("kills")->get(rec.record);
  EXPECT_EQ(kills.i, 3);
  EXPECT_TRUE(m.type().findField("speed")->set(&m, Value::ofFloat(2.0)));
  EXPECT_FLOAT_EQ(m.speed, 2.0f);
  EXPECT_FALSE(m.type().findField("speed")->set(&m, Value::ofString("fast")));
  EXPECT_EQ(m.type().findField("nope"), nullptr);
}

TEST(Reflect, PackedFlagListsReadAndWrite) {
  World w;
  auto& m = w.createObject("m").addComponent<Manager>();
  const FieldInfo* f = m.type().findField("flags");
  ASSERT_NE(f, nullptr);
  Value v = f->get(&m);
  ASSERT_EQ(v.items.size(), 2u);
  EXPECT_TRUE(v.items[0].b);
  EXPECT_FALSE(v.items[1].b);
  v.items[1] = Value::ofBool(true);
  EXPECT_TRUE(f->set(&m, v));
  EXPECT_EQ(m.flags, (std::vector<bool>{true, true}));
  // One item of the wrong kind is enough to make the whole write return false.
  v.items[0] = Value::ofString("yes");
  EXPECT_FALSE(f->set(&m, v));
}

TEST(Reflect, ParsedButtonBindings) {
  struct Case {
    const char* text;
    ArgKind kind;
    bool ok;
    Arg expect;
  };
  const Case cases[] = {
      {"Replay", ArgKind::None, true, std::monostate{}},
      {"RewardAds(cash)", ArgKind::String, true, std::string("cash")},
      {"RewardAds(\"MEDAL\")", ArgKind::String, true, std::string("MEDAL")},
      {"SelectGun(3)", ArgKind::Int, true, 3},
      {"SelectGun(x)", ArgKind::Int, false, {}},
      {"Volume(0.5)", ArgKind::Float, true, 0.5f},
      {"Toggle(true)", ArgKind::Bool, true, true},
      {"Replay(1)", ArgKind::None, false, {}},
  };
  for (const auto& c : cases) {
    Arg out;
    // The text is split first and checked against the kind second: "SelectGun(3)" as Int gives 3,
    // "SelectGun(x)" fails as Int, and "Replay(1)" fails because None takes no argument.
    bool ok = convertArg(c.kind, parseCall(c.text), out);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (ok) {
      EXPECT_EQ(out, c.expect) << c.text;
    }
  }
  EXPECT_EQ(parseCall(" SelectGun( 3 ) ").op, "SelectGun");
}
