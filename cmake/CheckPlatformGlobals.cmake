# cmake -DOBJDUMP=objdump -DLIBRARIES="a.a;b.a" -P CheckPlatformGlobals.cmake
# Lists the writable data of the platform's libraries -- namespace-scope variables and static
# locals, thread-local ones too -- from their symbol tables, and fails on any that is neither a
# service's state record nor one of those listed below as still outside it.
cmake_minimum_required(VERSION 3.25)

# A service's one state record: a static local of its state() function.
set(state_record "^[a-z]+::detail::state\\(\\)::instance$")
# Still outside their service's record, each to move into it.
set(still_outside
    "audio::(anonymous namespace)::capture()::instance"
    "audio::detail::(anonymous namespace)::SndfileDecoder::open(audio::detail::FileRegion&, std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >&)::io"
    "dialog::(anonymous namespace)::backend"
    "dialog::(anonymous namespace)::dialogs"
    "dialog::(anonymous namespace)::installStyle(std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&, int)::installed"
    "dialog::(anonymous namespace)::pumpAdded"
    "dialog::(anonymous namespace)::steps"
    "gfx::(anonymous namespace)::backend"
    "gfx::(anonymous namespace)::cachingEnabled"
    "gfx::(anonymous namespace)::currentContext"
    "gfx::(anonymous namespace)::error"
    "gfx::(anonymous namespace)::prefetch()::instance"
    "os::(anonymous namespace)::classes"
    "os::(anonymous namespace)::fileError"
    "os::(anonymous namespace)::fixedClock"
    "os::(anonymous namespace)::framesToFit"
    "os::(anonymous namespace)::observer()::instance"
    "os::(anonymous namespace)::origin"
    "os::(anonymous namespace)::provider"
    "os::(anonymous namespace)::pumps"
    "os::(anonymous namespace)::queue"
    "os::(anonymous namespace)::request"
    "os::(anonymous namespace)::windowError"
    "os::(anonymous namespace)::windows")

set(found)
foreach(library IN LISTS LIBRARIES)
  execute_process(COMMAND ${OBJDUMP} -t -C ${library} OUTPUT_VARIABLE table
                  RESULT_VARIABLE code ERROR_VARIABLE words)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} could not read ${library}: ${words}")
  endif()
  # No symbol name of C++ holds a semicolon, CMake's list separator.
  string(REPLACE "\n" ";" lines "${table}")
  foreach(line IN LISTS lines)
    # value, seven flag columns, section, size, name
    if(NOT line MATCHES "^[0-9a-f]+ ....... ([^ \t]+)[ \t]+[0-9a-f]+ (.*)$")
      continue()
    endif()
    set(section ${CMAKE_MATCH_1})
    set(name "${CMAKE_MATCH_2}")
    if(NOT section MATCHES "^\\.(bss|data|tbss|tdata)" OR section MATCHES "^\\.data\\.rel\\.ro")
      continue()
    endif()
    if(name MATCHES "^(\\.hidden )?DW\\.ref\\.|^guard variable for |^__tls_guard$|^\\.")
      continue()
    endif()
    list(APPEND found "${name}")
  endforeach()
endforeach()
list(REMOVE_DUPLICATES found)

set(faults)
foreach(name IN LISTS found)
  if(NOT name MATCHES "${state_record}" AND NOT name IN_LIST still_outside)
    list(APPEND faults "${name}")
  endif()
endforeach()
list(LENGTH found count)
if(count EQUAL 0)
  message(FATAL_ERROR "no writable data found at all: the symbol tables were not read")
endif()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "mutable globals in the platform outside its services' state records:\n"
                      "  ${text}\nKeep state in the service's record (its state() function).")
endif()
message(STATUS "${count} writable data symbols, all in state records or listed")
