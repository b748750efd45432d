# nuppeliko_sources(OUT folder...): every .cpp under src/<folder>, re-globbed at build time.
function(nuppeliko_sources out)
  set(files)
  foreach(folder IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# nuppeliko_include_view(OUT name source): a folder of the build tree that holds one link, <name>,
# to the source folder. A library that puts it on its include path shows "<name>/..." headers and
# nothing beside them.
function(nuppeliko_include_view out name source)
  set(view ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${view})
  file(CREATE_LINK ${source} ${view}/${name} SYMBOLIC)
  set(${out} ${view} PARENT_SCOPE)
endfunction()

# nuppeliko_folder(name [BELOW lib...]): the static library nuppeliko_<name> of src/<name>. It
# links the libraries of the folders BELOW it, and its include path holds its own view and theirs
# only, so including a header of a folder above it, or beside it, does not compile.
function(nuppeliko_folder name)
  cmake_parse_arguments(arg "" "" "BELOW" ${ARGN})
  nuppeliko_sources(sources ${name})
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")  # a program's entry, not the library's
  nuppeliko_include_view(view ${name} ${CMAKE_SOURCE_DIR}/src/${name})
  add_library(nuppeliko_${name} STATIC ${sources})
  target_include_directories(nuppeliko_${name} PUBLIC ${view})
  target_link_libraries(nuppeliko_${name} PUBLIC ${arg_BELOW})
endfunction()
