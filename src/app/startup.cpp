#include "app/startup.h"

#include "app/demo.h"
#include "core/log.h"
#include "script/script.h"

bool startProduction(Demo& demo) {
    Log::write("-------- DEMO NUPPELIKO alkaa ----------\n");
    if (!script.read("script.txt")) {
        return false;
    }
    return script.run(demo);
}
