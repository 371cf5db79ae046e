/*
 * Bakes two fonts at five sizes, a white block and three round masks into one single-channel
 * atlas, then answers layout and drawing queries from it. load does all the packing in one
 * stb_truetype context, so the pieces can't overlap. Afterwards the text measures read the font's
 * own metrics, while glyph combines those with the baked boxes. Both sides replace unsupported
 * characters with '?', so measured and drawn text agree.
 */
#include "engine/render/font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "engine/render/canvas.h"

namespace gw::render {

namespace {
constexpr int kAtlasW = 2048, kAtlasH = 1024;
constexpr int kWhite = 4;  // white block in the top-left corner
// Must stay in ascending order: glyph takes the first size that is large enough and falls back to
// the last.
constexpr float kSizes[] = {16.0f, 24.0f, 36.0f, 54.0f, 80.0f};
constexpr int kSizeCount = int(std::size(kSizes));
// Printable ASCII and a few symbols a HUD uses.
constexpr int kFirst = 32, kAsciiCount = 95;
const int kExtras[] = {0xB0, 0xD7, 0x2022, 0x2026, 0x2013, 0x2014};
constexpr int kExtraCount = int(std::size(kExtras));
}  // namespace

// The masks baked beside the glyphs (see spriteUv); 128 pixels, the size of the sprite textures.
constexpr int kSpriteSize = 128;
constexpr const char* kSpriteNames[] = {"circle", "ring", "glow"};

struct FontAtlas::Impl {
  glm::vec4 spriteUv[std::size(kSpriteNames)]{};
  // stbtt_fontinfo points into these bytes instead of copying them, so they must stay unchanged
  // for as long as the atlas is used.
  std::vector<unsigned char> ttf[2];
  stbtt_fontinfo info[2];
  // [font][size][glyph]: ASCII first, then the extras.
  std::vector<stbtt_packedchar> chars[2][kSizeCount];

