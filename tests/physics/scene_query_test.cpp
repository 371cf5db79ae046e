// Colliders on scene objects as queries see them: pose, scale, layer, lifetime.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/physics/scene_fixture.h"

namespace gw::physics {
namespace {
using test::SceneTest;

TEST_F(SceneTest, RaycastHitsAWallAndNamesItsObjectAndCollider) {
  BoxCollider& wall = box("Wall", {0, 1, -5}, {4, 2, 0.5f});
  frames();
  // The direction has length 2 on purpose. The distance must still come out in metres, 4.75 to the
  // front face of a wall 0.5 thick centred at -5, and not in multiples of the direction.
  auto hit = raycast(w, {0, 1, 0}, {0, 0, -2}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, wall.object().ref());
  EXPECT_EQ(hit->collider.get(), &wall);
  EXPECT_NEAR(hit->distance, 4.75f, 1e-4f);
  EXPECT_NEAR(hit->point.z, -4.75f, 1e-4f);
  EXPECT_NEAR(hit->normal.z, 1.0f, 1e-4f);
  EXPECT_FALSE(raycast(w, {0, 1, 0}, {0, 0, -1}, 4.5f));  // too short
  EXPECT_FALSE(raycast(w, {0, 1, 0}, {0, 0, 1}, 10));     // away from it
}

// Each shape sits at z = -10 and is measured by the distance at which a ray from the origin meets
// it, so a wrong size, centre or scale shows up as a wrong number.
TEST_F(SceneTest, ScaleAndCentreShapeTheCollider) {
  struct Case {
    const char* what;
    std::function<void(gw::Object&)> add;
    glm::vec3 scale;
    float nearFace;  // distance from the ray origin (0,0,0) to the hit along -Z
  };
  const Case cases[] = {
      {"box scaled",
       [](gw::Object& o) {
         // A depth of 1 scaled by 4 reaches 2 m towards the ray from -10, so the hit is at 8.
         o.addComponent<BoxCollider>().size = {1, 1, 1};
       },
       {1, 1, 4},
       8},
      {"box centred",
       [](gw::Object& o) {
         // The centre moves 1 m nearer, to -9, and half the default depth of 1 brings the face to
         // 8.5.
         o.addComponent<BoxCollider>().center = {0, 0, 1};
       },
       {1, 1, 1},
       8.5f},
      {"sphere by largest scale",
       [](gw::Object& o) { o.addComponent<SphereCollider>().radius = 0.5f; },
       {3, 1, 1},
       8.5f},
      {"capsule along Z",
       [](gw::Object& o) {
         auto& c = o.addComponent<CapsuleCollider>();
         c.radius = 0.5f;
         c.height = 4;
         // Axis 2 is Z. The height of 4 includes the round caps, so the tip is 2 m from the centre
         // and is hit at 8; adding the caps on top would give 7.5.
         c.direction = 2;
       },
       {1, 1, 1},
       8},
  };
  for (const Case& c : cases) {
    // A world of its own, so that shapes from earlier cases do not stand in the way of the ray.
    gw::World local;
    installPhysics(local);
    gw::Object& o = local.createObject(c.what);
    o.transform().localPosition = {0, 0, -10};
    o.transform().localScale = c.scale;
    c.add(o);
    local.step(kDt);
    auto hit = raycast(local, {0, 0, 0}, {0, 0, -1}, 100);
    ASSERT_TRUE(hit) << c.what;
    EXPECT_NEAR(hit->distance, c.nearFace, 1e-3f) << c.what;
  }
}

TEST_F(SceneTest, MovingAStaticObjectMovesItsCollider) {
  BoxCollider& wall = box("Wall", {0, 0, -5}, {2, 2, 1});
  gw::Object& child = w.createObject("Plate", &wall.object());
  child.transform().localPosition = {10, 0, 0};
  child.addComponent<BoxCollider>();
  frames();
  ASSERT_EQ(hitAlongZ({0, 0, 0}), "Wall");
  ASSERT_EQ(hitAlongZ({10, 0, 0}), "Plate");

  wall.object().transform().setPosition({20, 0, -5});  // the child goes along
  EXPECT_EQ(hitAlongZ({0, 0, 0}), "Wall");             // queries see the last fixed step
  frames();
  EXPECT_EQ(hitAlongZ({0, 0, 0}), "");
  EXPECT_EQ(hitAlongZ({20, 0, 0}), "Wall");
  EXPECT_EQ(hitAlongZ({30, 0, 0}), "Plate");

  wall.object().transform().setPosition({-20, 0, -5});
  // Pushes this collider's pose into the physics world at once, for a caller that must query in
  // the same frame as the move.
  wall.sync();  // no need to wait for the step
  EXPECT_EQ(hitAlongZ({-20, 0, 0}), "Wall");
}

// Colliders that have not moved skip their pose; whatever moves them (a grandparent, a turn, a
// scale, the centre, a new parent with the same local values) must still be seen at the next step.
TEST_F(SceneTest, StillCollidersNoticeEveryWayOfBeingMoved) {
  gw::Object& top = w.createObject("Top");
  gw::Object& mid = w.createObject("Mid", &top);
  gw::Object& plate = w.createObject("Plate", &mid);
  plate.transform().localPosition = {0, 0, -5};
  auto& box = plate.addComponent<BoxCollider>();
  gw::Object& other = w.createObject("Other");
  other.transform().localPosition = {40, 0, 0};
  gw::Object& otherMid = w.createObject("Mid", &other);
  // Several frames without movement, so that the collider is already being skipped when the
  // changes begin.
  frames(3);
  ASSERT_EQ(hitAlongZ({0, 0, 0}), "Plate");
  top.transform().localPosition = {10, 0, 0};  // two levels up
  frames();
  EXPECT_EQ(hitAlongZ({0, 0, 0}), "");
  EXPECT_EQ(hitAlongZ({10, 0, 0}), "Plate");
  // The turn swings the plate from 5 m ahead of its parent to 5 m beside it, at x = 5, clear of
  // the ray at x = 10.
  mid.transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));  // now along -X
  frames();
  EXPECT_EQ(hitAlongZ({10, 0, 0}), "");
  mid.transform().localRotation = glm::quat(1, 0, 0, 0);
  mid.transform().localScale = glm::vec3(2.0f);  // 10 m out, 2 m wide
  frames();
  // The ray is off centre on purpose: at scale 2 the box covers x from 9 to 11, while an unscaled
  // one would end at 10.5 and be missed.
  EXPECT_EQ(hitAlongZ({10.8f, 0, 0}), "Plate");
  mid.transform().localScale = glm::vec3(1.0f);
  // Only the collider's own field changes here and no transform does, so comparing transforms
  // alone would miss it. The box now covers x from 12.5 to 13.5.
  box.center = {3, 0, 0};
  frames();
  EXPECT_EQ(hitAlongZ({13, 0, 0}), "Plate");
  EXPECT_EQ(hitAlongZ({10, 0, 0}), "");
  box.center = {0, 0, 0};
  // Lets the restored centre take effect first, so that the new parent is the only change the next
  // step has to notice.
  frames();
  // Passing false keeps the local values, so the plate jumps from x = 10 to x = 40 without any
  // change in its own transform.
  plate.setParent(&otherMid, false);  // the same local values under another parent
  frames();
  EXPECT_EQ(hitAlongZ({10, 0, 0}), "");
  EXPECT_EQ(hitAlongZ({40, 0, 0}), "Plate");
}

