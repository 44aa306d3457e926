# The file readers and writers run over whole sites: their libraries are optimised fully
# outside debug builds (-O3 against -O2: tovikctl apply about 15% faster on the large
# account and routing sites).
function(tovik_optimise_fully target)
  target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O3>)
endfunction()
