#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Wav.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/RecentList.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A world on the null backend with a content folder of its own and a log we can read.
class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        registerAudioComponents();
        root_ = std::filesystem::temp_directory_path() /
                ("throwline_audio_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root_ / "Sounds");
        Assets::setContentRoot(root_);
        oldSink_ = log::setSink([this](log::Level l, std::string_view m) {
            if (l >= log::Level::Warn) warnings_.emplace_back(m);
        });
        world_ = std::make_unique<World>();
        world_->step(kFrame);
    }
    void TearDown() override {
        world_.reset();
        log::setSink(oldSink_);
        Assets::clearCache();
        std::filesystem::remove_all(root_);
    }
    void writeClip(const std::string& name, float seconds, int rate = 22050) {
        std::vector<int16_t> s(static_cast<size_t>(seconds * rate));
        for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>((i % 50) * 100);
        ASSERT_TRUE(wav::write16(root_ / "Sounds" / (name + ".wav"), s, 1, rate));
    }
    AudioSource& source(const std::string& name = "Speaker") {
        return world_->create(name).addComponent<AudioSource>();
    }
    void run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) world_->step(kFrame);
    }
    Audio& audio() { return world_->service<Audio>(); }
    bool warned(std::string_view part) const {
        for (auto& w : warnings_)
            if (w.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path root_;
    std::unique_ptr<World> world_;
    std::vector<std::string> warnings_;
    log::Sink oldSink_;
};

TEST_F(AudioFixture, LoaderFindsSoundsByContentPathAndMeasuresThem) {
    writeClip("Coin", 0.5f);
    auto clip = Assets::load<AudioClip>("Sounds/Coin");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "Coin");
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_NEAR(clip->length(), 0.5f, 1e-3f);
    EXPECT_EQ(Assets::load<AudioClip>("Sounds/Coin.wav")->name(), "Coin");
    // Its bytes come back from the file when a device first asks; a file gone by then is said.
    const auto wav = Assets::readBytes(root_ / "Sounds" / "Coin.wav");
    ASSERT_TRUE(wav);
    EXPECT_EQ(clip->encoded(), *wav);
    writeClip("Gone", 0.1f);
    auto gone = Assets::load<AudioClip>("Sounds/Gone");
    ASSERT_TRUE(gone);
    std::filesystem::remove(root_ / "Sounds" / "Gone.wav");
    EXPECT_TRUE(gone->encoded().empty());
    EXPECT_TRUE(warned("could not be read again"));
}

TEST_F(AudioFixture, MissingOrBrokenClipLogsAndNothingPlays) {
    {
        std::ofstream junk(root_ / "Sounds" / "Broken.wav", std::ios::binary);
        junk << "RIFF not really a wave file";
    }
    for (const char* path : {"Sounds/Nope", "Sounds/Broken"}) {
        SCOPED_TRACE(path);
        warnings_.clear();
        auto clip = Assets::load<AudioClip>(path);
        EXPECT_FALSE(clip);
        EXPECT_TRUE(warned(path + 7)) << "the log line must name the sound";

        AudioSource& s = source();
        s.setClip(clip);
        s.play();
        s.playOneShot(clip);
        EXPECT_FALSE(s.isPlaying());
    }
    EXPECT_TRUE(audio().played().empty());
    EXPECT_TRUE(warned("no clip"));
}

// A session plays sounds for hours: the record keeps a short tail, newest last, and a player's
// plays never pile up in memory.
TEST_F(AudioFixture, NullBackendKeepsABoundedTailOfPlays) {
    auto coin = AudioClip::silent("Coin", 0.05f);
    auto hit = AudioClip::silent("Hit", 0.05f);
    AudioSource& s = source();
    const size_t plays = 10 * kRecentRecords + 3;
    size_t most = 0;
    for (size_t i = 0; i < plays; ++i) {
        s.playOneShot(i + 1 == plays ? hit : coin);
        most = std::max(most, audio().played().size());
    }
    EXPECT_LT(most, 2 * kRecentRecords);
    EXPECT_GE(audio().played().size(), kRecentRecords);
    EXPECT_EQ(audio().played().back().clip, "Hit");
    EXPECT_EQ(audio().playCount("Coin") + 1, static_cast<int>(audio().played().size()));
}