TEST_F(SceneTest, ChangingTheObjectsLayerChangesWhichMasksHitIt) {
  BoxCollider& gun = box("Gun", {0, 0, -3}, {1, 1, 1}, layer::kWeaponInHand);
  frames();
  // Both masks are asked after every change: the collider has to leave the old layer as well as
  // join the new one.
  const LayerMask inHand = layerBit(layer::kWeaponInHand), scoped = layerBit(layer::kWeaponUnderScope);
  EXPECT_EQ(hitAlongZ({0, 0, 0}, inHand), "Gun");
  EXPECT_EQ(hitAlongZ({0, 0, 0}, scoped), "");
  // The second round repeats the switch on a collider that has already been there and back. One
  // direction waits for a frame, the other uses sync(), so both ways of applying a layer are
  // covered.
  for (int round = 0; round < 2; ++round) {
    gun.object().setLayer(layer::kWeaponUnderScope);
    frames();
    EXPECT_EQ(hitAlongZ({0, 0, 0}, inHand), "");
    EXPECT_EQ(hitAlongZ({0, 0, 0}, scoped), "Gun");
    gun.object().setLayer(layer::kWeaponInHand);
    gun.sync();
    EXPECT_EQ(hitAlongZ({0, 0, 0}, inHand), "Gun");
    EXPECT_EQ(hitAlongZ({0, 0, 0}, scoped), "");
  }
}

