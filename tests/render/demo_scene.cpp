/*
 * Builds a fixed courtyard scene with zombies, lamps, a rifle and a sample HUD for render tests.
 * The constructor does the costly work once: it uploads meshes and a texture, places the static
 * items, poses the zombies and ages the effects to a chosen moment. fill() then copies that state
 * into a frame, adds the two cameras and draws the HUD, without moving anything on. Scatter comes
 * from hashing an index rather than from a random generator, so placement repeats from run to run.
 * Terrain, trees and zombies take their height from the same function, which keeps them on the
 * ground.
 */
#include "tests/render/demo_scene.h"

#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

namespace gw::render::demo {

namespace {
// The scale applies first, then the yaw in radians about the y axis, then the move, so neither
// scale nor yaw shifts the object away from p.
glm::mat4 place(glm::vec3 p, float yaw = 0.0f, glm::vec3 scale = glm::vec3(1.0f)) {
  return glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), p), yaw, {0, 1, 0}), scale);
}

float hills(float x, float z) {
  // Flat yard in the middle, rolling ground towards the edges.
  const float r = std::sqrt(x * x + z * z);
  // Zero up to 18 units from the centre, then 0.12 per unit: at 30 units it is 1.44, which the
  // wave below varies between 0.72 and 2.16. Inside the yard only the ripple of at most 0.15 is
  // left.
  const float rise = std::max(0.0f, r - 18.0f) * 0.12f;
  return 0.15f * std::sin(x * 0.7f) * std::cos(z * 0.6f) +
         rise * (1.0f + 0.5f * std::sin(x * 0.3f + z * 0.2f));
}

// Gives a repeatable value from 0 to 1 for an index. Each use has its own salt, so one zombie's
// skin, lean and position do not vary together.
float jitter(int i, int salt) {
  // Unsigned arithmetic wraps on overflow, which the hash relies on; the same product in int would
  // be undefined.
  const unsigned h = unsigned(i) * 2654435761u ^ unsigned(salt) * 40503u;
  return float((h >> 8) & 0xffff) / 65535.0f;
}

// A shambling figure in a loose T-pose: arms reaching forward, head hanging.
std::vector<BoneSegment> zombieBones(glm::vec3 feet, float yaw, int i) {
  const glm::vec4 skin =
      glm::mix(glm::vec4(0.52f, 0.66f, 0.42f, 1), glm::vec4(0.62f, 0.70f, 0.50f, 1), jitter(i, 1));
  const glm::vec4 shirts[3] = {{0.22f, 0.17f, 0.14f, 1}, {0.16f, 0.19f, 0.22f, 1}, {0.30f, 0.12f, 0.10f, 1}};
  const glm::vec4 shirt = shirts[i % 3];
  const glm::vec4 pants{0.12f, 0.12f, 0.16f, 1};
  // Between 0.15 and 0.3. It pushes the shoulders, arms and head forward along local +z while the
  // feet stay put.
  const float lean = 0.15f + 0.15f * jitter(i, 2);
  const glm::mat4 m = glm::rotate(glm::translate(glm::mat4(1.0f), feet), yaw, {0, 1, 0});
  // Turns a point in the figure's own space, with feet at y 0 and the front towards +z, into world
  // space.
  auto p = [&](float x, float y, float z) { return glm::vec3(m * glm::vec4(x, y, z, 1)); };
  const float armDrop = 0.1f * jitter(i, 3);
  std::vector<BoneSegment> b;
  // Each limb segment starts where the one before it ends, here at knee height 0.48, so the body
  // shows no gaps. Change such a shared point in both places.
  b.push_back({p(-0.12f, 0.0f, 0.05f), p(-0.13f, 0.48f, 0.0f), 0.075f, pants});
  b.push_back({p(-0.13f, 0.48f, 0.0f), p(-0.12f, 0.92f, 0.0f), 0.085f, pants});
  b.push_back({p(0.12f, 0.0f, -0.1f), p(0.13f, 0.48f, -0.02f), 0.075f, pants});
  b.push_back({p(0.13f, 0.48f, -0.02f), p(0.12f, 0.92f, 0.0f), 0.085f, pants});
  // The hips overlap the thighs below and the chest above, and take 0.3 of the lean so that the
  // spine bends gradually.
  b.push_back({p(0, 0.88f, 0), p(0, 1.05f, lean * 0.3f), 0.17f, pants, true, 0.7f});
  b.push_back({p(0, 1.02f, lean * 0.3f), p(0, 1.5f, lean), 0.2f, shirt, true, 0.6f});
  // A torn sleeve shows skin; the other stays in the shirt colour.
  b.push_back({p(-0.26f, 1.44f, lean), p(-0.24f, 1.36f - armDrop, lean + 0.32f), 0.06f, shirt});
  b.push_back(
      {p(-0.24f, 1.36f - armDrop, lean + 0.32f), p(-0.2f, 1.34f - armDrop, lean + 0.62f), 0.05f, skin});
  b.push_back({p(0.26f, 1.44f, lean), p(0.24f, 1.38f, lean + 0.3f), 0.06f, skin});
  b.push_back({p(0.24f, 1.38f, lean + 0.3f), p(0.22f, 1.3f, lean + 0.6f), 0.05f, skin});
  b.push_back({p(0, 1.5f, lean), p(0, 1.6f, lean + 0.04f), 0.055f, skin});
  b.push_back({p(0, 1.58f, lean + 0.05f), p(0.02f, 1.84f, lean + 0.1f), 0.115f, skin, true, 1.05f});
  return b;
}
}  // namespace

