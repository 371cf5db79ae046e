/*
 * Turns UI shapes, images and text into one list of coloured triangles plus batches that each
 * cover a run of vertices sharing a texture and clip. A frame starts with begin, which fixes the
 * scale; drawing calls then append in painter's order, so later shapes cover earlier ones. Shapes
 * work in reference units and are scaled to drawable pixels when their vertices are stored. Solid
 * shapes and glyphs both use the empty texture handle, which lets panels and their text share a
 * batch. The image makers further down are independent of the canvas and return RGBA pixels
 * computed from distance formulas.
 */
#include "engine/render/canvas.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/render/font.h"

namespace gw::render {

namespace {
constexpr float kPi = 3.14159265358979f;
}

// The size is raised to at least 1x1, so scale_ stays above zero and the divisions by it elsewhere
// stay finite. A 2400x1080 drawable gives min(1.875, 1.5) = 1.5 and a reference size of 1600x720.
// Dropping the clips too keeps an unmatched pushClip from reaching into the next frame.
void Canvas2D::begin(glm::ivec2 drawableSize) {
  drawable_ = glm::max(glm::vec2(drawableSize), glm::vec2(1.0f));
  scale_ = std::min(drawable_.x / kReference.x, drawable_.y / kReference.y);
  vertices_.clear();
  batches_.clear();
  clips_.clear();
}

glm::vec2 Canvas2D::whiteUv() const { return font_ ? font_->whiteUv() : glm::vec2(0.0f); }

// Must run before the vertices are pushed, because a new batch takes the current vertex count as
// its start; the caller then raises count. Only the last batch is compared, never an earlier one,
// since joining an earlier batch would change the drawing order: textures A, B, A make three
// batches.
void Canvas2D::useBatch(TextureHandle tex) {
  const bool clipped = !clips_.empty();
  const glm::ivec4 clip = clipped ? clips_.back() : glm::ivec4(0);
  if (!batches_.empty()) {
    UiBatch& b = batches_.back();
    if (b.texture == tex && b.clipped == clipped && (!clipped || b.clip == clip)) return;
    if (b.count == 0) {
      b = {tex, clipped, clip, b.first, 0};
      return;
    }
  }
  batches_.push_back({tex, clipped, clip, std::uint32_t(vertices_.size()), 0});
}

void Canvas2D::triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 ua, glm::vec2 ub, glm::vec2 uc,
                        glm::vec4 color, TextureHandle tex) {
  useBatch(tex);
  // The step from reference units to pixels happens here and in shadedTriangle, so callers must
  // not pass positions that are already scaled.
  vertices_.push_back({a * scale_, ua, color});
  vertices_.push_back({b * scale_, ub, color});
  vertices_.push_back({c * scale_, uc, color});
  batches_.back().count += 3;
}

// Splits the rectangle along the p0-p1 diagonal. Both halves run clockwise on screen when p0 is
// the top-left corner.
void Canvas2D::quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color,
                    TextureHandle tex) {
  triangle(p0, {p1.x, p0.y}, p1, uv0, {uv1.x, uv0.y}, uv1, color, tex);
  triangle(p0, p1, {p0.x, p1.y}, uv0, uv1, {uv0.x, uv1.y}, color, tex);
}

void Canvas2D::rect(const Rect& r, glm::vec4 color) {
  if (color.w <= 0.0f || r.w <= 0.0f || r.h <= 0.0f) return;
  const glm::vec2 w = whiteUv();
  quad({r.x, r.y}, {r.x + r.w, r.y + r.h}, w, w, color, {});
}

// Takes a colour per corner, so that blending across the triangle gives both gradients and the
// fading edges of fillShaded and strokeClosed. All corners sample the same white texel, which
// leaves the colour untouched.
void Canvas2D::shadedTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 ca, glm::vec4 cb,
                              glm::vec4 cc) {
  useBatch({});
  const glm::vec2 w = whiteUv();
  vertices_.push_back({a * scale_, w, ca});
  vertices_.push_back({b * scale_, w, cb});
  vertices_.push_back({c * scale_, w, cc});
  batches_.back().count += 3;
}

