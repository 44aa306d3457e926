# TOVIK_BUILD_FUZZERS: every library is built for coverage-guided fuzzing with
# AddressSanitizer and UndefinedBehaviorSanitizer, so the libFuzzer programs of fuzz/
# see into the readers they drive. clang only; scripts/fuzz.sh configures it.
option(TOVIK_BUILD_FUZZERS "Build the libFuzzer programs (clang)" OFF)
if(TOVIK_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TOVIK_BUILD_FUZZERS needs clang (CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined
                      -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Set by scripts/sanitize.sh and scripts/fuzz.sh to the sanitizer the build is made
# with ("address", "thread" or "fuzzer"); empty for a regular build. A sanitizer brings
# its own heap, so nothing else may replace the allocator in such a build.
set(TOVIK_SANITIZER "" CACHE STRING "Sanitizer of this build: address, thread, fuzzer or empty")
if(TOVIK_BUILD_FUZZERS)
  set(TOVIK_SANITIZER fuzzer CACHE STRING "" FORCE)
endif()
