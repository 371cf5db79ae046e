// The scene renderer without GL: what a small scene puts in the RenderFrame.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/anim/animator_component.h"
#include "engine/core/world.h"
#include "engine/render/scene_components.h"
#include "engine/render/scene_renderer.h"

using namespace gw;
using namespace gw::render;

namespace {

Object& addCamera(World& w, std::string name, float depth, float fov, std::uint32_t mask, ClearMode clear,
                  Object* parent = nullptr) {
  Object& o = w.createObject(std::move(name), parent);
  auto& c = o.addComponent<CameraComponent>();
  c.depth = depth;
  c.fieldOfView = fov;
  c.cullingMask = mask;
  c.clear = clear;
  return o;
}

Object& addCrate(World& w, glm::vec3 at, glm::vec4 color = {0.45f, 0.32f, 0.18f, 1.0f},
                 Object* parent = nullptr) {
  Object& o = w.createObject("Crate", parent);
  o.transform().localPosition = at;
  o.addComponent<MeshRenderer>(MeshDesc::crate(1.0f, color));
  return o;
}

std::set<std::pair<std::uint32_t, std::uint32_t>> pairs(const RenderFrame& f) {
  std::set<std::pair<std::uint32_t, std::uint32_t>> out;
  for (const DrawItem& i : f.items) out.insert({i.mesh.index, i.material.index});
  return out;
}

}  // namespace

TEST(SceneRenderer, CamerasDrawByDepthAndTheWeaponCameraSeesOnlyItsLayers) {
  World w;
  // The weapon camera is made first (a child of the main one): depth, not scene order, decides.
  Object& main = w.createObject("Eye");
  main.transform().localPosition = {0, 1.7f, 0};
  auto& mainCam = main.addComponent<CameraComponent>();
  mainCam.cullingMask = ~layerMask({8, 22});
  addCamera(w, "Overlay", 1.0f, 90.0f, layerMask({8, 22}), ClearMode::DepthOnly, &main);
  w.setService(std::make_unique<SceneRenderer>());
  auto& sr = *w.service<SceneRenderer>();
  addCamera(w, "Backdrop", -5.0f, 30.0f, 0xffffffffu, ClearMode::Sky)
      .getComponent<CameraComponent>()
      ->enabled = false;

  sr.build(w);
  const RenderFrame& f = sr.frame();
  ASSERT_EQ(f.cameras.size(), 2u);  // the disabled one is left out
  EXPECT_FLOAT_EQ(f.cameras[0].fieldOfView, 60.0f);
  EXPECT_EQ(f.cameras[0].clear, ClearMode::Sky);
  EXPECT_FALSE(f.cameras[0].seesLayer(8));
  EXPECT_TRUE(f.cameras[0].seesLayer(0));
  EXPECT_FLOAT_EQ(f.cameras[1].fieldOfView, 90.0f);
  EXPECT_EQ(f.cameras[1].clear, ClearMode::DepthOnly);
  EXPECT_TRUE(f.cameras[1].seesLayer(8));
  EXPECT_TRUE(f.cameras[1].seesLayer(22));
  EXPECT_FALSE(f.cameras[1].seesLayer(0));
  EXPECT_FALSE(f.cameras[1].seesLayer(11));
  // The child camera follows its parent's world pose.
  EXPECT_FLOAT_EQ(f.cameras[1].position.y, 1.7f);
  EXPECT_EQ(sr.mainCamera(w), &mainCam);
}

