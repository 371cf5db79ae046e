/*
 * Draws a frame with GL: each camera in turn, then the 2D overlay on top. Meshes, materials and
 * textures live in pools behind generation-checked handles, and draw items whose mesh or material
 * is gone are skipped. For a camera the visible items are culled, sorted into batches and drawn as
 * instances from one shared buffer, with the sky placed between opaque and transparent batches and
 * billboards last. The GL state carries over from step to step, so the order of passes and the
 * resets at their ends matter. A GL context must be current for creation, drawing and destruction.
 */
#include "engine/render/renderer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "engine/core/log.h"
#include "engine/render/canvas.h"
#include "engine/render/font.h"
#include "engine/render/gl.h"
#include "engine/render/shaders.h"

namespace gw::render {

namespace {

// Sizes the light arrays in drawCamera; the uLightPosRange and uLightColor arrays of the mesh
// shader must hold at least this many entries.
constexpr int kMaxLights = 8;

// Slots with generations: a stale handle finds a newer generation and reads as gone.
template <typename T, typename H>
struct Pool {
  struct Slot {
    T value{};
    std::uint32_t generation = 1;
    bool alive = false;
  };
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeList;

  // Handles carry the slot number plus one, so index 0 can mean no object. The first add returns
  // {1, 1}; after its removal the next add reuses the slot and returns {1, 2}, and the old handle
  // no longer matches. Growing the slot list can move the values, so pointers from get() must not
  // be kept across an add.
  H add(T value) {
    std::uint32_t i;
    if (!freeList.empty()) {
      i = freeList.back();
      freeList.pop_back();
    } else {
      i = std::uint32_t(slots.size());
      slots.emplace_back();
    }
    slots[i].value = std::move(value);
    slots[i].alive = true;
    return H{i + 1, slots[i].generation};
  }
  T* get(H h) {
    if (h.index == 0 || h.index > slots.size()) return nullptr;
    Slot& s = slots[h.index - 1];
    return s.alive && s.generation == h.generation ? &s.value : nullptr;
  }
  // Casting away const is harmless here because get() only looks the slot up and changes nothing.
  const T* get(H h) const { return const_cast<Pool*>(this)->get(h); }
  // Only the CPU-side value is reset. GL objects named by it have to be deleted first, since their
  // names are lost afterwards. Removing a stale handle returns false and leaves the free list
  // alone, so a slot cannot be listed twice.
  bool remove(H h) {
    if (!get(h)) return false;
    Slot& s = slots[h.index - 1];
    s.alive = false;
    ++s.generation;
    s.value = T{};
    freeList.push_back(h.index - 1);
    return true;
  }
};

// Centre and radius form the bounding sphere in model space; drawCamera moves and scales it per
// item for culling.
struct GpuMesh {
  GLuint vao = 0, vbo = 0;
  GLsizei vertexCount = 0;
  glm::vec3 center{0.0f};
  float radius = 0.0f;
};

// Uploaded as it stands: four matrix columns and the tint make five vec4s, 80 bytes.
// bindInstanceAttributes relies on this layout in steps of 16 bytes.
struct Instance {
  glm::mat4 model;
  glm::vec4 tint;
};

// Also uploaded as it stands, 64 bytes in four vec4 attributes. posShape holds the position and
// the shape number in w, and sizeOffset the size in xy and the offset in zw. The vertex array set
// up in create() depends on this order.
struct BillboardInstance {
  glm::vec4 posShape, sizeOffset, color, stretch;
};

struct Program {
  GLuint id = 0;
  // An unknown uniform gives location -1, which the glUniform calls ignore silently, so a misspelt
  // name raises no error.
  GLint loc(const char* name) const { return glGetUniformLocation(id, name); }
};

// Returns 0 on failure, with the driver's log in `error` if the caller passed one.
GLuint compile(GLenum type, const char* source, bool gles, std::string* error) {
  std::string src = source;
  if (!gles) {
    // For desktop GL everything before the first newline is replaced by the desktop version line.
    // The source therefore needs its version directive alone on the first line, with a newline
    // after it.
    const std::size_t eol = src.find('\n');
    src = "#version 330 core" + src.substr(eol);
  }
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    // Folds the log into a single line for the error message.
    for (char& c : log)
      if (c == '\n') c = ' ';
    if (error) *error = std::string("render: shader did not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

bool link(Program& prog, const char* vs, const char* fs, bool gles, std::string* error) {
  const GLuint v = compile(GL_VERTEX_SHADER, vs, gles, error);
  // The fragment shader is not tried after a vertex failure, so `error` keeps the first message.
  const GLuint f = v ? compile(GL_FRAGMENT_SHADER, fs, gles, error) : 0;
  if (!v || !f) return false;
  prog.id = glCreateProgram();
  glAttachShader(prog.id, v);
  glAttachShader(prog.id, f);
  glLinkProgram(prog.id);
  // Deleting an attached shader only marks it; GL frees it once the program is deleted.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(prog.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(prog.id, sizeof log, nullptr, log);
    if (error) *error = std::string("render: shader did not link: ") + log;
    return false;
  }
  return true;
}

}  // namespace

struct Renderer::Impl {
  bool gles = true;
  Pool<GpuMesh, MeshHandle> meshes;
  Pool<Material, MaterialHandle> materials;
  Pool<GLuint, TextureHandle> textures;
  Program meshProgram, skyProgram, billboardProgram, uiProgram;
  GLuint instanceBuffer = 0, billboardBuffer = 0, quadBuffer = 0, billboardVao = 0;
  GLuint emptyVao = 0, uiVao = 0, uiBuffer = 0;
  GLuint atlas = 0, white = 0;
  CharacterMeshes character;
  // Scratch, kept between frames so a steady scene does not allocate.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> order;
  // Runs parallel to `order`, so a run of equal sort keys is also a contiguous range of instances.
  std::vector<Instance> instances;
  std::vector<BillboardInstance> billboardData;
  glm::vec4 viewportUniform{0.0f, 0.0f, 1.0f, 1.0f};  // of the camera being drawn

