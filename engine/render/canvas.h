// 2D drawing on top of the 3D frame for the UI: filled, rounded and outlined rectangles, images
// with fill amount (horizontal, vertical, radial 360), aligned text and clip rectangles. All in a
// reference resolution of 1280x720 scaled uniformly to the drawable (the shorter fit wins), so a
// desktop window lays out like a phone. Builds vertices and batches on the CPU; the renderer
// draws a batch per texture or clip change.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/frame.h"

namespace gw::render {

class FontAtlas;

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // reference units, origin top-left, y down
};

enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };

struct TextStyle {
  float size = 24.0f;  // reference units (pixel height at 1280x720)
  glm::vec4 color{1.0f};
  bool bold = false;
  HAlign hAlign = HAlign::Left;
  VAlign vAlign = VAlign::Top;
};

enum class FillMethod : std::uint8_t { None, Horizontal, Vertical, Radial360 };

struct Fill {
  FillMethod method = FillMethod::None;
  float amount = 1.0f;   // 0..1
  bool reverse = false;  // fill from the right / top / anticlockwise instead
};

struct UiVertex {
  glm::vec2 position;  // drawable pixels, origin top-left
  glm::vec2 uv;
  glm::vec4 color;
};

struct UiBatch {
  TextureHandle texture;  // empty: the built-in atlas
  bool clipped = false;
  glm::ivec4 clip{0};  // x, y, w, h in drawable pixels, origin top-left
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

class Canvas2D {
 public:
  explicit Canvas2D(const FontAtlas* font) : font_(font) {}

  static constexpr glm::vec2 kReference{1280.0f, 720.0f};

  // Starts a new frame for a drawable of this size; forgets last frame's shapes.
  void begin(glm::ivec2 drawableSize);
  // The reference-space size of the screen: 1280x720 or wider / taller to match the aspect.
  glm::vec2 size() const { return drawable_ / scale_; }
  float scale() const { return scale_; }
  glm::vec2 toPixels(glm::vec2 reference) const { return reference * scale_; }
  glm::vec2 toReference(glm::vec2 pixels) const { return pixels / scale_; }

  void rect(const Rect& r, glm::vec4 color);
  // Rounded shapes get a one-pixel soft fringe, so their curves do not stair-step on a phone.
  void roundedRect(const Rect& r, float radius, glm::vec4 color);
  void outline(const Rect& r, float thickness, glm::vec4 color);
  // An outline that follows roundedRect(r, radius) and lies inside it.
  void roundedOutline(const Rect& r, float radius, float thickness, glm::vec4 color);
  // A straight stroke from `a` to `b`, `thickness` wide, with round-ish soft ends (check marks).
  void line(glm::vec2 a, glm::vec2 b, float thickness, glm::vec4 color);
  // A rounded rectangle shaded from `top` to `bottom` (buttons that look pressable).
  void roundedGradient(const Rect& r, float radius, glm::vec4 top, glm::vec4 bottom);
  // A soft shadow of roundedRect(r, radius), its edge blurred over `blur` reference units.
  void softShadow(const Rect& r, float radius, float blur, glm::vec4 color);
  // An image: a texture (empty handle = solid colour) tinted by `color`, partly filled.
  void image(const Rect& r, TextureHandle texture, glm::vec4 color, const Fill& fill = {});
  // One of the font atlas's round masks (FontAtlas::spriteUv) tinted by `color`: the same look as
  // the sprite texture of that name, without leaving the atlas's batch. False when there is none.
  bool atlasSprite(const Rect& r, std::string_view name, glm::vec4 color, const Fill& fill = {});
  void text(const Rect& r, std::string_view utf8, const TextStyle& style);
  // Size of the text in reference units (widest line, all lines).
  glm::vec2 measureText(std::string_view utf8, float size, bool bold = false) const;

  // Clip rectangles nest: the visible area is the intersection.
  void pushClip(const Rect& r);
  void popClip();

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<UiBatch>& batches() const { return batches_; }
  glm::vec2 drawableSize() const { return drawable_; }

 private:
  void quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color, TextureHandle tex);
  void triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 ua, glm::vec2 ub, glm::vec2 uc,
                glm::vec4 color, TextureHandle tex);
  void useBatch(TextureHandle tex);
  // `uvRect` (u0, v0, u1, v1) maps the rectangle onto part of the texture; zero size: solid.
  void imageUv(const Rect& r, TextureHandle tex, glm::vec4 uvRect, glm::vec4 color, const Fill& fill);
  void shadedTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 ca, glm::vec4 cb, glm::vec4 cc);
  void roundedPath(const Rect& r, float radius, std::vector<glm::vec2>& out) const;
  // Outward normals of a closed convex path, scaled so offsets keep the edges parallel.
  static void pathNormals(const std::vector<glm::vec2>& pts, std::vector<glm::vec2>& out);
  void fillConvex(const std::vector<glm::vec2>& pts, glm::vec4 color) {
    fillShaded(pts, color, color, 0, 1, 0);
  }
  // Colour by height from `top` at y0 to `bottom` at y1; the edge fades over `feather` (0: a pixel).
  void fillShaded(const std::vector<glm::vec2>& pts, glm::vec4 top, glm::vec4 bottom, float y0, float y1,
                  float feather);
  void strokeClosed(const std::vector<glm::vec2>& pts, float thickness, glm::vec4 color);
  glm::vec2 whiteUv() const;

  const FontAtlas* font_;
  glm::vec2 drawable_{1280.0f, 720.0f};
  float scale_ = 1.0f;
  std::vector<UiVertex> vertices_;
  std::vector<UiBatch> batches_;
  std::vector<glm::ivec4> clips_;
  std::vector<glm::vec2> path_, normals_;  // scratch for rounded shapes
};

// Draws the frame's world labels (health bar texts) where its first camera sees them: centred
// above their point, smaller with distance, none behind the camera or past 40 m.
void drawWorldLabels(Canvas2D& canvas, const RenderFrame& frame);

// A rating: `count` five-pointed stars in a row, the first `filled` solid white and the rest
// outlined faintly; `height` pixels high and count x height wide.
std::vector<std::uint8_t> makeStarsImage(int filled, int count, int height);
// An RGBA disc image (white, soft edge) for round timers and buttons.
std::vector<std::uint8_t> makeCircleImage(int size);
// A white ring whose band is `thickness` (fraction of the radius) wide, soft edges.
std::vector<std::uint8_t> makeRingImage(int size, float thickness);
// A soft white glow: full in the middle, fading to nothing at the edge (halos, pick-up shine).
std::vector<std::uint8_t> makeGlowImage(int size);
// The sniper scope as seen through the eyepiece: black all round a clear circle with a soft dark
// rim, thin black cross hairs with a gap in the middle and mil dots. Square; draw it square.
std::vector<std::uint8_t> makeScopeImage(int size);
// A hit marker: four white ticks on the diagonals round an open middle (tint it).
std::vector<std::uint8_t> makeHitMarkerImage(int size);
// White, clear in the middle and rising to the edges and corners: tinted, an edge glow (the
// low-health warning, hurt flashes, mood).
std::vector<std::uint8_t> makeVignetteImage(int size);

}  // namespace gw::render
