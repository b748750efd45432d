# The house order, written down once more here on purpose: for each folder, the folders it may
# include. The test Folders.<name> checks that the build gives it no more, so that neither a
# stray include path nor an upward link in CMakeLists.txt goes unnoticed.
set(house_platform "")
set(house_core platform)
set(house_display core platform)
set(house_anim core platform)
set(house_resources core platform)
set(house_io3ds anim resources core platform)
set(house_gltf anim resources core platform)
set(house_scene io3ds gltf anim resources core platform)
set(house_layers scene io3ds gltf anim resources display core platform)
set(house_script core platform)
set(house_app script layers scene io3ds gltf anim resources display core platform)
set(house_folders platform core display anim resources io3ds gltf scene layers script app)

foreach(folder IN LISTS house_folders)
  set(hidden)
  foreach(other IN LISTS house_folders)
    if(NOT other STREQUAL folder AND NOT other IN_LIST house_${folder})
      list(APPEND hidden ${other})
    endif()
  endforeach()
  if(NOT hidden)
    continue()
  endif()
  # The platform's services share one view; the os service stands for them.
  set(target nuppeliko_${folder})
  if(folder STREQUAL "platform")
    set(target nuppeliko_os)
  endif()
  list(JOIN hidden "," hidden_text)
  add_test(NAME Folders.${folder}
           COMMAND ${CMAKE_COMMAND} -DCOMPILER=${CMAKE_CXX_COMPILER}
                   "-DINCLUDES=$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,|>"
                   -DSOURCE=${CMAKE_SOURCE_DIR}/src -DFOLDER=${folder} -DHIDDEN=${hidden_text}
                   -DPROBE=${CMAKE_BINARY_DIR}/folder-probes
                   -P ${CMAKE_SOURCE_DIR}/cmake/CheckFolderView.cmake)
endforeach()

# Quoted includes, which no include path holds back: none relative, none up the house, and each
# platform service naming only the services it uses (the os service none).
set(house_entries)
foreach(folder IN LISTS house_folders)
  list(JOIN house_${folder} "," allowed)
  list(APPEND house_entries "${folder}=${allowed}")
endforeach()
set(service_entries "os=" "gfx=os" "audio=os" "dialog=os")
add_test(NAME Folders.QuotedIncludes
         COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/src "-DHOUSE=${house_entries}"
                 "-DSERVICES=${service_entries}" -P ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake)

# The platform's mutable state, read from the symbol tables of its libraries: each service keeps
# its state in one record (cmake/CheckPlatformGlobals.cmake lists what is still outside). The
# names are GCC's; the sanitizer build (clang) adds data of its own and leaves this to the plain
# build.
find_program(NUPPELIKO_OBJDUMP NAMES objdump)
if(NUPPELIKO_OBJDUMP AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_test(NAME Platform.StateOnlyInTheServicesRecords
           COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${NUPPELIKO_OBJDUMP}
                   "-DLIBRARIES=$<TARGET_FILE:nuppeliko_os>;$<TARGET_FILE:nuppeliko_gfx>;$<TARGET_FILE:nuppeliko_audio>;$<TARGET_FILE:nuppeliko_dialog>"
                   -P ${CMAKE_SOURCE_DIR}/cmake/CheckPlatformGlobals.cmake)
endif()
