/*
 * Mixes the playing sources into interleaved stereo at one output rate. A source is a slot
 * addressed by index and generation; it holds clamped settings and one main voice, and lends its
 * settings to one-shot voices kept in a separate list. Game calls change slots while mix() or
 * skip() walks them in slices, with one mutex guarding this shared state. For each voice the mixer
 * works out four gains from settings and listener, then resamples the clip while sliding from the
 * previous gains to the new ones.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace gw::audio {
namespace {

// How far a source fully to one side dims the far ear. Less than 1 so that a moan at your
// right shoulder is still heard, quietly, on the left, as a head would hear it.
constexpr float kPanDepth = 0.8f;
// Soft limiter: linear below the knee, then a tanh shoulder that approaches but never reaches 1.
constexpr float kKnee = 0.8f;

float clampOr(float v, float lo, float hi) {
  // std::clamp would let NaN through, as its comparisons all fail; here a NaN volume becomes
  // silence.
  if (!(v == v)) return lo;  // NaN
  return std::clamp(v, lo, hi);
}

float softLimit(float x) {
  float a = std::fabs(x);
  if (a <= kKnee) return x;
  // Value and slope both match the straight part at the knee, so the curve has no corner. An input
  // of 1.0 gives 0.8 + 0.2 * tanh(1), about 0.952.
  float y = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
  y = std::min(y, 0.99999f);  // tanh rounds to 1 in float for very loud sums
  return x < 0 ? -y : y;
}

}  // namespace

Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : kDefaultSampleRate) {
  // Slot 0 is never handed out, so index 0 can stand for no source.
  slots_.resize(1);
}

// --- Slots ------------------------------------------------------------------------------------

Mixer::Slot* Mixer::slotFor(SourceId id) {
  // The caller must hold mutex_, here and for as long as it uses the returned pointer.
  if (id.generation == 0 || id.index == 0 || id.index >= slots_.size()) return nullptr;
  Slot& s = slots_[id.index];
  // Stale ids fail here: when slot 5 is reused its generation rises, say from 1 to 2, and an old
  // {5, 1} no longer matches.
  return (s.live && s.generation == id.generation) ? &s : nullptr;
}

const Mixer::Slot* Mixer::slotFor(SourceId id) const { return const_cast<Mixer*>(this)->slotFor(id); }

// Each change of settings passes through here, so the mixing code can count on clamped, finite
// values. The caller holds mutex_.
void Mixer::applySettings(Slot& slot, const SourceSettings& in) {
  SourceSettings s = in;
  s.volume = clampOr(s.volume, 0.0f, 1.0f);
  s.pitch = clampOr(s.pitch, 0.0f, 3.0f);
  s.spatialBlend = clampOr(s.spatialBlend, 0.0f, 1.0f);
  s.dopplerLevel = clampOr(s.dopplerLevel, 0.0f, 5.0f);
  s.minDistance = clampOr(s.minDistance, 0.0f, 1e7f);
  // Roll-off needs a span between the two distances, so a maximum at or below the minimum is
  // pushed past it: min 10 and max 5 make max 10.001.
  s.maxDistance = std::max(clampOr(s.maxDistance, 0.0f, 1e7f), s.minDistance + 0.001f);
  if (!std::isfinite(s.position.x) || !std::isfinite(s.position.y) || !std::isfinite(s.position.z))
    s.position = slot.settings.position;
  // The read position counts frames of the old clip, so a new clip ends the main sound. One-shots
  // hold their own clip and play on.
  if (s.clip != slot.settings.clip) {
    slot.playing = false;
    slot.main = Voice{};
  }
  slot.settings = std::move(s);
}

SourceId Mixer::createSource(const SourceSettings& settings) {
  std::lock_guard lock(mutex_);
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = std::uint32_t(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  // The generation outlives the slot's contents; raising it at each reuse invalidates the ids of
  // the previous owner.
  std::uint32_t generation = s.generation + 1;
  if (generation == 0) generation = 1;  // wrapped: never issue the empty generation
  s = Slot{};
  s.generation = generation;
  s.live = true;
  applySettings(s, settings);
  ++liveCount_;
  return {index, generation};
}

void Mixer::freeSlot(std::uint32_t index) {
  // One-shots find their settings by slot index; left in the list, they would play on with those
  // of the slot's next owner.
  removeOneShotsOf(index);
  Slot& s = slots_[index];
  std::uint32_t generation = s.generation;
  s = Slot{};  // drops the clip references
  s.generation = generation;
  // The slot must have been live: freeing an index twice would list it twice and give two sources
  // the same slot.
  freeSlots_.push_back(index);
  --liveCount_;
}

void Mixer::removeOneShotsOf(std::uint32_t index) {
  std::erase_if(oneShots_, [&](const OneShot& o) { return o.slot == index; });
}

void Mixer::destroySource(SourceId id) {
  std::lock_guard lock(mutex_);
  if (slotFor(id)) freeSlot(id.index);
}

bool Mixer::isValid(SourceId id) const {
  std::lock_guard lock(mutex_);
  return slotFor(id) != nullptr;
}

std::size_t Mixer::sourceCount() const {
  std::lock_guard lock(mutex_);
  return liveCount_;
}

// --- Settings ---------------------------------------------------------------------------------

SourceSettings Mixer::settings(SourceId id) const {
  std::lock_guard lock(mutex_);
  const Slot* s = slotFor(id);
  return s ? s->settings : SourceSettings{};
}

void Mixer::setSettings(SourceId id, const SourceSettings& settings) {
  std::lock_guard lock(mutex_);
  if (Slot* s = slotFor(id)) applySettings(*s, settings);
}

// Shared body of the single-field setters. It edits a copy named s under the lock and sends it
// through applySettings(), so one changed field gets the same clamping and clip check as a full
// set. It expects a parameter named id.
#define GW_AUDIO_SETTER(body)        \
  std::lock_guard lock(mutex_);      \
  Slot* slot = slotFor(id);          \
  if (!slot) return;                 \
  SourceSettings s = slot->settings; \
  body;                              \
  applySettings(*slot, s)

void Mixer::setClip(SourceId id, ClipRef clip) { GW_AUDIO_SETTER(s.clip = std::move(clip)); }
void Mixer::setVolume(SourceId id, float volume) { GW_AUDIO_SETTER(s.volume = volume); }
void Mixer::setPitch(SourceId id, float pitch) { GW_AUDIO_SETTER(s.pitch = pitch); }
void Mixer::setLoop(SourceId id, bool loop) { GW_AUDIO_SETTER(s.loop = loop); }
void Mixer::setSpatialBlend(SourceId id, float blend) { GW_AUDIO_SETTER(s.spatialBlend = blend); }
void Mixer::setDistances(SourceId id, float minDistance, float maxDistance) {
  // Both go in together, because the maximum is checked against the minimum.
  GW_AUDIO_SETTER(s.minDistance = minDistance; s.maxDistance = maxDistance);
}
void Mixer::setPosition(SourceId id, glm::vec3 position) { GW_AUDIO_SETTER(s.position = position); }

#undef GW_AUDIO_SETTER

// --- Playback ---------------------------------------------------------------------------------

void Mixer::play(SourceId id) {
  std::lock_guard lock(mutex_);
  Slot* s = slotFor(id);
  // Without a clip nothing changes, not even the pause.
  if (!s || !s->settings.clip) return;
  // A new Voice drops the old position and gains, so the clip starts over without sliding from a
  // previous level.
  s->main = Voice{s->settings.clip};
  s->playing = true;
  s->paused = false;
}

// The pause flag belongs to the slot, so it holds the main sound and the one-shots alike.
void Mixer::pause(SourceId id) {
  std::lock_guard lock(mutex_);
  Slot* s = slotFor(id);
  if (!s) return;
  bool sounding = s->playing || std::any_of(oneShots_.begin(), oneShots_.end(),
                                            [&](const OneShot& o) { return o.slot == id.index; });
  // Pausing silence would leave a later play-once waiting for an unpause nobody sends.
  if (sounding) s->paused = true;
}

void Mixer::unpause(SourceId id) {
  std::lock_guard lock(mutex_);
  if (Slot* s = slotFor(id)) s->paused = false;
}

void Mixer::stop(SourceId id) {
  std::lock_guard lock(mutex_);
  Slot* s = slotFor(id);
  if (!s) return;
  // A sound started by playAtPoint() frees its own slot, so stopping it early must do the same;
  // its id is invalid from then on.
  if (s->autoDestroy) {
    freeSlot(id.index);
    return;
  }
  s->playing = false;
  s->paused = false;
  s->main = Voice{};
  removeOneShotsOf(id.index);
}

void Mixer::playOnce(SourceId id, ClipRef clip, float volumeScale) {
  std::lock_guard lock(mutex_);
  if (!clip || !slotFor(id)) return;
  // New one-shots are appended, so the front is the oldest. At the limit it gives way, whichever
  // source it belongs to.
  if (oneShots_.size() >= kMaxOneShots) oneShots_.erase(oneShots_.begin());
  OneShot o;
  o.slot = id.index;
  // Unlike a source's volume this may exceed 1, to raise a single sound; the soft limiter bounds
  // the sum.
  o.volumeScale = clampOr(volumeScale, 0.0f, 4.0f);
  o.voice.clip = std::move(clip);
  oneShots_.push_back(std::move(o));
}

SourceId Mixer::playAtPoint(ClipRef clip, glm::vec3 position, float volume) {
  if (!clip) return {};
  SourceSettings s;
  s.clip = std::move(clip);
  s.volume = volume;
  s.spatialBlend = 1.0f;
  s.position = position;
  SourceId id = createSource(s);
  {
    // createSource() and play() take the lock themselves, so it is held here just for the flag.
    // The flag must be set before play(), as mixing reads it when the sound ends.
    std::lock_guard lock(mutex_);
    slots_[id.index].autoDestroy = true;
  }
  play(id);
  return id;
}

bool Mixer::isPlaying(SourceId id) const {
  std::lock_guard lock(mutex_);
  const Slot* s = slotFor(id);
  // Speaks of the main sound alone: one-shots do not count, and the global pause does not show
  // here.
  return s && s->playing && !s->paused;
}

bool Mixer::isPaused(SourceId id) const {
  std::lock_guard lock(mutex_);
  const Slot* s = slotFor(id);
  return s && s->paused;
}

double Mixer::time(SourceId id) const {
  std::lock_guard lock(mutex_);
  const Slot* s = slotFor(id);
  if (!s || !s->settings.clip) return 0.0;
  // The position counts clip frames, so the result is seconds into the clip whatever the pitch:
  // frame 22050 at 44100 Hz is 0.5.
  return s->main.position / s->settings.clip->sampleRate;
}

void Mixer::setTime(SourceId id, double seconds) {
  std::lock_guard lock(mutex_);
  Slot* s = slotFor(id);
  if (!s || !s->settings.clip) return;
  const Clip& clip = *s->settings.clip;
  double frames = double(clip.frames());
  double pos = std::isfinite(seconds) ? seconds * clip.sampleRate : 0.0;
  // A voice that is not playing may hold no clip, so it is set along with the position; this does
  // not start playback.
  s->main.clip = s->settings.clip;
  // A seek past the end lands on the last frame: 100 frames allow 0 to 99. The inner max covers an
  // empty clip, whose upper bound would otherwise be -1, below the lower one.
  s->main.position = std::clamp(pos, 0.0, std::max(0.0, frames - 1.0));
}

double Mixer::clipLength(SourceId id) const {
  std::lock_guard lock(mutex_);
  const Slot* s = slotFor(id);
  return (s && s->settings.clip) ? s->settings.clip->length() : 0.0;
}

std::size_t Mixer::oneShotCount(SourceId id) const {
  std::lock_guard lock(mutex_);
  if (!slotFor(id)) return 0;
  return std::size_t(std::count_if(oneShots_.begin(), oneShots_.end(),
                                   [&](const OneShot& o) { return o.slot == id.index; }));
}

// --- Listener ---------------------------------------------------------------------------------

void Mixer::setListener(const Listener& listener) {
  std::lock_guard lock(mutex_);
  listener_ = listener;
}

Listener Mixer::listener() const {
  std::lock_guard lock(mutex_);
  return listener_;
}

void Mixer::setMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  masterVolume_ = clampOr(volume, 0.0f, 1.0f);
}

float Mixer::masterVolume() const {
  std::lock_guard lock(mutex_);
  return masterVolume_;
}

void Mixer::setBusVolume(int bus, float volume) {
  if (bus < 0 || bus >= kBuses) return;
  std::lock_guard lock(mutex_);
  busVolume_[bus] = clampOr(volume, 0.0f, 1.0f);
}

float Mixer::busVolume(int bus) const {
  // An unknown bus reads as 0, which is also how gainsFor() mixes a source assigned to one.
  if (bus < 0 || bus >= kBuses) return 0.0f;
  std::lock_guard lock(mutex_);
  return busVolume_[bus];
}

void Mixer::setPaused(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
}

bool Mixer::isPaused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

// --- Mixing -----------------------------------------------------------------------------------

bool Mixer::advances(const Slot& slot) const {
  // ignoreListenerPause lifts a source past the global pause, not past its own. A voice that does
  // not advance keeps its position.
  return !slot.paused && !(paused_ && !slot.settings.ignoreListenerPause);
}

// In the gain names the first letter is the ear and the second the clip channel: lr is how much of
// the right channel the left ear gets. Needs mutex_ held, as it reads the listener and the
// volumes.
Mixer::Gains Mixer::gainsFor(const SourceSettings& s, float scale) const {
  Gains g;
  if (s.mute) return g;
  const float bus = s.bus >= 0 && s.bus < kBuses ? busVolume_[s.bus] : 0.0f;
  const float volume = s.volume * scale * masterVolume_ * bus;
  const float blend = s.spatialBlend;
  float attenuation = 0.0f, panLeft = 1.0f, panRight = 1.0f;
  if (blend > 0.0f) {
    glm::vec3 offset = s.position - listener_.position;
    float d = glm::length(offset);
    // A distance that cannot be measured counts as out of range. Between the limits the fall is
    // linear: with min 1 and max 500, a source at 250.5 gets 249.5 / 499 = 0.5.
    if (!std::isfinite(d) || d >= s.maxDistance)
      attenuation = 0.0f;
    else if (d <= s.minDistance)
      attenuation = 1.0f;
    else
      attenuation = (s.maxDistance - d) / (s.maxDistance - s.minDistance);
    // A source at the listener's own position has no direction to divide out, so both ears keep
    // full level.
    if (d > 1e-4f && std::isfinite(d)) {
      // Facing -z with +y up this gives +x. Parallel or zero axes give no usable vector, and +x is
      // taken instead.
      glm::vec3 right = glm::cross(listener_.forward, listener_.up);
      float rl = glm::length(right);
      right = (rl > 1e-6f && std::isfinite(rl)) ? right / rl : glm::vec3(1, 0, 0);
      float pan = std::clamp(glm::dot(offset / d, right), -1.0f, 1.0f);
      // Just the far ear is dimmed: fully to the right pan is 1, so the left ear keeps 1 - 0.8 =
      // 0.2 and the right stays at 1.
      panLeft = 1.0f - kPanDepth * std::max(0.0f, pan);
      panRight = 1.0f - kPanDepth * std::max(0.0f, -pan);
    }
  }
  // 2D passes each clip channel to its own side; 3D hears the clip from one point, in mono.
  const float flat = volume * (1.0f - blend);
  // Halved because both clip channels feed each ear. A mono clip within minDistance and straight
  // ahead is thus as loud in 3D as in 2D.
  const float spatial = volume * blend * attenuation * 0.5f;
  g.ll = flat + spatial * panLeft;
  g.lr = spatial * panLeft;
  g.rl = spatial * panRight;
  g.rr = flat + spatial * panRight;
  return g;
}

// Adds one voice to the interleaved stereo in out, or just moves its time on when out is null.
// False means the voice has ended and the caller must drop it. frames must be at least 1, as the
// gain ramp divides by it.
bool Mixer::render(Voice& v, const SourceSettings& s, const Gains& target, bool loop, float* out,
                   std::size_t frames) {
  if (!v.clip) return false;
  const Clip& clip = *v.clip;
  const std::size_t n = clip.frames();
  if (n == 0) return false;
  // Clip frames per output frame: a 22050 Hz clip in a 44100 Hz mix at pitch 2 steps by 1.0. At
  // pitch 0 the voice stands still and does not end.
  const double step = double(clip.sampleRate) / sampleRate_ * s.pitch;
  const double end = double(n);
  // The first slice has no earlier gains to slide from, so it starts at the target and the clip's
  // attack is not faded in.
  if (!v.hasLast) {
    v.last = target;
    v.hasLast = true;
  }
  const Gains from = v.last;
  v.last = target;
  // Both ends of the ramp must be zero: a source muted just now still needs this slice to fade
  // out.
  const bool silent = from.ll == 0 && from.lr == 0 && from.rl == 0 && from.rr == 0 && target.ll == 0 &&
                      target.lr == 0 && target.rl == 0 && target.rr == 0;
  if (silent) {
    // Nothing to hear, but time goes on so the voice ends when it would have.
    v.position += step * double(frames);
    if (v.position < end) return true;
    if (!loop) return false;
    // One slice may pass the end several times: position 250 in a loop of 100 frames becomes 50.
    v.position = std::fmod(v.position, end);
    return true;
  }

  const float* data = clip.samples.data();
  const float inv = 1.0f / float(frames);
  double pos = v.position;
  // Runs after each step, so the next read starts at a frame below n.
  auto ended = [&] {
    if (pos < end) return false;
    if (!loop) return true;
    pos = std::fmod(pos, end);
    return false;
  };
  if (!out) {
    // The same steps as the loops below, so the voice stands exactly where mixing leaves it.
    for (std::size_t i = 0; i < frames; ++i) {
      pos += step;
      if (ended()) return false;
    }
    v.position = pos;
    return true;
  }
  if (clip.channels == 2) {
    for (std::size_t i = 0; i < frames; ++i) {
      // Spreads a gain change over the slice, arriving at the target on its last frame, where the
      // next slice takes over; a sudden jump would click.
      const float t = float(i + 1) * inv;
      const auto i0 = std::size_t(std::int64_t(pos));
      std::size_t i1 = i0 + 1;
      // After the last frame a loop blends towards the first, while a single play holds the last
      // rather than reading past the data.
      if (i1 >= n) i1 = loop ? 0 : n - 1;
      const float f = float(pos - double(i0));
      // Linear interpolation: position 10.25 takes three quarters of frame 10 and one quarter of
      // frame 11.
      const float l = data[2 * i0] + (data[2 * i1] - data[2 * i0]) * f;
      const float r = data[2 * i0 + 1] + (data[2 * i1 + 1] - data[2 * i0 + 1]) * f;
      const float gll = from.ll + (target.ll - from.ll) * t;
      const float glr = from.lr + (target.lr - from.lr) * t;
      const float grl = from.rl + (target.rl - from.rl) * t;
      const float grr = from.rr + (target.rr - from.rr) * t;
      out[2 * i] += gll * l + glr * r;
      out[2 * i + 1] += grl * l + grr * r;
      pos += step;
      if (ended()) return false;
    }
  } else {
    // Mono: both clip channels are the same sample, so each ear needs one gain.
    const float fromL = from.ll + from.lr, fromR = from.rl + from.rr;
    const float dL = (target.ll + target.lr) - fromL, dR = (target.rl + target.rr) - fromR;
    for (std::size_t i = 0; i < frames; ++i) {
      const float t = float(i + 1) * inv;
      const auto i0 = std::size_t(std::int64_t(pos));
      std::size_t i1 = i0 + 1;
      if (i1 >= n) i1 = loop ? 0 : n - 1;
      const float f = float(pos - double(i0));
      const float x = data[i0] + (data[i1] - data[i0]) * f;
      out[2 * i] += (fromL + dL * t) * x;
      out[2 * i + 1] += (fromR + dR * t) * x;
      pos += step;
      if (ended()) return false;
    }
  }
  v.position = pos;
  return true;
}

void Mixer::mix(float* out, std::size_t frames) {
  if (!out || frames == 0) return;
  // Cleared first because render() adds to what is in the buffer.
  std::fill(out, out + 2 * frames, 0.0f);
  // The lock is taken per slice, not per device buffer, so the game thread never waits long
  // behind a big buffer full of voices.
  constexpr std::size_t kSlice = 256;
  for (std::size_t done = 0; done < frames; done += kSlice) {
    // The pointer counts floats, two to a frame. A buffer of 600 frames goes as slices of 256, 256
    // and 88.
    mixSlice(out + 2 * done, std::min(kSlice, frames - done));
  }
  // Limiting waits until the voices are summed, since voices limited one by one could still add up
  // past 1.
  for (std::size_t i = 0; i < 2 * frames; ++i) out[i] = softLimit(out[i]);
  framesMixed_.fetch_add(frames, std::memory_order_relaxed);
}

// Moves voices on and ends them as mix() would, without producing samples.
void Mixer::skip(std::size_t frames) {
  constexpr std::size_t kSlice = 256;  // the slices mix() takes: gains ramp per slice alike
  for (std::size_t done = 0; done < frames; done += kSlice)
    mixSlice(nullptr, std::min(kSlice, frames - done));
  framesMixed_.fetch_add(frames, std::memory_order_relaxed);
}

void Mixer::mixSlice(float* out, std::size_t frames) {
  std::lock_guard lock(mutex_);
  for (std::uint32_t index = 1; index < slots_.size(); ++index) {
    Slot& slot = slots_[index];
    if (!slot.live || !slot.playing || !advances(slot)) continue;
    if (render(slot.main, slot.settings, gainsFor(slot.settings, 1.0f), slot.settings.loop, out, frames))
      continue;
    slot.playing = false;
    slot.main = Voice{};
    // Freeing does not shrink slots_, so the walk can go on. It also removes the slot's one-shots
    // before the pass below looks at them.
    if (slot.autoDestroy) freeSlot(index);
  }
  // The predicate renders as well as decides: an ended one-shot is removed, a paused one stays
  // where it is. One-shots follow the source's current settings except its loop flag, so they
  // always end by themselves unless the pitch is 0.
  std::erase_if(oneShots_, [&](OneShot& o) {
    const Slot& slot = slots_[o.slot];
    if (!advances(slot)) return false;
    return !render(o.voice, slot.settings, gainsFor(slot.settings, o.volumeScale), false, out, frames);
  });
}

}  // namespace gw::audio