TEST(SceneRenderer, InactiveObjectsAndDisabledComponentsAreSkipped) {
  World w;
  SceneRenderer sr;
  Object& shown = addCrate(w, {0, 0, -5});
  shown.setLayer(13);
  Object& hiddenRoot = w.createObject("Hidden");
  addCrate(w, {1, 0, -5}, {1, 0, 0, 1}, &hiddenRoot);
  hiddenRoot.setActive(false);
  addCrate(w, {2, 0, -5}).getComponent<MeshRenderer>()->enabled = false;
  Object& lamp = w.createObject("Lamp");
  lamp.transform().localPosition = {0, 4, 0};
  lamp.addComponent<LightComponent>().range = 12.0f;
  w.createObject("Off Lamp").addComponent<LightComponent>().enabled = false;
  Object& zombie = w.createObject("Zombie");
  zombie.setLayer(13);
  zombie.addComponent<CharacterFigure>();
  w.createObject("Off Zombie").addComponent<CharacterFigure>().enabled = false;

  sr.build(w);
  const RenderFrame& f = sr.frame();
  const std::size_t bones = f.items.size() - 1;
  ASSERT_GE(f.items.size(), 2u);
  EXPECT_EQ(f.items[0].model[3], glm::vec4(0, 0, -5, 1));  // the world matrix, not the local one
  EXPECT_EQ(f.items[0].layer, 13);
  // One draw item per humanoid joint, then eyes, mouth and a stain, then two discs of shadow.
  EXPECT_EQ(bones, 17u + 4u + 2u);
  for (std::size_t i = 1; i < f.items.size(); ++i) EXPECT_EQ(f.items[i].layer, 13);
  ASSERT_EQ(f.lights.size(), 1u);
  EXPECT_EQ(f.lights[0].position, glm::vec3(0, 4, 0));
  EXPECT_FLOAT_EQ(f.lights[0].range, 12.0f);

  // Switching the branch back on shows its crate next frame.
  const std::size_t before = f.items.size();
  hiddenRoot.setActive(true);
  sr.build(w);
  EXPECT_EQ(sr.frame().items.size(), before + 1);
}

TEST(SceneRenderer, IdenticalPropsShareOneMeshAndMaterial) {
  World w;
  SceneRenderer sr;
  for (int i = 0; i < 50; ++i) addCrate(w, {float(i % 10) * 2.0f, 0, -float(i / 10) * 2.0f});
  sr.build(w);
  EXPECT_EQ(sr.frame().items.size(), 50u);
  EXPECT_EQ(pairs(sr.frame()).size(), 1u);
  EXPECT_EQ(sr.cachedMeshCount(), 1u);
  EXPECT_EQ(sr.cachedMaterialCount(), 1u);

  // A different colour is a different mesh; a named float a different material.
  addCrate(w, {0, 0, 5}, {0.2f, 0.2f, 0.2f, 1});
  Object& glowing = addCrate(w, {0, 0, 7});
  glowing.getComponent<MeshRenderer>()->material.setFloat("_InnerColorPower", 0.5f);
  sr.build(w);
  EXPECT_EQ(pairs(sr.frame()).size(), 3u);
  EXPECT_EQ(sr.cachedMeshCount(), 2u);
  EXPECT_EQ(sr.cachedMaterialCount(), 2u);
}

// Each renderer remembers what it resolved to; a description or material edited in place, an entry
// evicted while its renderer was hidden, or a second scene renderer must still give the right pair.
TEST(SceneRenderer, DescriptionsEditedInPlaceAndEvictedEntriesResolveAfresh) {
  World w;
  SceneRenderer sr;
  Object& a = addCrate(w, {0, 0, 0});
  Object& b = addCrate(w, {2, 0, 0});
  auto* mr = a.getComponent<MeshRenderer>();
  sr.build(w);
  const auto shared = *pairs(sr.frame()).begin();
  ASSERT_EQ(pairs(sr.frame()).size(), 1u);

  mr->mesh.color = {0.9f, 0.1f, 0.1f, 1.0f};
  sr.build(w);
  EXPECT_EQ(pairs(sr.frame()).size(), 2u);
  mr->material.baseColor = {0.5f, 0.5f, 0.5f, 1.0f};
  sr.build(w);
  EXPECT_NE(sr.frame().items[0].material.index, sr.frame().items[1].material.index);
  mr->material.setFloat("_Glow", 1.0f);
  sr.build(w);
  const auto edited = sr.frame().items[0];
  mr->material.setFloat("_Glow", 2.0f);
  sr.build(w);
  EXPECT_NE(sr.frame().items[0].material.index, edited.material.index);

  // Back to the original description: the shared pair again.
  mr->mesh = b.getComponent<MeshRenderer>()->mesh;
  mr->material = b.getComponent<MeshRenderer>()->material;
  sr.build(w);
  EXPECT_EQ(pairs(sr.frame()), (std::set<std::pair<std::uint32_t, std::uint32_t>>{shared}));

  // Hidden long enough for its entries to go, then shown: it resolves to live entries.
  b.setActive(false);
  a.getComponent<MeshRenderer>()->mesh.color = {0.1f, 0.9f, 0.1f, 1.0f};
  for (std::uint64_t i = 0; i < SceneRenderer::kEvictFrames + 120; ++i) sr.build(w);
  EXPECT_EQ(sr.cachedMeshCount(), 1u);
  b.setActive(true);
  sr.build(w);
  EXPECT_EQ(sr.cachedMeshCount(), 2u);
  EXPECT_EQ(pairs(sr.frame()).size(), 2u);
  // Another scene renderer over the same objects builds its own entries.
  SceneRenderer other;
  other.build(w);
  EXPECT_EQ(other.cachedMeshCount(), 2u);
  EXPECT_EQ(other.frame().items.size(), 2u);
  sr.build(w);
  EXPECT_EQ(pairs(sr.frame()).size(), 2u);
}

