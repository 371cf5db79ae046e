/*
 * Connects the audio components of scene objects to one World's mixer. A source takes a mixer
 * voice when it first plays; from then on the step in the Late phase copies its fields and
 * position across, and frees the voice once the source is gone or switched off. Play calls push
 * the same settings at once instead of waiting for that step. The service's list of sources and
 * the id kept in each source describe the same pairing, so attaching, detaching and stepping
 * change both together.
 */
#include "engine/audio/audio_components.h"

#include <algorithm>

#include "engine/audio/synth.h"
#include "engine/core/log.h"

namespace gw::audio {

// Service ----------------------------------------------------------------------------------------

AudioService::AudioService(bool headless) : mixer_(std::make_unique<Mixer>()) {
  if (headless) {
    output_ = std::make_unique<NullOutput>(*mixer_);
  } else {
    output_ = openAudioOutput(*mixer_, {.openLater = true});  // after the first frame is up
  }
}

void AudioService::silence() {
  // A repeated call keeps the null output it already has.
  if (dynamic_cast<NullOutput*>(output_.get())) return;
  output_.reset();  // stops the device callback before its replacement reads the mixer
  output_ = std::make_unique<NullOutput>(*mixer_);
}

AudioService::~AudioService() {
  output_.reset();  // stops the device callback before the mixer goes
}

ClipRef AudioService::clip(std::string_view name) {
  if (name.empty()) return nullptr;
  // The library comes first, so a clip added under a synthesised name takes its place, and a
  // synthesised one is made once and then found here.
  if (ClipRef c = library_.find(name)) return c;
  const auto names = soundSetNames();
  if (std::find(names.begin(), names.end(), name) != names.end()) {
    SoundSetOptions options;
    // Asks for the mixer's own rate: at pitch 1 such a clip is read one frame per output frame.
    options.sampleRate = mixer_->sampleRate();
    return library_.add(synthesiseClip(name, options));
  }
  logOnce("audio.noClip:" + std::string(name), "audio: no clip named '" + std::string(name) + "'");
  return nullptr;
}

SourceId AudioService::attach(AudioSource& source) {
  // A voice that is still live is kept, so repeated plays share one voice and one entry in
  // sources_.
  if (mixer_->isValid(source.voice_.id)) return source.voice_.id;
  // Clears appliedClip along with the id, so the next sync() resolves the clip name afresh for the
  // new voice.
  source.voice_.reset();
  source.voice_.id = mixer_->createSource();
  sources_.push_back({Ref<AudioSource>(&source), source.voice_.id});
  return source.voice_.id;
}

void AudioService::detach(AudioSource& source) {
  const Ref<AudioSource> ref(&source);
  auto it = std::find_if(sources_.begin(), sources_.end(), [&](const Entry& e) { return e.source == ref; });
  // A source that never played has no entry and nothing to free.
  if (it == sources_.end()) return;
  mixer_->destroySource(it->id);
  sources_.erase(it);
  source.voice_.reset();
}

void AudioService::listenerEnabled(AudioListener& listener) {
  // Removing it first keeps a listener in the list once and moves a re-enabled one to the back,
  // where step() looks for the current one.
  listenerDisabled(listener);
  listeners_.emplace_back(&listener);
}

void AudioService::listenerDisabled(AudioListener& listener) {
  const Ref<AudioListener> ref(&listener);
  std::erase(listeners_, ref);
}

int AudioService::addPlayObserver(PlayObserver observer) {
  observers_.emplace_back(nextObserver_, std::move(observer));
  return nextObserver_++;
}

void AudioService::removePlayObserver(int id) {
  std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

void AudioService::notifyPlay(AudioSource& source, std::string_view clip, bool loop) {
  if (observers_.empty()) return;
  // A copy: an observer may change the list while it is told.
  const auto observers = observers_;
  // Working from the copy, an observer removed during this round is still told of this sound, and
  // one added waits for the next.
  for (const auto& [id, fn] : observers)
    if (fn) fn(source, clip, loop);
}

// The order matters: dead voices go first, then settings and listener pose reach the mixer, and
// the null output advances last, so a headless frame is mixed with this frame's positions.
void AudioService::step(float realDt) {
  // The index moves on only when an entry is kept, as erasing shifts the next entry into place i.
  for (std::size_t i = 0; i < sources_.size();) {
    AudioSource* s = sources_[i].source.get();
    // A source switched off before it was ever enabled gets no onDisable: free it here.
    if (!s || s->object().destroying() || !s->isActiveAndEnabled()) {
      mixer_->destroySource(sources_[i].id);
      // The component may outlive its voice; with the id cleared, its next play gets a new one
      // from attach().
      if (s) s->voice_.reset();
      sources_.erase(sources_.begin() + std::ptrdiff_t(i));
      continue;
    }
    s->sync(*this);
    ++i;
  }
  // Expired references must go before back() is dereferenced below.
  std::erase_if(listeners_, [](const Ref<AudioListener>& l) { return !l.valid(); });
  if (!listeners_.empty()) {
    const Transform& t = listeners_.back()->object().transform();
    mixer_->setListener({t.position(), t.forward(), t.up()});
  }
  if (!output_->isDevice()) output_->advance(realDt);
}

AudioService& installAudio(World& world, bool headless) {
  // An existing service wins, so the headless argument of a later call has no effect.
  if (auto* s = world.service<AudioService>()) return *s;
  auto& s = world.setService(std::make_unique<AudioService>(headless));
  // Looks the service up on each run instead of capturing it, and passes unscaled time so the null
  // output keeps real pace at any time scale.
  world.addSystem(Phase::Late, "audio", [](World& w, float) {
    if (auto* svc = w.service<AudioService>()) svc->step(w.time().unscaledDeltaTime);
  });
  return s;
}

namespace {
AudioService& serviceOf(World& world) {
  if (auto* s = world.service<AudioService>()) return *s;
  logLine("audio: no audio installed; playing through the null output");
  return installAudio(world, true);
}
}  // namespace

// Source -----------------------------------------------------------------------------------------

void AudioSource::setClip(ClipRef c) {
  clipData_ = std::move(c);
  // With name and data agreeing, sync() keeps this clip instead of asking the library for one of
  // that name.
  clip = clipData_ ? clipData_->name : std::string();
}

void AudioSource::sync(AudioService& service) {
  if (voice_.id.empty()) return;
  // The name is resolved only when it changes, which spares a lookup per frame. An unknown name is
  // remembered too, so it is not tried again until the field changes or the voice is renewed.
  if (clip != voice_.appliedClip) {
    if (!(clipData_ && clipData_->name == clip)) clipData_ = service.clip(clip);
    voice_.appliedClip = clip;
  }
  SourceSettings s;
  s.clip = clipData_;
  s.volume = volume;
  s.pitch = pitch;
  s.loop = loop;
  s.mute = mute;
  s.spatialBlend = spatialBlend;
  s.dopplerLevel = dopplerLevel;
  s.bypassEffects = bypassEffects;
  s.bypassListenerEffects = bypassListenerEffects;
  s.bypassReverbZones = bypassReverbZones;
  s.ignoreListenerPause = ignoreListenerPause;
  s.bus = bus;
  s.minDistance = minDistance;
  s.maxDistance = maxDistance;
  s.position = object().transform().position();
  // A different clip makes the mixer end the source's main sound; other changes apply to what is
  // already playing.
  service.mixer().setSettings(voice_.id, s);
}

// The gate for whatever starts a sound: it finds or installs the service, refuses a disabled or
// dying source, and gives the rest a voice that carries the current fields. After a non-null
// result voice_.id can be used.
AudioService* AudioSource::ready(const char* what) {
  AudioService& service = serviceOf(world());
  if (!isActiveAndEnabled() || object().destroying()) {
    logLine("audio: '" + object().name() + "' cannot " + what + ": its source is disabled");
    return nullptr;
  }
  service.attach(*this);
  sync(service);
  return &service;
}

void AudioSource::Play() {
  if (AudioService* s = ready("play")) {
    // Starts the clip over if it is already playing, as a source has one main sound.
    s->mixer().play(voice_.id);
    s->notifyPlay(*this, clip, loop);
  }
}

void AudioSource::PlayOneShot(std::string_view clipName, float volumeScale) {
  if (AudioService* s = ready("play")) {
    s->mixer().playOnce(voice_.id, s->clip(clipName), volumeScale);
    s->notifyPlay(*this, clipName, false);
  }
}

void AudioSource::PlayOneShot(ClipRef c, float volumeScale) {
  if (!c) return;
  if (AudioService* s = ready("play")) {
    // Copied before the clip reference is moved away, since the observers are told the name
    // afterwards.
    const std::string name = c->name;
    s->mixer().playOnce(voice_.id, std::move(c), volumeScale);
    s->notifyPlay(*this, name, false);
  }
}

// Without a voice there is nothing playing to pause or stop; the mixer ignores an empty id.
void AudioSource::Pause() {
  if (auto* s = world().service<AudioService>()) s->mixer().pause(voice_.id);
}

void AudioSource::UnPause() {
  if (auto* s = world().service<AudioService>()) s->mixer().unpause(voice_.id);
}

void AudioSource::Stop() {
  if (auto* s = world().service<AudioService>()) s->mixer().stop(voice_.id);
}

bool AudioSource::isPlaying() const {
  auto* s = world().service<AudioService>();
  return s && s->mixer().isPlaying(voice_.id);
}

bool AudioSource::isPaused() const {
  auto* s = world().service<AudioService>();
  return s && s->mixer().isPaused(voice_.id);
}

double AudioSource::playbackTime() const {
  auto* s = world().service<AudioService>();
  return s ? s->mixer().time(voice_.id) : 0.0;
}

void AudioSource::setPlaybackTime(double seconds) {
  if (auto* s = world().service<AudioService>()) s->mixer().setTime(voice_.id, seconds);
}

double AudioSource::clipLength() {
  // Needs no voice: when the cached clip is not the one named, it is fetched here, which may
  // install the headless service.
  if (!(clipData_ && clipData_->name == clip)) {
    if (clip.empty()) return 0.0;
    clipData_ = serviceOf(world()).clip(clip);
  }
  return clipData_ ? clipData_->length() : 0.0;
}

void AudioSource::onEnable() {
  if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::onDisable() {
  // Gives the voice back, which ends the main sound and the one-shots that share its slot.
  if (auto* s = world().service<AudioService>()) s->detach(*this);
}

void AudioSource::bind(Binder<AudioSource>& b) {
  b.op("Play", &AudioSource::Play);
  b.op("Pause", &AudioSource::Pause);
  b.op("UnPause", &AudioSource::UnPause);
  b.op("Stop", &AudioSource::Stop);
  // The wrapper settles which PlayOneShot overload is meant and leaves the volume scale at 1.
  b.op("PlayOneShot", &AudioSource::PlayOneShotOp);
  b.field("clip", &AudioSource::clip);
  b.field("volume", &AudioSource::volume);
  b.field("pitch", &AudioSource::pitch);
  b.field("loop", &AudioSource::loop);
  b.field("mute", &AudioSource::mute);
  b.field("spatialBlend", &AudioSource::spatialBlend);
  b.field("dopplerLevel", &AudioSource::dopplerLevel);
  b.field("bypassEffects", &AudioSource::bypassEffects);
  b.field("bypassListenerEffects", &AudioSource::bypassListenerEffects);
  b.field("bypassReverbZones", &AudioSource::bypassReverbZones);
  b.field("ignoreListenerPause", &AudioSource::ignoreListenerPause);
  b.field("bus", &AudioSource::bus);
  b.field("minDistance", &AudioSource::minDistance);
  b.field("maxDistance", &AudioSource::maxDistance);
  b.field("playOnAwake", &AudioSource::playOnAwake);
}

// Listener ---------------------------------------------------------------------------------------

void AudioListener::onEnable() { serviceOf(world()).listenerEnabled(*this); }

void AudioListener::onDisable() {
  // If other listeners are still enabled, the most recent of them takes over at the next step.
  if (auto* s = world().service<AudioService>()) s->listenerDisabled(*this);
}

void AudioListener::setVolume(World& world, float volume) {
  // A volume set before the service exists is not remembered, so call this after installAudio().
  if (auto* s = world.service<AudioService>()) s->setVolume(volume);
}

float AudioListener::volume(const World& world) {
  auto* s = world.service<AudioService>();
  return s ? s->volume() : 1.0f;
}

void AudioListener::setPause(World& world, bool paused) {
  if (auto* s = world.service<AudioService>()) s->setPaused(paused);
}

bool AudioListener::pause(const World& world) {
  auto* s = world.service<AudioService>();
  return s && s->paused();
}

}  // namespace gw::audio
