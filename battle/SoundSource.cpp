/*
 * Loads a missing clip by name first, so that playing on creation finds it.
 */
#include "battle/SoundSource.h"

#include "framework/assets/AssetBundleLoader.h"

void SoundSource::onCreate() {
    if (!clip && !clipName.empty())
        if (AssetBundleLoader* loader = AssetBundleLoader::Instance()) clip = loader->GetAudio(clipName);
    if (playOnAwake) play();
}
