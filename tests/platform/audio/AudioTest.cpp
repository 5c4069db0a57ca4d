// Audio sources on the silent backend (the headless default) and on the SDL2_mixer backend with SDL's
// dummy audio driver: play, stop, loop, the heard volume, and clips that end or cannot be decoded.
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/MixerBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "support/WorldFixture.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace platform;
using namespace platform::audio;

namespace {

// A mono 16-bit WAV of `samples` samples of silence at 22050 Hz.
std::shared_ptr<const assets::AudioClip> wavClip(const std::string& name, std::uint32_t samples) {
    std::vector<std::uint8_t> b;
    // Writes the lowest byte first, as WAV needs: 22050 is 0x5622, so the bytes are 22 56 00 00.
    auto u32 = [&b](std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i))); };
    auto u16 = [&b](std::uint16_t v) { b.push_back(std::uint8_t(v)); b.push_back(std::uint8_t(v >> 8)); };
    // Takes exactly four characters and leaves the terminating zero out, so each name passed in
    // must be four long; "fmt " needs its space.
    auto tag = [&b](const char* t) { b.insert(b.end(), t, t + 4); };
    const std::uint32_t data = samples * 2;
    // The RIFF size counts all that follows its own 8 bytes: 4 for "WAVE", 24 for the format chunk
    // and 8 for the data header make 36. With 2205 samples the data is 4410 bytes and the size
    // 4446.
    tag("RIFF"); u32(36 + data); tag("WAVE");
    // In order: body size 16, PCM, one channel, sample rate, bytes per second (22050 * 2), bytes
    // per sample frame, bits per sample. The byte figures must change with the rate or the sample
    // width.
    tag("fmt "); u32(16); u16(1); u16(1); u32(22050); u32(44100); u16(2); u16(16);
    tag("data"); u32(data);
    b.resize(b.size() + data, 0);
    return std::make_shared<assets::AudioClip>(name, assets::AssetKind::Audio, std::move(b));
}

} // namespace

class AudioTest : public WorldTest {
protected:
    void SetUp() override { Scenes::createScene("AudioTest"); }
    // Each call makes its own object, so disabling one source leaves the others alone. The source
    // is not playing yet: a test sets volume or music first and then calls play().
    AudioSource* source(std::shared_ptr<const assets::AudioClip> clip, bool loop = false) {
        auto* s = SceneObject::create("Source")->addComponent<AudioSource>();
        s->clip = std::move(clip);
        s->loop = loop;
        return s;
    }
};

TEST_F(AudioTest, TheSilentBackendKeepsTheStateAndNothingEndsOnItsOwn) {
    EXPECT_FALSE(Audio::backend().audible());
    AudioSource* s = source(wavClip("hit", 10));
    s->play();
    // Playing again while already playing counts as another play, which is why the count below is
    // 2.
    s->play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->playCount, 2);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_TRUE(s->isPlaying());  // no clip ends headless
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    s->play();
    s->sceneObject().setActive(false);  // a disabled source stops
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->playCount, 3);
}

// Runs the same sources on a real mixer by swapping the global backend for the length of one test.
class MixerTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // Must come before open(), because SDL picks its audio driver when the audio is opened.
        // The 1 overrides a value already set in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto backend = MixerBackend::open();
        ASSERT_NE(backend, nullptr);
        // Taken before the move empties `backend`. From then on Audio holds the backend, and this
        // pointer is only for looking at it until TearDown.
        mixer = backend.get();
        Audio::setBackend(std::move(backend));
    }
    void TearDown() override {
        Audio::setBackend(nullptr);
        AudioTest::TearDown();
    }
    // Frames until `done` holds, with a real-time bound that only a hang reaches.
    template <class F>
    static bool framesUntil(F done) {
        // The condition is tested before the clock, so one that already holds costs no frame. The
        // sleep matters: the mixer plays in real time, so running frames without waiting would not
        // bring a clip to its end any sooner. A clip of 0.1 s takes about twenty rounds.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            frame();
        }
        return true;
    }
    MixerBackend* mixer = nullptr;
};

TEST_F(MixerTest, ASoundEndsALoopPlaysOnAndStopHaltsIt) {
    AudioSource* once = source(wavClip("hit", 2205));  // 0.1 s
    // As long as the other clip, so that when that one has ended, only looping keeps this one
    // going.
    AudioSource* looped = source(wavClip("loop", 2205), true);
    once->play();
    looped->play();
    frame();
    EXPECT_TRUE(once->isPlaying());
    EXPECT_TRUE(framesUntil([&] { return !once->isPlaying(); }));
    EXPECT_TRUE(looped->isPlaying());
    looped->stop();
    frame();
    EXPECT_FALSE(looped->isPlaying());
}

TEST_F(MixerTest, TheHeardVolumeIsTheSourcesTimesTheListenersAndFollowsThem) {
    auto* listener = SceneObject::create("Ear")->addComponent<AudioListener>();
    listener->volume = 0.5f;
    AudioSource* s = source(wavClip("bgm", 22050), true);
    s->volume = 0.5f;
    s->play();
    // Played straight after the source, only to learn the latest voice number. Another play
    // between the two would make `v - 1` point at the wrong voice.
    Voice v = mixer->play(nullptr, 1.0f, false, false);  // a voice with nothing to hear
    EXPECT_FALSE(mixer->isPlaying(v));
    // The volume is looked at after a frame. SDL_mixer's full volume is 128, so 0.5 * 0.5 * 128
    // gives 32.
    frame();
    // The source's voice is the one before: the backend numbers them in order.
    EXPECT_EQ(mixer->mixerVolume(v - 1), 32);
    s->volume = 2.0f;  // clamped to 1
    frame();
    // The source's 2.0 counts as 1, so 1 * 0.5 * 128 gives 64; unclamped it would be 128.
    EXPECT_EQ(mixer->mixerVolume(v - 1), 64);
}

TEST_F(MixerTest, ANewMusicReplacesThePlayingOne) {
    // Both clips loop, so the first cannot just run out: if it stops, the second one's start
    // stopped it.
    AudioSource* first = source(wavClip("bgm_1", 22050), true);
    AudioSource* second = source(wavClip("bgm_2", 22050), true);
    first->music = second->music = true;
    first->play();
    frame();
    EXPECT_TRUE(first->isPlaying());
    second->play();
    frame();
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
}

TEST_F(MixerTest, AClipThatCannotBeDecodedIsLoggedOnceAndReadsAsEnded) {
    LogCapture log;
    auto bad = std::make_shared<assets::AudioClip>("broken", assets::AssetKind::Audio, std::vector<std::uint8_t>{1, 2, 3});
    AudioSource* s = source(bad);
    s->play();
    s->play();
    frame();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->playCount, 2);
    // Each comparison adds 0 or 1. Both plays are counted in playCount, yet the second failure of
    // the same clip adds no line.
    int lines = 0;
    for (const std::string& l : log.lines()) lines += l.find("cannot decode clip broken") != std::string::npos;
    EXPECT_EQ(lines, 1);
}