  // Also runs for a half-built object when create() fails. GL ignores the name 0 when deleting
  // buffers, vertex arrays and textures, so members that were not generated yet do no harm.
  ~Impl() {
    // Dead slots are skipped because the destroy functions deleted their GL objects already.
    for (auto& s : meshes.slots)
      if (s.alive) {
        glDeleteVertexArrays(1, &s.value.vao);
        glDeleteBuffers(1, &s.value.vbo);
      }
    for (auto& s : textures.slots)
      if (s.alive) glDeleteTextures(1, &s.value);
    GLuint buffers[] = {instanceBuffer, billboardBuffer, quadBuffer, uiBuffer};
    glDeleteBuffers(4, buffers);
    GLuint vaos[] = {billboardVao, emptyVao, uiVao};
    glDeleteVertexArrays(3, vaos);
    GLuint texs[] = {atlas, white};
    glDeleteTextures(2, texs);
    for (Program* p : {&meshProgram, &skyProgram, &billboardProgram, &uiProgram})
      if (p->id) glDeleteProgram(p->id);
  }

  // Writes into whichever vertex array is bound, so the mesh's own must be bound first. Moving the
  // pointers stands in for a base-instance draw, which ES 3.0 and GL 3.3 do not offer. For
  // firstInstance 3 the base is 240 bytes, and attributes 3 to 7 start at 240, 256, 272, 288 and
  // 304.
  void bindInstanceAttributes(std::size_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const std::size_t base = firstInstance * sizeof(Instance);
    for (int i = 0; i < 5; ++i) {
      glVertexAttribPointer(GLuint(3 + i), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<const void*>(base + std::size_t(i) * 16));
    }
  }