TEST_F(SceneTest, ADestroyedObjectsColliderIsGoneAfterTheFrame) {
  BoxCollider& wall = box("Wall", {0, 0, -5}, {2, 2, 1});
  frames();
  const std::size_t before = physics.world().colliderCount();
  w.destroy(wall.object());
  EXPECT_EQ(hitAlongZ({0, 0, 0}), "Wall");  // still there until the frame ends
  frames();
  EXPECT_EQ(hitAlongZ({0, 0, 0}), "");
  // Counts the colliders as well, since one that was merely hidden from rays would pass the check
  // above.
  EXPECT_EQ(physics.world().colliderCount(), before - 1);
  EXPECT_TRUE(overlapSphere(w, {0, 0, -5}, 2).empty());
}

TEST_F(SceneTest, DisabledColliderOrInactiveObjectIsLeftOutOfQueries) {
  BoxCollider& wall = box("Wall", {0, 0, -5}, {2, 2, 1});
  frames();
  // Switching off works at once, without a frame in between; switching on is given a frame before
  // it is checked.
  wall.setEnabled(false);
  EXPECT_EQ(hitAlongZ({0, 0, 0}), "");
  wall.setEnabled(true);
  frames();
  EXPECT_EQ(hitAlongZ({0, 0, 0}), "Wall");
  wall.object().setActive(false);
  // Moved while inactive, when nothing can be seen of it. On return it must not show up at its old
  // place, even for the first frame.
  wall.object().transform().setPosition({5, 0, -5});
  EXPECT_EQ(hitAlongZ({0, 0, 0}), "");
  wall.object().setActive(true);
  frames();  // comes back where the object now is
  EXPECT_EQ(hitAlongZ({0, 0, 0}), "");
  EXPECT_EQ(hitAlongZ({5, 0, 0}), "Wall");
}

