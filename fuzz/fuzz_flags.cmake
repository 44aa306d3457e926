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
