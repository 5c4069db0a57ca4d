/*
 * Plays clips through SDL_mixer: sound effects on a fixed set of channels, music on the mixer's
 * single music stream. Each play gets a fresh voice number, and since the mixer reuses its
 * channels, a voice counts as sounding only while it still owns its channel or the stream and the
 * mixer is playing it. Stopping, volume changes and queries all pass through that test first, so
 * an old voice cannot touch a newer sound. Decoded clips are cached until the backend is
 * destroyed.
 */
#include "platform/audio/MixerBackend.h"

#include "platform/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform::audio {

namespace {

constexpr int channelCount = 32;

// Adding 0.5 rounds to the nearest level: 0.7 of 128 is 89.6 and gives 90, where plain truncation
// would give 89.
int mixerLevel(float volume) { return int(std::clamp(volume, 0.0f, 1.0f) * float(MIX_MAX_VOLUME) + 0.5f); }

// A clip as the mixer plays it; the clip is held so that its bytes outlive the decoded music.
struct Decoded {
    std::shared_ptr<const assets::AudioClip> clip;
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    bool chunkFailed = false, musicFailed = false;
};

struct Playing {
    int channel = -1;  // -1: the music stream
};

} // namespace

struct MixerBackend::Impl {
    bool startedAudio = false;
    // Keyed by address. Each entry also holds its clip, so the address cannot be reused by another
    // clip while the entry exists.
    std::map<const assets::AudioClip*, Decoded> decoded;
    std::map<Voice, Playing> voices;
    // The voice last started on each channel, or 0. It is not cleared when a clip ends by itself,
    // so being the owner does not prove that the voice still sounds.
    std::vector<Voice> channelOwner = std::vector<Voice>(channelCount, 0);
    Voice musicVoice = 0;
    Voice lastVoice = 0;

    Decoded& decode(const std::shared_ptr<const assets::AudioClip>& clip, bool music);
    [[nodiscard]] bool sounds(Voice v) const {
        auto it = voices.find(v);
        if (it == voices.end()) return false;
        if (it->second.channel < 0) return musicVoice == v && Mix_PlayingMusic();
        return channelOwner[std::size_t(it->second.channel)] == v && Mix_Playing(it->second.channel);
    }
};

Decoded& MixerBackend::Impl::decode(const std::shared_ptr<const assets::AudioClip>& clip, bool music) {
    Decoded& d = decoded[clip.get()];
    d.clip = clip;
    const auto bytes = clip->bytes();
    // A clip that cannot be decoded is logged the first time and never tried again.
    auto failed = [&] { platform::log("Audio: cannot decode clip " + clip->name() + ": " + Mix_GetError()); };
    // The same clip can be cached in both forms, as a chunk and as music, and each form has its
    // own failure flag.
    if (music && !d.music && !d.musicFailed) {
        // SDL reads the clip's bytes in place, and music is decoded from them as it plays. The
        // final 1 lets the mixer close the reader itself.
        d.music = Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
        if ((d.musicFailed = !d.music)) failed();
    } else if (!music && !d.chunk && !d.chunkFailed) {
        d.chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
        if ((d.chunkFailed = !d.chunk)) failed();
    }
    return d;
}

MixerBackend::MixerBackend() : impl(std::make_unique<Impl>()) {}

std::unique_ptr<MixerBackend> MixerBackend::open() {
    std::unique_ptr<MixerBackend> backend(new MixerBackend());
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            platform::log(std::string("Audio: no audio device: ") + SDL_GetError());
            return nullptr;
        }
        backend->impl->startedAudio = true;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        platform::log(std::string("Audio: cannot open the mixer: ") + Mix_GetError());
        if (backend->impl->startedAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // The backend is destroyed on the way out, and its destructor would otherwise shut SDL
        // audio down a second time.
        backend->impl->startedAudio = false;
        return nullptr;
    }
    // Must match the size of `channelOwner`, which is indexed by the channel numbers the mixer
    // hands out.
    Mix_AllocateChannels(channelCount);
    return backend;
}

MixerBackend::~MixerBackend() {
    if (!impl) return;
    // Playback stops before the chunks and music are freed, and they are freed before the mixer
    // closes. The clips' bytes go last, with `impl`.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [clip, d] : impl->decoded) {
        if (d.chunk) Mix_FreeChunk(d.chunk);
        if (d.music) Mix_FreeMusic(d.music);
    }
    Mix_CloseAudio();
    if (impl->startedAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Voice MixerBackend::play(std::shared_ptr<const assets::AudioClip> clip, float volume, bool loop, bool music) {
    const Voice v = ++impl->lastVoice;
    if (!clip) return v;  // nothing to hear: reads as ended
    Decoded& d = impl->decode(clip, music);
    if (music) {
        // The loop arguments differ between the two calls: to play once, music takes 1 and a
        // channel takes 0. In both, -1 repeats without end.
        if (!d.music || Mix_PlayMusic(d.music, loop ? -1 : 1) != 0) return v;
        Mix_VolumeMusic(mixerLevel(volume));
        impl->musicVoice = v;
        impl->voices[v] = {-1};
        return v;
    }
    if (!d.chunk) return v;
    const int channel = Mix_PlayChannel(-1, d.chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= channelCount) return v;  // every channel busy: this one is not heard
    Mix_Volume(channel, mixerLevel(volume));
    // The previous owner's clip has ended, or the mixer would not have picked this channel, so its
    // entry is removed here.
    if (Voice previous = std::exchange(impl->channelOwner[std::size_t(channel)], v)) impl->voices.erase(previous);
    impl->voices[v] = {channel};
    return v;
}

void MixerBackend::stop(Voice v) {
    // A voice that no longer sounds only loses its entry; halting its old channel could cut off a
    // newer voice.
    if (!impl->sounds(v)) {
        impl->voices.erase(v);
        return;
    }
    const int channel = impl->voices[v].channel;
    if (channel < 0) {
        Mix_HaltMusic();
        impl->musicVoice = 0;
    } else {
        Mix_HaltChannel(channel);
        impl->channelOwner[std::size_t(channel)] = 0;
    }
    impl->voices.erase(v);
}

void MixerBackend::setVolume(Voice v, float volume) {
    if (!impl->sounds(v)) return;
    // The entry exists, because sounds() has just found it, so the lookup does not insert a new
    // one.
    const int channel = impl->voices[v].channel;
    if (channel < 0) Mix_VolumeMusic(mixerLevel(volume));
    else Mix_Volume(channel, mixerLevel(volume));
}

bool MixerBackend::isPlaying(Voice v) const { return impl->sounds(v); }

// Gives the mixer's own level, from 0 to 128, or -1 for a voice that is not sounding.
int MixerBackend::mixerVolume(Voice v) const {
    if (!impl->sounds(v)) return -1;
    const int channel = impl->voices.at(v).channel;
    // Passing -1 asks the mixer for the current level without changing it.
    return channel < 0 ? Mix_VolumeMusic(-1) : Mix_Volume(channel, -1);
}

} // namespace platform::audio
