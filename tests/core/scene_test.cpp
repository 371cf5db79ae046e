/*
 * Tests how a World finds, moves, copies and replaces its objects: lookups by path, name and type,
 * transforms under parents, templates with their copies, and scene changes made at once or over
 * several frames. Small trees are built by hand and the lookups compared after each kind of
 * change. Timing matters: a destroyed object leaves the name lookup at the request, while
 * loadScene leaves the old scene standing until the next step.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "probe.h"

using namespace gw;

TEST(Find, PathReachesInactiveChildrenNameOnlyActiveOnes) {
  World w;
  auto& canvas = w.createObject("Canvas");
  auto& panel = w.createObject("Panel", &canvas);
  auto& bottom = w.createObject("BOTTOM", &panel);
  panel.setActive(false);
  EXPECT_EQ(canvas.findChild("Panel/BOTTOM"), &bottom);
  EXPECT_EQ(w.findPath("Canvas/Panel/BOTTOM"), &bottom);
  // BOTTOM is itself switched on, but its parent is off, and that is enough to hide it from a
  // search by name.
  EXPECT_EQ(w.find("BOTTOM"), nullptr);
  panel.setActive(true);
  EXPECT_EQ(w.find("BOTTOM"), &bottom);
  EXPECT_EQ(canvas.findChild("Panel/Nope"), nullptr);
  EXPECT_EQ(bottom.path(), "Canvas/Panel/BOTTOM");
}

// find() remembers its answers; every change that could alter one must show at the next call.
TEST(Find, RememberedAnswersFollowEveryChangeOfTheScene) {
  World w;
  auto& a = w.createObject("A");
  auto& b = w.createObject("B", &a);
  EXPECT_EQ(w.find("Target"), nullptr);
  EXPECT_EQ(w.find("Target"), nullptr);  // a remembered miss
  // Making an object must drop the remembered miss, or this name would stay unfound.
  auto& late = w.createObject("Target", &b);
  EXPECT_EQ(w.find("Target"), &late);  // made
  // Made as a root after A, so the walk goes through all of A's subtree, with the first Target in
  // it, before it gets here.
  auto& early = w.createObject("Other");
  early.setName("Target");
  EXPECT_EQ(w.find("Target"), &late);  // renamed, but later in the walk
  early.setParent(&a);
  EXPECT_EQ(w.find("Target"), &late);  // moved under A, after B: B's subtree still comes first
  b.setActive(false);
  EXPECT_EQ(w.find("Target"), &early);  // the parent switched off
  b.setActive(true);
  EXPECT_EQ(w.find("Target"), &late);
  late.setName("Gone");
  EXPECT_EQ(w.find("Target"), &early);
  EXPECT_EQ(w.find("Gone"), &late);
  w.destroy(early);
  EXPECT_EQ(w.find("Target"), nullptr);  // destroying: not found from the request on
  w.step(0.02f);
  EXPECT_EQ(w.find("Target"), nullptr);
  // The copy keeps the name "Gone" but comes later in the walk, so the original still answers
  // until it is destroyed.
  auto& copy = w.instantiate(late);
  EXPECT_EQ(w.find("Gone"), &late);
  w.destroy(late);
  EXPECT_EQ(w.find("Gone"), &copy);
  w.step(0.02f);
  EXPECT_EQ(w.find("Gone"), &copy);
  copy.setActive(false);
  EXPECT_EQ(w.find("Gone"), nullptr);
}

TEST(Find, ComponentsInChildrenAndOfType) {
  World w;
  auto& root = w.createObject("root");
  auto& a = w.createObject("a", &root);
  auto& b = w.createObject("b", &a);
  b.addComponent<Probe>();
  a.setActive(false);
  // Without the argument the search passes over the probe, because it sits under the inactive
  // object a.
  EXPECT_EQ(root.getComponentInChildren<Probe>(), nullptr);
  EXPECT_NE(root.getComponentInChildren<Probe>(true), nullptr);
  EXPECT_EQ(w.findObjectOfType<Probe>(), nullptr);
  EXPECT_EQ(w.findObjectsOfType<Probe>(true).size(), 1u);
  EXPECT_EQ(b.getComponentByTypeName("Probe"), b.getComponent<Probe>());
  // A base type's name matches too, so the probe also answers to "Behaviour".
  EXPECT_EQ(b.getComponentByTypeName("Behaviour"), b.getComponent<Probe>());
}

TEST(Transform, HierarchyComposesAndKeepsWorldPoseOnReparent) {
  World w;
  auto& parent = w.createObject("p");
  parent.transform().localPosition = {10, 0, 0};
  parent.transform().setEulerAngles({0, 90, 0});
  auto& child = w.createObject("c", &parent);
  child.transform().localPosition = {0, 0, -1};  // one unit ahead of the parent
  glm::vec3 p = child.transform().position();
  EXPECT_NEAR(p.x, 9.0f, 1e-5f);  // yaw +90 turns -Z toward -X
  EXPECT_NEAR(p.z, 0.0f, 1e-5f);
  // Detaching must rewrite the local pose from the world one: the child stays at (9, 0, 0) facing
  // -X, although its local position was (0, 0, -1).
  child.setParent(nullptr);
  glm::vec3 q = child.transform().position();
  EXPECT_NEAR(glm::distance(p, q), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::dot(child.transform().forward(), glm::vec3(-1, 0, 0)), 1.0f, 1e-5f);
}

TEST(Templates, CopiesAreIndependentWithInnerReferencesRemapped) {
  World w;
  auto& outsider = w.createObject("outsider");
  Template t = w.makeTemplate("Zombie", [&](Object& root) {
    auto& head = w.createObject("Head", &root);
    auto& p = root.addComponent<Probe>();
    // The first probe points inside the tree and the second outside it. Copying must redirect the
    // former to each copy's own Head and leave the latter alone.
    p.target = head.ref();
    p.buddy = &head.addComponent<Probe>();
    p.ticks = 5;
    root.addComponent<Probe>().target = outsider.ref();
  });
  ASSERT_TRUE(t);
  EXPECT_EQ(t.root()->findChild("Head")->name(), "Head") << "settings readable from the template";
  EXPECT_EQ(w.find("Zombie"), nullptr) << "a template is not in the scene";

  Object& a = w.instantiate(t, {1, 0, 0}, glm::quat(1, 0, 0, 0));
  Object& b = w.instantiate(t);
  auto pa = a.getComponents<Probe>(), pb = b.getComponents<Probe>();
  ASSERT_EQ(pa.size(), 2u);
  EXPECT_EQ(pa[0]->target.get(), a.findChild("Head"));
  EXPECT_EQ(pa[0]->buddy.get(), a.findChild("Head")->getComponent<Probe>());
  EXPECT_EQ(pb[0]->target.get(), b.findChild("Head"));
  EXPECT_EQ(pa[1]->target.get(), &outsider) << "references outside the tree stay";
  EXPECT_EQ(pa[0]->ticks, 5);
  pa[0]->ticks = 9;
  EXPECT_EQ(pb[0]->ticks, 5);
  EXPECT_EQ(t.root()->getComponent<Probe>()->ticks, 5);

  std::vector<std::string> calls;
  // Attached after instantiate and still in time for "awake", so a copy is woken in the step and
  // not while it is being made.
  pa[0]->calls = &calls;
  w.step(kFrame);
  EXPECT_EQ(calls.front(), "Zombie.awake");
  // The list is declared after the world and so dies before it; a probe still attached would write
  // to a dead vector during teardown.
  pa[0]->calls = nullptr;
  EXPECT_EQ(t.root()->getComponent<Probe>()->ticks, 5) << "templates get no frame calls";
}

namespace {
void buildMenu(World& w) { w.createObject("MenuRoot"); }
void buildLevel(World& w) { w.createObject("Manager"); }
}  // namespace

TEST(Scenes, SyncLoadSwitchesAtEndOfFrameKeepingPersistentObjects) {
  World w;
  w.registerScene("Menu", 0, buildMenu);
  w.registerScene("Level", 1, buildLevel);
  ASSERT_TRUE(w.loadSceneNow("Menu"));
  auto& ads = w.createObject("Ads");
  w.keepAcrossLoads(ads);
  // A reference can still be asked whether its object lives after the object has gone, which a
  // plain pointer could not tell.
  ObjectRef menu = w.find("MenuRoot")->ref();
  EXPECT_TRUE(w.loadScene(1));
  // The request alone changes nothing yet; the menu goes during the step.
  EXPECT_TRUE(menu.valid());
  w.step(kFrame);
  EXPECT_FALSE(menu.valid());
  EXPECT_NE(w.find("Manager"), nullptr);
  EXPECT_NE(w.find("Ads"), nullptr);
  EXPECT_EQ(w.activeScene(), "Level");
  // Remembers the place in the log, so that the search below sees only lines written after it.
  auto mark = logCount();
  EXPECT_FALSE(w.loadScene("Nowhere"));
  EXPECT_TRUE(logContains("Scene \"Nowhere\" is not registered", mark));
}

TEST(Scenes, AsyncLoadReportsProgressAndSwitchesAtItsEnd) {
  World w;
  w.registerScene("Menu", 0, buildMenu);
  w.registerScene("Level", 1, buildLevel);
  w.loadSceneNow("Menu");
  // Four frames give steps of a quarter: 0.25, 0.5, 0.75 and 1.0. The menu is still the active
  // scene before the step that reaches 1.0.
  w.asyncLoadFrames = 4;
  auto op = w.loadSceneAsync("Level");
  std::vector<float> seen;
  for (int i = 0; !op->done; ++i) {
    ASSERT_LT(i, 40) << "the load had not finished after 40 frames";
    EXPECT_EQ(w.activeScene(), "Menu");
    w.step(kFrame);
    seen.push_back(op->progress);
  }
  EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
  EXPECT_EQ(w.activeScene(), "Level");
  EXPECT_EQ(w.find("MenuRoot"), nullptr);
}

TEST(Scenes, TemplatesGoWithTheirSceneUnlessKept) {
  World w;
  w.registerScene("Menu", 0, buildMenu);
  w.registerScene("Level", 1, [](World& world) {
    buildLevel(world);
    world.makeTemplate("Zombie", [](Object& root) { root.addComponent<Probe>(); });
  });
  ASSERT_TRUE(w.loadSceneNow("Level"));
  Template kept = w.makeTemplate("Crate", {});
  w.keepAcrossLoads(*kept.root());
  // The baseline holds one Level with its Zombie template plus the kept Crate. Three reloads must
  // come back to this number, or old templates are piling up.
  const std::size_t objects = w.objectCount();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.loadSceneNow("Level"));
  EXPECT_EQ(w.objectCount(), objects) << "each load brings its own template and drops the last";
  EXPECT_TRUE(kept);
  ASSERT_TRUE(w.loadSceneNow("Menu"));
  EXPECT_TRUE(kept);
  // Menu has one object where Level had one and brings no template, so the count falls by what
  // Zombie held.
  EXPECT_LT(w.objectCount(), objects);
}