// Needs at least four zombies, because the tracer below aims at zombieHeads_[3]. The renderer is
// used again in fill() for the character meshes.
DemoScene::DemoScene(Renderer& r, int zombies) : renderer_(r) {
  Material lit;
  const MaterialHandle litMat = r.createMaterial(lit);
  // Uploads a new mesh on each call, for shapes that appear once. addShared takes an existing
  // handle, so repeated shapes share one mesh.
  auto add = [&](const MeshData& mesh, const glm::mat4& model, std::uint8_t layer = 0) {
    statics_.push_back({r.createMesh(mesh), litMat, model, glm::vec4(1.0f), layer});
  };
  auto addShared = [&](MeshHandle mesh, const glm::mat4& model, glm::vec4 tint = glm::vec4(1.0f)) {
    statics_.push_back({mesh, litMat, model, tint, 0});
  };

  add(makeTerrain(
          120.0f, 120.0f, 48, 48, hills,
          [](float x, float z, float y) {
            // Runs from 0 to 1 and mixes mud with grass in patches. Height adds to it below, so
            // the ground gets greener uphill: 2 units up adds 0.3.
            const float n = 0.5f + 0.5f * std::sin(x * 1.3f + z * 0.7f) * std::cos(z * 1.1f - x * 0.4f);
            const glm::vec3 mud(0.16f, 0.15f, 0.12f), grass(0.13f, 0.19f, 0.12f);
            return glm::vec4(glm::mix(mud, grass, glm::clamp(n * 0.7f + y * 0.15f, 0.0f, 1.0f)), 0.0f);
          }),
      glm::mat4(1.0f));
  // Courtyard: a brick-red back wall, grey side walls with a gap.
  const MeshHandle wall = r.createMesh(makeWall(8.0f, 2.6f, 0.4f, rgb(0.36f, 0.22f, 0.18f)));
  const MeshHandle greyWall = r.createMesh(makeWall(8.0f, 2.2f, 0.4f, rgb(0.30f, 0.31f, 0.33f)));
  // Centres at x -12, -4, 4 and 12, one wall length of 8 apart, make an unbroken back wall.
  for (int i = -2; i <= 1; ++i) addShared(wall, place({float(i) * 8.0f + 4.0f, 0, -24}));
  // A quarter turn runs these walls along z. The centres at -12 and 2 are 14 apart, which leaves
  // the gap.
  for (float x : {-15.0f, 15.0f})
    for (float z : {-20.0f, -12.0f, 2.0f}) addShared(greyWall, place({x, 0, z}, 1.5708f));

  const MeshHandle crate = r.createMesh(makeCrate(1.0f, rgb(0.45f, 0.32f, 0.18f)));
  const MeshHandle barrel = r.createMesh(makeBarrel(0.35f, 1.0f, rgb(0.20f, 0.28f, 0.20f)));
  const MeshHandle redBarrel = r.createMesh(makeBarrel(0.35f, 1.0f, rgb(0.50f, 0.08f, 0.06f)));
  addShared(crate, place({9.5f, 0, -21.5f}, 0.2f));
  addShared(crate, place({10.6f, 0, -21.2f}, -0.1f));
  // Raised by 1.0, the height of the crates beneath it.
  addShared(crate, place({10.0f, 1.0f, -21.4f}, 0.5f, glm::vec3(0.9f)));
  addShared(crate, place({-12.5f, 0, -8.0f}, 0.7f, glm::vec3(1.2f)));
  addShared(crate, place({6.0f, 0, 0.5f}, 0.4f));
  addShared(barrel, place({-11.0f, 0, -21.8f}));
  addShared(barrel, place({-10.2f, 0, -22.0f}));
  addShared(redBarrel, place({-10.6f, 0, -21.2f}));
  addShared(redBarrel, place({7.2f, 0, 1.2f}));
  addShared(barrel, place({12.8f, 0, -3.0f}));

  add(makeVehicle(rgb(0.32f, 0.36f, 0.42f)), place({-7.5f, 0, -9.0f}, 0.6f));
  add(makeVehicle(rgb(0.45f, 0.12f, 0.10f)), place({9.0f, 0, -13.0f}, -2.3f));

  const MeshHandle tree = r.createMesh(makeTree(7.0f, rgb(0.22f, 0.15f, 0.10f), rgb(0.10f, 0.20f, 0.14f)));
  for (int i = 0; i < 26; ++i) {
    // Sweeps from -2.6 to 2.02 radians, since 2.1 * 2.2 = 4.62. Angle 0 is straight down -z, the
    // way the main camera looks.
    const float a = -2.6f + 2.1f * float(i) / 25.0f * 2.2f;
    const float d = 30.0f + 12.0f * jitter(i, 9);
    const float x = std::sin(a) * d, z = -std::cos(a) * d;
    // Sunk by 0.2 so that the trunk does not hang clear of the slope on its downhill side.
    addShared(tree,
              place({x, hills(x, z) - 0.2f, z}, jitter(i, 4) * 6.0f, glm::vec3(0.8f + 0.5f * jitter(i, 5))));
  }

  const MeshHandle lamp = r.createMesh(makeLampPost(4.5f));
  const glm::vec3 lampSpots[3] = {{5.5f, 0, -5.0f}, {-9.0f, 0, -17.0f}, {11.5f, 0, -19.0f}};
  const float lampYaw[3] = {-1.2f, 0.9f, -2.6f};
  for (int i = 0; i < 3; ++i) {
    addShared(lamp, place(lampSpots[i], lampYaw[i]));
    // The light's offset turns with the post. For the first lamp, yaw -1.2 turns 0.8 along z into
    // about (-0.75, 0.29), so the light sits near (4.75, 4.1, -4.71).
    const glm::vec3 head = lampSpots[i] + glm::vec3(glm::rotate(glm::mat4(1.0f), lampYaw[i], {0, 1, 0}) *
                                                    glm::vec4(0, 4.1f, 0.8f, 1));
    lamps_.push_back({head, {1.0f, 0.68f, 0.38f}, 2.4f, 13.0f});
  }
  // A burning barrel gives a second, redder practical light.
  lamps_.push_back({{-10.6f, 1.4f, -21.0f}, {1.0f, 0.42f, 0.15f}, 2.0f, 7.0f});

  main_.position = {0.0f, 1.75f, 8.0f};
  main_.rotation = lookRotation(main_.position, {0.0f, 1.2f, -12.0f});
  main_.fieldOfView = 60.0f;
  // Leaves out the two layers that the weapon camera draws, so the rifle on layer 8 does not
  // appear twice.
  main_.cullingMask = ~layerMask({8, 22});

  for (int i = 0; i < zombies; ++i) {
    const int row = i / 10, col = i % 10;
    // Rows of ten, 2.2 apart, with odd rows shifted by half a step so that they show between those
    // in front. Zombie 13 is row 1, column 3: x is -2.3 give or take 0.6, and z lies between -6.2
    // and -7.7.
    const glm::vec3 feet(float(col) * 2.2f - 10.0f + 1.2f * (jitter(i, 6) - 0.5f) + (row % 2) * 1.1f, 0.0f,
                         -3.0f - float(row) * 3.2f - 1.5f * jitter(i, 7));
    // Turns local +z towards the camera, give or take 0.25 radians, so main_.position must be set
    // before this loop.
    const float yaw =
        std::atan2(main_.position.x - feet.x, main_.position.z - feet.z) + 0.5f * (jitter(i, 8) - 0.5f);
    zombies_.push_back(zombieBones({feet.x, hills(feet.x, feet.z), feet.z}, yaw, i));
    // An anchor for the health bar, 2.15 above the ground and so clear of the head, which ends at
    // 1.84. It has the same index as the zombie.
    zombieHeads_.push_back(feet + glm::vec3(0, 2.15f + hills(feet.x, feet.z), 0));
  }

  // The rifle sits in the weapon camera's space, which follows the main camera.
  const MeshHandle rifle = r.createMesh(makeRifle(rgb(0.38f, 0.25f, 0.15f), rgb(0.24f, 0.25f, 0.28f)));
  const glm::mat4 camToWorld =
      glm::translate(glm::mat4(1.0f), main_.position) * glm::mat4_cast(main_.rotation);
  // Half size, a little right of and below the view axis and 0.5 ahead, since the camera looks
  // along -z.
  const glm::mat4 gunLocal = glm::scale(
      glm::rotate(glm::translate(glm::mat4(1.0f), {0.17f, -0.2f, -0.5f}), 0.05f, {0, 1, 0}), glm::vec3(0.5f));
  rifle_ = {rifle, litMat, camToWorld * gunLocal, glm::vec4(1.0f), 8};
  const glm::vec3 muzzle = glm::vec3(camToWorld * gunLocal * glm::vec4(0, 0.02f, -0.96f, 1));
  // The 0 in w leaves out the camera's position, so this is a pure direction.
  const glm::vec3 aim = glm::vec3(camToWorld * glm::vec4(0, 0, -1, 0));
  // The remainder keeps the index in range for smaller crowds: with 10 zombies, 14 becomes 4 and
  // 22 becomes 2. Dropping 0.35 from the anchor puts the hit at head height, about 1.8.
  for (int k : {3, 14, 22}) {
    const glm::vec3 hit = zombieHeads_[std::size_t(k) % zombieHeads_.size()] - glm::vec3(0, 0.35f, 0);
    effects_.blood(hit, glm::normalize(hit - main_.position), 18);
  }
  effects_.sparks({4.0f, 1.2f, -23.8f}, {0, 0, 1}, 12);
  // Blood and sparks get 0.08 s to spread before the flash and tracer are added. Those two then
  // age by just 0.012 s, so they are still fresh in the picture.
  effects_.update(0.08f);
  effects_.muzzleFlash(muzzle, aim, 8);
  effects_.tracer(muzzle + aim * 1.5f, zombieHeads_[3] - glm::vec3(0, 0.3f, 0));
  effects_.update(0.012f);

  const std::vector<std::uint8_t> disc = makeCircleImage(64);
  circle_ = r.createTexture(64, 64, disc.data());
}