  static std::uint32_t known(std::uint32_t cp) {
    if (cp >= kFirst && cp < kFirst + kAsciiCount) return cp;
    for (int e : kExtras)
      if (std::uint32_t(e) == cp) return cp;
    return '?';
  }
  // Slot in a chars table: 'A' (65) gives 33, the third extra gives 95 + 2 = 97, and anything
  // unknown gives the slot of '?', 31. It must accept the same set as known, or a glyph would get
  // another one's advance.
  int glyphIndex(std::uint32_t cp) const {
    if (cp >= kFirst && cp < kFirst + kAsciiCount) return int(cp - kFirst);
    for (int i = 0; i < kExtraCount; ++i)
      if (std::uint32_t(kExtras[i]) == cp) return kAsciiCount + i;
    return '?' - kFirst;
  }
};

FontAtlas::FontAtlas() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
FontAtlas::~FontAtlas() = default;

// Returns null when a font can't be read or packing can't start. Glyphs that don't fit only cause
// a log line, and the atlas is still returned.
std::unique_ptr<FontAtlas> FontAtlas::load(const std::string& fontDir, std::string* error) {
  const std::string dir = fontDir.empty() ? "/usr/share/fonts/truetype/dejavu" : fontDir;
  std::unique_ptr<FontAtlas> a(new FontAtlas());
  const char* files[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
  for (int f = 0; f < 2; ++f) {
    std::ifstream in(dir + "/" + files[f], std::ios::binary);
    // A file that can't be opened leaves the buffer empty, which the next test catches.
    a->impl_->ttf[f].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (a->impl_->ttf[f].empty() || !stbtt_InitFont(&a->impl_->info[f], a->impl_->ttf[f].data(), 0)) {
      if (error) *error = "font: cannot read " + dir + "/" + files[f];
      return nullptr;
    }
  }
  a->width_ = kAtlasW;
  a->height_ = kAtlasH;
  a->pixels_.assign(std::size_t(kAtlasW) * kAtlasH, 0);
  stbtt_pack_context pc;
  // stbtt_PackBegin clears the pixels, so the white block and the masks can only be written after
  // it.
  if (!stbtt_PackBegin(&pc, a->pixels_.data(), kAtlasW, kAtlasH, 0, 1, nullptr)) {
    if (error) *error = "font: atlas packing could not start";
    return nullptr;
  }
  // Keep the white block out of the packer's way by packing a dummy rect there first.
  stbrp_rect white{};
  white.w = kWhite + 1;
  white.h = kWhite + 1;
  stbrp_pack_rects(static_cast<stbrp_context*>(pc.pack_info), &white, 1);
  for (int y = 0; y < kWhite; ++y)
    for (int x = 0; x < kWhite; ++x) a->pixels_[std::size_t(white.y + y) * kAtlasW + white.x + x] = 255;
  // Then the round masks, a pixel of clear border round each so filtering does not bleed.
  for (std::size_t k = 0; k < std::size(kSpriteNames); ++k) {
    stbrp_rect r{};
    r.w = r.h = kSpriteSize + 2;
    stbrp_pack_rects(static_cast<stbrp_context*>(pc.pack_info), &r, 1);
    // The UV rectangle stays all zero, which spriteUv reports as not found.
    if (!r.was_packed) continue;
    const std::string_view name = kSpriteNames[k];
    const std::vector<std::uint8_t> rgba = name == "circle" ? makeCircleImage(kSpriteSize)
                                           : name == "ring" ? makeRingImage(kSpriteSize, 0.18f)
                                                            : makeGlowImage(kSpriteSize);
    // The images are RGBA and the atlas has one channel, so only the fourth byte, alpha, is kept.
    // The UVs below leave out the one-pixel border.
    for (int y = 0; y < kSpriteSize; ++y)
      for (int x = 0; x < kSpriteSize; ++x)
        a->pixels_[std::size_t(r.y + 1 + y) * kAtlasW + std::size_t(r.x + 1 + x)] =
            rgba[(std::size_t(y) * kSpriteSize + std::size_t(x)) * 4 + 3];
    a->impl_->spriteUv[k] = {float(r.x + 1) / kAtlasW, float(r.y + 1) / kAtlasH,
                             float(r.x + 1 + kSpriteSize) / kAtlasW, float(r.y + 1 + kSpriteSize) / kAtlasH};
  }
  bool ok = true;
  for (int f = 0; f < 2; ++f) {
    for (int s = 0; s < kSizeCount; ++s) {
      auto& chars = a->impl_->chars[f][s];
      chars.resize(kAsciiCount + kExtraCount);
      stbtt_pack_range ranges[2] = {};
      ranges[0].font_size = kSizes[s];
      ranges[0].first_unicode_codepoint_in_range = kFirst;
      ranges[0].num_chars = kAsciiCount;
      ranges[0].chardata_for_range = chars.data();
      ranges[1].font_size = kSizes[s];
      ranges[1].array_of_unicode_codepoints = const_cast<int*>(kExtras);
      ranges[1].num_chars = kExtraCount;
      ranges[1].chardata_for_range = chars.data() + kAsciiCount;
      // The call stands before "&& ok" so that one failure does not stop the remaining sizes from
      // being packed.
      ok = stbtt_PackFontRanges(&pc, a->impl_->ttf[f].data(), 0, ranges, 2) && ok;
    }
  }
  stbtt_PackEnd(&pc);
  if (!ok) logLine("font: some glyphs did not fit the atlas");
  return a;
}

bool FontAtlas::spriteUv(std::string_view name, glm::vec4& uv) const {
  for (std::size_t k = 0; k < std::size(kSpriteNames); ++k)
    if (name == kSpriteNames[k] && impl_->spriteUv[k].z > 0.0f) {
      uv = impl_->spriteUv[k];
      return true;
    }
  return false;
}

// The middle of the 4-pixel block, pixel position (2, 2), so linear filtering reads only white
// texels.
glm::vec2 FontAtlas::whiteUv() const {
  // The dummy rect is the packer's first placement: the top-left corner.
  return {(kWhite * 0.5f) / float(kAtlasW), (kWhite * 0.5f) / float(kAtlasH)};
}

// Decodes one UTF-8 character and moves i past it; i must be below s.size(). For E2 80 A2 the lead
// byte gives 2, then 0x80, then 0x2022. A stray continuation byte gives '?', and a sequence cut
// off by the end of the string stops there. At least one byte is consumed, so callers' loops end.
std::uint32_t FontAtlas::nextCodepoint(std::string_view s, std::size_t& i) {
  const auto c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  std::uint32_t cp = c & (0x3F >> extra);
  if (extra == 0) return '?';
  while (extra-- > 0 && i < s.size()) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return cp;
}

float FontAtlas::advance(std::string_view utf8, float size, bool bold) const {
  const stbtt_fontinfo& info = impl_->info[bold ? 1 : 0];
  const float scale = stbtt_ScaleForPixelHeight(&info, size);
  float x = 0.0f;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::uint32_t cp = Impl::known(nextCodepoint(utf8, i));
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info, int(cp), &adv, &lsb);
    x += float(adv) * scale;
  }
  return x;
}

