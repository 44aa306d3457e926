# mimalloc serves the allocations of the programs that link it: the shared library
# defines malloc, free and operator new, so once loaded it stands in for the C
# library's heap everywhere in the process. Linked where it pays: tovikctl apply on
# the 100,000-account site takes about a quarter less time than with the C library's
# heap (1.26 s against 1.63 s); the admin window reads the same site no faster with it,
# so it keeps the C library's heap. A sanitizer build (TOVIK_SANITIZER) keeps the
# sanitizer's own heap.
find_package(mimalloc 2.0 REQUIRED)

function(tovik_link_mimalloc target)
  if(NOT TOVIK_SANITIZER)
    target_link_libraries(${target} PRIVATE mimalloc)
  endif()
endfunction()
