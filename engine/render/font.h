// Text from the installed DejaVu fonts (regular and bold) baked with stb_truetype into one
// single-channel atlas at a few pixel sizes; a white block in the atlas lets solid 2D shapes share
// the same texture, so a whole HUD is one draw call. CPU only: measuring needs no GL.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace gw::render {

struct GlyphQuad {
  glm::vec2 p0, p1;  // pixels relative to the pen on the baseline (y down)
  glm::vec2 uv0, uv1;
};

class FontAtlas {
 public:
  // Loads DejaVuSans.ttf and DejaVuSans-Bold.ttf from `fontDir` (empty: the system folder). On
  // failure returns null with one line in `error`.
  static std::unique_ptr<FontAtlas> load(const std::string& fontDir, std::string* error);
  ~FontAtlas();

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  glm::vec2 whiteUv() const;  // the centre of the white block
  // The round UI shapes "circle", "ring" and "glow" are baked into the atlas as masks beside the
  // glyphs, so a HUD of round buttons and labels still draws in one batch. Their UV rectangle
  // (u0, v0, u1, v1), or false for any other name.
  bool spriteUv(std::string_view name, glm::vec4& uv) const;

  // Horizontal advance of one line at `size` pixels (exact font metrics, no atlas rounding).
  float advance(std::string_view utf8, float size, bool bold) const;
  float ascent(float size, bool bold) const;   // above the baseline, positive
  float descent(float size, bool bold) const;  // below the baseline, positive
  float lineHeight(float size, bool bold) const;
  // Width of the widest line and total height of `utf8` (lines split at '\n').
  glm::vec2 measure(std::string_view utf8, float size, bool bold) const;

  // Quad for `codepoint` drawn at `pixelSize`, and the pen advance; false for glyphs without ink.
  bool glyph(std::uint32_t codepoint, float pixelSize, bool bold, GlyphQuad& quad, float& advance) const;

  static std::uint32_t nextCodepoint(std::string_view s, std::size_t& i);

 private:
  struct Impl;
  FontAtlas();
  std::unique_ptr<Impl> impl_;
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace gw::render