// Walks the four corner arcs clockwise on screen; the straight sides arise from joining the end of
// one arc to the start of the next. A radius of 12 at scale 1.5 gives int(7.2) = 7 steps, so 8
// points a corner. The caller must already have limited the radius to half the shorter side.
void Canvas2D::roundedPath(const Rect& r, float radius, std::vector<glm::vec2>& out) const {
  out.clear();
  // Enough steps that a corner looks round at its size on screen, no more.
  const int steps = std::clamp(int(radius * scale_ / 2.5f), 2, 16);
  const glm::vec2 centers[4] = {{r.x + r.w - radius, r.y + radius},
                                {r.x + r.w - radius, r.y + r.h - radius},
                                {r.x + radius, r.y + r.h - radius},
                                {r.x + radius, r.y + radius}};
  for (int c = 0; c < 4; ++c) {
    const float start = -0.5f * kPi + 0.5f * kPi * float(c);  // top-right corner first, clockwise
    for (int i = 0; i <= steps; ++i) {
      const float a = start + 0.5f * kPi * float(i) / float(steps);
      const glm::vec2 p = centers[c] + radius * glm::vec2(std::cos(a), std::sin(a));
      // A circle (radius = half the side) has no straight edges: skip the repeated points, which
      // would have no direction to take a normal from.
      if (!out.empty() && glm::length(p - out.back()) < 1e-3f) continue;
      out.push_back(p);
    }
  }
  // The path closes implicitly from last point to first, so an equal pair there would form an edge
  // of zero length.
  if (out.size() > 1 && glm::length(out.front() - out.back()) < 1e-3f) out.pop_back();
}

// Each point gets the normalised sum of its two edge normals, lengthened so that an offset moves
// both edges by the same distance. At a right angle with normals (0, -1) and (1, 0) the result is
// (1, -1), about 1.41 long. The sign of the area makes either winding work, which matters because
// line builds its outline the other way round from roundedPath.
void Canvas2D::pathNormals(const std::vector<glm::vec2>& pts, std::vector<glm::vec2>& out) {
  const std::size_t n = pts.size();
  out.assign(n, glm::vec2(0.0f));
  // Clockwise on screen (y down) has a positive signed area here; normals then point outward.
  float area = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec2 a = pts[i], b = pts[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  const float side = area >= 0.0f ? 1.0f : -1.0f;
  auto edgeNormal = [&](std::size_t i) {
    glm::vec2 d = pts[(i + 1) % n] - pts[i];
    const float len = glm::length(d);
    d = len > 1e-6f ? d / len : glm::vec2(1.0f, 0.0f);
    return glm::vec2(d.y, -d.x) * side;
  };
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec2 a = edgeNormal((i + n - 1) % n), b = edgeNormal(i);
    glm::vec2 m = a + b;
    const float len = glm::length(m);
    // Two opposite normals cancel out and leave no direction, so the normal of the following edge
    // stands in.
    m = len > 1e-6f ? m / len : b;
    const float cosHalf = std::max(glm::dot(m, b), 0.25f);  // miter, capped on sharp turns
    out[i] = m / cosHalf;
  }
}

// Fills the shape pulled in by half the fade width, then adds a ring running from there to half
// the width outside, so the true edge sits mid-fade. The interior is a fan from the first point,
// which needs a convex path. With n points this makes n - 2 + 2n triangles. It overwrites
// normals_, so pts must not be that vector.
void Canvas2D::fillShaded(const std::vector<glm::vec2>& pts, glm::vec4 top, glm::vec4 bottom, float y0,
                          float y1, float feather) {
  if (pts.size() < 3 || (top.w <= 0.0f && bottom.w <= 0.0f)) return;
  pathNormals(pts, normals_);
  // One pixel in reference units is the narrowest fade: 0.67 at scale 1.5.
  const float aa = std::max(feather, 1.0f / scale_);
  const float span = std::abs(y1 - y0) > 1e-4f ? y1 - y0 : 1.0f;
  auto colorAt = [&](glm::vec2 p) {
    return glm::mix(top, bottom, std::clamp((p.y - y0) / span, 0.0f, 1.0f));
  };
  // Keeps the colour and drops only the alpha; fading to transparent black instead would darken
  // the rim under ordinary alpha blending.
  auto clear = [](glm::vec4 c) { return glm::vec4(glm::vec3(c), 0.0f); };
  const std::size_t n = pts.size();
  auto inner = [&](std::size_t i) { return pts[i] - normals_[i] * (aa * 0.5f); };
  auto outer = [&](std::size_t i) { return pts[i] + normals_[i] * (aa * 0.5f); };
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const glm::vec2 a = inner(0), b = inner(i), c = inner(i + 1);
    shadedTriangle(a, b, c, colorAt(a), colorAt(b), colorAt(c));
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    const glm::vec2 ii = inner(i), ij = inner(j), oi = outer(i), oj = outer(j);
    const glm::vec4 ci = colorAt(pts[i]), cj = colorAt(pts[j]);
    shadedTriangle(ii, ij, oj, ci, cj, clear(cj));
    shadedTriangle(ii, oj, oi, ci, clear(cj), clear(ci));
  }
}