TEST_F(AudioFixture, NullBackendRecordsEachPlay) {
    auto music = AudioClip::silent("BGCity", 2.f);
    auto coin = AudioClip::silent("Coin", 0.3f);
    AudioSource& s = source();
    s.setClip(music);
    s.setLoop(true);
    s.setVolume(0.5f);
    run(0.5);
    s.play();
    s.playOneShot(coin, 0.5f);
    s.setMute(true);
    s.playOneShot(coin);

    const auto& p = audio().played();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].clip, "BGCity");
    EXPECT_FALSE(p[0].oneShot);
    EXPECT_TRUE(p[0].loop);
    EXPECT_FLOAT_EQ(p[0].volume, 0.5f);
    EXPECT_EQ(p[0].frame, world_->time().frameCount);
    EXPECT_NEAR(p[0].time, 0.5, 1e-6);
    EXPECT_EQ(p[1].clip, "Coin");
    EXPECT_TRUE(p[1].oneShot);
    EXPECT_FLOAT_EQ(p[1].volume, 0.25f);  // source volume times the shot's scale
    EXPECT_FLOAT_EQ(p[2].volume, 0.f);    // muted sources play silently
    EXPECT_EQ(audio().playCount("Coin"), 2);
}

TEST_F(AudioFixture, OneShotsOverlapAndEndWithTheirClip) {
    auto hit = AudioClip::silent("Hit", 0.5f);
    AudioSource& s = source();
    s.playOneShot(hit);
    run(0.25);
    s.playOneShot(hit);
    EXPECT_EQ(audio().nullBackend().playingCount(), 2) << "a second shot must not cut the first";
    run(0.3);  // the first has ended, the second has not
    EXPECT_EQ(audio().nullBackend().playingCount(), 1);
    EXPECT_TRUE(s.isPlaying());
    run(0.3);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioFixture, PlayRestartsTheOwnVoiceAndLoopsOutliveTheClip) {
    auto clip = AudioClip::silent("InGame", 1.f);
    AudioSource& s = source();
    s.setClip(clip);
    s.play();
    run(0.5);
    s.play();
    EXPECT_EQ(audio().nullBackend().playingCount(), 1);
    run(0.8);  // 1.3 s after the first start, 0.8 s after the restart
    EXPECT_TRUE(s.isPlaying());
    run(0.3);
    EXPECT_FALSE(s.isPlaying());

    s.setLoop(true);
    s.play();
    run(3.0);
    EXPECT_TRUE(s.isPlaying());

    // playOnAwake starts the own voice each time the source comes on.
    Node& n = world_->create("Music");
    n.setActive(false);
    AudioSource& m = n.addComponent<AudioSource>();
    m.setClip(clip);
    m.setPlayOnAwake(true);
    EXPECT_FALSE(m.isPlaying());
    n.setActive(true);
    EXPECT_TRUE(m.isPlaying());
}

TEST_F(AudioFixture, StopSilencesOwnVoiceAndOneShotsOfThatSourceOnly) {
    auto clip = AudioClip::silent("Shoot", 1.f);
    AudioSource& a = source("A");
    AudioSource& b = source("B");
    a.setClip(clip);
    a.play();
    a.playOneShot(clip);
    b.playOneShot(clip);
    a.stop();
    EXPECT_FALSE(a.isPlaying());
    EXPECT_TRUE(b.isPlaying());

    // A voice that ended by itself leaves its slot to the next sound: the old owner's stop
    // must not reach the newcomer.
    run(1.1);
    a.play();
    run(1.1);
    b.playOneShot(clip);
    a.stop();
    EXPECT_TRUE(b.isPlaying());

    b.node().setActive(false);  // a disabled source falls silent, and stays so
    EXPECT_FALSE(b.isPlaying());
    b.playOneShot(clip);
    a.setEnabled(false);
    a.play();
    EXPECT_EQ(audio().nullBackend().playingCount(), 0);
}

TEST_F(AudioFixture, PausedApplicationHoldsVoicesInPlace) {
    AudioSource& s = source();
    s.playOneShot(AudioClip::silent("Win", 0.5f));
    run(0.25);
    world_->sendApplicationPause(true);
    run(2.0);
    world_->sendApplicationPause(false);
    EXPECT_TRUE(s.isPlaying());
    run(0.3);
    EXPECT_FALSE(s.isPlaying());
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(AudioFixture, DummyDriverKeepsTheNullBackend) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    EXPECT_FALSE(audio().openDevice());
    EXPECT_FALSE(audio().hasDevice());
    EXPECT_STREQ(audio().backendName(), "null");
}

