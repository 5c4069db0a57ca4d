// The controller reader on arbitrary text: it never crashes, and whatever it accepts plays and
// comes back unchanged through the writer and the reader again.
#include "platform/anim/StateMachine.h"
#include "platform/core/Log.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::LogCapture quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<platform::anim::AnimatorController> ac = platform::anim::readController(text);
    if (!ac) return 0;
    const std::string written = platform::anim::writeController(*ac);
    const std::optional<platform::anim::AnimatorController> again = platform::anim::readController(written);
    if (!again || platform::anim::writeController(*again) != written) std::abort();
    platform::anim::StateMachine sm(std::make_shared<const platform::anim::AnimatorController>(std::move(*ac)));
    for (int i = 0; i < 8; ++i) sm.advance(0.25f);
    return 0;
}
