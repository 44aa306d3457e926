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
# Installed programs carry names no other package uses: target=installed name.
set(TOVIK_INSTALLED_NAMES
    admin=tovik-admin setup=tovik-setup Flink32=flink32 Flink16=flink16 tovikctl=tovikctl
    tovik-web=tovik-web)
foreach(pair IN LISTS TOVIK_INSTALLED_NAMES)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 program)
  list(GET pair 1 installed)
  set(TOVIK_INSTALLED_NAME_${program} ${installed})
endforeach()

# Installs a program under another name; stripped, as install(TARGETS) would, when the
# installation strips (`cmake --install --strip`, the package).
function(tovik_install_program target name destination)
  install(PROGRAMS $<TARGET_FILE:${target}> DESTINATION ${destination} RENAME ${name})
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/${name}\"
                      RESULT_VARIABLE tovik_strip_result)
      if(tovik_strip_result)
        message(FATAL_ERROR \"could not strip ${destination}/${name}\")
      endif()
    endif()")
endfunction()

# Programs in bin/. setup lives with its disks in libexec/tovik/disks, where the other
# programs appear under their disk names as links into bin/; bin/tovik-setup links to
# it, and as setup opens its sources beside its own file, it installs from the packaged
# programs.
set(TOVIK_DISKS_DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/tovik/disks)
file(RELATIVE_PATH tovik_disks_to_bin /${TOVIK_DISKS_DESTINATION} /${CMAKE_INSTALL_BINDIR})
file(RELATIVE_PATH tovik_bin_to_disks /${CMAKE_INSTALL_BINDIR} /${TOVIK_DISKS_DESTINATION})
set(tovik_links_dir ${PROJECT_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${tovik_links_dir}/bin ${tovik_links_dir}/disks ${tovik_links_dir}/man)

foreach(program admin Flink32 Flink16 tovikctl tovik-web)
  if(TARGET ${program})
    tovik_install_program(${program} ${TOVIK_INSTALLED_NAME_${program}} ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
foreach(pair IN LISTS TOVIK_DISK_NAMES)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 program)
  list(GET pair 1 disk_name)
  if(TARGET ${program})
    file(CREATE_LINK ${tovik_disks_to_bin}/${TOVIK_INSTALLED_NAME_${program}}
         ${tovik_links_dir}/disks/${disk_name} SYMBOLIC)
    install(FILES ${tovik_links_dir}/disks/${disk_name} DESTINATION ${TOVIK_DISKS_DESTINATION})
  endif()
endforeach()
if(TARGET setup)
  tovik_install_program(setup setup ${TOVIK_DISKS_DESTINATION})
  file(CREATE_LINK ${tovik_bin_to_disks}/setup ${tovik_links_dir}/bin/tovik-setup SYMBOLIC)
  install(FILES ${tovik_links_dir}/bin/tovik-setup DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TOVIK_NLM_PATH)
  install(FILES ${TOVIK_NLM_PATH} DESTINATION ${TOVIK_DISKS_DESTINATION} RENAME TOVIK.NLM)
endif()

# Desktop entries, AppStream metadata and icons of the window programs.
set(TOVIK_ICON_SIZES 16 22 24 32 48 64 128 256)
foreach(pair admin=tovik-admin Flink32=tovik-flink32 setup=tovik-setup)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 program)
  list(GET pair 1 entry)
  if(TARGET ${program})
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/desktop/${entry}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/${entry}.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    foreach(size IN LISTS TOVIK_ICON_SIZES)
      install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/${size}x${size}/${entry}.png
              DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
  endif()
endforeach()
foreach(pair admin=example.tovik.admin Flink32=example.tovik.flink32)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 program)
  list(GET pair 1 component)
  if(TARGET ${program})
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/metainfo/${component}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  endif()
endforeach()

