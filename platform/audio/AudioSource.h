#pragma once
// Audio sources and the listener. A source holds its clip, volume and loop switch and whether it plays;
// play() and stop() hand it to the world's audio backend. The backend is silent by default (headless):
// the state is kept so that the rules about it run the same, and nothing ever ends on its own. With the
// SDL2_mixer backend installed, a clip that does not loop reads as stopped once it has been heard.
// Heard volume: the source's volume times the listener's (the first enabled listener found; 1 without
// one), followed each frame while it plays. A disabled or destroyed source stops.
// Sound never reads or writes anything of a battle's state.
#include "platform/assets/Asset.h"
#include "platform/core/Component.h"

#include <cstdint>
#include <memory>

namespace platform::audio {

class AudioSource : public Component {
public:
    std::shared_ptr<const assets::AudioClip> clip;
    float volume = 1.0f;  // 0 to 1
    bool loop = false;
    bool music = false;   // played on the music stream: one at a time, decoded as it plays
    bool playing = false;
    int playCount = 0;    // times play() started it

    // Starts the clip from its beginning (again, if it plays already).
    void play();
    void stop();
    [[nodiscard]] bool isPlaying() const noexcept { return playing; }

protected:
    void onDisable() override { stop(); }
    void onDestroy() override { stop(); }

private:
    friend struct AudioAccess;
    std::uint32_t voice = 0;  // the backend's voice; 0: none
};

// The object the sound is heard from, and the master volume.
class AudioListener : public Component {
public:
    float volume = 1.0f;
};

} // namespace platform::audio
