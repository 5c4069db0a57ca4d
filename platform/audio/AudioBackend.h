#pragma once
// Where the audio sources of a world play: silent (the default) or a real output. Each world has its
// own backend; installing one stops what the previous one played and starts nothing.
#include "platform/assets/Asset.h"

#include <cstdint>
#include <memory>

namespace platform::audio {

using Voice = std::uint32_t;  // 0: none

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts `clip`; a clip it cannot play still gets a voice (it reads as ended at once).
    virtual Voice play(std::shared_ptr<const assets::AudioClip> clip, float volume, bool loop, bool music) = 0;
    virtual void stop(Voice voice) = 0;
    virtual void setVolume(Voice voice, float volume) = 0;
    // False once the voice was stopped or its clip ended.
    [[nodiscard]] virtual bool isPlaying(Voice voice) const = 0;
    // False for a backend that never outputs sound: sources then need no following frame by frame.
    [[nodiscard]] virtual bool audible() const noexcept { return true; }
};

// Headless: plays nothing, and a voice plays on until stopped.
class NullAudioBackend final : public AudioBackend {
public:
    Voice play(std::shared_ptr<const assets::AudioClip>, float, bool, bool) override { return ++lastVoice; }
    void stop(Voice) override {}
    void setVolume(Voice, float) override {}
    [[nodiscard]] bool isPlaying(Voice voice) const override { return voice != 0; }
    [[nodiscard]] bool audible() const noexcept override { return false; }

private:
    Voice lastVoice = 0;
};

class Audio {
public:
    // The current world's backend; the null one until another is installed.
    [[nodiscard]] static AudioBackend& backend();
    // Installs `backend` in the current world (nullptr: the null one again). Sources that played
    // read as stopped.
    static void setBackend(std::unique_ptr<AudioBackend> backend);
};

} // namespace platform::audio