float FontAtlas::ascent(float size, bool bold) const {
  const stbtt_fontinfo& info = impl_->info[bold ? 1 : 0];
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(&info, &a, &d, &g);
  return float(a) * stbtt_ScaleForPixelHeight(&info, size);
}

float FontAtlas::descent(float size, bool bold) const {
  const stbtt_fontinfo& info = impl_->info[bold ? 1 : 0];
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(&info, &a, &d, &g);
  // stb_truetype reports the descent as negative, below the baseline; the sign is flipped here,
  // and lineHeight subtracts it for the same reason.
  return float(-d) * stbtt_ScaleForPixelHeight(&info, size);
}

float FontAtlas::lineHeight(float size, bool bold) const {
  const stbtt_fontinfo& info = impl_->info[bold ? 1 : 0];
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(&info, &a, &d, &g);
  return float(a - d + g) * stbtt_ScaleForPixelHeight(&info, size);
}

// An empty string counts as one line, with no width but full height, and a trailing newline adds
// another line. The line gap counts only between lines, not after the last.
glm::vec2 FontAtlas::measure(std::string_view utf8, float size, bool bold) const {
  float widest = 0.0f;
  int lines = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = utf8.find('\n', start);
    widest = std::max(widest, advance(utf8.substr(start, nl - start), size, bold));
    ++lines;
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  const float h = ascent(size, bold) + descent(size, bold) + float(lines - 1) * lineHeight(size, bold);
  return {widest, h};
}

bool FontAtlas::glyph(std::uint32_t codepoint, float pixelSize, bool bold, GlyphQuad& quad,
                      float& adv) const {
  const int f = bold ? 1 : 0;
  // Prefer the smallest baked size at least as large (downscaling keeps edges crisp).
  int s = kSizeCount - 1;
  for (int i = 0; i < kSizeCount; ++i)
    if (kSizes[i] >= pixelSize * 0.95f) {
      s = i;
      break;
    }
  const stbtt_packedchar& pc = impl_->chars[f][s][std::size_t(impl_->glyphIndex(codepoint))];
  const float k = pixelSize / kSizes[s];
  const stbtt_fontinfo& info = impl_->info[f];
  int a = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(&info, int(Impl::known(codepoint)), &a, &lsb);
  adv = float(a) * stbtt_ScaleForPixelHeight(&info, pixelSize);
  // The advance is already set, so a space still moves the pen though there is no quad to draw.
  if (pc.x1 <= pc.x0) return false;
  quad.p0 = glm::vec2(pc.xoff, pc.yoff) * k;
  quad.p1 = glm::vec2(pc.xoff2, pc.yoff2) * k;
  quad.uv0 = {float(pc.x0) / float(width_), float(pc.y0) / float(height_)};
  quad.uv1 = {float(pc.x1) / float(width_), float(pc.y1) / float(height_)};
  return true;
}

}  // namespace gw::render