// Only a build of SDL without the disk driver may skip the device tests: a device that does
// not open where the driver exists is a fault (a plugin that fails to load, say).
static bool sdlHasDiskDriver() {
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i)
        if (std::string(SDL_GetAudioDriver(i)) == "disk") return true;
    return false;
}

// SDL's "disk" driver is a real device that writes to a file: the mixer path runs for real.
TEST_F(AudioFixture, DeviceBackendPlaysStopsAndClosesBackToNull) {
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", (root_ / "out.raw").string());
    if (!sdlHasDiskDriver()) GTEST_SKIP() << "SDL has no disk audio driver here";
    ASSERT_TRUE(audio().openDevice()) << "the disk driver exists but the device did not open";
    EXPECT_STREQ(audio().backendName(), "sdl_mixer");

    writeClip("Bomb", 2.f);
    AudioSource& s = source();
    s.setClip(Assets::load<AudioClip>("Sounds/Bomb"));
    s.play();
    s.playOneShot(s.clip(), 0.5f);
    EXPECT_TRUE(s.isPlaying());
    s.setVolume(0.2f);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(audio().played().empty()) << "a device run records nothing";

    s.setLoop(true);
    s.play();
    audio().closeDevice();
    EXPECT_FALSE(s.isPlaying()) << "voices of a closed device are gone";
    s.play();
    EXPECT_EQ(audio().playCount("Bomb"), 1);
}

// The device opens beside the first frames: it comes in at a frame once open, and a sound
// asked for before that waits for it rather than go to the null backend unheard.
TEST_F(AudioFixture, ADeviceOpenedBesideTheFramesStillPlaysTheFirstSounds) {
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", (root_ / "out.raw").string());
    writeClip("Music", 2.f);
    AudioSource& s = source();
    s.setClip(Assets::load<AudioClip>("Sounds/Music"));
    s.setLoop(true);

    audio().openDeviceSoon();
    s.play();  // at once, before any frame ran
    const bool waited = audio().hasDevice();
    if (!sdlHasDiskDriver()) GTEST_SKIP() << "SDL has no disk audio driver here";
    ASSERT_TRUE(audio().settleDevice()) << "the disk driver exists but the device did not open";
    EXPECT_TRUE(waited) << "the first play did not wait for the opening device";
    EXPECT_STREQ(audio().backendName(), "sdl_mixer");
    EXPECT_TRUE(s.isPlaying()) << "the first sound was lost while the device opened";
    EXPECT_TRUE(audio().played().empty()) << "the first sound went to the null backend";
    audio().closeDevice();

    // Nothing played: the device still comes in, at the start of a frame.
    audio().openDeviceSoon();
    for (int i = 0; i < 600 && !audio().hasDevice(); ++i) {
        run(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_STREQ(audio().backendName(), "sdl_mixer");
}

}  // namespace

// The player's volumes: master times the bus, on what sounds now and on what starts later;
// a source changing its own volume keeps them.
TEST_F(AudioFixture, PlayerVolumesScaleEveryVoiceOfTheirBusNowAndLater) {
    auto clip = AudioClip::silent("Song", 5.f);
    NullAudioBackend& nb = audio().nullBackend();
    const VoiceId music = audio().play(*clip, {0.6f, true, false, AudioBus::Music});
    const VoiceId effect = audio().play(*clip, {1.f, false, true, AudioBus::Effects});
    audio().setBusVolume(AudioBus::Music, 0.5f);
    EXPECT_FLOAT_EQ(nb.volumeOf(music), 0.3f);
    EXPECT_FLOAT_EQ(nb.volumeOf(effect), 1.f) << "the music volume reached an effect";
    audio().setMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(nb.volumeOf(music), 0.15f);
    EXPECT_FLOAT_EQ(nb.volumeOf(effect), 0.5f);
    audio().setVolume(music, 1.f);
    EXPECT_FLOAT_EQ(nb.volumeOf(music), 0.25f);
    audio().play(*clip, {1.f, false, true, AudioBus::Effects});
    EXPECT_FLOAT_EQ(audio().played().back().volume, 0.5f);
    audio().setBusVolume(AudioBus::Music, 7.f);  // out of range: the loudest there is
    EXPECT_FLOAT_EQ(nb.volumeOf(music), 0.5f);
}
