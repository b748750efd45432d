#pragma once
// The process's resident memory, for watching a long run stay flat.

#include <cstdio>

// Resident bytes now; 0 when the system does not say.
long residentBytes();

// Writes "resident memory at M:SS of timeline: N MB" on `out`.
void reportResidentMemory(double timelineSeconds, std::FILE* out = stderr);
