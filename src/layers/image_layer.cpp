#include "layers/image_layer.h"

// Picture drawing arrives with the texture cache; until then an image layer draws nothing.
void ImageLayer::render(Display&) {}