  // Leaves its own program bound, with culling, blending and depth writes off; a caller that goes
  // on drawing meshes has to set these again.
  void drawSky(const Camera& cam, float aspect, const Environment& env, FrameStats& stats) {
    glm::mat4 view = viewMatrix(cam);
    view[3] = glm::vec4(0, 0, 0, 1);  // direction only
    Camera far = cam;
    // Only directions are taken from the inverse matrix, so fixed near and far distances replace
    // the camera's own.
    far.nearPlane = 0.1f;
    far.farPlane = 10.0f;
    const glm::mat4 inv = glm::inverse(projectionMatrix(far, aspect) * view);
    glUseProgram(skyProgram.id);
    glUniformMatrix4fv(skyProgram.loc("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(skyProgram.loc("uTop"), 1, glm::value_ptr(env.skyTop));
    glUniform3fv(skyProgram.loc("uHorizon"), 1, glm::value_ptr(env.skyHorizon));
    glUniform3fv(skyProgram.loc("uFogColor"), 1, glm::value_ptr(env.fogColor));
    const glm::vec3 moonDir = glm::normalize(env.moonDirection);
    glUniform3fv(skyProgram.loc("uMoonDir"), 1, glm::value_ptr(moonDir));
    glUniform3fv(skyProgram.loc("uMoonColor"), 1, glm::value_ptr(env.moonColor));
    glUniform1f(skyProgram.loc("uStars"), env.starAmount);
    glUniform4fv(skyProgram.loc("uViewport"), 1, glm::value_ptr(viewportUniform));
    glUniform1f(skyProgram.loc("uVignette"), env.vignette);
    // At the far plane, behind everything drawn so far.
    glEnable(GL_DEPTH_TEST);
    // A fragment exactly at the far plane has depth 1.0, equal to the cleared buffer; a strict
    // less-than test would reject it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // Core profiles refuse to draw without a vertex array. This one enables no attributes, so the
    // sky's vertex shader gets nothing from buffers.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    ++stats.triangles;
  }

  void drawCamera(const RenderFrame& frame, const Camera& cam, glm::ivec2 size, FrameStats& stats);
  void drawUi(const Canvas2D& ui, glm::ivec2 size, FrameStats& stats);
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is a complete type, because the unique_ptr needs that to delete it.
Renderer::~Renderer() = default;

// Returns null if a shader fails to compile or link, with the reason in `error`. GL errors raised
// later during setup are only logged, and the renderer is still returned.
std::unique_ptr<Renderer> Renderer::create(const RendererSettings& settings, std::string* error) {
  auto m = std::make_unique<Impl>();
  m->gles = settings.gles;
  namespace s = shaders;
  if (!link(m->meshProgram, s::kMeshVertex, s::kMeshFragment, m->gles, error) ||
      !link(m->skyProgram, s::kSkyVertex, s::kSkyFragment, m->gles, error) ||
      !link(m->billboardProgram, s::kBillboardVertex, s::kBillboardFragment, m->gles, error) ||
      !link(m->uiProgram, s::kUiVertex, s::kUiFragment, m->gles, error))
    return nullptr;

  // The instance buffer must exist before the first createMesh call further down, because each
  // mesh's vertex array refers to it.
  glGenBuffers(1, &m->instanceBuffer);
  glGenBuffers(1, &m->billboardBuffer);
  glGenBuffers(1, &m->quadBuffer);
  glGenBuffers(1, &m->uiBuffer);
  glGenVertexArrays(1, &m->emptyVao);

  // Billboards: a unit quad plus per-instance data.
  const float quad[12] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenVertexArrays(1, &m->billboardVao);
  glBindVertexArray(m->billboardVao);
  glBindBuffer(GL_ARRAY_BUFFER, m->quadBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
  // glVertexAttribPointer records the buffer bound at the time of the call, so the switch from the
  // quad to the instance buffer has to happen between the two groups of attributes.
  glBindBuffer(GL_ARRAY_BUFFER, m->billboardBuffer);
  for (int i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(GLuint(1 + i));
    glVertexAttribPointer(GLuint(1 + i), 4, GL_FLOAT, GL_FALSE, sizeof(BillboardInstance),
                          reinterpret_cast<const void*>(std::size_t(i) * 16));
    // A divisor of 1 advances these attributes once per billboard, while the quad corners advance
    // per vertex.
    glVertexAttribDivisor(GLuint(1 + i), 1);
  }

  glGenVertexArrays(1, &m->uiVao);
  glBindVertexArray(m->uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, m->uiBuffer);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<const void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<const void*>(offsetof(UiVertex, color)));
  glBindVertexArray(0);

  // GL expects rows padded to 4 bytes by default, and a one-byte-per-pixel atlas whose width is
  // not a multiple of 4 would come out skewed. The setting stays in force for later uploads.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glGenTextures(1, &m->atlas);
  glBindTexture(GL_TEXTURE_2D, m->atlas);
  if (settings.font) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, settings.font->width(), settings.font->height(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, settings.font->pixels().data());
  } else {
    const std::uint8_t one = 255;  // without a font the atlas is just the white block
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &one);
  }
  // The default minification filter needs mipmaps. None are uploaded, so without this line the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  std::unique_ptr<Renderer> r(new Renderer(std::move(m)));
  r->impl_->character.box = r->createMesh(makeBox(glm::vec3(1.0f)));
  // Limbs are the bulk of a crowd's vertices: six sides and two cap bands keep a crowd of 50 cheap
  // for a software vertex stage and still read as round, flat-shaded limbs.
  r->impl_->character.capsule = r->createMesh(makeCapsule(0.5f, 2.0f, 6, glm::vec4(1.0f), 2));
  r->impl_->character.material = r->createMaterial(Material{});
  r->impl_->character.glowBox = r->createMesh(makeBox(glm::vec3(1.0f), rgb(1.0f, 1.0f, 1.0f, 1.0f)));
  r->impl_->character.shadow = r->createMesh(makeCylinder(0.5f, 0.002f, 14));
  Material shadow;
  shadow.baseColor = {0.0f, 0.0f, 0.0f, 1.0f};
  shadow.unlit = true;
  // Sends the shadow into the blended group even though its base colour has full alpha.
  shadow.transparent = true;
  r->impl_->character.shadowMaterial = r->createMaterial(shadow);
  if (glGetError() != GL_NO_ERROR) logLine("render: GL reported an error while setting up");
  return r;
}

// The vertices are copied into a GL buffer, so `data` can be dropped after the call. The vertex
// array records both the mesh's own attributes (0 to 2) and the shared per-instance ones (3 to 7).
// An empty mesh is accepted; it has radius 0 and draws nothing.
MeshHandle Renderer::createMesh(const MeshData& data) {
  GpuMesh g;
  g.vertexCount = GLsizei(data.vertices.size());
  data.bounds(g.center, g.radius);
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, color)));
  glBindBuffer(GL_ARRAY_BUFFER, impl_->instanceBuffer);
  for (int i = 0; i < 5; ++i) {
    glEnableVertexAttribArray(GLuint(3 + i));
    glVertexAttribDivisor(GLuint(3 + i), 1);
  }
  // Starts the instance attributes at offset 0; drawCamera moves them for each batch.
  impl_->bindInstanceAttributes(0);
  glBindVertexArray(0);
  return impl_->meshes.add(g);
}

