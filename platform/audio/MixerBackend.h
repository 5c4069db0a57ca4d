#pragma once
// The SDL2_mixer backend: sound clips on the mixer's channels, music on its one music stream (a new
// music replaces the one playing). Clips are decoded once (WAV, OGG and the other formats the mixer
// reads) and kept while the backend lives; a clip it cannot decode is logged once and reads as ended.
#include "platform/audio/AudioBackend.h"

#include <memory>

namespace platform::audio {

class MixerBackend final : public AudioBackend {
public:
    // Opens the audio device (SDL's audio subsystem is started if it is not); nullptr with a log line
    // when there is no device to open.
    [[nodiscard]] static std::unique_ptr<MixerBackend> open();
    ~MixerBackend() override;
    MixerBackend(const MixerBackend&) = delete;
    MixerBackend& operator=(const MixerBackend&) = delete;

    Voice play(std::shared_ptr<const assets::AudioClip> clip, float volume, bool loop, bool music) override;
    void stop(Voice voice) override;
    void setVolume(Voice voice, float volume) override;
    [[nodiscard]] bool isPlaying(Voice voice) const override;

    // The mixer's volume of the voice, 0 to 128 (tests); -1 for a voice that does not play.
    [[nodiscard]] int mixerVolume(Voice voice) const;

private:
    MixerBackend();
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace platform::audio
