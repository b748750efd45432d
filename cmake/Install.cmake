# cmake --install: the programs, a man page for each (from its --help), the author
# documentation and the bundled production, in the usual places; cpack -G DEB packs the same into
# two packages: nuppeliko (the player, the authors' tools, the documentation and the bundled
# production) and nuppeliko-devtools (what the project's own pictures, music and test fixtures
# are made with).
include(GNUInstallDirs)

set(developer_tools nuppeliko-makegltf nuppeliko-makeproduction nuppeliko-modgen
    nuppeliko-plotcurves)
set(programs nuppeliko)
get_property(tool_targets DIRECTORY ${CMAKE_SOURCE_DIR}/tools PROPERTY BUILDSYSTEM_TARGETS)
foreach(target IN LISTS tool_targets)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    list(APPEND programs ${target})
  endif()
endforeach()

set(man_pages)
foreach(program IN LISTS programs)
  set(component nuppeliko)
  if(program IN_LIST developer_tools)
    set(component devtools)
  endif()
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
  set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program}
            -DOUTPUT=${page} -P ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
    DEPENDS ${program} ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
    COMMENT "Man page of ${program}")
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
  list(APPEND man_pages ${page})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})

# The same tree as in the repository, so that README.md and the authors' index docs/README.md
# stay two files and every relative link between the pages still leads somewhere.
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT nuppeliko)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
        COMPONENT nuppeliko)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/production/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/nuppeliko/production COMPONENT nuppeliko)

set(CPACK_PACKAGE_NAME nuppeliko)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_CONTACT "Nuppeliko developers <nuppeliko@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time demo engine: plays scripted productions")
set(CPACK_PACKAGE_DESCRIPTION
    "Nuppeliko plays one scripted audiovisual production: a setup dialog, then a timeline of \
animated 3DS scenes and image layers with music. nuppeliko-render renders productions \
headless as PNG frames or as video with their soundtrack.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The shared libraries the programs link, found by dpkg-shlibdeps; ffmpeg is run, not linked.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time rather than linked: the software GL driver, the overlay's font, the
# loader GTK draws its check marks with.
set(CPACK_DEBIAN_NUPPELIKO_PACKAGE_DEPENDS "libgl1-mesa-dri, fonts-liberation2, librsvg2-common")
set(CPACK_DEBIAN_NUPPELIKO_PACKAGE_RECOMMENDS "ffmpeg")
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL nuppeliko devtools)
set(CPACK_DEBIAN_NUPPELIKO_PACKAGE_NAME nuppeliko)
set(CPACK_DEBIAN_DEVTOOLS_PACKAGE_NAME nuppeliko-devtools)
set(CPACK_COMPONENT_DEVTOOLS_DESCRIPTION
    "Nuppeliko's developer tools\nThe programs the project makes its own pictures, music and \
test scenes with: nuppeliko-makeproduction, nuppeliko-modgen, nuppeliko-plotcurves and \
nuppeliko-makegltf.")
include(CPack)
