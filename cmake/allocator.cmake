# mimalloc serves the allocations of the programs that link it: the shared library
# defines malloc, free and operator new, so once loaded it stands in for the C
# library's heap everywhere in the process (Qt's allocations included).
find_package(mimalloc 2.0 REQUIRED)

function(tovik_link_mimalloc target)
  target_link_libraries(${target} PRIVATE mimalloc)
endfunction()