TEST(SceneRenderer, RendersEveryFrameAsARenderSystem) {
  World w;
  SceneRenderer& sr = installSceneRenderer(w);
  EXPECT_EQ(&installSceneRenderer(w), &sr);
  addCamera(w, "Eye", 0.0f, 60.0f, 0xffffffffu, ClearMode::Sky);
  Object& crate = addCrate(w, {0, 0, -5});
  w.step(1.0f / 60.0f);
  EXPECT_EQ(sr.frame().items.size(), 1u);
  EXPECT_EQ(sr.draw().drawCalls, 0);  // no renderer: built, not drawn
  w.destroy(crate);
  w.step(1.0f / 60.0f);
  EXPECT_TRUE(sr.frame().items.empty());
}

TEST(CameraComponent, ViewportPointsAndVisibilityWithoutGl) {
  World w;
  Object& eye = addCamera(w, "Eye", 0.0f, 60.0f, ~layerMask({8}), ClearMode::Sky);
  eye.transform().localPosition = {0, 1, 0};
  const auto& cam = *eye.getComponent<CameraComponent>();
  const glm::vec3 p = cam.worldToViewport({0, 1, -10}, 16.0f / 9.0f);
  EXPECT_NEAR(p.x, 0.5f, 1e-4f);
  EXPECT_NEAR(p.y, 0.5f, 1e-4f);
  EXPECT_NEAR(p.z, 10.0f, 1e-4f);

  Object& ahead = addCrate(w, {0, 0, -10});
  Object& behind = addCrate(w, {0, 0, 10});
  Object& weapon = addCrate(w, {0, 0, -3});
  weapon.setLayer(8);
  // Just outside the right edge by its centre, but its bounding sphere still reaches in.
  Object& edge = addCrate(w, {10.0f * 16.0f / 9.0f * 0.577f + 0.3f, 0, -10});
  EXPECT_TRUE(cam.sees(*ahead.getComponent<MeshRenderer>(), 16.0f / 9.0f));
  EXPECT_FALSE(cam.sees(*behind.getComponent<MeshRenderer>(), 16.0f / 9.0f));
  EXPECT_FALSE(cam.sees(*weapon.getComponent<MeshRenderer>(), 16.0f / 9.0f));
  EXPECT_TRUE(cam.sees(*edge.getComponent<MeshRenderer>(), 16.0f / 9.0f));
  ahead.setActive(false);
  EXPECT_FALSE(cam.sees(*ahead.getComponent<MeshRenderer>(), 16.0f / 9.0f));
}

TEST(MeshDesc, UnknownKindDrawsNothingAndSaysSoOnce) {
  World w;
  SceneRenderer sr;
  Object& o = w.createObject("Odd");
  MeshDesc d;
  d.kind = "teapot";
  o.addComponent<MeshRenderer>(d);
  sr.build(w);
  EXPECT_TRUE(sr.frame().items.empty());
  MeshData m;
  EXPECT_FALSE(buildMesh(d, m));
  EXPECT_TRUE(buildMesh(MeshDesc::lampPost(4.5f), m));
  EXPECT_GT(m.triangleCount(), 10u);
}

