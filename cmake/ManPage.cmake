# Writes a man page from a program's --help text, so the two never differ:
#   cmake -DPROGRAM=path -DNAME=name -DOUTPUT=file.1 -P ManPage.cmake
# The first line of the text ("usage: ...") becomes the synopsis, the first sentence after it
# the one-line description, and the whole text the description, laid out as the program lays
# it out.
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed")
endif()
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "\n$" "" help "${help}")
string(REGEX REPLACE "^[Uu]sage: ([^\n]*)\n.*" "\\1" synopsis "${help}")
string(FIND "${help}" "\n" first_line_end)
math(EXPR rest_start "${first_line_end} + 1")
string(SUBSTRING "${help}" ${rest_start} -1 rest)
string(STRIP "${rest}" rest)
string(REPLACE "\n" " " rest "${rest}")
set(summary_end -1)
foreach(mark ". " ".;" ":  ")
  string(FIND "${rest};" "${mark}" at)
  if(at GREATER -1 AND (summary_end EQUAL -1 OR at LESS summary_end))
    set(summary_end ${at})
  endif()
endforeach()
string(SUBSTRING "${rest}" 0 ${summary_end} summary)
# A line that begins with a dot or a quote would be a roff request.
string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" body "${help}")
string(TOUPPER "${NAME}" title)
file(WRITE ${OUTPUT}
  ".TH ${title} 1 \"\" \"Nuppeliko\" \"Nuppeliko\"\n"
  ".SH NAME\n${NAME} \\- ${summary}\n"
  ".SH SYNOPSIS\n.B ${synopsis}\n"
  ".SH DESCRIPTION\n.nf\n${body}\n.fi\n"
  ".SH SEE ALSO\nThe author documentation in /usr/share/doc/nuppeliko/.\n")