// The GL names are deleted before remove() wipes the slot. A stale or repeated handle does
// nothing.
void Renderer::destroyMesh(MeshHandle h) {
  if (GpuMesh* g = impl_->meshes.get(h)) {
    glDeleteVertexArrays(1, &g->vao);
    glDeleteBuffers(1, &g->vbo);
    impl_->meshes.remove(h);
  }
}

bool Renderer::meshAlive(MeshHandle h) const { return impl_->meshes.get(h) != nullptr; }

MaterialHandle Renderer::createMaterial(const Material& m) { return impl_->materials.add(m); }
// Null for a stale handle. The pointer leads into the pool, so it must not be kept across
// createMaterial, which can move the storage, or used after the material is destroyed.
Material* Renderer::material(MaterialHandle h) { return impl_->materials.get(h); }
void Renderer::destroyMaterial(MaterialHandle h) { impl_->materials.remove(h); }

// Expects width * height * 4 bytes, tightly packed, with no padding between rows.
TextureHandle Renderer::createTexture(int width, int height, const std::uint8_t* rgba) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return impl_->textures.add(t);
}

// UI batches that still name a destroyed texture fall back to the font atlas in drawUi.
void Renderer::destroyTexture(TextureHandle h) {
  if (GLuint* t = impl_->textures.get(h)) {
    glDeleteTextures(1, t);
    impl_->textures.remove(h);
  }
}

const CharacterMeshes& Renderer::characterMeshes() const { return impl_->character; }