TEST(CharacterFigure, FollowsItsAnimatorWhenOneIsThere) {
  World w;
  Object& z = w.createObject("Zombie");
  auto& fig = z.addComponent<CharacterFigure>();
  fig.pose = "Zombie Idle";
  const auto standing = fig.worldBones();
  ASSERT_EQ(standing.size(), 17u + 4u);  // the joints first, in joint order, then the face
  // The figure looks along the object's forward (-Z): the feet point that way.
  const BoneSegment& foot = standing[anim::humanoid::FootL];
  EXPECT_LT(foot.end.z, foot.start.z);

  auto controller = std::make_shared<anim::AnimController>();
  controller->layers.push_back({});
  controller->layers[0].states.push_back({});
  controller->layers[0].states[0].name = "Die forward";
  controller->layers[0].states[0].loop = false;
  auto& animator = z.addComponent<anim::AnimatorComponent>(controller, anim::SkeletonKind::Humanoid);
  animator.advance(0.99f);
  const auto fallen = fig.worldBones();
  ASSERT_EQ(fallen.size(), 17u + 4u);
  // Lying down, the head is far lower than when standing.
  EXPECT_LT(fallen[anim::humanoid::Head].start.y, standing[anim::humanoid::Head].start.y - 0.8f);
}

TEST(CharacterFigure, BoxesAndFaceTurnWithTheObject) {
  World w;
  Object& z = w.createObject("Zombie");
  z.transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  auto& fig = z.addComponent<CharacterFigure>();
  const glm::vec3 forward(-1, 0, 0);  // -Z turned a quarter to the left
  const auto bones = fig.worldBones();
  const BoneSegment& head = bones[anim::humanoid::Head];
  const glm::vec3 headCentre = (head.start + head.end) * 0.5f;
  int eyes = 0;
  for (const BoneSegment& b : bones) {
    EXPECT_NEAR(glm::dot(b.facing, forward), 1.0f, 1e-4f);
    if (!b.glow) continue;
    ++eyes;
    EXPECT_GT(glm::dot((b.start + b.end) * 0.5f - headCentre, forward), head.radius * 0.9f)
        << "eyes on the face";
  }
  EXPECT_EQ(eyes, 2);

  // Drawn, the chest's depth axis lies along the facing, and the eyes use the glowing box.
  RenderFrame f;
  CharacterMeshes meshes{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}};
  appendCharacter(f, bones, meshes);
  const glm::vec3 depthAxis = glm::normalize(glm::vec3(f.items[anim::humanoid::Chest].model[2]));
  EXPECT_GT(glm::dot(depthAxis, forward), 0.97f);  // the idle pose leans a little
  int glowing = 0;
  for (const DrawItem& i : f.items) glowing += i.mesh == meshes.glowBox;
  EXPECT_EQ(glowing, 2);
}

TEST(HealthBarDisplay, FloatsOverItsObjectWithAFillAndALabel) {
  struct Case {
    float fraction;
    const char* label;
    std::size_t billboards;  // the back, plus the fill unless empty
    std::size_t labels;
  };
  const Case cases[] = {{1.0f, "200/200", 2, 1}, {0.25f, "", 2, 0}, {0.0f, "", 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fraction);
    World w;
    SceneRenderer sr;
    Object& zombie = w.createObject("Zombie");
    zombie.transform().localPosition = {3, 0, -6};
    Object& redbar = w.createObject("redbar", &zombie);
    redbar.setLayer(13);  // the bar's own layer picks the cameras
    auto& bar = redbar.addComponent<HealthBarDisplay>();
    bar.offset = {0, 2.1f, 0};
    bar.fraction = c.fraction;
    bar.label = c.label;
    sr.build(w);
    const RenderFrame& f = sr.frame();
    ASSERT_EQ(f.billboards.size(), c.billboards);
    EXPECT_EQ(f.billboards[0].position, glm::vec3(3, 2.1f, -6));
    EXPECT_EQ(f.billboards[0].layer, 13);
    if (c.billboards == 2) {
      EXPECT_NEAR(f.billboards[1].size.x, bar.width * c.fraction, 1e-5f);
    }
    ASSERT_EQ(f.labels.size(), c.labels);
    if (c.labels) {
      EXPECT_EQ(f.labels[0].text, c.label);
    }
  }
}