// Builds three bands along the path: fade in, solid, fade out. At scale 1 a thickness of 3 gives h
// = 1 and offsets 2, 1, -1, -2, so half strength falls at 1.5 on either side and the line reads as
// 3 wide. At one pixel or less the solid band has no width and only the fades remain.
void Canvas2D::strokeClosed(const std::vector<glm::vec2>& pts, float thickness, glm::vec4 color) {
  if (pts.size() < 3 || color.w <= 0.0f || thickness <= 0.0f) return;
  pathNormals(pts, normals_);
  const float aa = 1.0f / scale_;
  // A line thinner than a pixel fades instead of flickering.
  if (thickness < aa) {
    color.w *= thickness / aa;
    thickness = aa;
  }
  const glm::vec4 clear{glm::vec3(color), 0.0f};
  const float h = (thickness - aa) * 0.5f;
  const std::size_t n = pts.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    const float offsets[4] = {h + aa, h, -h, -h - aa};
    const glm::vec4 colors[4] = {clear, color, color, clear};
    for (int k = 0; k < 3; ++k) {
      const glm::vec2 a0 = pts[i] + normals_[i] * offsets[k], a1 = pts[j] + normals_[j] * offsets[k];
      const glm::vec2 b0 = pts[i] + normals_[i] * offsets[k + 1], b1 = pts[j] + normals_[j] * offsets[k + 1];
      shadedTriangle(a0, a1, b1, colors[k], colors[k], colors[k + 1]);
      shadedTriangle(a0, b1, b0, colors[k], colors[k + 1], colors[k + 1]);
    }
  }
}

void Canvas2D::roundedRect(const Rect& r, float radius, glm::vec4 color) {
  if (color.w <= 0.0f || r.w <= 0.0f || r.h <= 0.0f) return;
  radius = std::min({radius, r.w * 0.5f, r.h * 0.5f});
  // Below three quarters of a pixel the curve would not show, so two plain triangles do. A zero or
  // negative radius also ends up here.
  if (radius * scale_ <= 0.75f) return rect(r, color);
  roundedPath(r, radius, path_);
  fillConvex(path_, color);
}

void Canvas2D::line(glm::vec2 a, glm::vec2 b, float thickness, glm::vec4 color) {
  const glm::vec2 d = b - a;
  const float len = glm::length(d);
  if (len < 1e-4f || color.w <= 0.0f || thickness <= 0.0f) return;
  // A thin convex outline of the stroke, ends pushed out by half the width so joints overlap.
  const glm::vec2 u = d / len, n{-u.y, u.x};
  const float h = thickness * 0.5f;
  // With a thickness of 10, h is 5 and each end reaches 3 units past its point. The four points go
  // round the stroke in order, as fillConvex needs.
  path_.assign({a - u * h * 0.6f + n * h, b + u * h * 0.6f + n * h, b + u * h * 0.6f - n * h,
                a - u * h * 0.6f - n * h});
  fillConvex(path_, color);
}

// Has no shortcut to rect for small radii, because rect takes a single colour. Passing the
// rectangle's own top and bottom as y0 and y1 spreads the gradient over its full height.
void Canvas2D::roundedGradient(const Rect& r, float radius, glm::vec4 top, glm::vec4 bottom) {
  if ((top.w <= 0.0f && bottom.w <= 0.0f) || r.w <= 0.0f || r.h <= 0.0f) return;
  radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
  roundedPath(r, std::max(radius, 0.01f), path_);
  fillShaded(path_, top, bottom, r.y, r.y + r.h, 0.0f);
}