# Manual pages, compressed as Debian installs them (gzip -n: no time stamp, so the
# bytes depend on the page alone). flink16 shares the page of flink32.
find_program(TOVIK_GZIP gzip REQUIRED)
set(tovik_man_pages)
foreach(pair admin=tovik-admin setup=tovik-setup Flink32=flink32 tovikctl=tovikctl)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 program)
  list(GET pair 1 page)
  if(TARGET ${program})
    set(source ${PROJECT_SOURCE_DIR}/packaging/man/${page}.1)
    set(compressed ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
    add_custom_command(OUTPUT ${compressed}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
                       COMMAND sh -c "'${TOVIK_GZIP}' -9 -n -c '${source}' > '${compressed}'"
                       DEPENDS ${source} VERBATIM)
    list(APPEND tovik_man_pages ${compressed})
    install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
# tovik-web is a service: its page is in section 8.
if(TARGET tovik-web)
  set(source ${PROJECT_SOURCE_DIR}/packaging/man/tovik-web.8)
  set(compressed ${PROJECT_BINARY_DIR}/man/tovik-web.8.gz)
  add_custom_command(OUTPUT ${compressed}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
                     COMMAND sh -c "'${TOVIK_GZIP}' -9 -n -c '${source}' > '${compressed}'"
                     DEPENDS ${source} VERBATIM)
  list(APPEND tovik_man_pages ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man8)
endif()
if(TARGET Flink16)
  file(CREATE_LINK flink32.1.gz ${tovik_links_dir}/man/flink16.1.gz SYMBOLIC)
  install(FILES ${tovik_links_dir}/man/flink16.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
add_custom_target(tovik_man_pages ALL DEPENDS ${tovik_man_pages})

# tovik-web's service: its settings (a conffile: every key commented out, so that the
# unit stays skipped until they are set), the unit and its check of the settings, and
# the system user it runs as. Installed with the prefix /usr (the package), the settings
# go to /etc and the unit to /lib/systemd/system (where systemd and deb-systemd-helper
# look on Debian 12); with any other prefix both stay below it, so that `cmake --install
# --prefix DIR` writes nothing outside DIR.
if(TARGET tovik-web)
  install(CODE "
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
      set(tovik_etc_dir /etc)
      set(tovik_unit_dir /lib/systemd/system)
    else()
      set(tovik_etc_dir \"\${CMAKE_INSTALL_PREFIX}/etc\")
      set(tovik_unit_dir \"\${CMAKE_INSTALL_PREFIX}/lib/systemd/system\")
    endif()
    file(INSTALL DESTINATION \"\${tovik_etc_dir}/tovik\" TYPE FILE
         FILES \"${PROJECT_SOURCE_DIR}/packaging/web/web.ini\")
    file(INSTALL DESTINATION \"\${tovik_unit_dir}\" TYPE FILE
         FILES \"${PROJECT_SOURCE_DIR}/packaging/web/tovik-web.service\")")
  install(PROGRAMS ${PROJECT_SOURCE_DIR}/packaging/web/web-configured
          DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/tovik)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/web/tovik-web.sysusers
          DESTINATION lib/sysusers.d RENAME tovik-web.conf)
endif()

# The package's documentation: copyright, changelog, the installation guide.
set(TOVIK_DOC_DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tovik-tools)
set(tovik_changelog ${PROJECT_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${tovik_changelog}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc
                   COMMAND sh -c "'${TOVIK_GZIP}' -9 -n -c '${PROJECT_SOURCE_DIR}/packaging/debian/changelog' > '${tovik_changelog}'"
                   DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog VERBATIM)
add_custom_target(tovik_changelog ALL DEPENDS ${tovik_changelog})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${tovik_changelog}
        DESTINATION ${TOVIK_DOC_DESTINATION})
install(FILES ${PROJECT_SOURCE_DIR}/docs/install.md
              ${PROJECT_SOURCE_DIR}/docs/configuration-document.md
              ${PROJECT_SOURCE_DIR}/docs/configuration-document.schema.json
        DESTINATION ${TOVIK_DOC_DESTINATION})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/completion/tovikctl
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# --- Debian package ------------------------------------------------------------------
# `scripts/package.sh` builds it from a Release configuration; `(cd build && cpack)`
# packages any build tree. Either way the programs are stripped as they are installed.
set(TOVIK_PACKAGE_MAINTAINER "Tovik Developers <dev@tovik.example>" CACHE STRING
    "The Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovik-tools)
set(CPACK_PACKAGE_VENDOR "Vantre")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TOVIK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TOVIK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary line, then the extended description (cpack indents it as the control file
# wants).
file(READ ${PROJECT_SOURCE_DIR}/packaging/debian/description tovik_description)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${tovik_description}")
# The libraries the programs link (Qt, mimalloc, libsodium, libqrencode and libzstd), found by
# dpkg-shlibdeps; without it, named here.
find_program(TOVIK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TOVIK_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
elseif(TARGET Qt6::Widgets)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libqt6widgets6, libqt6gui6, libqt6core6, libmimalloc2.0, libsodium23, libqrencode4, libzstd1")
endif()
# The conffile and the maintainer scripts of tovik-web's service: its user, and the
# unit enabled, started, stopped and purged as debhelper's packages do it.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/debian/conffiles ${PROJECT_SOURCE_DIR}/packaging/debian/postinst
    ${PROJECT_SOURCE_DIR}/packaging/debian/prerm ${PROJECT_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/packages)
include(CPack)
