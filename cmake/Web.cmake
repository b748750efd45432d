# The web build's link: nuppeliko-render as wasm with a JavaScript loader (build-web/tools/
# nuppeliko-render.js). Run under node it reaches the host's files (NODERAWFS), so it renders a
# production folder as the native program does: scripts/web_node_check.sh.
target_link_options(nuppeliko-render PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                    -sEXIT_RUNTIME=1 -sENVIRONMENT=node)
