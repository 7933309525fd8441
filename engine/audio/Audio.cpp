/*
 * Plays sounds through one of two backends: the null one, which exists from construction, or a
 * device that a worker thread opens through the audio plugin. The finished device is adopted
 * either by a handler polled in Stage::Input or by a call that waits for it, such as play. Each
 * switch of backend raises an epoch stamped into voice ids, so ids from the previous backend are
 * ignored. Volumes are kept per voice and multiplied by the master and bus volumes on the way to
 * the backend.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Plugin.h"

namespace engine {
namespace {

// Runs on the opening thread: the plugin's libraries load and relocate there too.
std::unique_ptr<AudioBackend> openThroughPlugin() {
    const Plugin* plugin = Plugin::load(kAudioPlugin);
    if (!plugin) {
        log::warn("audio: no audio plugin (lib{}.so, see above); playing silently", kAudioPlugin);
        return nullptr;
    }
    auto* open = plugin->entry<AudioOpenFunction>(kAudioOpenEntry);
    if (!open) {
        log::warn("audio: {} is not this game's audio plugin (no {}); playing silently", plugin->path().string(),
                  kAudioOpenEntry);
        return nullptr;
    }
    std::string error;
    // A null result means the open failed, with the reason left in `error`; the caller then stays
    // on the null backend.
    std::unique_ptr<AudioBackend> device(open(&log::write, error));
    if (!device) log::warn("audio: {}; playing silently", error);
    return device;
}

}  // namespace

Audio::Audio(World& world) : world_(world) {
    // Sound runs on real time: a paused game (time scale 0) still plays its menu music.
    null_ = std::make_unique<NullAudioBackend>(NullAudioBackend::Clock{
        [this] { return world_.time().unscaledTime; },
        [this] { return world_.time().frameCount; },
    });
    // The zero timeout only polls, so a frame isn't held up by a slow device. get() leaves the
    // future invalid, so a result is adopted once. The lambda captures `this`, which is why the
    // destructor removes the handler first.
    adoptHandler_ = world.addStageHandler(Stage::Input, stageOrder::kAudioDevice, [this] {
        if (opening_.valid() && opening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            adopt(opening_.get());
    });
}

Audio::~Audio() {
    world_.removeStageHandler(adoptHandler_);
    settleDevice();  // the opening thread is inside SDL: it ends before the device goes
}

AudioBackend& Audio::backend() const { return device_ ? *device_ : static_cast<AudioBackend&>(*null_); }

const char* Audio::backendName() const { return backend().name(); }

bool Audio::openDevice() {
    openDeviceSoon();
    return settleDevice();
}

void Audio::openDeviceSoon() {
    // Repeated calls are harmless: nothing starts while a device is in use or an opening is
    // pending.
    if (device_ || opening_.valid()) return;
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver && std::string(driver) == "dummy") {
        log::info("audio: SDL_AUDIODRIVER=dummy, staying on the null backend");
        return;
    }
    // The explicit async policy matters: a deferred task would never report ready to the polling
    // handler and would run on the thread that calls get().
    opening_ = std::async(std::launch::async, openThroughPlugin);
}

bool Audio::settleDevice() {
    if (opening_.valid()) adopt(opening_.get());
    return device_ != nullptr;
}

bool Audio::deviceOpening() const {
    return opening_.valid() && opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void Audio::adopt(std::unique_ptr<AudioBackend> device) {
    // A failed opening changes neither backend nor epoch, so voices on the null backend keep their
    // valid ids.
    if (!device) return;
    null_->stopAll();
    device_ = std::move(device);
    // A voice started at epoch 1 no longer matches once this reaches 2, so stopping it can't hit a
    // device voice with the same index.
    ++epoch_;
}

void Audio::closeDevice() {
    // An opening still under way is finished first; otherwise its device would be adopted after
    // the close.
    settleDevice();
    if (!device_) return;
    device_.reset();
    ++epoch_;
}

VoiceId Audio::play(const AudioClip& clip, const PlayParams& params) {
    settleDevice();  // a sound asked for while the device opens waits for it rather than be lost
    // Forget the voices that ended, so the list stays as short as what is sounding.
    std::erase_if(live_, [this](const Live& l) { return !isPlaying(l.voice); });
    PlayParams heard = params;
    // With volume 0.8, master 0.5 and bus 0.5 the backend gets 0.2.
    heard.volume = std::clamp(params.volume, 0.f, 1.f) * gain(params.bus);
    if (device_) clip.encoded();  // the device decodes the file's bytes: read them again if let go
    VoiceId v = backend().play(clip, heard);
    if (v) {
        v.epoch = epoch_;
        // The volume is stored without the gain, so applyGains can multiply by the current gain
        // without compounding the old one.
        live_.push_back({v, std::clamp(params.volume, 0.f, 1.f), params.bus});
    }
    return v;
}

void Audio::setMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.f, 1.f);
    applyGains();
}

void Audio::setBusVolume(AudioBus bus, float volume) {
    bus_[size_t(bus)] = std::clamp(volume, 0.f, 1.f);
    applyGains();
}

void Audio::applyGains() {
    // Ended voices stay listed until the next play, hence the check before touching the backend.
    for (const Live& l : live_)
        if (isPlaying(l.voice)) backend().setVolume(l.voice, l.volume * gain(l.bus));
}

void Audio::stop(VoiceId voice) {
    if (voice && voice.epoch == epoch_) backend().stop(voice);
}

bool Audio::isPlaying(VoiceId voice) const { return voice && voice.epoch == epoch_ && backend().isPlaying(voice); }

void Audio::setVolume(VoiceId voice, float volume) {
    if (!voice || voice.epoch != epoch_) return;
    volume = std::clamp(volume, 0.f, 1.f);
    // Effects is the bus used when no live entry matches the voice.
    AudioBus bus = AudioBus::Effects;
    for (Live& l : live_)
        if (l.voice == voice) {
            l.volume = volume;
            bus = l.bus;
        }
    backend().setVolume(voice, volume * gain(bus));
}

void Audio::stopAll() { backend().stopAll(); }

int Audio::playCount(std::string_view clip) const {
    int n = 0;
    for (const auto& r : null_->played())
        if (r.clip == clip) ++n;
    return n;
}

void Audio::onApplicationPause(bool paused) { backend().pauseAll(paused); }

}  // namespace engine
