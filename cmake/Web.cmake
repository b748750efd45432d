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
set(web_shell ${CMAKE_SOURCE_DIR}/web/shell.html)
set(web_pre_js ${CMAKE_SOURCE_DIR}/src/platform/os/web_platform.js)
set_target_properties(nuppeliko PROPERTIES SUFFIX .html)
target_link_options(
  nuppeliko PRIVATE -sASYNCIFY -sUSE_WEBGL2=1 -sFULL_ES3=1 -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1 -sMINIFY_HTML=0 "SHELL:--shell-file ${web_shell}"
  "SHELL:--pre-js ${web_pre_js}")
set_property(TARGET nuppeliko APPEND PROPERTY LINK_DEPENDS ${web_shell} ${web_pre_js})