void Canvas2D::softShadow(const Rect& r, float radius, float blur, glm::vec4 color) {
  if (color.w <= 0.0f || r.w <= 0.0f || r.h <= 0.0f) return;
  radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
  roundedPath(r, std::max(radius, 0.01f), path_);
  // The fade is centred on the edge: a blur of 20 runs from 10 units inside to 10 outside. There
  // is no offset, so a caller who wants a dropped shadow moves the rectangle.
  fillShaded(path_, color, color, 0.0f, 1.0f, std::max(blur, 0.0f));
}

void Canvas2D::roundedOutline(const Rect& r, float radius, float t, glm::vec4 color) {
  if (color.w <= 0.0f || r.w <= 0.0f || r.h <= 0.0f || t <= 0.0f) return;
  radius = std::min({radius, r.w * 0.5f, r.h * 0.5f});
  if (radius * scale_ <= 0.75f) return outline(r, t, color);
  // Centred on the path inset by half the width, so the line lies inside the filled shape.
  const float h = t * 0.5f;
  // The radius shrinks with the inset to keep the outer curve on the filled shape's: radius 12 and
  // t 4 on a 100x40 rectangle give a 96x36 path with radius 10. At radius 0 each corner's points
  // merge into one.
  roundedPath({r.x + h, r.y + h, r.w - t, r.h - t}, std::max(radius - h, 0.0f), path_);
  strokeClosed(path_, t, color);
}

// The side bars stop short of the top and bottom ones, so a translucent colour is not blended
// twice in the corners. Once the height is 2t or less they have no height and rect skips them.
void Canvas2D::outline(const Rect& r, float t, glm::vec4 color) {
  rect({r.x, r.y, r.w, t}, color);
  rect({r.x, r.y + r.h - t, r.w, t}, color);
  rect({r.x, r.y + t, t, r.h - 2 * t}, color);
  rect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, color);
}

void Canvas2D::image(const Rect& r, TextureHandle tex, glm::vec4 color, const Fill& fill) {
  imageUv(r, tex, tex.valid() ? glm::vec4(0, 0, 1, 1) : glm::vec4(0.0f), color, fill);
}

// True means the sprite was found, not that something was drawn: a clear colour or an empty fill
// still returns true, so callers can use false alone to choose a fallback.
bool Canvas2D::atlasSprite(const Rect& r, std::string_view name, glm::vec4 color, const Fill& fill) {
  glm::vec4 uv;
  if (!font_ || !font_->spriteUv(name, uv)) return false;
  imageUv(r, {}, uv, color, fill);
  return true;
}

