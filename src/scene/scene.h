#pragma once
// One 3DS scene made ready for drawing. Its content, loading and drawing arrive with the 3DS
// import; the Demo owns scenes and finds them by name.

#include "resources/resource.h"

class Scene : public Resource {};
