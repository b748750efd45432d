// stb_image's code: the desktop links Debian's libstb, the web build compiles it here.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
