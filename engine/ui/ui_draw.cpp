/*
 * Draws the UI by walking each root canvas and painting the components of every visible element.
 * walkCanvas supplies a Visual with the final rectangle, tint, alpha, scale and clip, and the draw
 * helpers apply these to the component's own settings. The clip is changed only when an element's
 * differs from the one in force. The focus ring comes last, in a second walk, so it lies over all
 * canvases. Sprites are looked up by name in the UiService, which registerBuiltinSprites fills.
 */
#include "engine/ui/ui_draw.h"

#include <algorithm>

#include "engine/render/renderer.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/visual.h"
#include "engine/ui/widgets.h"

namespace gw::ui {

namespace {

// Tint affects only the colour and alpha only the opacity, so a dimmed element does not become
// see-through by its tint.
glm::vec4 shade(glm::vec4 c, const Visual& v) { return {glm::vec3(c) * v.tint, c.w * v.alpha}; }

// For straight fills an origin of 1 means filling from the opposite end; for radial ones the
// direction comes from fillClockwise instead.
render::Fill fillOf(const Image& img) {
  render::Fill f;
  f.amount = img.fillAmount();
  switch (img.fillMethod) {
    case FillMethod::None:
      f.method = render::FillMethod::None;
      break;
    case FillMethod::Horizontal:
      f.method = render::FillMethod::Horizontal;
      f.reverse = img.fillOrigin == 1;
      break;
    case FillMethod::Vertical:
      f.method = render::FillMethod::Vertical;
      f.reverse = img.fillOrigin == 1;
      break;
    case FillMethod::Radial360:
      f.method = render::FillMethod::Radial360;
      f.reverse = !img.fillClockwise;
      break;
  }
  return f;
}

// A negative `by` shrinks the rectangle, which drawToggle uses.
Rect grow(const Rect& r, float by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

void drawImage(render::Canvas2D& c, const UiService* ui, const Image& img, const Visual& v) {
  glm::vec4 col = shade(img.color, v);
  if (col.w <= 0.0f) return;
  const float glow = std::max(0.0f, img.getFloat("_InnerColorPower"));
  // The halo's strength is capped at 3. At scale 1 a power of 1 grows it by 7 units at 12% of the
  // image's opacity; 3 or more gives 15 units at 36%. It is drawn before the colour is lifted, so
  // it keeps the plain tint.
  if (glow > 0.0f) {
    // A soft halo behind, then the image itself lifted towards white.
    const float k = std::min(glow, 3.0f);
    c.roundedRect(grow(v.rect, (3.0f + 4.0f * k) * v.scale), 12.0f * v.scale,
                  {glm::vec3(col), col.w * 0.12f * k});
    col = glm::vec4(glm::min(glm::vec3(col) * (1.0f + 0.35f * glow), glm::vec3(1.0f)), col.w);
  }
  // The handle stays invalid without a UiService or a sprite name, and the branches below then
  // fall back to plain shapes.
  const render::TextureHandle tex =
      (ui && !img.sprite.empty()) ? ui->sprite(img.sprite) : render::TextureHandle{};
  const render::Fill fill = fillOf(img);
  if (tex.valid() && img.sprite == "scope") {
    // The lens stays round: a centred square, black bars on the long sides.
    const Rect& r = v.rect;
    // In a 1600 by 900 rectangle the square is 900 wide and starts 350 in, leaving a 350 wide bar
    // on each side.
    const float side = std::min(r.w, r.h);
    const Rect sq{r.x + (r.w - side) * 0.5f, r.y + (r.h - side) * 0.5f, side, side};
    const glm::vec4 bar{glm::vec3(0.0f), col.w};
    // Each bar reaches half a unit into the square so that no seam shows between them. A square
    // rectangle needs no bars.
    if (sq.x > r.x) {
      c.rect({r.x, r.y, sq.x - r.x + 0.5f, r.h}, bar);
      c.rect({sq.x + side - 0.5f, r.y, r.x + r.w - sq.x - side + 0.5f, r.h}, bar);
    }
    if (sq.y > r.y) {
      c.rect({r.x, r.y, r.w, sq.y - r.y + 0.5f}, bar);
      c.rect({r.x, sq.y + side - 0.5f, r.w, r.y + r.h - sq.y - side + 0.5f}, bar);
    }
    c.image(sq, tex, col, fill);
    return;
  }
  // The round built-ins come from the font atlas when it has them: one batch with the labels.
  const bool inAtlas = !img.sprite.empty() && c.atlasSprite(v.rect, img.sprite, col, fill);
  if (inAtlas) {
    // drawn
  } else if (tex.valid() || fill.method != render::FillMethod::None) {
    // A partial fill without a sprite comes here too, with an invalid handle, because the plain
    // shapes below take no fill.
    c.image(v.rect, tex, col, fill);
  } else if (img.style == ImageStyle::Rounded) {
    const float radius = img.cornerRadius * v.scale;
    // Lit from above: a drop shadow and a top-to-bottom shade make buttons read as pressable on
    // a small screen; panels get a gentler shade so they do not look flat either.
    const bool button = v.object->getComponent<Selectable>() != nullptr;
    const float lift = button ? 0.16f : 0.07f;
    const float drop = (button ? 3.0f : 4.0f) * v.scale;
    // Drawn before the body, which then covers all but the shadow's lower part and soft rim.
    c.softShadow({v.rect.x, v.rect.y + drop, v.rect.w, v.rect.h}, radius, 6.0f * v.scale,
                 {0.0f, 0.0f, 0.0f, col.w * (button ? 0.4f : 0.3f)});
    const glm::vec3 rgb(col);
    // For a button channel of 0.33 the top becomes 0.33 * 1.16 + 0.016, about 0.40, and the bottom
    // 0.33 * 0.84, about 0.28. The small added term lifts even pure black a little.
    c.roundedGradient(v.rect, radius, {glm::min(rgb * (1.0f + lift) + lift * 0.1f, glm::vec3(1.0f)), col.w},
                      {rgb * (1.0f - lift), col.w});
  } else {
    c.rect(v.rect, col);
  }
  // Applies to atlas sprites, textures and plain shapes alike; the scope has returned before this.
  if (img.outlineWidth > 0.0f) {
    const glm::vec4 edge = shade(img.outlineColor, v);
    if (edge.w > 0.0f) {
      if (img.style == ImageStyle::Rounded)
        c.roundedOutline(v.rect, img.cornerRadius * v.scale, img.outlineWidth * v.scale, edge);
      else
        c.outline(v.rect, img.outlineWidth * v.scale, edge);
    }
  }
}

void drawSlider(render::Canvas2D& c, const Slider& s, const Visual& v) {
  const Rect& r = v.rect;
  const float t = std::clamp(s.normalizedValue(), 0.0f, 1.0f);
  // A slider 50 high gets a track 18 high and a knob 45 across, both centred vertically.
  const float h = r.h * 0.36f;
  const Rect track{r.x, r.y + (r.h - h) * 0.5f, r.w, h};
  c.roundedRect(track, h * 0.5f, shade(s.trackColor, v));
  if (t > 0.0f) c.roundedRect({track.x, track.y, track.w * t, h}, h * 0.5f, shade(s.fillColor, v));
  const float knob = r.h * 0.9f;
  // The knob is centred on the value, so at either end half of it reaches past the rectangle.
  c.roundedRect({r.x + r.w * t - knob * 0.5f, r.y + (r.h - knob) * 0.5f, knob, knob}, knob * 0.5f,
                shade(s.handleColor, v));
}

void drawToggle(render::Canvas2D& c, const Toggle& t, const Visual& v) {
  const Rect& r = v.rect;
  const float side = std::min(r.h, r.w) * 0.8f;
  // Centres the box in a square as wide as the toggle is high: at a height of 40 it is 32 across
  // and 4 units in, clear of the label makeToggle starts at 48.
  const Rect box{r.x + (r.h - side) * 0.5f, r.y + (r.h - side) * 0.5f, side, side};
  c.roundedRect(box, side * 0.18f, shade(t.boxColor, v));
  c.roundedOutline(box, side * 0.18f, std::max(1.0f, 2.0f * v.scale), shade(t.checkColor, v));
  if (!t.isOn()) return;
  // A check mark reads as "on" at a glance, where a filled square could be a button.
  const glm::vec4 ink = shade(t.checkColor, v);
  // Darkens the middle of the box so the white mark stands out even when checkColor is light.
  c.roundedRect(grow(box, -side * 0.2f), side * 0.1f, {glm::vec3(ink) * 0.35f, ink.w * 0.6f});
  const float w = std::max(2.0f, side * 0.13f);
  // The stroke runs from the left down to the low point b, then up to the right; y grows
  // downwards.
  const glm::vec2 a{box.x + side * 0.24f, box.y + side * 0.52f},
      b{box.x + side * 0.43f, box.y + side * 0.71f}, e{box.x + side * 0.78f, box.y + side * 0.3f};
  c.line(a, b, w, {1.0f, 1.0f, 1.0f, ink.w});
  c.line(b, e, w, {1.0f, 1.0f, 1.0f, ink.w});
}

void drawText(render::Canvas2D& c, const Text& t, const Visual& v) {
  if (t.text.empty()) return;
  render::TextStyle st;
  st.size = t.fontSize * v.scale;
  st.bold = t.bold;
  st.color = shade(t.color, v);
  if (st.color.w <= 0.0f || st.size <= 0.5f) return;
  // Relies on Align listing its values row by row, three columns to a row: value 5 is column 2,
  // row 1. Reordering either enum breaks this.
  const int a = static_cast<int>(t.alignment);
  st.hAlign = static_cast<render::HAlign>(a % 3);
  st.vAlign = static_cast<render::VAlign>(a / 3);
  if (t.shadow) {
    render::TextStyle sh = st;
    sh.color = {0.0f, 0.0f, 0.0f, st.color.w * 0.55f};
    const float d = std::max(1.0f, 2.0f * v.scale);
    // The shadow goes first, so the text covers it; the offset is at least one unit to stay
    // visible on shrunken elements.
    c.text({v.rect.x + d, v.rect.y + d, v.rect.w, v.rect.h}, t.text, sh);
  }
  c.text(v.rect, t.text, st);
}

}  // namespace

void registerBuiltinSprites(render::Renderer& renderer, UiService& ui) {
  auto add = [&](const char* name, int size, const std::vector<std::uint8_t>& px) {
    // The pixel pointer carries no dimensions, so `size` must equal the one the image was made
    // with.
    ui.registerSprite(name, renderer.createTexture(size, size, px.data()));
  };
  add("circle", 128, render::makeCircleImage(128));
  add("ring", 128, render::makeRingImage(128, 0.18f));
  add("glow", 128, render::makeGlowImage(128));
  add("vignette", 256, render::makeVignetteImage(256));
  add("hitmarker", 128, render::makeHitMarkerImage(128));
  add("scope", 1024, render::makeScopeImage(1024));
  // Star ratings of none to three stars, three wide by one high.
  for (int n = 0; n <= 3; ++n)
    ui.registerSprite("stars" + std::to_string(n),
                      renderer.createTexture(192, 64, render::makeStarsImage(n, 3, 64).data()));
}

// Takes the canvas's own size as the screen, so layout and drawing share the same units.
void drawUi(World& world, render::Canvas2D& canvas) {
  const UiService* ui = world.service<UiService>();
  const glm::vec2 screen = canvas.size();
  for (Canvas* root : rootCanvases(world)) {
    // Scroll views clip what they hold; consecutive elements of one view share a clip.
    bool clipping = false;
    Rect current{};
    walkCanvas(*root, screen, false, [&](const Visual& v) {
      // Invisible elements are skipped before the clip check, so they cause no clip changes.
      if (v.alpha <= 0.0f || v.rect.w <= 0.0f || v.rect.h <= 0.0f) return;
      // Two unclipped elements match whatever `current` still holds; clipped ones must agree in
      // all four values.
      const bool same =
          clipping == v.clipped && (!v.clipped || (current.x == v.clip.x && current.y == v.clip.y &&
                                                   current.w == v.clip.w && current.h == v.clip.h));
      if (!same) {
        // The old clip is popped before the new one is pushed, so at most one pushed here is in
        // force at a time.
        if (clipping) canvas.popClip();
        clipping = v.clipped;
        current = v.clip;
        if (clipping) canvas.pushClip(current);
      }
      const Object& o = *v.object;
      // The order sets what lies on top when one object has several of these: text is drawn over
      // the image.
      if (auto* img = o.getComponent<Image>(); img && img->enabled) drawImage(canvas, ui, *img, v);
      if (auto* s = o.getComponent<Slider>()) drawSlider(canvas, *s, v);
      if (auto* t = o.getComponent<Toggle>()) drawToggle(canvas, *t, v);
      if (auto* txt = o.getComponent<Text>(); txt && txt->enabled) drawText(canvas, *txt, v);
    });
    // Closes a clip left open by the last element, so it does not cut off the next canvas.
    if (clipping) canvas.popClip();
  }
  // The keyboard's and game controller's focus: a gold ring around what Enter would press.
  if (ui)
    if (const Selectable* f = ui->focused(world))
      for (Canvas* root : rootCanvases(world))
        walkCanvas(*root, screen, false, [&](const Visual& v) {
          // All clips have been popped by now, so the ring is not cut at the edge of a scroll
          // view.
          if (v.object != &f->object()) return;
          const Rect r{v.rect.x - 4.0f, v.rect.y - 4.0f, v.rect.w + 8.0f, v.rect.h + 8.0f};
          canvas.outline(r, 3.0f, {1.0f, 0.80f, 0.28f, 0.95f});
        });
}

}  // namespace gw::ui