// Draws one camera's view into its part of the target. The order is fixed: clear, opaque items,
// sky, transparent items, billboards. Blended surfaces need what lies behind them to be in the
// colour buffer already.
void Renderer::Impl::drawCamera(const RenderFrame& frame, const Camera& cam, glm::ivec2 size,
                                FrameStats& stats) {
  // The viewport is given in fractions of the target. On 1280x720, (0.5, 0, 0.5, 1) becomes the
  // pixel rectangle (640, 0, 640, 720). Width and height stay at least 1, which keeps the aspect
  // ratio and the reciprocals below finite.
  const glm::ivec4 vp(int(cam.viewport.x * size.x), int(cam.viewport.y * size.y),
                      std::max(1, int(cam.viewport.z * size.x)), std::max(1, int(cam.viewport.w * size.y)));
  glViewport(vp.x, vp.y, vp.z, vp.w);
  // glClear ignores the viewport but obeys the scissor box; without it, clearing for one camera
  // would wipe the others' areas.
  glEnable(GL_SCISSOR_TEST);
  glScissor(vp.x, vp.y, vp.z, vp.w);
  const float aspect = float(vp.z) / float(vp.w);
  viewportUniform = glm::vec4(float(vp.x), float(vp.y), 1.0f / float(vp.z), 1.0f / float(vp.w));
  // Depth is cleared only while depth writes are enabled.
  glDepthMask(GL_TRUE);
  // The sky is drawn after the opaque geometry, only where nothing covers it: most of a frame
  // is ground, walls and figures, and its shading is then not paid twice.
  bool skyDue = false;
  // Sky mode clears no colour, because the sky pass fills the pixels that opaque geometry leaves
  // open. DepthOnly keeps the earlier cameras' picture and draws over it, while Nothing also keeps
  // their depth, so new items can be hidden by old ones.
  switch (cam.clear) {
    case ClearMode::Sky:
      glClear(GL_DEPTH_BUFFER_BIT);
      skyDue = true;
      break;
    case ClearMode::Color:
      glClearColor(cam.clearColor.x, cam.clearColor.y, cam.clearColor.z, cam.clearColor.w);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case ClearMode::DepthOnly:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case ClearMode::Nothing:
      break;
  }
  glDisable(GL_SCISSOR_TEST);

  const glm::mat4 viewProj = projectionMatrix(cam, aspect) * viewMatrix(cam);
  const Frustum frustum = frustumFromMatrix(viewProj);

  // Visible items, keyed so that sorting groups opaque before transparent, then material, then mesh.
  order.clear();
  for (std::uint32_t i = 0; i < frame.items.size(); ++i) {
    const DrawItem& item = frame.items[i];
    if (!cam.seesLayer(item.layer)) continue;
    const GpuMesh* mesh = meshes.get(item.mesh);
    const Material* mat = materials.get(item.material);
    // Items whose mesh or material has been destroyed are dropped here, which lets the batch loop
    // dereference its lookups without checking again.
    if (!mesh || !mat) continue;
    const glm::vec3 c = glm::vec3(item.model * glm::vec4(mesh->center, 1.0f));
    // The longest matrix column is the largest scale along an axis, so the sphere still covers a
    // mesh that is rotated and unevenly scaled. Scaling by (1, 3, 2) multiplies the radius by 3.
    const float scale = std::sqrt(std::max({glm::dot(glm::vec3(item.model[0]), glm::vec3(item.model[0])),
                                            glm::dot(glm::vec3(item.model[1]), glm::vec3(item.model[1])),
                                            glm::dot(glm::vec3(item.model[2]), glm::vec3(item.model[2]))}));
    if (!sphereVisible(frustum, c, mesh->radius * scale)) {
      // Counted per camera, so an item outside two views adds 2.
      ++stats.culled;
      continue;
    }
    // A tint that fades an item makes it transparent even when its material is opaque.
    const bool transparent = mat->transparent || item.tint.w < 0.999f;
    // Bit 63 holds transparency, bits 32 to 55 the material slot and the low 32 bits the mesh
    // slot. Transparent material 5 with mesh 7 gives 0x8000000500000007. Generations are not
    // needed, as a slot holds one live object at a time. Distance plays no part in the order.
    const std::uint64_t key = (std::uint64_t(transparent) << 63) |
                              (std::uint64_t(item.material.index & 0xffffff) << 32) | item.mesh.index;
    order.push_back({key, i});
  }
  // Equal keys fall back to the item index, so items in a batch keep their order from the frame.
  std::sort(order.begin(), order.end());
  instances.resize(order.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    const DrawItem& item = frame.items[order[k].second];
    instances[k] = {item.model, item.tint};
  }

  // The brightest lights near the camera, up to the shader's limit.
  std::vector<std::pair<float, const PointLight*>> lights;
  for (const PointLight& l : frame.lights) {
    // A light whose sphere of influence lies outside the view cannot reach anything visible.
    if (l.intensity <= 0.0f || !sphereVisible(frustum, l.position, l.range)) continue;
    const float d = glm::length(l.position - cam.position);
    // Lower scores win: the distance from the camera to the edge of the light's range, divided by
    // its intensity. At distance 12 with range 8, intensity 2 scores 2 and intensity 0.5 scores 8.
    // Lights whose range includes the camera score 0 and tie.
    lights.push_back({std::max(0.0f, d - l.range) / std::max(l.intensity, 1e-3f), &l});
  }
  std::sort(lights.begin(), lights.end(), [](auto& a, auto& b) { return a.first < b.first; });
  // A negative maxLights counts as 0. Only the first lightCount array entries are filled, and only
  // those are uploaded.
  const int lightCount = std::min({kMaxLights, std::max(0, frame.environment.maxLights), int(lights.size())});
  glm::vec4 lightPos[kMaxLights];
  glm::vec3 lightColor[kMaxLights];
  for (int i = 0; i < lightCount; ++i) {
    lightPos[i] = glm::vec4(lights[std::size_t(i)].second->position, lights[std::size_t(i)].second->range);
    lightColor[i] = lights[std::size_t(i)].second->color * lights[std::size_t(i)].second->intensity;
  }

  const Environment& env = frame.environment;
  if (!instances.empty()) {
    // One upload serves the whole camera; the batches below just read from different offsets.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(Instance)), instances.data(),
                 GL_STREAM_DRAW);
    glUseProgram(meshProgram.id);
    glUniformMatrix4fv(meshProgram.loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(meshProgram.loc("uCameraPos"), 1, glm::value_ptr(cam.position));
    // The direction must not have zero length, as normalising it would give no usable vector.
    const glm::vec3 moonDir = glm::normalize(env.moonDirection);
    const glm::vec3 moon = env.moonColor * env.moonIntensity;
    glUniform3fv(meshProgram.loc("uMoonDir"), 1, glm::value_ptr(moonDir));
    glUniform3fv(meshProgram.loc("uMoonColor"), 1, glm::value_ptr(moon));
    glUniform3fv(meshProgram.loc("uAmbient"), 1, glm::value_ptr(env.ambient));
    glUniform3fv(meshProgram.loc("uFogColor"), 1, glm::value_ptr(env.fogColor));
    glUniform1f(meshProgram.loc("uFogDensity"), env.fogDensity);
    glUniform1i(meshProgram.loc("uLightCount"), lightCount);
    glUniform4fv(meshProgram.loc("uViewport"), 1, glm::value_ptr(viewportUniform));
    glUniform1f(meshProgram.loc("uVignette"), env.vignette);
    if (lightCount > 0) {
      glUniform4fv(meshProgram.loc("uLightPosRange"), lightCount, glm::value_ptr(lightPos[0]));
      glUniform3fv(meshProgram.loc("uLightColor"), lightCount, glm::value_ptr(lightColor[0]));
    }
    // Looked up once here, since these three uniforms change with each batch.
    const GLint locBase = meshProgram.loc("uBase"), locEmissive = meshProgram.loc("uEmissive"),
                locUnlit = meshProgram.loc("uUnlit");
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    bool blending = false;
    std::size_t k = 0;
    while (k < order.size()) {
      // Items with equal keys share mesh, material and transparency, so the first one stands for
      // the batch and k to end - 1 go out in one draw call.
      const DrawItem& first = frame.items[order[k].second];
      std::size_t end = k + 1;
      while (end < order.size() && (order[end].first == order[k].first)) ++end;
      const bool transparent = (order[k].first >> 63) != 0;
      // The first transparent batch needs the sky behind it to blend with. drawSky changes the
      // program and culling, which are restored here; blending and depth writes are set just
      // below, because `blending` is still false at this point.
      if (transparent && skyDue) {
        drawSky(cam, aspect, env, stats);
        skyDue = false;
        glUseProgram(meshProgram.id);
        glEnable(GL_CULL_FACE);
      }
      if (transparent && !blending) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are still tested against opaque depth but write none, so they do
        // not cut each other off.
        glDepthMask(GL_FALSE);
        blending = true;
      }
      const GpuMesh& mesh = *meshes.get(first.mesh);
      const Material& mat = *materials.get(first.material);
      // "_InnerColorPower" makes the material glow in its own colour (pick-up halos, eyes).
      const glm::vec3 emissive = mat.emissive + glm::vec3(mat.baseColor) * mat.getFloat("_InnerColorPower");
      glUniform4fv(locBase, 1, glm::value_ptr(mat.baseColor));
      glUniform3fv(locEmissive, 1, glm::value_ptr(emissive));
      glUniform1f(locUnlit, mat.unlit ? 1.0f : 0.0f);
      glBindVertexArray(mesh.vao);
      // Has to follow the vertex array binding, since the pointers are stored in the bound array.
      bindInstanceAttributes(k);
      glDrawArraysInstanced(GL_TRIANGLES, 0, mesh.vertexCount, GLsizei(end - k));
      ++stats.drawCalls;
      stats.instances += int(end - k);
      stats.triangles += int(end - k) * mesh.vertexCount / 3;
      k = end;
    }
    glDisable(GL_CULL_FACE);
  }
  // Reached with the sky still due when nothing transparent was drawn, including when no item was
  // visible.
  if (skyDue) drawSky(cam, aspect, env, stats);

  // Billboards: blended ones first (smoke, blood, bars), then additive glow over them.
  billboardData.clear();
  // Marks where the alpha-blended entries end and the additive ones begin, so one upload can serve
  // both draws.
  int alphaCount = 0;
  for (int pass = 0; pass < 2; ++pass) {
    const BlendMode want = pass == 0 ? BlendMode::Alpha : BlendMode::Additive;
    for (const Billboard& b : frame.billboards) {
      if (b.blend != want || !cam.seesLayer(b.layer)) continue;
      // A generous radius that adds up the ways a billboard can reach out from its position: size
      // (1, 2), a stretch of length 3 and an offset of length 0.5 give 5.5.
      const float r = std::max(b.size.x, b.size.y) + glm::length(b.stretch) + glm::length(b.offset);
      if (!sphereVisible(frustum, b.position, r)) continue;
      billboardData.push_back({glm::vec4(b.position, float(b.shape)), glm::vec4(b.size, b.offset), b.color,
                               glm::vec4(b.stretch, 0.0f)});
    }
    if (pass == 0) alphaCount = int(billboardData.size());
  }
  if (!billboardData.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, billboardBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(billboardData.size() * sizeof(BillboardInstance)),
                 billboardData.data(), GL_STREAM_DRAW);
    glUseProgram(billboardProgram.id);
    glUniformMatrix4fv(billboardProgram.loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(billboardProgram.loc("uCameraPos"), 1, glm::value_ptr(cam.position));
    const glm::vec3 right = cam.right(), up = cam.up();
    glUniform3fv(billboardProgram.loc("uCameraRight"), 1, glm::value_ptr(right));
    glUniform3fv(billboardProgram.loc("uCameraUp"), 1, glm::value_ptr(up));
    glEnable(GL_DEPTH_TEST);
    // Billboards are hidden by solid geometry but write no depth, so they do not hide one another.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBindVertexArray(billboardVao);
    const int total = int(billboardData.size());
    for (int pass = 0; pass < 2; ++pass) {
      const int first = pass == 0 ? 0 : alphaCount;
      const int count = pass == 0 ? alphaCount : total - alphaCount;
      if (count == 0) continue;
      if (pass == 0)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      glBindBuffer(GL_ARRAY_BUFFER, billboardBuffer);
      // Shifts the instance attributes to the start of the group, as bindInstanceAttributes does
      // for meshes. With 10 alpha billboards the additive group starts at byte 640. Attribute 0
      // keeps pointing at the quad.
      for (int i = 0; i < 4; ++i)
        glVertexAttribPointer(GLuint(1 + i), 4, GL_FLOAT, GL_FALSE, sizeof(BillboardInstance),
                              reinterpret_cast<const void*>(std::size_t(first) * sizeof(BillboardInstance) +
                                                            std::size_t(i) * 16));
      glDrawArraysInstanced(GL_TRIANGLES, 0, 6, count);
      ++stats.drawCalls;
      stats.triangles += 2 * count;
    }
    stats.billboards += total;
  }
  // Depth writes must be on again when the camera is done: the clear in render() for a frame
  // without cameras does not enable them itself, and depth would stay uncleared.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Covers the whole target, regardless of camera viewports. There is no depth test, so batches