// A partial fill crops the picture rather than squeezing it, because uvAt works out texture
// coordinates from the position in the full rectangle. A horizontal amount of 0.25 on a 200-wide
// image at x = 100 ends at 150, where u is a quarter of the way across. With FillMethod::None the
// amount is ignored.
void Canvas2D::imageUv(const Rect& r, TextureHandle tex, glm::vec4 uvRect, glm::vec4 color,
                       const Fill& fill) {
  if (color.w <= 0.0f || r.w <= 0.0f || r.h <= 0.0f) return;
  const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
  if (fill.method != FillMethod::None && amount <= 0.0f) return;
  // Solid images sample the white block, textured ones their part of the texture.
  const glm::vec2 w = whiteUv();
  const bool solid = uvRect.z <= uvRect.x;
  auto uvAt = [&](glm::vec2 p) {
    if (solid) return w;
    const glm::vec2 t((p.x - r.x) / r.w, (p.y - r.y) / r.h);
    return glm::vec2(uvRect.x + t.x * (uvRect.z - uvRect.x), uvRect.y + t.y * (uvRect.w - uvRect.y));
  };
  glm::vec2 p0{r.x, r.y}, p1{r.x + r.w, r.y + r.h};
  switch (fill.method) {
    case FillMethod::None:
      break;
    case FillMethod::Horizontal:
      if (fill.reverse)
        p0.x = p1.x - r.w * amount;
      else
        p1.x = p0.x + r.w * amount;
      break;
    case FillMethod::Vertical:  // from the bottom up unless reversed
      if (fill.reverse)
        p1.y = p0.y + r.h * amount;
      else
        p0.y = p1.y - r.h * amount;
      break;
    case FillMethod::Radial360: {
      // A fan from the centre, starting at the top and running clockwise, each point pushed out
      // to the rectangle's edge so a full fill covers the whole image.
      const glm::vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
      // Each segment spans at most 1/64 of a turn, about 5.6 degrees; an amount of 0.25 takes 16.
      const int segments = std::max(2, int(std::ceil(64.0f * amount)));
      // Casts a ray from the centre, with 0 pointing up and positive angles clockwise, and stops
      // at whichever side it meets first. The 1e9 stands for a side the ray runs parallel to; a
      // unit direction cannot be parallel to both.
      auto edge = [&](float a) {
        const glm::vec2 d{std::sin(a), -std::cos(a)};
        const float tx = std::abs(d.x) > 1e-6f ? (r.w * 0.5f) / std::abs(d.x) : 1e9f;
        const float ty = std::abs(d.y) > 1e-6f ? (r.h * 0.5f) / std::abs(d.y) : 1e9f;
        return c + d * std::min(tx, ty);
      };
      // Negating the angles mirrors the sweep and also reverses the triangles' winding, so both
      // windings must be drawn.
      const float dir = fill.reverse ? -1.0f : 1.0f;
      // Corner angles, measured from the top; the set is symmetric, so it serves both directions.
      const float alpha = std::atan2(r.w, r.h);
      // For a 200x100 rectangle alpha is about 63.4 degrees, and the other corners lie at 116.6,
      // 243.4 and 296.6. Ascending order matters, since prev moves from corner to corner within a
      // segment.
      const float corners[4] = {alpha, kPi - alpha, kPi + alpha, 2.0f * kPi - alpha};
      for (int i = 0; i < segments; ++i) {
        const float u0 = 2.0f * kPi * amount * float(i) / float(segments);
        const float u1 = 2.0f * kPi * amount * float(i + 1) / float(segments);
        glm::vec2 prev = edge(dir * u0);
        for (float cu : corners) {
          // Splitting a segment at a corner keeps its triangle from cutting that corner off. A
          // corner exactly on a segment's end is left out, as it would only add a triangle without
          // area.
          if (cu <= u0 || cu >= u1) continue;
          const glm::vec2 corner = edge(dir * cu);
          triangle(c, prev, corner, uvAt(c), uvAt(prev), uvAt(corner), color, tex);
          prev = corner;
        }
        const glm::vec2 e1 = edge(dir * u1);
        triangle(c, prev, e1, uvAt(c), uvAt(prev), uvAt(e1), color, tex);
      }
      return;
    }
  }
  quad(p0, p1, uvAt(p0), uvAt(p1), color, tex);
}

glm::vec2 Canvas2D::measureText(std::string_view utf8, float size, bool bold) const {
  return font_ ? font_->measure(utf8, size, bold) : glm::vec2(0.0f);
}

