#pragma once
// The checks of a production's data files that reading the script cannot make, for the
// production check and the authors' tools: each file the script names is read as the player
// reads it (through the texture cache on a device that draws nothing), so its errors are the
// player's own messages, and what plays but is rarely meant is added to the warnings.
//
//   int line = 0;   // the message box observer attributes boxes to this line
//   checkProductionFiles(production, script, line);
//   for (const ScriptWarning& w : script.warnings) ...

struct ProductionDescription;
class Script;

// Reads every image, alpha map and 3DS scene of `production` from the data folder; while one is
// read, `currentLine` holds the line (from 1) that named it, then 0. Adds to script.warnings, in
// line order: names whose letter case differs from the file on disk, scenes without materials
// (nothing is drawn) or lights (black), a camera nearer to the scene than the near plane.
void checkProductionFiles(const ProductionDescription& production, Script& script,
                          int& currentLine);