// Can be called for each frame, since it starts from a cleared frame and copies the scene's
// members into it.
void DemoScene::fill(RenderFrame& frame, Canvas2D& ui, glm::ivec2 drawable) {
  frame.clear();
  frame.cameras.push_back(main_);
  // Copied from main_ so that both cameras share position and rotation. The close near plane keeps
  // the rifle from being cut off, and clearing depth alone keeps the main view behind it.
  Camera weapon = main_;
  weapon.fieldOfView = 90.0f;
  weapon.nearPlane = 0.01f;
  weapon.farPlane = 10.0f;
  weapon.clear = ClearMode::DepthOnly;
  weapon.cullingMask = layerMask({8, 22});
  frame.cameras.push_back(weapon);

  // This assignment replaces the whole list, so it has to come before the rifle and the characters
  // are added.
  frame.items = statics_;
  frame.items.push_back(rifle_);
  frame.lights = lamps_;
  const CharacterMeshes& cm = renderer_.characterMeshes();
  for (const auto& z : zombies_) appendCharacter(frame, z, cm, 13);
  effects_.appendTo(frame);
  // Six bars at most: the sixth is filled to 0.15, while a seventh would fall to -0.02.
  for (std::size_t i = 0; i < zombieHeads_.size() && i < 6; ++i)
    appendHealthBar(frame, zombieHeads_[i], 1.0f - 0.17f * float(i), 0.7f, 13);
  // Embers over the burning barrel.
  for (int i = 0; i < 5; ++i) {
    Billboard b;
    b.position = {-10.6f + 0.15f * std::sin(float(i) * 2.1f), 1.15f + 0.12f * float(i), -21.2f};
    // Higher embers are smaller and more yellow: the size drops from 0.55 to 0.23 as green rises
    // from 0.45 to 0.77.
    b.size = glm::vec2(0.55f - 0.08f * float(i));
    b.color = {1.0f, 0.45f + 0.08f * float(i), 0.12f, 0.85f};
    frame.billboards.push_back(b);
  }
  buildHud(ui, drawable);
  // The frame keeps a pointer, so the canvas must live until the frame has been drawn.
  frame.ui = &ui;
}

