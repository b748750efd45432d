#pragma once
// The start-up shared by the player, the offline renderer and the benchmarks: after the setup
// choices are in the Demo, read script.txt from the working directory, interpret it into a
// description of the production and build the production from that. True when the demo is ready
// and the clock runs; false after the failure's message.

#include <string>
#include <vector>

class Demo;
struct ProductionDescription;
struct ScriptWarning;

// Every file the script names is looked for here.
inline const std::string kDataFolder = "tavara//";

// With `warnings`, the script's warnings are handed out there (the player wants none).
bool startProduction(Demo& demo, std::vector<ScriptWarning>* warnings = nullptr);

// The build alone, in this order: the mode, the display and its viewport, the texture cache, the
// layers, the music, the clock. False after the failing step's message; what was built so far
// stays in the Demo, which releases it.
bool buildProduction(Demo& demo, const ProductionDescription& production);

// Parts of the build, for a program that builds a production again on the display it has: the
// viewport of the description in the Demo's mode; the texture cache on the display's device, the
// layers and their preparation (false after the failing layer's message).
void setProductionViewport(Demo& demo, const ProductionDescription& production);
bool buildTimeline(Demo& demo, const ProductionDescription& production);
