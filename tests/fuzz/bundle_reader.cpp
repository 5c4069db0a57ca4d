// Arbitrary bytes as a bundle file: refused or read, never read past the end. A bundle that reads is
// also asked for its assets and a template, as the loader would.
#include "platform/assets/AssetBundle.h"
#include "platform/core/Log.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::LogCapture quiet;
    const auto bundle = platform::assets::AssetBundle::loadFromMemory({data, size}, "fuzz");
    if (!bundle) return 0;
    for (const std::string& name : bundle->assetNames()) {
        (void)bundle->load<platform::assets::TextAsset>(name, true);
        (void)bundle->loadTemplate(name);
    }
    bundle->unload(true);
    return 0;
}