// Seen by a camera, a bar keeps a readable size: the 0.8 m bar at 1 m would be a slab across a
// quarter of the screen, at 60 m a speck. It is clamped on screen, and fades out far off.
TEST(HealthBarDisplay, KeepsAReadableSizeOnScreenAndFadesFarOff) {
  struct Case {
    float metres;
    float screenShare;  // expected width as a share of the screen's height (0: not drawn)
    float alpha;
  };
  const float fov = 60.0f;
  const float span1 = 2.0f * std::tan(glm::radians(fov) * 0.5f);  // screen height at 1 m
  const Case cases[] = {
      {1.0f, kBarMaxScreen, 1.0f},            // up close: clamped to the largest
      {10.0f, 0.8f / (10.0f * span1), 1.0f},  // mid range: as modelled
      {27.0f, kBarMinScreen, 1.0f},           // far: clamped to the smallest readable size
      {34.0f, kBarMinScreen, 0.5f},           // fading
      {60.0f, 0.0f, 0.0f},                    // gone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.metres);
    const BarLook look = barLook(0.8f, c.metres, fov);
    EXPECT_NEAR(look.alpha, c.alpha, 1e-3f);
    if (c.screenShare > 0.0f) {
      EXPECT_NEAR(look.width / (c.metres * span1), c.screenShare, 1e-4f);
    }

    World w;
    SceneRenderer sr;
    Object& eye = w.createObject("Eye");
    eye.addComponent<CameraComponent>().fieldOfView = fov;
    Object& zombie = w.createObject("Zombie");
    zombie.transform().localPosition = {0.2f, 0.0f, -c.metres};
    auto& bar = zombie.addComponent<HealthBarDisplay>();
    bar.label = "90/90";
    sr.build(w);
    const RenderFrame& f = sr.frame();
    if (c.alpha <= 0.0f) {
      EXPECT_TRUE(f.billboards.empty());
      EXPECT_TRUE(f.labels.empty());
      continue;
    }
    ASSERT_EQ(f.billboards.size(), 2u);
    EXPECT_NEAR(f.billboards[1].size.x / (c.metres * span1), c.screenShare, 1e-4f);
    EXPECT_NEAR(f.billboards[1].color.w, 0.95f * c.alpha, 1e-3f);
    ASSERT_EQ(f.labels.size(), 1u);
    EXPECT_NEAR(f.labels[0].color.w, 0.95f * c.alpha, 1e-3f);
  }
  EXPECT_EQ(barLook(0.8f, -2.0f, fov).alpha, 0.0f) << "behind the camera";
}

// An enemy bar's number: drawn where its object stands, and not at all once emptied.
TEST(WorldText, IsALabelAtItsObjectUntilEmptied) {
  World w;
  SceneRenderer sr;
  Object& text = w.createObject("Text");
  text.transform().localPosition = {1, 2.3f, -4};
  auto& label = text.addComponent<WorldText>();
  label.text = "70/100";
  sr.build(w);
  ASSERT_EQ(sr.frame().labels.size(), 1u);
  EXPECT_EQ(sr.frame().labels[0].text, "70/100");
  EXPECT_EQ(sr.frame().labels[0].position, glm::vec3(1, 2.3f, -4));
  label.text.clear();
  sr.build(w);
  EXPECT_TRUE(sr.frame().labels.empty());
}

TEST(SceneRenderer, TheDrawDistanceShortensEveryCameraButNeverLengthensOne) {
  World w;
  addCamera(w, "Far", 0.0f, 60.0f, 0xffffffffu, ClearMode::Sky).getComponent<CameraComponent>()->farPlane =
      400.0f;
  addCamera(w, "Near", 1.0f, 60.0f, 0xffffffffu, ClearMode::Sky).getComponent<CameraComponent>()->farPlane =
      20.0f;
  SceneRenderer sr;
  sr.build(w);
  EXPECT_FLOAT_EQ(sr.frame().cameras[0].farPlane, 400.0f);
  sr.environment.drawDistance = 60.0f;
  sr.environment.maxLights = 4;
  sr.build(w);
  EXPECT_FLOAT_EQ(sr.frame().cameras[0].farPlane, 60.0f);
  EXPECT_FLOAT_EQ(sr.frame().cameras[1].farPlane, 20.0f);
  EXPECT_EQ(sr.frame().environment.maxLights, 4) << "the renderer lights with no more than this";
}
