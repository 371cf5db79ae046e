#include "engine/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/log.h"

namespace gw::audio {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

// --- Building blocks --------------------------------------------------------------------------

// PCG32: small, fast, and the same stream on every platform and standard library.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(0), inc_((seed << 1u) | 1u) {
    next();
    state_ += seed ^ 0x853c49e6748fea9bULL;
    next();
  }
  std::uint32_t next() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = std::uint32_t(((old >> 18u) ^ old) >> 27u);
    auto rot = std::uint32_t(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  }
  float uniform() { return float(next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
  float bipolar() { return uniform() * 2.0f - 1.0f; }                    // [-1, 1)
  float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

 private:
  std::uint64_t state_, inc_;
};

// Sine from a table: the music alone needs millions of oscillator samples, and std::sin would
// eat most of the start-up budget.
class SineTable {
 public:
  static constexpr int kSize = 4096;
  SineTable() {
    for (int i = 0; i <= kSize; ++i) table_[i] = float(std::sin(2.0 * std::numbers::pi * i / kSize));
  }
  // `cycles` in [0, 1).
  float operator()(float cycles) const {
    float x = cycles * kSize;
    int i = std::min(int(x), kSize - 1);  // a phase that rounded up to 1.0 reads the last cell
    float f = x - float(i);
    return table_[i] + (table_[i + 1] - table_[i]) * f;
  }

 private:
  std::array<float, kSize + 1> table_{};
};

const SineTable& sine() {
  static const SineTable table;
  return table;
}

// Fractional part of a non-negative value. std::floor is a library call on baseline x86-64,
// and these run millions of times.
inline float frac(float x) { return x - float(std::int64_t(x)); }

// Phase in cycles, kept in [0, 1).
struct Phase {
  float value = 0;
  float advance(float hz, int rate) {
    float v = value;
    value += hz / float(rate);
    if (value >= 1.0f) value = frac(value);
    return v;
  }
};

float sinAt(Phase& p, float hz, int rate) { return sine()(p.advance(hz, rate)); }

// Band-limited sawtooth (PolyBLEP) so the pads and voices do not alias into hiss.
float sawAt(Phase& p, float hz, int rate) {
  float dt = std::min(hz / float(rate), 0.5f);
  float t = p.advance(hz, rate);
  float s = 2.0f * t - 1.0f;
  if (t < dt) {
    float x = t / dt;
    s -= x + x - x * x - 1.0f;
  } else if (t > 1.0f - dt) {
    float x = (t - 1.0f) / dt;
    s -= x * x + x + x + 1.0f;
  }
  return s;
}

// A fixed-frequency oscillator with its step worked out once.
struct Osc {
  float phase = 0, inc = 0;
  Osc() = default;
  Osc(float hz, int rate, float startPhase = 0) : phase(startPhase), inc(hz / float(rate)) {}
  float step() {
    float v = phase;
    phase += inc;
    if (phase >= 1.0f) phase -= 1.0f;
    return v;
  }
  float sin() { return sine()(step()); }
  float saw() {  // PolyBLEP, as sawAt
    float t = step();
    float s = 2.0f * t - 1.0f;
    if (t < inc) {
      float x = t / inc;
      s -= x + x - x * x - 1.0f;
    } else if (t > 1.0f - inc) {
      float x = (t - 1.0f) / inc;
      s -= x * x + x + x + 1.0f;
    }
    return s;
  }
};

// Smooth saturation, tanh-like (a Pade fit, exact at 0 and reaching +-1 at +-3), several times
// cheaper than std::tanh.
inline float saturate(float x) {
  x = std::clamp(x, -3.0f, 3.0f);
  return x * (27.0f + x * x) / (27.0f + 9.0f * x * x);
}

// Exponential decay by multiplication, to keep exp() out of per-sample loops.
struct Decay {
  float value = 1, factor = 1;
  Decay(float tau, int rate, float start = 1.0f)
      : value(start), factor(tau > 0 ? std::exp(-1.0f / (tau * float(rate))) : 0.0f) {}
  float next() {
    float v = value;
    value *= factor;
    return v;
  }
};

// One-pole low-pass. norm() is the gain that brings filtered white noise back to unit variance.
struct Lowpass1 {
  float a = 1, y = 0;
  void set(float hz, int rate) { a = 1.0f - std::exp(-kTwoPi * hz / float(rate)); }
  float norm() const { return std::sqrt((2.0f - a) / a); }
  float operator()(float x) { return y += a * (x - y); }
};

struct Highpass1 {
  Lowpass1 lp;
  void set(float hz, int rate) { lp.set(hz, rate); }
  float operator()(float x) { return x - lp(x); }
};

// State-variable filter (trapezoidal), stable under fast cutoff sweeps. band() peaks at 1.
struct Svf {
  float k = 1, a1 = 0, a2 = 0, a3 = 0, ic1 = 0, ic2 = 0;
  float low = 0, bandRaw = 0;
  void set(float hz, float q, int rate) {
    float g = std::tan(kPi * std::min(hz, 0.45f * float(rate)) / float(rate));
    k = 1.0f / q;
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  }
  void run(float x) {
    float v3 = x - ic2;
    float v1 = a1 * ic1 + a2 * v3;
    float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0f * v1 - ic1;
    ic2 = 2.0f * v2 - ic2;
    low = v2;
    bandRaw = v1;
  }
  float band() const { return bandRaw * k; }
};

// Slowly wandering random value in [-1, 1], for jitter and drifting winds.
class SmoothNoise {
 public:
  SmoothNoise(Rng& rng, float hz, int rate)
      : rng_(rng), step_(hz / float(rate)), a_(rng.bipolar()), b_(rng.bipolar()) {}
  float next() {
    t_ += step_;
    if (t_ >= 1.0f) {
      t_ -= 1.0f;
      a_ = b_;
      b_ = rng_.bipolar();
    }
    float s = t_ * t_ * (3.0f - 2.0f * t_);
    return a_ + (b_ - a_) * s;
  }

 private:
  Rng& rng_;
  float step_, t_ = 0, a_, b_;
};

// Piecewise-linear curve over normalised time [0, 1].
struct Curve {
  std::vector<std::pair<float, float>> points;
  Curve(std::initializer_list<std::pair<float, float>> p) : points(p) {}
  Curve(float constant) : points{{0.0f, constant}} {}
  float at(float u) const {
    if (u <= points.front().first) return points.front().second;
    for (std::size_t i = 1; i < points.size(); ++i) {
      if (u <= points[i].first) {
        auto [u0, v0] = points[i - 1];
        auto [u1, v1] = points[i];
        return v0 + (v1 - v0) * (u - u0) / std::max(u1 - u0, 1e-6f);
      }
    }
    return points.back().second;
  }
};

// The clip being built, with its random stream.
struct Ctx {
  int rate;
  Rng rng;
  std::vector<float> x;
  std::size_t index(float seconds) const {
    return seconds <= 0 ? 0 : std::min(x.size(), std::size_t(seconds * float(rate)));
  }
  float seconds() const { return float(x.size()) / float(rate); }
};

// --- Sound parts ------------------------------------------------------------------------------

// A short resonant tick: noise through a band-pass, dying fast. Metal, plastic, switches.
void addClick(Ctx& c, float at, float hz, float q, float tau, float gain) {
  Svf f;
  f.set(hz, q, c.rate);
  Decay env(tau, c.rate, gain);
  std::size_t end = c.index(at + tau * 7.0f);
  for (std::size_t i = c.index(at); i < end; ++i) {
    f.run(c.rng.bipolar());
    c.x[i] += f.band() * env.next() * 3.0f;
  }
}

// A pitched knock whose pitch falls from hz0 to hz1: thuds, kicks, body hits. `at` may be
// negative (a periodic event from the previous loop ringing into this one).
void addKnock(Ctx& c, float at, float hz0, float hz1, float tau, float gain) {
  Phase p;
  Decay env(tau, c.rate, gain);
  Decay sweep(tau * 0.3f, c.rate);
  std::size_t end = c.index(at + tau * 7.0f);
  auto start = std::ptrdiff_t(std::floor(at * float(c.rate)));
  for (std::ptrdiff_t i = start; i < std::ptrdiff_t(end); ++i) {
    float hz = hz1 + (hz0 - hz1) * sweep.next();
    float s = sinAt(p, hz, c.rate) * env.next();
    if (i >= 0) c.x[std::size_t(i)] += s;
  }
}

// Band of noise with an attack and an exponential decay.
void addNoise(Ctx& c, float at, float duration, float lowHz, float highHz, float attack, float tau,
              float gain) {
  Lowpass1 lp1, lp2;
  lp1.set(highHz, c.rate);
  lp2.set(highHz, c.rate);
  Highpass1 hp;
  hp.set(lowHz, c.rate);
  Decay env(tau, c.rate, gain * lp1.norm());
  std::size_t begin = c.index(at), end = c.index(at + duration);
  for (std::size_t i = begin; i < end; ++i) {
    float t = float(i - begin) / float(c.rate);
    float rise = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
    c.x[i] += hp(lp2(lp1(c.rng.bipolar()))) * env.next() * rise;
  }
}

// Sparse crackle: random impulses through a band-pass. Bones, gravel, debris.
void addCrackle(Ctx& c, float at, float duration, float density, float hz, float tau, float gain) {
  Svf f;
  f.set(hz, 1.5f, c.rate);
  Decay env(tau, c.rate, gain);
  std::size_t begin = c.index(at), end = c.index(at + duration);
  for (std::size_t i = begin; i < end; ++i) {
    float impulse = c.rng.uniform() < density ? c.rng.bipolar() * 4.0f : 0.0f;
    f.run(impulse);
    c.x[i] += f.band() * env.next();
  }
}

// A sine that may decay, by the two-term recurrence of a damped resonator: two multiplies a
// sample, no table. Double precision keeps long rings from drifting.
struct Resonator {
  double y0 = 0, y1 = 0, c1 = 0, c2 = 0;
  // Starts `elapsed` samples into a tone of amplitude `amp` and start phase `cycles`.
  Resonator(float hz, float tau, int rate, float amp, float cycles, double elapsed = 0) {
    double w = 2.0 * std::numbers::pi * hz / rate;
    double r = tau > 0 ? std::exp(-1.0 / (double(tau) * rate)) : 1.0;
    double a = amp * std::pow(r, elapsed), ph = 2.0 * std::numbers::pi * cycles + w * elapsed;
    y0 = a * std::sin(ph);
    y1 = a * r * std::sin(ph + w);
    c1 = 2.0 * r * std::cos(w);
    c2 = r * r;
  }
  float next() {
    double y = y0;
    y0 = y1;
    y1 = c1 * y1 - c2 * y;
    return float(y);
  }
};

// An inharmonic struck tone: bells, coins, sheet metal. `at` may be negative (see addKnock).
void addBell(Ctx& c, float at, float hz, std::initializer_list<float> ratios, float tau, float gain) {
  int n = 0;
  for (float ratio : ratios) {
    float partTau = tau / (1.0f + 0.6f * float(n));
    auto start = std::ptrdiff_t(std::floor(at * float(c.rate)));
    std::size_t begin = std::size_t(std::max<std::ptrdiff_t>(start, 0));
    std::size_t end = c.index(at + partTau * 5.0f);  // -43 dB: gone
    Resonator osc(hz * ratio, partTau, c.rate, gain / (1.0f + float(n)), c.rng.uniform(),
                  double(std::ptrdiff_t(begin) - start));
    for (std::size_t i = begin; i < end; ++i) c.x[i] += osc.next();
    ++n;
  }
}

// A throat: a buzzing source with pitch contour, vibrato, jitter and growl, shaped by three
// formant band-passes and a breath noise.
struct VoiceSpec {
  float at = 0, length = 1;
  Curve f0{100.0f}, f1{600.0f}, f2{1100.0f}, f3{2500.0f};
  float q1 = 5, q2 = 7, q3 = 9;
  float g1 = 1.0f, g2 = 0.55f, g3 = 0.25f;
  float vibratoHz = 0, vibrato = 0;  // depth as a fraction of f0
  float jitter = 0.02f;              // slow random pitch drift, fraction of f0
  float fryHz = 0, fry = 0;          // amplitude growl, depth 0..1
  float breath = 0.1f;
  float attack = 0.05f, release = 0.2f;
  float tilt = 900.0f;  // low-pass on the source: a throat is dark, a saw is not
  float gain = 1.0f;
};

void addVoice(Ctx& c, const VoiceSpec& v) {
  Phase source, vib, fryPhase;
  SmoothNoise drift(c.rng, 6.0f, c.rate);
  Lowpass1 tilt;
  tilt.set(v.tilt, c.rate);
  Svf fa, fb, fc;
  std::size_t begin = c.index(v.at), end = c.index(v.at + v.length);
  const float n = float(end - begin);
  for (std::size_t i = begin; i < end; ++i) {
    float u = float(i - begin) / n;
    float t = float(i - begin) / float(c.rate);
    if (((i - begin) & 31u) == 0) {
      fa.set(v.f1.at(u), v.q1, c.rate);
      fb.set(v.f2.at(u), v.q2, c.rate);
      fc.set(v.f3.at(u), v.q3, c.rate);
    }
    float hz = v.f0.at(u) * (1.0f + v.jitter * drift.next());
    if (v.vibrato > 0) hz *= 1.0f + v.vibrato * sinAt(vib, v.vibratoHz, c.rate);
    float s = tilt(sawAt(source, hz, c.rate)) * 3.0f + v.breath * c.rng.bipolar();
    if (v.fry > 0) s *= 1.0f - v.fry * 0.5f * (1.0f + sinAt(fryPhase, v.fryHz, c.rate));
    fa.run(s);
    fb.run(s);
    fc.run(s);
    float y = fa.band() * v.g1 + fb.band() * v.g2 + fc.band() * v.g3;
    float env = std::min(1.0f, t / std::max(v.attack, 1e-3f));
    float left = v.length - t;
    if (left < v.release) env *= 0.5f - 0.5f * std::cos(kPi * left / v.release);
    c.x[i] += y * env * v.gain;
  }
}

// --- The sounds -------------------------------------------------------------------------------

struct GunSpec {
  float thumpHz, thumpDecay;          // the low punch
  float bodyHz, bodyDecay;            // the blast itself
  float tailHz, tailDecay, tailGain;  // the report rolling off the surroundings
  float crack;                        // supersonic snap at the start
  float drive;                        // saturation: more is grittier
  float echoDelay, echoGain;          // a distant wall
  float actionHz;                     // the mechanism's click
};

void gunShot(Ctx& c, const GunSpec& g) {
  Highpass1 crackHp;
  crackHp.set(2500.0f, c.rate);
  Lowpass1 body1, body2, tail1, tail2;
  body1.set(g.bodyHz, c.rate);
  body2.set(g.bodyHz, c.rate);
  const float bodyNorm = body1.norm();
  Decay crackEnv(0.003f, c.rate, g.crack), bodyEnv(g.bodyDecay, c.rate), thumpEnv(g.thumpDecay, c.rate),
      tailEnv(g.tailDecay, c.rate, g.tailGain), tailSweep(g.tailDecay * 0.6f, c.rate),
      thumpSweep(0.012f, c.rate), bloomLeft(0.012f, c.rate);
  Phase thump;
  for (std::size_t i = 0; i < c.x.size(); ++i) {
    if ((i & 15u) == 0) {
      float hz = g.tailHz * (0.2f + 0.8f * tailSweep.value);
      tail1.set(hz, c.rate);
      tail2.set(hz, c.rate);
    }
    tailSweep.next();
    float crack = crackHp(c.rng.bipolar()) * crackEnv.next();
    float body = body2(body1(c.rng.bipolar())) * bodyNorm * 0.6f * bodyEnv.next();
    float thumpHz = g.thumpHz * (1.0f + 1.5f * thumpSweep.next());
    float low = sinAt(thump, thumpHz, c.rate) * thumpEnv.next();
    float bloom = 1.0f - bloomLeft.next();
    float tail = tail2(tail1(c.rng.bipolar())) * tail1.norm() * 0.5f * tailEnv.next() * bloom;
    c.x[i] = saturate(g.drive * (crack + body + 0.9f * low + tail)) / saturate(g.drive);
  }
  addClick(c, 0.0f, g.actionHz, 6.0f, 0.004f, 0.25f);
  if (g.echoGain > 0) {
    auto d = std::size_t(g.echoDelay * float(c.rate));
    Lowpass1 lp;
    lp.set(1800.0f, c.rate);
    for (std::size_t i = d; i < c.x.size(); ++i) c.x[i] += g.echoGain * lp(c.x[i - d]);
  }
}

void reload(Ctx& c) {
  addClick(c, 0.04f, 2800.0f, 8.0f, 0.006f, 0.7f);                  // magazine catch
  addNoise(c, 0.12f, 0.14f, 900.0f, 2600.0f, 0.05f, 0.05f, 0.35f);  // magazine slides out
  addClick(c, 0.50f, 1900.0f, 4.0f, 0.008f, 0.9f);                  // new magazine seats
  addKnock(c, 0.50f, 260.0f, 160.0f, 0.03f, 0.5f);
  addNoise(c, 0.78f, 0.09f, 1200.0f, 4000.0f, 0.04f, 0.04f, 0.3f);  // slide pulled back
  addClick(c, 0.86f, 3200.0f, 6.0f, 0.005f, 0.6f);
  addClick(c, 0.96f, 2300.0f, 5.0f, 0.009f, 1.0f);  // slide slams home
  addKnock(c, 0.96f, 320.0f, 200.0f, 0.025f, 0.45f);
}

void dryFire(Ctx& c) {
  addClick(c, 0.004f, 3400.0f, 7.0f, 0.004f, 0.9f);
  addClick(c, 0.022f, 2100.0f, 5.0f, 0.007f, 0.5f);
  addKnock(c, 0.022f, 420.0f, 300.0f, 0.012f, 0.2f);
}

void footstep(Ctx& c, int variant) {
  float heel = c.rng.range(70.0f, 110.0f);
  addKnock(c, 0.005f, heel * 1.8f, heel, 0.022f, 0.7f);
  addNoise(c, 0.004f, 0.08f, 60.0f, c.rng.range(350.0f, 600.0f), 0.002f, 0.025f, 0.8f);
  float scuff = 0.03f + 0.01f * float(variant);
  addNoise(c, scuff, 0.12f, 900.0f, c.rng.range(2200.0f, 3500.0f), 0.01f, 0.035f, 0.25f);
  addCrackle(c, scuff, 0.1f, 0.02f + 0.01f * float(variant), c.rng.range(1800.0f, 3200.0f), 0.03f, 0.35f);
}

void zombieMoan(Ctx& c, int variant) {
  VoiceSpec v;
  v.length = c.seconds();
  float base = 78.0f + 14.0f * float(variant) + c.rng.range(-4.0f, 4.0f);
  v.f0 = {{0.0f, base * 0.9f}, {0.3f, base * 1.25f}, {0.65f, base * 1.05f}, {1.0f, base * 0.7f}};
  // "uh" opening to "aa" and closing to "oo": a mouth that does not quite work.
  v.f1 = {{0.0f, 480.0f}, {0.4f, 680.0f + 40.0f * float(variant)}, {1.0f, 360.0f}};
  v.f2 = {{0.0f, 1000.0f}, {0.4f, 1120.0f}, {1.0f, 780.0f}};
  v.f3 = 2400.0f + 150.0f * float(variant);
  v.jitter = 0.05f;
  v.fryHz = 22.0f + 6.0f * float(variant);
  v.fry = 0.55f;
  v.breath = 0.35f;
  v.attack = 0.2f;
  v.release = 0.45f;
  v.tilt = 700.0f;
  addVoice(c, v);
}

void zombieBite(Ctx& c) {
  VoiceSpec growl;
  growl.length = c.seconds();
  growl.f0 = {{0.0f, 85.0f}, {1.0f, 65.0f}};
  growl.f1 = 420.0f;
  growl.f2 = 850.0f;
  growl.fryHz = 30.0f;
  growl.fry = 0.7f;
  growl.breath = 0.4f;
  growl.attack = 0.03f;
  growl.release = 0.2f;
  growl.gain = 0.6f;
  addVoice(c, growl);
  for (float at : {0.04f, 0.13f, 0.21f}) {
    addCrackle(c, at, 0.09f, 0.25f, c.rng.range(1600.0f, 2600.0f), 0.03f, 0.6f);
    addNoise(c, at, 0.12f, 150.0f, 700.0f, 0.005f, 0.04f, 0.5f);  // wet
  }
}

void scream(Ctx& c) {
  VoiceSpec v;
  v.length = c.seconds();
  v.f0 = {{0.0f, 400.0f}, {0.25f, 610.0f}, {0.7f, 560.0f}, {1.0f, 430.0f}};
  v.f1 = 820.0f;
  v.f2 = {{0.0f, 1200.0f}, {1.0f, 1300.0f}};
  v.f3 = 2700.0f;
  v.q1 = 4;
  v.vibratoHz = 6.5f;
  v.vibrato = 0.025f;
  v.jitter = 0.02f;
  v.breath = 0.25f;
  v.attack = 0.06f;
  v.release = 0.35f;
  v.tilt = 1600.0f;
  addVoice(c, v);
}

void painGrunt(Ctx& c, int variant) {
  VoiceSpec v;
  v.length = c.seconds();
  float base = variant == 0 ? 165.0f : 140.0f;
  v.f0 = {{0.0f, base}, {0.2f, base * 1.08f}, {1.0f, base * 0.68f}};
  v.f1 = variant == 0 ? 620.0f : 520.0f;
  v.f2 = variant == 0 ? 1100.0f : 1650.0f;
  v.f3 = 2500.0f;
  v.jitter = 0.03f;
  v.fryHz = 35.0f;
  v.fry = 0.25f;
  v.breath = 0.2f;
  v.attack = 0.015f;
  v.release = 0.18f;
  addVoice(c, v);
}

void evilLaugh(Ctx& c) {
  // "ha" after "ha", each a little lower and rougher, the last one dragged out.
  const int n = 7;
  for (int k = 0; k < n; ++k) {
    VoiceSpec v;
    v.at = 0.02f + 0.2f * float(k);
    v.length = k == n - 1 ? 0.5f : 0.15f;
    const float hz = 190.0f - 9.0f * float(k);
    v.f0 = {{0.0f, hz * 1.12f}, {1.0f, hz * 0.92f}};
    v.f1 = {{0.0f, 560.0f}, {0.4f, 760.0f}, {1.0f, 640.0f}};
    v.f2 = 1250.0f;
    v.f3 = 2550.0f;
    v.fryHz = 28.0f;
    v.fry = 0.25f + 0.05f * float(k);
    v.breath = 0.45f;
    v.attack = 0.012f;
    v.release = k == n - 1 ? 0.3f : 0.06f;
    v.tilt = 1100.0f;
    addVoice(c, v);
  }
}

void dogBark(Ctx& c) {
  for (float at : {0.0f, 0.36f}) {
    VoiceSpec v;
    v.at = at + 0.005f;
    v.length = 0.17f;
    v.f0 = {{0.0f, 560.0f}, {0.25f, 640.0f}, {1.0f, 330.0f}};
    v.f1 = 950.0f;
    v.f2 = 1700.0f;
    v.f3 = 3000.0f;
    v.q1 = 3;
    v.q2 = 4;
    v.breath = 0.9f;
    v.attack = 0.008f;
    v.release = 0.1f;
    v.tilt = 2000.0f;
    addVoice(c, v);
  }
}

void carCrash(Ctx& c) {
  addKnock(c, 0.0f, 120.0f, 55.0f, 0.12f, 1.0f);
  addNoise(c, 0.0f, 0.9f, 40.0f, 1800.0f, 0.002f, 0.15f, 1.2f);
  for (int i = 0; i < 4; ++i) {  // panels ringing
    float hz = c.rng.range(180.0f, 420.0f);
    addBell(c, c.rng.range(0.0f, 0.06f), hz, {1.0f, 2.32f, 4.25f, 6.63f}, c.rng.range(0.25f, 0.6f), 0.18f);
  }
  for (int i = 0; i < 28; ++i) {  // glass
    float at = 0.03f + 0.85f * c.rng.uniform() * c.rng.uniform();
    addBell(c, at, c.rng.range(2800.0f, 6200.0f), {1.0f, 1.73f}, c.rng.range(0.015f, 0.05f),
            c.rng.range(0.04f, 0.1f));
  }
  addCrackle(c, 0.08f, 1.1f, 0.01f, 1400.0f, 0.35f, 0.5f);  // debris settling
}

void explosion(Ctx& c) {
  addNoise(c, 0.0f, 0.03f, 2000.0f, 9000.0f, 0.0f, 0.008f, 0.8f);  // the crack
  addKnock(c, 0.0f, 70.0f, 32.0f, 0.35f, 1.0f);
  Lowpass1 lp1, lp2, rumble;
  rumble.set(110.0f, c.rate);
  const float rumbleNorm = rumble.norm();
  Decay env(0.45f, c.rate), sweep(0.35f, c.rate), rumbleEnv(1.1f, c.rate), bloomLeft(0.01f, c.rate);
  for (std::size_t i = 0; i < c.x.size(); ++i) {
    if ((i & 15u) == 0) {
      float hz = 140.0f + 3200.0f * sweep.value;
      lp1.set(hz, c.rate);
      lp2.set(hz, c.rate);
    }
    sweep.next();
    float bloom = 1.0f - bloomLeft.next();
    float blast = lp2(lp1(c.rng.bipolar())) * lp1.norm() * 0.6f * env.next() * bloom;
    float roll = rumble(c.rng.bipolar()) * rumbleNorm * 0.35f * rumbleEnv.next() * bloom;
    c.x[i] += blast + roll;
  }
  addCrackle(c, 0.15f, 1.4f, 0.006f, 2200.0f, 0.5f, 0.4f);
  for (float& s : c.x) s = saturate(1.6f * s);
}

void beeps(Ctx& c, std::initializer_list<std::pair<float, float>> notes, float length, bool square) {
  for (auto [at, hz] : notes) {
    Phase p1, p3, p5;
    std::size_t begin = c.index(at), end = c.index(at + length);
    for (std::size_t i = begin; i < end; ++i) {
      float t = float(i - begin) / float(c.rate);
      float env = std::min({1.0f, t / 0.006f, (length - t) / 0.025f});
      float s = sinAt(p1, hz, c.rate);
      if (square)  // three odd harmonics: an alarm's edge without a square wave's fizz
        s += sinAt(p3, hz * 3, c.rate) / 4.0f + sinAt(p5, hz * 5, c.rate) / 9.0f;
      else
        s += 0.15f * sinAt(p3, hz * 2, c.rate);
      c.x[i] += s * std::max(env, 0.0f) * 0.6f;
    }
  }
}

void countTick(Ctx& c) {
  addBell(c, 0.0f, 1850.0f, {1.0f, 2.0f}, 0.012f, 0.8f);
  addClick(c, 0.0f, 4200.0f, 4.0f, 0.002f, 0.3f);
}

void cash(Ctx& c) {
  addNoise(c, 0.0f, 0.03f, 2500.0f, 7000.0f, 0.001f, 0.008f, 0.5f);  // the drawer
  addBell(c, 0.01f, 1568.0f, {1.0f, 2.02f, 2.76f, 4.1f}, 0.28f, 0.55f);
  addBell(c, 0.09f, 2093.0f, {1.0f, 2.02f, 2.76f, 4.1f}, 0.32f, 0.6f);
  addBell(c, 0.17f, 2637.0f, {1.0f, 2.02f}, 0.2f, 0.25f);
}

void headShot(Ctx& c) {
  addKnock(c, 0.0f, 140.0f, 60.0f, 0.06f, 1.0f);
  addClick(c, 0.0f, 2400.0f, 3.0f, 0.004f, 0.9f);
  addNoise(c, 0.0f, 0.25f, 80.0f, 900.0f, 0.003f, 0.07f, 0.6f);
  addCrackle(c, 0.01f, 0.1f, 0.15f, 1600.0f, 0.03f, 0.4f);
}

void buttonClick(Ctx& c) {
  addClick(c, 0.002f, 2600.0f, 4.0f, 0.003f, 0.8f);
  addKnock(c, 0.002f, 900.0f, 600.0f, 0.006f, 0.35f);
}

// The loops below are generated a crossfade's length too long; finish() folds the overhang
// onto the start so the wrap is seamless. Periodic events are also rendered one period early
// so that what rings over the wrap is already there.

void carEngine(Ctx& c) {
  const float firing = 40.0f;  // whole cycles per second: the waveform itself is periodic
  std::vector<Resonator> harmonic;
  std::array<float, 14> level;
  for (std::size_t k = 0; k < level.size(); ++k) {
    float h = float(k + 1);
    harmonic.emplace_back(firing * h, 0.0f, c.rate, 1.0f, c.rng.uniform());
    level[k] = (k == 2 || k == 5) ? 1.2f / h + 0.15f : 1.0f / h;  // intake and exhaust peaks
  }
  Osc pulse(firing, c.rate), wobble(firing * 0.5f, c.rate);
  Lowpass1 grit;
  grit.set(600.0f, c.rate);
  const float gritNorm = grit.norm();
  for (std::size_t i = 0; i < c.x.size(); ++i) {
    float s = 0;
    for (std::size_t k = 0; k < harmonic.size(); ++k) s += level[k] * harmonic[k].next();
    s += grit(c.rng.bipolar()) * gritNorm * 0.25f * (0.5f + 0.5f * pulse.sin());
    s *= 1.0f + 0.12f * wobble.sin();
    c.x[i] = s * 0.3f;
  }
}

void musicMenu(Ctx& c, float loop) {
  // D minor 7, low and slow: two detuned saws per note under a breathing low-pass. Nothing in
  // the pad reaches 1.5 kHz, so it is made at a quarter of the rate and interpolated up.
  constexpr int kDown = 4;
  Ctx low{std::max(1, c.rate / kDown), Rng(c.rng.next()), {}};
  low.x.resize(c.x.size() / kDown + 2);
  const std::array<float, 6> notes{73.42f, 110.0f, 146.83f, 174.61f, 220.0f, 261.63f};
  const std::array<float, 6> levels{0.8f, 0.7f, 0.55f, 0.45f, 0.35f, 0.18f};
  std::array<Osc, 12> osc;
  for (std::size_t k = 0; k < osc.size(); ++k)
    osc[k] = Osc(notes[k / 2] * (k % 2 ? 1.002f : 0.998f), low.rate, low.rng.uniform());
  std::array<float, 6> lfoOffset, amp{};
  for (float& o : lfoOffset) o = low.rng.uniform();
  Svf pad, wind;
  for (std::size_t i = 0; i < low.x.size(); ++i) {
    if ((i & 7u) == 0) {  // the slow movements: whole cycles per loop, so they wrap too
      float cycle = float(i) / float(low.rate) / loop;
      pad.set(520.0f + 300.0f * sine()(frac(cycle)), 0.9f, low.rate);
      wind.set(700.0f + 350.0f * sine()(frac(2.0f * cycle + 0.3f)), 3.0f, low.rate);
      for (std::size_t n = 0; n < notes.size(); ++n)
        amp[n] = levels[n] * (0.65f + 0.35f * sine()(frac(float(n % 3 + 1) * cycle + lfoOffset[n])));
    }
    float s = 0;
    for (std::size_t n = 0; n < notes.size(); ++n) s += amp[n] * (osc[2 * n].saw() + osc[2 * n + 1].saw());
    pad.run(s);
    wind.run(low.rng.bipolar());
    low.x[i] = pad.low * 0.25f + wind.band() * 0.12f;
  }
  for (std::size_t i = 0; i < c.x.size(); ++i) {
    std::size_t j = i / kDown;
    float f = float(i % kDown) / float(kDown);
    c.x[i] = low.x[j] + (low.x[j + 1] - low.x[j]) * f;
  }
  for (float at = -loop * 0.5f; at < c.seconds(); at += loop * 0.5f)  // a far-off bell
    addBell(c, at + 0.2f, 440.0f, {1.0f, 2.41f, 3.87f}, 1.2f, 0.08f);
}

void musicMission(Ctx& c, float loop) {
  // 120 beats a minute, two bars of E pulsing in eighths, pushed a semitone up for unease.
  const float eighth = 0.25f;
  const std::array<float, 16> bass{82.41f, 82.41f, 82.41f, 82.41f, 82.41f, 82.41f, 87.31f, 87.31f,
                                   82.41f, 82.41f, 82.41f, 82.41f, 82.41f, 82.41f, 98.0f,  87.31f};
  const auto steps = int(std::lround(loop / eighth));
  for (int k = -2; float(k) * eighth < c.seconds(); ++k) {
    float at = float(k) * eighth;
    float hz = bass[std::size_t(((k % steps) + steps) % steps)];
    Osc saw(hz, c.rate);
    Svf f;
    Decay env(0.14f, c.rate), cutoff(0.05f, c.rate);
    auto start = std::ptrdiff_t(std::floor(at * float(c.rate)));
    auto length = std::ptrdiff_t(0.45f * float(c.rate));
    for (std::ptrdiff_t j = 0; j < length; ++j) {
      if ((j & 15) == 0) f.set(220.0f + 1300.0f * cutoff.value, 1.4f, c.rate);
      cutoff.next();
      f.run(saw.saw());
      float rise = std::min(1.0f, float(j) / (0.004f * float(c.rate)));
      std::ptrdiff_t i = start + j;
      float s = f.low * env.next() * rise * 0.5f;
      if (i >= 0 && i < std::ptrdiff_t(c.x.size())) c.x[std::size_t(i)] += s;
    }
    if (k % 8 == 0 || k % 8 == 1)
      addKnock(c, at + (k % 8 == 1 ? -0.02f : 0.0f), 95.0f, 48.0f, 0.11f,
               k % 8 == 0 ? 0.7f : 0.45f);  // heartbeat
    if ((k & 1) == 1 && at >= 0) addNoise(c, at, 0.06f, 6000.0f, 12000.0f, 0.0f, 0.012f, 0.12f);
  }
  Resonator d1(164.81f, 0.0f, c.rate, 0.05f, 0.0f), d2(233.08f, 0.0f, c.rate, 0.05f, 0.0f);
  Osc breathe(1.0f / loop, c.rate);
  for (std::size_t i = 0; i < c.x.size(); ++i) {  // tritone drone, breathing once a loop
    float swell = 0.6f + 0.4f * breathe.sin();
    c.x[i] += swell * (d1.next() + d2.next());
  }
}

// --- The table --------------------------------------------------------------------------------

using Maker = void (*)(Ctx&);

struct Recipe {
  std::string_view name;
  float length;     // seconds
  float peak;       // normalised peak: loud things loud, interface sounds gentle
  float crossfade;  // > 0 makes a loop
  Maker make;
};

constexpr float kMenuLoop = 8.0f, kMissionLoop = 4.0f;

// thump Hz/decay, body Hz/decay, tail Hz/decay/gain, crack, drive, echo delay/gain, action Hz
const std::array<Recipe, 36> kRecipes{{
    {"Sniper", 1.6f, 0.9f, 0,
     [](Ctx& c) {
       gunShot(c, {52, 0.09f, 2600, 0.05f, 2200, 0.42f, 0.9f, 1.0f, 2.2f, 0.23f, 0.35f, 2600});
     }},
    {"M4", 0.7f, 0.85f, 0,
     [](Ctx& c) {
       gunShot(c, {105, 0.05f, 4200, 0.03f, 3000, 0.16f, 0.6f, 0.8f, 1.8f, 0.0f, 0.0f, 3400});
     }},
    {"AK47", 0.8f, 0.85f, 0,
     [](Ctx& c) {
       gunShot(c, {88, 0.06f, 3200, 0.035f, 2400, 0.2f, 0.7f, 0.7f, 2.6f, 0.0f, 0.0f, 2900});
     }},
    {"MP5", 0.5f, 0.8f, 0,
     [](Ctx& c) {
       gunShot(c, {135, 0.035f, 5200, 0.02f, 3600, 0.1f, 0.45f, 0.6f, 1.5f, 0.0f, 0.0f, 3800});
     }},
    {"Shotgun", 1.3f, 0.9f, 0,
     [](Ctx& c) {
       gunShot(c, {55, 0.1f, 2000, 0.07f, 1700, 0.32f, 0.95f, 0.5f, 2.4f, 0.19f, 0.25f, 2200});
       addClick(c, 0.75f, 1500, 3.0f, 0.012f, 0.5f);  // pump back
       addClick(c, 0.9f, 1900, 4.0f, 0.01f, 0.6f);    // and forward
     }},
    {"M1911", 0.6f, 0.85f, 0,
     [](Ctx& c) {
       gunShot(c, {115, 0.045f, 3800, 0.025f, 2800, 0.14f, 0.55f, 0.7f, 1.7f, 0.0f, 0.0f, 3100});
     }},
    {"FNP", 0.55f, 0.82f, 0,
     [](Ctx& c) {
       gunShot(c, {150, 0.035f, 4800, 0.02f, 3400, 0.12f, 0.5f, 0.9f, 1.5f, 0.0f, 0.0f, 4000});
     }},
    {"Reload", 1.15f, 0.7f, 0, reload},
    {"DryFire", 0.12f, 0.6f, 0, dryFire},
    {"Footstep1", 0.25f, 0.6f, 0, [](Ctx& c) { footstep(c, 0); }},
    {"Footstep2", 0.25f, 0.6f, 0, [](Ctx& c) { footstep(c, 1); }},
    {"Footstep3", 0.25f, 0.6f, 0, [](Ctx& c) { footstep(c, 2); }},
    {"Footstep4", 0.25f, 0.6f, 0, [](Ctx& c) { footstep(c, 3); }},
    {"ZombieMoan1", 1.6f, 0.7f, 0, [](Ctx& c) { zombieMoan(c, 0); }},
    {"ZombieMoan2", 1.4f, 0.7f, 0, [](Ctx& c) { zombieMoan(c, 1); }},
    {"ZombieMoan3", 1.8f, 0.7f, 0, [](Ctx& c) { zombieMoan(c, 2); }},
    {"ZombieBite", 0.5f, 0.75f, 0, zombieBite},
    {"Scream", 1.2f, 0.5f, 0, scream},
    {"DogBark", 0.6f, 0.7f, 0, dogBark},
    {"EvilLaugh", 1.8f, 0.8f, 0, evilLaugh},
    {"CarCrash", 1.6f, 0.9f, 0, carCrash},
    {"CarEngine", 2.0f, 0.5f, 0.1f, carEngine},
    {"Explosion", 2.5f, 0.95f, 0, explosion},
    {"BeepAlert", 0.42f, 0.38f, 0,
     [](Ctx& c) {
       beeps(c, {{0.0f, 880.0f}, {0.2f, 880.0f}}, 0.13f, false);
     }},
    {"BeepAlarm", 1.0f, 0.32f, 0,
     [](Ctx& c) {
       beeps(c, {{0.0f, 740.0f}, {0.25f, 988.0f}, {0.5f, 740.0f}, {0.75f, 988.0f}}, 0.23f, true);
     }},
    {"CountTick", 0.06f, 0.45f, 0, countTick},
    {"Cash", 0.8f, 0.6f, 0, cash},
    {"HeadShot", 0.3f, 0.8f, 0, headShot},
    {"PainGrunt1", 0.32f, 0.65f, 0, [](Ctx& c) { painGrunt(c, 0); }},
    {"PainGrunt2", 0.42f, 0.65f, 0, [](Ctx& c) { painGrunt(c, 1); }},
    {"ButtonClick", 0.05f, 0.45f, 0, buttonClick},
    {"MusicMenu", kMenuLoop, 0.5f, 0.5f, [](Ctx& c) { musicMenu(c, kMenuLoop); }},
    {"MusicMission", kMissionLoop, 0.5f, 0.2f, [](Ctx& c) { musicMission(c, kMissionLoop); }},
    {"BeepShort", 0.12f, 0.35f, 0,
     [](Ctx& c) {
       beeps(c, {{0.0f, 1320.0f}}, 0.1f, false);
     }},
    {"Whoosh", 0.5f, 0.5f, 0,
     [](Ctx& c) {  // a thrown grenade, a swung arm
       addNoise(c, 0.0f, 0.5f, 300.0f, 1800.0f, 0.22f, 0.09f, 0.8f);
     }},
    {"Pickup", 0.25f, 0.5f, 0,
     [](Ctx& c) {
       addBell(c, 0.0f, 988.0f, {1.0f, 2.0f}, 0.08f, 0.5f);
       addBell(c, 0.07f, 1319.0f, {1.0f, 2.0f}, 0.12f, 0.5f);
     }},
}};

std::uint64_t nameHash(std::string_view name) {
  std::uint64_t h = 1469598103934665603ULL;  // FNV-1a
  for (char ch : name) h = (h ^ std::uint8_t(ch)) * 1099511628211ULL;
  return h;
}

// Removes DC, fades the ends (or folds a loop's overhang over its start), normalises the peak.
void finish(Ctx& c, const Recipe& r, std::size_t frames) {
  Highpass1 dc;
  dc.set(18.0f, c.rate);
  for (float& s : c.x) s = dc(s);
  if (r.crossfade > 0) {
    std::size_t fade = c.x.size() - frames;
    for (std::size_t i = 0; i < fade; ++i) {
      float w = 0.5f - 0.5f * std::cos(kPi * float(i) / float(fade));  // 0 -> 1
      c.x[i] = c.x[i] * w + c.x[frames + i] * (1.0f - w);
    }
    c.x.resize(frames);
  } else {
    std::size_t in = std::min(c.x.size(), std::size_t(0.001f * float(c.rate)) + 1);
    std::size_t out = std::min(c.x.size(), std::size_t(0.015f * float(c.rate)) + 1);
    for (std::size_t i = 0; i < in; ++i) c.x[i] *= float(i) / float(in);
    for (std::size_t i = 0; i < out; ++i) c.x[c.x.size() - 1 - i] *= float(i) / float(out);
  }
  float peak = 0;
  for (float s : c.x) peak = std::max(peak, std::fabs(s));
  if (peak > 0) {
    float g = r.peak / peak;
    for (float& s : c.x) s *= g;
  }
}

ClipRef make(const Recipe& r, const SoundSetOptions& o) {
  const int rate = o.sampleRate > 0 ? o.sampleRate : kDefaultSampleRate;
  Ctx c{rate, Rng(o.seed ^ nameHash(r.name)), {}};
  auto frames = std::size_t(std::lround(r.length * float(rate)));
  c.x.assign(frames + std::size_t(r.crossfade * float(rate)), 0.0f);
  r.make(c);
  finish(c, r, frames);
  return makeClip(std::string(r.name), rate, 1, std::move(c.x));
}

const std::array<std::string_view, kRecipes.size()> kNames = [] {
  std::array<std::string_view, kRecipes.size()> names{};
  for (std::size_t i = 0; i < kRecipes.size(); ++i) names[i] = kRecipes[i].name;
  return names;
}();

}  // namespace

std::span<const std::string_view> soundSetNames() { return kNames; }

bool isLoopClip(std::string_view name) {
  for (const Recipe& r : kRecipes)
    if (r.name == name) return r.crossfade > 0;
  return false;
}

std::vector<ClipRef> synthesiseSoundSet(const SoundSetOptions& options) {
  std::vector<ClipRef> clips;
  clips.reserve(kRecipes.size());
  for (const Recipe& r : kRecipes) clips.push_back(make(r, options));
  return clips;
}

ClipRef synthesiseClip(std::string_view name, const SoundSetOptions& options) {
  for (const Recipe& r : kRecipes)
    if (r.name == name) return make(r, options);
  logLine("audio: no synthesised sound named '" + std::string(name) + "'");
  return nullptr;
}

void addSoundSet(ClipLibrary& library, const SoundSetOptions& options) {
  for (auto& clip : synthesiseSoundSet(options)) library.add(std::move(clip));
}

}  // namespace gw::audio
