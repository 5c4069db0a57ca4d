#pragma once
// A sound source on a scene object: the clip it plays, its volume and whether it plays. Headless there
// is no audio output; the state is kept so that the game's rules about it can run and be tested.
#include "platform/assets/Asset.h"
#include "platform/core/Component.h"

#include <memory>
#include <string>

class SoundSource : public platform::Component {
public:
    std::shared_ptr<const platform::assets::AudioClip> clip;
    std::string clipName;  // the clip's name, also when the clip itself could not be loaded
    float volume = 1.0f;
    bool loop = true;
    bool playing = false;
    int playCount = 0;  // times play() started it

    void play() {
        playing = true;
        ++playCount;
    }
    void stop() { playing = false; }
};

// A listener marker: the object whose position the sound is heard from.
class SoundListener : public platform::Component {};
