# A test program that drives the real tovikctl: built after it, and told where it is
# (TOVIKCTL_PATH).
function(tovik_test_runs_tovikctl target)
  target_compile_definitions(${target} PRIVATE TOVIKCTL_PATH="$<TARGET_FILE:tovikctl>")
  add_dependencies(${target} tovikctl)
endfunction()