// paint over each other in list order.
void Renderer::Impl::drawUi(const Canvas2D& ui, glm::ivec2 size, FrameStats& stats) {
  const auto& verts = ui.vertices();
  if (verts.empty()) return;
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(uiProgram.id);
  glUniform2f(uiProgram.loc("uScreen"), float(size.x), float(size.y));
  glUniform1i(uiProgram.loc("uTexture"), 0);
  const GLint locAlpha = uiProgram.loc("uAlphaTexture");
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(UiVertex)), verts.data(), GL_STREAM_DRAW);
  for (const UiBatch& b : ui.batches()) {
    if (b.count == 0) continue;
    // Batches without a texture, or with one that has been destroyed, use the font atlas.
    const GLuint* tex = b.texture.valid() ? textures.get(b.texture) : nullptr;
    glBindTexture(GL_TEXTURE_2D, tex ? *tex : atlas);
    // Tells the shader whether it samples the single-channel atlas (1) or an RGBA texture (0).
    glUniform1i(locAlpha, tex ? 0 : 1);
    if (b.clipped) {
      glEnable(GL_SCISSOR_TEST);
      // Clip rectangles count y from the top, GL from the bottom. On a 720 pixel high target, a
      // clip at y 100 with height 50 starts at 720 - 150 = 570. Negative sizes become 0, because
      // glScissor reports an error for them.
      glScissor(b.clip.x, size.y - (b.clip.y + b.clip.w), std::max(0, b.clip.z), std::max(0, b.clip.w));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glDrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
    ++stats.drawCalls;
    stats.triangles += int(b.count / 3);
  }
  // A scissor box left on would also limit the next frame's clear.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  stats.uiVertices = int(verts.size());
}

