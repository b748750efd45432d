#pragma once
// The production the preview plays, built by the engine's own start-up and built again when its
// files change: a new script builds new layers, a changed scene, texture or music file is read
// again, and everything that did not change is kept. When a build fails, its messages are kept
// for the screen and the last production that built keeps playing; the next change tries again.
//
//   LiveProduction live;
//   if (!live.start(noSound)) return 1;   // no window could be made
//   ... on changes: live.reload({"./script.txt"});  if (!live.errors().empty()) draw them
//   live.demo().display, live.demo().layers ...

#include <memory>
#include <string>
#include <vector>

#include "app/demo.h"
#include "message_capture.h"
#include "script/production_description.h"
#include "script/script.h"

class LiveProduction {
  public:
    LiveProduction();
    ~LiveProduction();

    // Reads script.txt of the working directory and builds it in a window in the script's mode.
    // A script or file that fails leaves an empty production in a window of the default mode,
    // with its messages in errors(). False only when the window itself cannot be made.
    bool start(bool noSound);
    // Paths ("<folder>/<name>") of files that changed in the production's folder or its data
    // folder. True when the production was built again (or a failed build retried).
    bool reload(const std::vector<std::string>& changedPaths);

    Demo& demo() { return *current; }
    const ProductionDescription& description() const { return good; }
    // The messages of the last build, when it failed or warned; empty when it went cleanly.
    const std::vector<std::string>& errors() const { return messages; }
    // The script's warnings of its last reading (also when that build failed).
    const std::vector<ScriptWarning>& warnings() const { return scriptWarnings; }
    // True while the last build failed: the production shown is an older one, or none.
    bool failing() const { return lastFailed; }
    // Successful builds so far, the first one included.
    int builds() const { return buildCount; }

  private:
    bool readScript(ProductionDescription& production);
    bool rebuild(const ProductionDescription& production, const std::vector<std::string>& names);
    void takeMessages();

    MessageCapture capture;
    std::unique_ptr<Demo> current;
    ProductionDescription good;
    std::vector<std::string> messages;
    std::vector<ScriptWarning> scriptWarnings;
    bool lastFailed = false;
    int buildCount = 0;
};