// Draws fixed sample values. begin() comes first because the layout is measured from the size read
// after it, and backgrounds are drawn before what lies on them.
void DemoScene::buildHud(Canvas2D& ui, glm::ivec2 drawable) const {
  ui.begin(drawable);
  const glm::vec2 screen = ui.size();
  const glm::vec4 panel{0.04f, 0.04f, 0.06f, 0.72f};
  const glm::vec4 blood{0.72f, 0.06f, 0.05f, 1.0f};
  const glm::vec4 white{0.95f, 0.94f, 0.92f, 1.0f};

  // Health: a dark plate with a red fill and the number on it.
  ui.roundedRect({24, 22, 300, 44}, 10, panel);
  ui.text({36, 22, 60, 44}, "HP", {20, {0.85f, 0.8f, 0.78f, 1}, true, HAlign::Left, VAlign::Middle});
  ui.roundedRect({80, 34, 232, 20}, 6, {0.18f, 0.03f, 0.03f, 1});
  // Filled to 0.72 of the plate's width to agree with the "72" written over it.
  ui.image({80, 34, 232 * 0.72f, 20}, {}, blood);
  ui.text({80, 34, 232, 20}, "72", {16, white, true, HAlign::Center, VAlign::Middle});

  // Kill counter and mission clock, top centre.
  const float cx = screen.x * 0.5f;
  ui.roundedRect({cx - 150, 18, 300, 56}, 12, panel);
  ui.text({cx - 140, 18, 130, 56}, "KILLS",
          {16, {0.7f, 0.68f, 0.66f, 1}, true, HAlign::Left, VAlign::Middle});
  ui.text({cx - 90, 18, 100, 56}, "03/10", {30, white, true, HAlign::Right, VAlign::Middle});
  ui.rect({cx + 18, 28, 2, 36}, {1, 1, 1, 0.15f});
  ui.image({cx + 34, 28, 36, 36}, circle_, {0.25f, 0.05f, 0.05f, 1});
  // The same disc again in a brighter red, filled for 0.66 of the circle, so the dim one beneath
  // shows as the part used up.
  ui.image({cx + 34, 28, 36, 36}, circle_, blood, {FillMethod::Radial360, 0.66f});
  ui.text({cx + 70, 18, 70, 56}, "1:59", {30, white, true, HAlign::Right, VAlign::Middle});

  // Pause button, top right.
  const float px = screen.x - 84;
  // The button is 62 wide and starts 84 from the edge, leaving a margin of 22. The two bars sit 21
  // in from either side.
  ui.roundedRect({px, 18, 62, 62}, 14, blood);
  ui.rect({px + 21, 34, 7, 30}, white);
  ui.rect({px + 34, 34, 7, 30}, white);

  // Crosshair.
  const glm::vec2 c = screen * 0.5f;
  const glm::vec4 cross{1, 1, 1, 0.8f};
  // Each arm is 10 long and starts 6 from the centre, leaving the aiming point open.
  ui.rect({c.x - 16, c.y - 1, 10, 2}, cross);
  ui.rect({c.x + 6, c.y - 1, 10, 2}, cross);
  ui.rect({c.x - 1, c.y - 16, 2, 10}, cross);
  ui.rect({c.x - 1, c.y + 6, 2, 10}, cross);

  // Ammo and grenades, bottom right.
  ui.roundedRect({screen.x - 250, screen.y - 92, 226, 68}, 12, panel);
  ui.text({screen.x - 240, screen.y - 92, 120, 68}, "24", {44, white, true, HAlign::Right, VAlign::Middle});
  ui.text({screen.x - 116, screen.y - 92, 90, 68}, "/ 90",
          {24, {0.7f, 0.68f, 0.66f, 1}, false, HAlign::Left, VAlign::Middle});

  // A mission panel with a title and two buttons, on the left.
  const Rect p{24, screen.y - 292, 360, 268};
  ui.roundedRect(p, 16, {0.03f, 0.03f, 0.05f, 0.8f});
  ui.rect({p.x, p.y + 62, p.w, 2}, blood);
  ui.text({p.x, p.y, p.w, 62}, "MISSION 3", {30, white, true, HAlign::Center, VAlign::Middle});
  ui.text({p.x + 20, p.y + 74, p.w - 40, 60}, "Clear the yard before\nthe clock runs out.",
          {20, {0.78f, 0.76f, 0.74f, 1}, false, HAlign::Center, VAlign::Middle});
  ui.roundedRect({p.x + 24, p.y + 150, p.w - 48, 46}, 10, blood);
  ui.text({p.x + 24, p.y + 150, p.w - 48, 46}, "RESUME", {22, white, true, HAlign::Center, VAlign::Middle});
  ui.roundedRect({p.x + 24, p.y + 206, p.w - 48, 46}, 10, {0.16f, 0.16f, 0.19f, 1});
  ui.outline({p.x + 24, p.y + 206, p.w - 48, 46}, 2, {1, 1, 1, 0.12f});
  ui.text({p.x + 24, p.y + 206, p.w - 48, 46}, "HOME", {22, white, true, HAlign::Center, VAlign::Middle});
}

}  // namespace gw::render::demo
