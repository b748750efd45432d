#pragma once
// The platform, headless, started once per benchmark program.

namespace bench {
// False when it cannot be started.
bool startHeadlessPlatform();
}  // namespace bench
