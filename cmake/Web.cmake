# The web build's links.
#
# nuppeliko-render as wasm with a JavaScript loader (build-web/tools/nuppeliko-render.js). Run
# under node it reaches the host's files (NODERAWFS), so it renders a production folder as the
# native program does: scripts/web_node_check.sh. It links the WebGL device too, which finds no
# canvas there and leaves the null device to draw.
target_link_options(nuppeliko-render PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                    -sEXIT_RUNTIME=1 -sENVIRONMENT=node -sUSE_WEBGL2=1 -sFULL_ES3=1)

# The player on a web page: nuppeliko.html from the page's shell, with nuppeliko.js and .wasm.
# The engine's loops stay as they are: waiting for a message, presenting a frame and a message
# box hand the browser its turn with ASYNCIFY. Its files come in a data file of emscripten's file
# packager, made for each site by scripts/nuppeliko-web (the production at /production, the
# Liberation faces at /fonts), so that another production needs no new link.
# The decoders never hand the browser its turn (nothing they call waits for the page), so
# ASYNCIFY leaves them as they are (cmake/web_decoders.txt): a smaller and faster player.
set(web_shell ${CMAKE_SOURCE_DIR}/web/shell.html)
set(web_pre_js ${CMAKE_SOURCE_DIR}/src/platform/os/web_platform.js)
set(web_decoders ${CMAKE_SOURCE_DIR}/cmake/web_decoders.txt)
set_target_properties(nuppeliko PROPERTIES SUFFIX .html)
# The page only reads sound files: it links stand-ins for the encoders that libsndfile would
# bring along.
target_sources(nuppeliko PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/audio/page_without_encoders.cpp)
target_link_libraries(nuppeliko PRIVATE nuppeliko_web_decoders)
target_link_options(
  nuppeliko PRIVATE -Oz -sASYNCIFY "-sASYNCIFY_REMOVE=@${web_decoders}" -sUSE_WEBGL2=1
  -sFULL_ES3=1 -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -sMINIFY_HTML=0
  "SHELL:--shell-file ${web_shell}" "SHELL:--pre-js ${web_pre_js}")
set_property(TARGET nuppeliko APPEND PROPERTY LINK_DEPENDS ${web_shell} ${web_pre_js}
                                                           ${web_decoders})
