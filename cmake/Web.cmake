# The web build's links.
#
# nuppeliko-render as wasm with a JavaScript loader (build-web/tools/nuppeliko-render.js). Run
# under node it reaches the host's files (NODERAWFS), so it renders a production folder as the
# native program does: scripts/web_node_check.sh. It links the WebGL device too, which finds no
# canvas there and leaves the null device to draw.
target_link_options(nuppeliko-render PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                    -sEXIT_RUNTIME=1 -sENVIRONMENT=node -sUSE_WEBGL2=1 -sFULL_ES3=1)

# The player on a web page: nuppeliko.html from the page's shell, with nuppeliko.js, .wasm and
# .data. The data file holds the production at /production and the Liberation faces at /fonts.
# The engine's loops stay as they are: waiting for a message, presenting a frame and a message
# box hand the browser its turn with ASYNCIFY. scripts/nuppeliko-web makes the site from it.
set(NUPPELIKO_WEB_PRODUCTION ${CMAKE_SOURCE_DIR}/production
    CACHE PATH "The production folder packed into the web player's data file")
set(NUPPELIKO_WEB_FONTS /usr/share/fonts/truetype/liberation2
    CACHE PATH "The Liberation faces (fonts-liberation2) packed into the web player's data file")
set(web_shell ${CMAKE_SOURCE_DIR}/web/shell.html)
set(web_pre_js ${CMAKE_SOURCE_DIR}/src/platform/os/web_platform.js)

set_target_properties(nuppeliko PROPERTIES SUFFIX .html)
target_link_options(
  nuppeliko PRIVATE -sASYNCIFY -sUSE_WEBGL2=1 -sFULL_ES3=1 -sALLOW_MEMORY_GROWTH=1
  -sMINIFY_HTML=0 "SHELL:--shell-file ${web_shell}" "SHELL:--pre-js ${web_pre_js}"
  "SHELL:--preload-file ${NUPPELIKO_WEB_PRODUCTION}@/production")
# The sans, serif and mono faces that the face lookup gives for the common family names.
foreach(face Sans-Regular Sans-Bold Serif-Regular Serif-Bold Mono-Regular Mono-Bold)
  set(file ${NUPPELIKO_WEB_FONTS}/Liberation${face}.ttf)
  target_link_options(nuppeliko PRIVATE "SHELL:--preload-file ${file}@/fonts/Liberation${face}.ttf")
  list(APPEND web_packed ${file})
endforeach()
# A changed file of the production or the page links the player again.
file(GLOB_RECURSE production_files CONFIGURE_DEPENDS ${NUPPELIKO_WEB_PRODUCTION}/*)
set_property(TARGET nuppeliko APPEND PROPERTY LINK_DEPENDS ${web_shell} ${web_pre_js}
                                              ${web_packed} ${production_files})
