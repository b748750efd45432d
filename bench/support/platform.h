#pragma once
// The platform, headless, started once per benchmark program; the bundled production started on
// it.

class Demo;

namespace bench {
// False when it cannot be started.
bool startHeadlessPlatform();
// The bundled production of the source tree in `demo`, without sound, the clock at 0, on the
// backend selected before. False when the platform, the folder or the production failed.
bool startBundledProduction(Demo& demo);
}  // namespace bench