// Draws into whatever framebuffer is bound. Cameras are drawn in list order, so later ones land on
// top, and their counts add up in one set of stats.
FrameStats Renderer::render(const RenderFrame& frame, glm::ivec2 size) {
  const auto start = std::chrono::steady_clock::now();
  FrameStats stats;
  // A minimised window can report size 0; at least one pixel keeps the later divisions valid.
  size = glm::max(size, glm::ivec2(1));
  glViewport(0, 0, size.x, size.y);
  // With no camera nothing else would clear the target, so it is filled with the fog colour and
  // the overlay still has a background.
  if (frame.cameras.empty()) {
    glClearColor(frame.environment.fogColor.x, frame.environment.fogColor.y, frame.environment.fogColor.z,
                 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (const Camera& cam : frame.cameras) impl_->drawCamera(frame, cam, size, stats);
  if (frame.ui) impl_->drawUi(*frame.ui, size, stats);
  glBindVertexArray(0);
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR)  // once: a broken state would repeat every frame
    logOnce("render.glError", "render: GL error " + std::to_string(err) + " during a frame");
  // Measures the time spent on the CPU issuing the frame; the GPU may still be working when it
  // ends.
  stats.frameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return stats;
}

// Reads the bound framebuffer, so it belongs after render() and before the buffers are swapped,
// when the back buffer's contents become undefined. The result is RGBA with the top row first, as
// writePng expects.
std::vector<std::uint8_t> Renderer::readPixels(glm::ivec2 size) const {
  std::vector<std::uint8_t> px(std::size_t(size.x) * std::size_t(size.y) * 4);
  if (px.empty()) return px;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL reads bottom-up; images are stored top-down.
  const std::size_t row = std::size_t(size.x) * 4;
  std::vector<std::uint8_t> tmp(row);
  // Swaps rows from the outside in; with an odd height the middle row stays put. Five rows need
  // two swaps, 0 with 4 and 1 with 3.
  for (int y = 0; y < size.y / 2; ++y) {
    std::uint8_t* a = px.data() + std::size_t(y) * row;
    std::uint8_t* b = px.data() + std::size_t(size.y - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // the window has no meaningful alpha
  return px;
}

// Returns false and logs the path when the size is not positive, the buffer is too short or the
// file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
  // The length check comes first because the PNG writer receives only a pointer and would read
  // past the end of a short buffer. A longer buffer is accepted and its tail ignored.
  if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4) {
    logLine("render: no pixels to write to " + path);
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    logLine("render: could not write " + path);
    return false;
  }
  return true;
}

}  // namespace gw::render
