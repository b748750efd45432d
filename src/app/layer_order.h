#pragma once
// The drawing order of the layers: by number, lower first. Layers with equal numbers keep the
// order the engine's original exchange sort gave them (for each place, every later layer with
// a smaller number swapped in), which productions were tuned against; it is worked out here in
// n log n instead of that sort's n squared.
//
//   std::vector<size_t> order = layerDrawingOrder(numbers);   // numbers in declaration order
//   // order[k]: the declaration index of the k-th layer to draw

#include <cstddef>
#include <vector>

// A permutation of 0 .. numbers.size() - 1: where the exchange sort would put each layer.
std::vector<size_t> layerDrawingOrder(const std::vector<int>& numbers);
