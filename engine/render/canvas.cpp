#include "engine/render/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/font.h"

namespace gw::render {

namespace {
constexpr float kPi = 3.14159265358979f;
}

void Canvas2D::begin(glm::ivec2 drawableSize) {
  drawable_ = glm::max(glm::vec2(drawableSize), glm::vec2(1.0f));
  scale_ = std::min(drawable_.x / kReference.x, drawable_.y / kReference.y);
  vertices_.clear();
  batches_.clear();
  clips_.clear();
}

glm::vec2 Canvas2D::whiteUv() const { return font_ ? font_->whiteUv() : glm::vec2(0.0f); }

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
  vertices_.push_back({a * scale_, ua, color});
  vertices_.push_back({b * scale_, ub, color});
  vertices_.push_back({c * scale_, uc, color});
  batches_.back().count += 3;
}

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

void Canvas2D::roundedRect(const Rect& r, float radius, glm::vec4 color) {
  radius = std::min({radius, r.w * 0.5f, r.h * 0.5f});
  if (radius <= 0.5f) return rect(r, color);
  rect({r.x + radius, r.y, r.w - 2 * radius, r.h}, color);
  rect({r.x, r.y + radius, radius, r.h - 2 * radius}, color);
  rect({r.x + r.w - radius, r.y + radius, radius, r.h - 2 * radius}, color);
  const glm::vec2 w = whiteUv();
  const glm::vec2 centers[4] = {{r.x + radius, r.y + radius},
                                {r.x + r.w - radius, r.y + radius},
                                {r.x + r.w - radius, r.y + r.h - radius},
                                {r.x + radius, r.y + r.h - radius}};
  const int steps = 6;
  for (int c = 0; c < 4; ++c) {
    const float start = kPi + 0.5f * kPi * float(c);
    for (int i = 0; i < steps; ++i) {
      const float a0 = start + 0.5f * kPi * float(i) / steps;
      const float a1 = start + 0.5f * kPi * float(i + 1) / steps;
      triangle(centers[c], centers[c] + radius * glm::vec2(std::cos(a0), std::sin(a0)),
               centers[c] + radius * glm::vec2(std::cos(a1), std::sin(a1)), w, w, w, color, {});
    }
  }
}

void Canvas2D::outline(const Rect& r, float t, glm::vec4 color) {
  rect({r.x, r.y, r.w, t}, color);
  rect({r.x, r.y + r.h - t, r.w, t}, color);
  rect({r.x, r.y + t, t, r.h - 2 * t}, color);
  rect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, color);
}

void Canvas2D::image(const Rect& r, TextureHandle tex, glm::vec4 color, const Fill& fill) {
  if (color.w <= 0.0f || r.w <= 0.0f || r.h <= 0.0f) return;
  const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
  if (fill.method != FillMethod::None && amount <= 0.0f) return;
  // Solid images sample the white block, textured ones their own 0..1 range.
  const glm::vec2 w = whiteUv();
  auto uvAt = [&](glm::vec2 p) {
    if (!tex.valid()) return w;
    return glm::vec2((p.x - r.x) / r.w, (p.y - r.y) / r.h);
  };
  glm::vec2 p0{r.x, r.y}, p1{r.x + r.w, r.y + r.h};
  switch (fill.method) {
    case FillMethod::None:
      break;
    case FillMethod::Horizontal:
      if (fill.reverse) p0.x = p1.x - r.w * amount;
      else p1.x = p0.x + r.w * amount;
      break;
    case FillMethod::Vertical:  // from the bottom up unless reversed
      if (fill.reverse) p1.y = p0.y + r.h * amount;
      else p0.y = p1.y - r.h * amount;
      break;
    case FillMethod::Radial360: {
      // A fan from the centre, starting at the top and running clockwise, each point pushed out
      // to the rectangle's edge so a full fill covers the whole image.
      const glm::vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
      const int segments = std::max(2, int(std::ceil(64.0f * amount)));
      auto edge = [&](float a) {
        const glm::vec2 d{std::sin(a), -std::cos(a)};
        const float tx = std::abs(d.x) > 1e-6f ? (r.w * 0.5f) / std::abs(d.x) : 1e9f;
        const float ty = std::abs(d.y) > 1e-6f ? (r.h * 0.5f) / std::abs(d.y) : 1e9f;
        return c + d * std::min(tx, ty);
      };
      const float dir = fill.reverse ? -1.0f : 1.0f;
      // Corner angles, measured from the top; the set is symmetric, so it serves both directions.
      const float alpha = std::atan2(r.w, r.h);
      const float corners[4] = {alpha, kPi - alpha, kPi + alpha, 2.0f * kPi - alpha};
      for (int i = 0; i < segments; ++i) {
        const float u0 = 2.0f * kPi * amount * float(i) / float(segments);
        const float u1 = 2.0f * kPi * amount * float(i + 1) / float(segments);
        glm::vec2 prev = edge(dir * u0);
        for (float cu : corners) {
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
    const std::string_view line = utf8.substr(start, nl - start);
    const float width = font_->advance(line, style.size, style.bold);
    float x = r.x;
    if (style.hAlign == HAlign::Center) x = r.x + (r.w - width) * 0.5f;
    if (style.hAlign == HAlign::Right) x = r.x + r.w - width;
    float pen = std::round(x * scale_);
    const float base = std::round(baseline);
    for (std::size_t i = 0; i < line.size();) {
      const std::uint32_t cp = FontAtlas::nextCodepoint(line, i);
      GlyphQuad q;
      float adv = 0.0f;
      if (font_->glyph(cp, px, style.bold, q, adv)) {
        const glm::vec2 a = glm::vec2(pen, base) + q.p0, b = glm::vec2(pen, base) + q.p1;
        quad(a * inv, b * inv, q.uv0, q.uv1, style.color, {});
      }
      pen += adv;
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
    baseline += font_->lineHeight(px, style.bold);
  }
}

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

void drawWorldLabels(Canvas2D& canvas, const RenderFrame& frame) {
  if (frame.labels.empty() || frame.cameras.empty()) return;
  const Camera& cam = frame.cameras.front();
  const glm::vec2 px = canvas.drawableSize();
  const float aspect = px.y > 0.0f ? px.x / px.y : 16.0f / 9.0f;
  const glm::vec2 screen = canvas.size();
  for (const WorldLabel& l : frame.labels) {
    const glm::vec3 v = worldToViewport(cam, aspect, l.position);
    if (v.z < 0.3f || v.z > 40.0f || v.x < -0.1f || v.x > 1.1f || v.y < -0.1f || v.y > 1.1f) continue;
    // Near labels read at their own size; far ones shrink, but never below legibility.
    const float size = std::clamp(l.size * 8.0f / v.z, 10.0f, l.size * 1.4f);
    const glm::vec2 at{v.x * screen.x, (1.0f - v.y) * screen.y};
    TextStyle st;
    st.size = size;
    st.bold = true;
    st.hAlign = HAlign::Center;
    st.vAlign = VAlign::Bottom;
    st.color = {0.0f, 0.0f, 0.0f, l.color.w * 0.6f};
    const Rect r{at.x - 100.0f, at.y - size * 1.6f, 200.0f, size * 1.5f};
    canvas.text({r.x + 1.0f, r.y + 1.0f, r.w, r.h}, l.text, st);
    st.color = l.color;
    canvas.text(r, l.text, st);
  }
}

}  // namespace gw::render