// Alignment is worked out in reference units, glyphs are placed in pixels, and inv takes their
// corners back to reference units because quad scales them again. The rectangle only anchors the
// text: lines break at newlines alone, and long ones run past its sides.
void Canvas2D::text(const Rect& r, std::string_view utf8, const TextStyle& style) {
  if (!font_ || utf8.empty() || style.color.w <= 0.0f) return;
  // Lay out in drawable pixels so glyphs land on whole pixels at any scale.
  const float px = style.size * scale_;
  const glm::vec2 total = font_->measure(utf8, style.size, style.bold);
  float top = r.y;
  if (style.vAlign == VAlign::Middle) top = r.y + (r.h - total.y) * 0.5f;
  if (style.vAlign == VAlign::Bottom) top = r.y + r.h - total.y;
  float baseline = top * scale_ + font_->ascent(px, style.bold);
  std::size_t start = 0;
  const glm::vec2 inv(1.0f / scale_);
  while (true) {
    const std::size_t nl = utf8.find('\n', start);
    // On the last line nl is npos, so the length is huge and substr cuts it at the end of the
    // text. After a trailing newline start equals the size, which substr accepts and answers with
    // an empty line.
    const std::string_view line = utf8.substr(start, nl - start);
    const float width = font_->advance(line, style.size, style.bold);
    float x = r.x;
    if (style.hAlign == HAlign::Center) x = r.x + (r.w - width) * 0.5f;
    if (style.hAlign == HAlign::Right) x = r.x + r.w - width;
    float pen = std::round(x * scale_);
    // The rounded value is used for this line only, while baseline keeps its fraction so errors do
    // not add up. A line height of 27.4 puts the third line at 54.8, rounded to 55; rounding every
    // step would give 54.
    const float base = std::round(baseline);
    for (std::size_t i = 0; i < line.size();) {
      // The loop has no step of its own and relies on this call moving i forward.
      const std::uint32_t cp = FontAtlas::nextCodepoint(line, i);
      GlyphQuad q;
      float adv = 0.0f;
      if (font_->glyph(cp, px, style.bold, q, adv)) {
        const glm::vec2 a = glm::vec2(pen, base) + q.p0, b = glm::vec2(pen, base) + q.p1;
        quad(a * inv, b * inv, q.uv0, q.uv1, style.color, {});
      }
      // The pen moves even when there was no quad to draw, so a blank glyph can still take up
      // room.
      pen += adv;
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
    baseline += font_->lineHeight(px, style.bold);
  }
}

// Each entry is already cut to its parent, so comparing with the top one covers all the outer
// clips. A child at (80, 50) sized 50x50 inside (0, 0) sized 100x100 becomes (80, 50) sized 20x50.
// Rectangles that do not meet give a size of zero, never a negative one. Shapes already added keep
// their clip.
void Canvas2D::pushClip(const Rect& r) {
  glm::ivec4 c(int(std::floor(r.x * scale_)), int(std::floor(r.y * scale_)), int(std::ceil(r.w * scale_)),
               int(std::ceil(r.h * scale_)));
  if (!clips_.empty()) {
    const glm::ivec4 p = clips_.back();
    const int x0 = std::max(c.x, p.x), y0 = std::max(c.y, p.y);
    const int x1 = std::min(c.x + c.z, p.x + p.z), y1 = std::min(c.y + c.w, p.y + p.w);
    c = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  clips_.push_back(c);
}

void Canvas2D::popClip() {
  if (!clips_.empty()) clips_.pop_back();
}

// All bytes start at 255, so only the alpha has to be written. Distances are taken from pixel
// centres, hence the half added to x and y, which keeps the disc symmetric for odd and even sizes.
std::vector<std::uint8_t> makeCircleImage(int size) {
  std::vector<std::uint8_t> px(std::size_t(size) * size * 4, 255);
  const float r = size * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      const float a = std::clamp(r - d, 0.0f, 1.0f);  // one-pixel soft edge
      px[(std::size_t(y) * size + x) * 4 + 3] = std::uint8_t(a * 255.0f);
    }
  }
  return px;
}

namespace {
// One RGBA image from a per-pixel function of the position relative to the centre (-1..1) and
// the size of one pixel in those units.
template <class Fn>
std::vector<std::uint8_t> radialImage(int size, Fn fn) {
  std::vector<std::uint8_t> px(std::size_t(size) * std::size_t(size) * 4);
  // The image spans 2 units, so dividing a distance by px1 turns it into pixels, and edges stay
  // one pixel soft at any size. At size 4, px1 is 0.5 and the centres lie at -0.75, -0.25, 0.25
  // and 0.75.
  const float px1 = 2.0f / float(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const glm::vec2 p{(float(x) + 0.5f) * px1 - 1.0f, (float(y) + 0.5f) * px1 - 1.0f};
      const glm::vec4 c = glm::clamp(fn(p, px1), glm::vec4(0.0f), glm::vec4(1.0f));
      std::uint8_t* o = px.data() + (std::size_t(y) * std::size_t(size) + std::size_t(x)) * 4;
      for (int k = 0; k < 4; ++k) o[k] = std::uint8_t(c[k] * 255.0f + 0.5f);
    }
  return px;
}
}  // namespace

std::vector<std::uint8_t> makeRingImage(int size, float thickness) {
  return radialImage(size, [thickness](glm::vec2 p, float px1) {
    const float d = glm::length(p);
    const float outer = std::clamp((1.0f - d) / px1, 0.0f, 1.0f);
    const float inner = std::clamp((d - (1.0f - thickness)) / px1, 0.0f, 1.0f);
    return glm::vec4(1.0f, 1.0f, 1.0f, outer * inner);
  });
}

