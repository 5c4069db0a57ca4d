# Warnings and the battle's float rules apply to every target: battle code lives in `game`, but the
# platform's maths and the tools that replay battles must round the same way.
add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wshadow)
# A float widened or narrowed without a cast is how lockstep maths silently changes precision.
add_compile_options(-Wdouble-promotion -Wfloat-conversion)
# Warnings are errors where the suite runs: on CI, and in scripts/test (CLIENT_WARNINGS_AS_ERRORS).
# Third-party headers come in as system headers (imported targets), so they cannot fail the build.
if(DEFINED ENV{CI} OR DEFINED ENV{CLIENT_WARNINGS_AS_ERRORS})
  set(CMAKE_COMPILE_WARNING_AS_ERROR ON)
endif()
# No contraction into fused multiply-add, no fast-math, SSE2 maths on x86-64: the same float results
# on every client and every build.
add_compile_options(-ffp-contract=off -fno-fast-math)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  add_compile_options(-msse2 -mfpmath=sse)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-fno-associative-math)
endif()

if(CLIENT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Coverage for libFuzzer in every library the fuzz targets link; the targets themselves add
# -fsanitize=fuzzer (tests/CMakeLists.txt).
if(CLIENT_LIBFUZZER)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# clang 14 cannot emit coverage for coroutine bodies ("Cannot represent a difference across
# sections"): in the libFuzzer build, files with coroutines go without coverage instrumentation.
function(client_skip_coverage_of_coroutines)
  if(NOT CLIENT_LIBFUZZER)
    return()
  endif()
  foreach(src ${ARGN})
    file(READ ${src} text)
    if(text MATCHES "co_await|co_return|co_yield")
      set_source_files_properties(${src} PROPERTIES COMPILE_OPTIONS
        "-fno-sanitize-coverage=inline-8bit-counters,indirect-calls,trace-cmp,pc-table")
    endif()
  endforeach()
endfunction()
