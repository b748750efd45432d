# cmake -DINPUT=file -DOUTPUT=file.cpp -DNAME=symbol -P embed.cmake
# Writes the file's bytes as a C++ array res::NAMEBytes with its size res::NAMESize.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" length)
math(EXPR size "${length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n"
       bytes "${bytes}")
file(WRITE ${OUTPUT}
     "// Generated from ${INPUT}.\n#include <cstddef>\n#include <cstdint>\n"
     "namespace res {\nextern const std::uint8_t ${NAME}Bytes[];\nextern const std::size_t ${NAME}Size;\n"
     "const std::uint8_t ${NAME}Bytes[] = {\n${bytes}\n};\n"
     "const std::size_t ${NAME}Size = ${size};\n}  // namespace res\n")
