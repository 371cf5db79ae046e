// The OpenGL ES 3.0 renderer (GLSL ES 3.00; desktop GL 3.3 core gets the same shaders with a
// swapped version line). Owns GPU meshes, materials and textures behind generation-checked
// handles, and draws a RenderFrame: per camera the night sky, then the draw list sorted and
// instanced (one draw call per mesh and material), billboards, and finally the 2D canvas.
// Create it only with a current GL context.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/effects.h"
#include "engine/render/frame.h"
#include "engine/render/mesh.h"

namespace gw::render {

class FontAtlas;

struct RendererSettings {
  bool gles = true;                 // the context flavour, from the window
  const FontAtlas* font = nullptr;  // uploaded as the built-in 2D atlas when given
};

class Renderer {
 public:
  // Compiles the shaders and builds the built-in meshes; null with one line in `error` when the
  // context cannot run them.
  static std::unique_ptr<Renderer> create(const RendererSettings& settings, std::string* error);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  MeshHandle createMesh(const MeshData& data);
  void destroyMesh(MeshHandle h);
  bool meshAlive(MeshHandle h) const;

  MaterialHandle createMaterial(const Material& m);
  // The live material behind a handle, or null for a stale or empty handle. Edits apply next draw.
  Material* material(MaterialHandle h);
  void destroyMaterial(MaterialHandle h);

  // An RGBA8 texture, linear filtering, clamped.
  TextureHandle createTexture(int width, int height, const std::uint8_t* rgba);
  void destroyTexture(TextureHandle h);

  // Unit meshes for jointed characters and a default lit material.
  const CharacterMeshes& characterMeshes() const;

  // Draws the frame into the default framebuffer of `drawableSize` pixels.
  FrameStats render(const RenderFrame& frame, glm::ivec2 drawableSize);

  // Reads the current framebuffer back, top row first, RGBA8.
  std::vector<std::uint8_t> readPixels(glm::ivec2 size) const;

 private:
  struct Impl;
  explicit Renderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Writes RGBA8 pixels (top row first) as a PNG; false and one log line on failure.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace gw::render
