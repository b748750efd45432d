#pragma once
// Triangle lists from glTF's triangle modes, in the engine's winding.
//
//   std::vector<std::uint32_t> corners;
//   appendTriangles(5, indices, corners);   // a strip, unrolled and rewound

#include <cstddef>
#include <cstdint>
#include <vector>

// Appends three corners per triangle of `points` drawn as mode 4 (list), 5 (strip) or 6 (fan),
// each triangle's winding reversed for the engine's mirrored axes. A list's incomplete last
// triangle is dropped.
void appendTriangles(std::uint32_t mode, const std::vector<std::uint32_t>& points,
                     std::vector<std::uint32_t>& corners);
