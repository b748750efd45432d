#pragma once
// Private to the script: the line on standard error that goes before a script message's box, so
// that the player and the renderer say where the message comes from, as the preview does.

struct ScriptLine;

// Writes "nuppeliko: line N of the script: <the line's text>".
void reportLine(const ScriptLine& line);