TEST_F(SceneTest, RaycastAllAndOverlapSphereAnswerWithComponents) {
  box("Near", {0, 0, -3}, {1, 1, 1});
  // Created before the zone although it lies behind it, so the expected order can only come from
  // sorting by distance, not from creation.
  box("Far", {0, 0, -9}, {1, 1, 1});
  BoxCollider& zone = box("Zone", {0, 0, -6}, {1, 1, 1});
  zone.isTrigger = true;
  box("Aside", {5, 0, -6}, {1, 1, 1}, 13);
  frames();
  std::vector<std::string> names;
  for (auto& h : raycastAll(w, {0, 0, 0}, {0, 0, -1}, 20)) names.push_back(h.object->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Near", "Zone", "Far"}));
  // The last argument leaves triggers out, which drops the zone and keeps the two solid boxes.
  EXPECT_EQ(raycastAll(w, {0, 0, 0}, {0, 0, -1}, 20, kAllLayers, false).size(), 2u);

  // The sphere spans x from 0 to 5 and so reaches half a metre into both boxes, Zone ending at 0.5
  // and Aside starting at 4.5. Near and Far are 3 m off in z and stay outside.
  auto around = overlapSphere(w, {2.5f, 0, -6}, 2.5f);
  EXPECT_EQ(around.size(), 2u);  // Zone and Aside
  auto npcs = overlapSphere(w, {2.5f, 0, -6}, 2.5f, layerBit(13));
  ASSERT_EQ(npcs.size(), 1u);
  EXPECT_EQ(npcs[0]->object().name(), "Aside");

  auto cast = sphereCast(w, {0, 0, 0}, 0.5f, {0, 0, -1}, 20);
  ASSERT_TRUE(cast);
  EXPECT_EQ(cast->object->name(), "Near");
  // The distance is how far the sphere's centre travels: the face is at 2.5, less the radius of
  // 0.5.
  EXPECT_NEAR(cast->distance, 2.0f, 1e-3f);
}

TEST_F(SceneTest, TemplateCopiesGetTheirOwnColliders) {
  gw::Template crate = w.makeTemplate("Crate", [](gw::Object& root) { root.addComponent<BoxCollider>(); });
  w.instantiate(crate, {0, 0, -5}, {1, 0, 0, 0});
  w.instantiate(crate, {3, 0, -5}, {1, 0, 0, 0});
  frames();
  auto a = raycast(w, {0, 0, 0}, {0, 0, -1}, 10);
  auto b = raycast(w, {3, 0, 0}, {0, 0, -1}, 10);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->object, b->object);
  auto past = raycast(w, {0, 0, 5}, {0, 0, -1}, 20);  // the template itself, at the origin, takes no part
  ASSERT_TRUE(past);
  // From z = 5 to the front face of the first copy at -4.5 is 9.5. Had the template's own box
  // taken part, the ray would have stopped at 4.5.
  EXPECT_NEAR(past->distance, 9.5f, 1e-3f);
}

TEST_F(SceneTest, FieldsSetByNameRebuildTheCollider) {
  BoxCollider& wall = box("Wall", {0, 0, -5}, {1, 1, 1});
  frames();
  EXPECT_EQ(hitAlongZ({2, 0, 0}), "");
  // Goes through the reflected field instead of assigning the member, so the collider has to
  // notice the new value without the caller telling it.
  const gw::FieldInfo* size = wall.type().findField("size");
  ASSERT_TRUE(size);
  gw::Value v;
  v.kind = gw::Value::Kind::List;
  // A vector is passed as a list of its three floats. At 6 wide the wall spans x from -3 to 3 and
  // now covers the ray at x = 2, which missed it before.
  for (float f : {6.0f, 1.0f, 1.0f}) v.items.push_back(gw::Value::ofFloat(f));
  ASSERT_TRUE(size->set(&wall, v));
  frames();
  EXPECT_EQ(hitAlongZ({2, 0, 0}), "Wall");
  const gw::FieldInfo* trigger = wall.type().findField("isTrigger");
  ASSERT_TRUE(trigger && trigger->set(&wall, gw::Value::ofBool(true)));
  frames();
  // Asked with and without triggers: a miss alone could also mean that the rebuild had lost the
  // collider.
  EXPECT_FALSE(raycast(w, {2, 0, 0}, {0, 0, -1}, 10, kAllLayers, false));
  EXPECT_TRUE(raycast(w, {2, 0, 0}, {0, 0, -1}, 10, kAllLayers, true));
}

// A plain TEST, because the SceneTest fixture would install physics.
TEST(PhysicsScene, WithoutThePhysicsServiceCollidersAndQueriesDoNothing) {
  gw::World w;
  gw::Object& o = w.createObject("Wall");
  o.addComponent<BoxCollider>();
  // Taken before the steps, so that only messages from this test count. Two steps must give one
  // warning, not one for each frame.
  const std::size_t since = gw::logCount();
  w.step(0.02f);
  w.step(0.02f);
  EXPECT_EQ(
      gw::logCountOf("BoxCollider on \"Wall\": no physics is installed; the collider takes no part", since),
      1u);
  EXPECT_FALSE(raycast(w, {0, 0, 5}, {0, 0, -1}, 10));
}

}  // namespace
}  // namespace gw::physics
