#pragma once
// A linked GL shader program from vertex and fragment sources; 0 (logged with the compiler's
// message) when either fails. Needs a current GL context.
#include <string_view>

namespace platform::render {

[[nodiscard]] unsigned linkProgram(std::string_view name, const char* vertexSource, const char* fragmentSource);

} // namespace platform::render
