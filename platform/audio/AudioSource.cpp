#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace platform::audio {

struct AudioAccess {
    static Voice& voice(AudioSource& s) { return s.voice; }
};

namespace {

float listenerVolume() {
    for (AudioListener* l : SceneObject::findObjectsOfType<AudioListener>())
        if (l->isEnabledInTree()) return std::clamp(l->volume, 0.0f, 1.0f);
    return 1.0f;
}

// The world's backend and the sources that play on it, followed by a frame hook of the same world:
// made together, ended together.
struct WorldAudio {
    std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudioBackend>();
    std::vector<Ref<AudioSource>> sounding;

    WorldAudio() {
        Engine::addFrameStartHook([this] { follow(); });
    }
    ~WorldAudio() {
        // Sources still in the world when its services go read as stopped without a backend call.
        for (Ref<AudioSource>& r : sounding)
            if (AudioSource* s = r.get()) AudioAccess::voice(*s) = 0;
    }

    // Ended clips read as stopped; the heard volume follows the source's and the listener's.
    void follow() {
        if (sounding.empty() || !backend->audible()) return;
        const float master = listenerVolume();
        std::erase_if(sounding, [&](Ref<AudioSource>& r) {
            AudioSource* s = r.get();
            if (!s || AudioAccess::voice(*s) == 0) return true;
            Voice v = AudioAccess::voice(*s);
            if (!backend->isPlaying(v)) {
                s->playing = false;
                AudioAccess::voice(*s) = 0;
                return true;
            }
            backend->setVolume(v, std::clamp(s->volume, 0.0f, 1.0f) * master);
            return false;
        });
    }
};

WorldAudio& world() { return World::current().service<WorldAudio>(); }

} // namespace

void AudioSource::play() {
    WorldAudio& w = world();
    if (voice != 0) w.backend->stop(voice);
    const float heard = std::clamp(volume, 0.0f, 1.0f) * (w.backend->audible() ? listenerVolume() : 1.0f);
    voice = w.backend->play(clip, heard, loop, music);
    playing = true;
    ++playCount;
    const Ref<AudioSource> self(this);
    if (std::none_of(w.sounding.begin(), w.sounding.end(), [&](const Ref<AudioSource>& r) { return r == self; }))
        w.sounding.push_back(self);
}

void AudioSource::stop() {
    playing = false;
    if (voice == 0) return;
    world().backend->stop(std::exchange(voice, 0));
}

AudioBackend& Audio::backend() { return *world().backend; }

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    WorldAudio& w = world();
    for (Ref<AudioSource>& r : w.sounding)
        if (AudioSource* s = r.get()) {
            w.backend->stop(std::exchange(AudioAccess::voice(*s), 0));
            s->playing = false;
        }
    w.sounding.clear();
    w.backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

} // namespace platform::audio