std::vector<std::uint8_t> makeStarsImage(int filled, int count, int height) {
  const int width = count * height;
  std::vector<std::uint8_t> px(std::size_t(width) * std::size_t(height) * 4, 0);
  // Signed distance to a star of outer radius 0.8 and inner 0.34 (in a unit cell centred at 0).
  auto starDistance = [](glm::vec2 p) {
    const float kPi = 3.14159265f;
    const float outer = 0.8f, inner = 0.34f;
    float a = std::atan2(p.x, -p.y);  // 0 at the top point
    const float sector = 2.0f * kPi / 5.0f;
    // Adding 10 pi, exactly 25 sectors, keeps fmod's argument positive without shifting the
    // result. With the abs below, all ten edges of the star fold onto one, so a single segment
    // distance is enough.
    a = std::fmod(a + 10.0f * kPi, sector) - sector * 0.5f;
    const glm::vec2 q = glm::length(p) * glm::vec2(std::abs(std::sin(a)), std::cos(a));
    // The edge from the point (0, outer) to the inner corner.
    const glm::vec2 tip{0.0f, outer},
        corner{inner * std::sin(sector * 0.5f), inner * std::cos(sector * 0.5f)};
    const glm::vec2 e = corner - tip, w = q - tip;
    const float t = std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    const float d = glm::length(w - e * t);
    const float side = e.x * w.y - e.y * w.x;  // > 0 outside
    return side > 0.0f ? d : -d;
  };
  const float px1 = 2.0f / float(height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int star = x / height;
      const glm::vec2 p{(float(x % height) + 0.5f) / float(height) * 2.0f - 1.0f,
                        (float(y) + 0.5f) / float(height) * 2.0f - 1.0f};
      const float d = starDistance(p);
      float a = 0.0f;
      // A solid star is at half alpha on its edge and full half a pixel inside. A faint one peaks
      // at 0.35 just inside the edge, at d = -0.04; at height 40 it fades out by d = -0.14 and
      // 0.06.
      if (star < filled)
        a = std::clamp(0.5f - d / px1, 0.0f, 1.0f);
      else
        a = 0.35f * std::clamp(1.0f - std::abs(d + 0.04f) / (0.05f + px1), 0.0f, 1.0f);
      std::uint8_t* o = px.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
      o[0] = o[1] = o[2] = 255;
      o[3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
    }
  return px;
}

std::vector<std::uint8_t> makeGlowImage(int size) {
  return radialImage(size, [](glm::vec2 p, float) {
    const float t = std::clamp(1.0f - glm::length(p), 0.0f, 1.0f);
    // This curve is flat at both ends, so neither the centre nor the rim shows a crease: half
    // alpha at half the radius, about 0.16 at three quarters.
    return glm::vec4(1.0f, 1.0f, 1.0f, t * t * (3.0f - 2.0f * t));
  });
}

// Each part is merged by taking the larger alpha, so hairs, dots and rim do not add up to darker
// patches where they cross.
std::vector<std::uint8_t> makeScopeImage(int size) {
  return radialImage(size, [](glm::vec2 p, float px1) {
    const float d = glm::length(p);
    const float lens = 0.94f;
    // Outside the lens: solid black; inside, a soft dark rim as real eyepieces have.
    float a = std::clamp((d - lens) / px1, 0.0f, 1.0f);
    a = std::max(a, 0.55f * std::clamp((d - 0.78f) / (lens - 0.78f), 0.0f, 1.0f));
    // Cross hairs: thin near the middle, thicker posts towards the rim, a clear gap at the centre.
    const float ax = std::abs(p.x), ay = std::abs(p.y);
    // Half-widths are given in pixels, so the hairs keep their pixel width at any image size,
    // while their lengths and the gap scale with the image.
    const float thin = 1.2f * px1, post = 5.0f * px1;
    auto line = [&](float across, float along) {
      if (along < 0.04f || along > lens) return 0.0f;
      const float w = along > 0.55f ? post : thin;
      return std::clamp((w - across) / px1, 0.0f, 1.0f);
    };
    // The absolute values fold the four arms together; swapping the arguments gives the horizontal
    // hair first, then the vertical one.
    a = std::max({a, line(ay, ax), line(ax, ay)});
    // Mil dots along both hairs.
    for (int i = 1; i <= 4; ++i) {
      const float at = 0.1f * float(i);
      const float r = 3.2f * px1;
      a = std::max(a, std::clamp((r - glm::length(glm::vec2(ax - at, ay))) / px1, 0.0f, 1.0f));
      a = std::max(a, std::clamp((r - glm::length(glm::vec2(ax, ay - at))) / px1, 0.0f, 1.0f));
    }
    return glm::vec4(0.0f, 0.0f, 0.0f, a);
  });
}

std::vector<std::uint8_t> makeHitMarkerImage(int size) {
  // Four white ticks on the diagonals, leaving the middle open for the crosshair.
  return radialImage(size, [](glm::vec2 p, float px1) {
    // These are the axes turned by 45 degrees. The point (0.5, 0.5) has along 0.71 and across 0,
    // so it is solid; (0.5, 0) has along 0.35 and is left open.
    const float along = (std::abs(p.x) + std::abs(p.y)) * 0.7071f;           // out along a diagonal
    const float across = std::abs(std::abs(p.x) - std::abs(p.y)) * 0.7071f;  // off it
    if (along < 0.38f || along > 0.95f) return glm::vec4(0.0f);
    const float a = std::clamp((0.085f - across) / px1, 0.0f, 1.0f);
    return glm::vec4(1.0f, 1.0f, 1.0f, a);
  });
}

std::vector<std::uint8_t> makeVignetteImage(int size) {
  // White, so an image's colour is the glow's colour: clear in the middle, rising to the edges
  // (the edge midpoints get a good share, not only the corners).
  return radialImage(size, [](glm::vec2 p, float) {
    // Dividing by the square root of 2 puts the corners at 1 and the edge midpoints at 0.71, where
    // alpha is already about 0.81. Full strength is reached at 0.82.
    const float d = glm::length(p) / 1.4142f;
    const float t = std::clamp((d - 0.42f) / 0.4f, 0.0f, 1.0f);
    return glm::vec4(1.0f, 1.0f, 1.0f, t * t * (3.0f - 2.0f * t));
  });
}

// Needs begin to have been called for this frame, as both the aspect and the layout size come from
// the canvas. Labels are drawn in list order without sorting by distance.
void drawWorldLabels(Canvas2D& canvas, const RenderFrame& frame) {
  if (frame.labels.empty() || frame.cameras.empty()) return;
  const Camera& cam = frame.cameras.front();
  const glm::vec2 px = canvas.drawableSize();
  const float aspect = px.y > 0.0f ? px.x / px.y : 16.0f / 9.0f;
  const glm::vec2 screen = canvas.size();
  for (const WorldLabel& l : frame.labels) {
    const glm::vec3 v = worldToViewport(cam, aspect, l.position);
    // The tenth of a screen allowed past each edge keeps a label drawn while its point is just
    // outside but part of its text may still show.
    if (v.z < 0.3f || v.z > 40.0f || v.x < -0.1f || v.x > 1.1f || v.y < -0.1f || v.y > 1.1f) continue;
    // Near labels read at their own size; far ones shrink, but never below legibility.
    const float size = std::clamp(l.size * 8.0f / v.z, 10.0f, l.size * 1.4f);
    // Viewport y counts up from the bottom and canvas y down from the top, hence the flip.
    const glm::vec2 at{v.x * screen.x, (1.0f - v.y) * screen.y};
    TextStyle st;
    st.size = size;
    st.bold = true;
    st.hAlign = HAlign::Center;
    st.vAlign = VAlign::Bottom;
    st.color = {0.0f, 0.0f, 0.0f, l.color.w * 0.6f};
    const Rect r{at.x - 100.0f, at.y - size * 1.6f, 200.0f, size * 1.5f};
    // The dark copy goes first, one unit down and right, so the coloured text lands on top of it
    // and stays readable over bright scenery.
    canvas.text({r.x + 1.0f, r.y + 1.0f, r.w, r.h}, l.text, st);
    st.color = l.color;
    canvas.text(r, l.text, st);
  }
}

}  // namespace gw::render
