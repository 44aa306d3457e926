# Installation disks, install rules and the Debian package of the Tovik workstation tools.
# Included once, at the end of the top-level CMakeLists.txt, when every target is known.
# All install rules for the programs live here, so each program is installed once.
include(GNUInstallDirs)

set(TOVIK_NLM_PATH "" CACHE FILEPATH
    "The server module TOVIK.NLM to put on the installation disks (not built here)")

# The programs and the names the installer opens them under on the disks.
set(TOVIK_DISK_NAMES admin=ADMIN.EXE Flink32=FLINK32.EXE Flink16=FLINK16.EXE)

# --- Installation disks: build/dist with setup and the files it copies -----------------
set(TOVIK_DIST_DIR ${PROJECT_BINARY_DIR}/dist)
set(tovik_dist_commands
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${TOVIK_DIST_DIR}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TOVIK_DIST_DIR})
set(tovik_dist_targets)
if(TARGET setup)
  list(APPEND tovik_dist_commands
       COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:setup> ${TOVIK_DIST_DIR}/setup)
  list(APPEND tovik_dist_targets setup)
endif()
foreach(pair IN LISTS TOVIK_DISK_NAMES)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 program)
  list(GET pair 1 disk_name)
  if(TARGET ${program})
    list(APPEND tovik_dist_commands
         COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${TOVIK_DIST_DIR}/${disk_name})
    list(APPEND tovik_dist_targets ${program})
  endif()
endforeach()
if(TOVIK_NLM_PATH)
  list(APPEND tovik_dist_commands
       COMMAND ${CMAKE_COMMAND} -E copy ${TOVIK_NLM_PATH} ${TOVIK_DIST_DIR}/TOVIK.NLM)
endif()
add_custom_target(distribution ${tovik_dist_commands}
                  COMMENT "Assembling the installation disks in ${TOVIK_DIST_DIR}" VERBATIM)
if(tovik_dist_targets)
  add_dependencies(distribution ${tovik_dist_targets})
endif()

# --- Install rules ------------------------------------------------------------------
# Programs in bin/. setup lives with its disks in libexec/tovik/disks, where the other
# programs appear under their disk names as links into bin/; bin/setup links to it, and
# as setup opens its sources beside its own file, it installs from the packaged programs.
set(TOVIK_DISKS_DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/tovik/disks)
file(RELATIVE_PATH tovik_disks_to_bin /${TOVIK_DISKS_DESTINATION} /${CMAKE_INSTALL_BINDIR})
file(RELATIVE_PATH tovik_bin_to_disks /${CMAKE_INSTALL_BINDIR} /${TOVIK_DISKS_DESTINATION})
set(tovik_links_dir ${PROJECT_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${tovik_links_dir}/bin ${tovik_links_dir}/disks)

foreach(program admin Flink32 Flink16 tovikctl)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
foreach(pair IN LISTS TOVIK_DISK_NAMES)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 program)
  list(GET pair 1 disk_name)
  if(TARGET ${program})
    file(CREATE_LINK ${tovik_disks_to_bin}/${program} ${tovik_links_dir}/disks/${disk_name}
         SYMBOLIC)
    install(FILES ${tovik_links_dir}/disks/${disk_name} DESTINATION ${TOVIK_DISKS_DESTINATION})
  endif()
endforeach()
if(TARGET setup)
  install(TARGETS setup RUNTIME DESTINATION ${TOVIK_DISKS_DESTINATION})
  file(CREATE_LINK ${tovik_bin_to_disks}/setup ${tovik_links_dir}/bin/setup SYMBOLIC)
  install(FILES ${tovik_links_dir}/bin/setup DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TOVIK_NLM_PATH)
  install(FILES ${TOVIK_NLM_PATH} DESTINATION ${TOVIK_DISKS_DESTINATION} RENAME TOVIK.NLM)
endif()

# Desktop entries and icons of the window programs.
foreach(pair admin=tovik-admin Flink32=tovik-flink32 setup=tovik-setup)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 program)
  list(GET pair 1 entry)
  if(TARGET ${program})
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/desktop/${entry}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/${entry}.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  endif()
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/packaging/man/tovikctl.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/completion/tovikctl DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${PROJECT_SOURCE_DIR}/docs/install.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tovik-tools OPTIONAL)

# --- Debian package ------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovik-tools)
set(CPACK_PACKAGE_VENDOR "Vantre")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Tovik mail system workstation tools: administration, send client, installer")
set(CPACK_PACKAGE_CONTACT "Tovik developers <tovik@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
# The libraries the programs link, found by dpkg-shlibdeps; without it, the Qt runtime.
find_program(TOVIK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TOVIK_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
elseif(TARGET Qt6::Widgets)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6widgets6, libqt6gui6, libqt6core6")
endif()
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/packages)
include(CPack)
