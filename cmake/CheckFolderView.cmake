# cmake -DCOMPILER=c++ -DINCLUDES=dir|dir -DSOURCE=src -DFOLDER=name -DHIDDEN=a,b -DPROBE=dir
#       -P CheckFolderView.cmake
# Preprocesses one header of each HIDDEN folder with FOLDER's include path: each must be missing.
# A header of FOLDER itself must be found, or the probe proves nothing.
string(REPLACE "|" ";" includes "${INCLUDES}")
string(REPLACE "," ";" hidden "${HIDDEN}")
set(flags)
foreach(dir IN LISTS includes)
  list(APPEND flags "-I${dir}")
endforeach()
file(MAKE_DIRECTORY ${PROBE})

# 0 in `result` when `header` ("folder/file.h") is found, with the compiler's words in `output`.
function(probe header result output)
  string(MAKE_C_IDENTIFIER ${header} name)
  set(source ${PROBE}/${FOLDER}_${name}.cpp)
  file(WRITE ${source} "#include \"${header}\"\n")
  execute_process(COMMAND ${COMPILER} -std=c++20 -E -o /dev/null ${flags} ${source}
                  RESULT_VARIABLE code ERROR_VARIABLE words OUTPUT_QUIET)
  set(${result} ${code} PARENT_SCOPE)
  set(${output} "${words}" PARENT_SCOPE)
endfunction()

function(first_header folder out)
  file(GLOB headers RELATIVE ${SOURCE} ${SOURCE}/${folder}/*.h ${SOURCE}/${folder}/*/*.h)
  list(SORT headers)
  list(GET headers 0 header)
  set(${out} ${header} PARENT_SCOPE)
endfunction()

first_header(${FOLDER} own)
probe(${own} code words)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${FOLDER} cannot include its own ${own}:\n${words}")
endif()
foreach(other IN LISTS hidden)
  first_header(${other} header)
  probe(${header} code words)
  if(code EQUAL 0)
    message(FATAL_ERROR "${FOLDER} can include ${header}, which lies above or beside it")
  endif()
  # gcc says "No such file or directory", clang "'…' file not found".
  if(NOT words MATCHES "${header}: No such file" AND NOT words MATCHES "'${header}' file not found")
    message(FATAL_ERROR "${FOLDER}: ${header} failed for another reason:\n${words}")
  endif()
endforeach()
message(STATUS "${FOLDER} sees none of: ${HIDDEN}")
