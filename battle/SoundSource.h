#pragma once
// A sound source on a scene object: the engine's audio source (clip, volume, loop, play and stop) with
// the clip's name, also kept when the clip itself could not be loaded. It loops unless told otherwise.
// Headless the engine's silent backend keeps the state, so the game's rules about it run and are tested.
#include "platform/audio/AudioSource.h"

#include <string>

class SoundSource : public platform::audio::AudioSource {
public:
    SoundSource() { loop = true; }
    std::string clipName;  // the clip's name, also when the clip itself could not be loaded
    bool playOnAwake = false;  // plays once made (the sounds of effects)

protected:
    // A source read from data with a clip name loads its clip from the audio bundle.
    void onCreate() override;
};

// A listener marker: the object whose position the sound is heard from.
class SoundListener : public platform::audio::AudioListener {};
