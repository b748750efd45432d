#include "gltf/triangles.h"

using std::size_t;

void appendTriangles(std::uint32_t mode, const std::vector<std::uint32_t>& points,
                     std::vector<std::uint32_t>& corners) {
    const size_t n = points.size();
    // Each glTF triangle (a, b, c) is kept as (a, c, b).
    auto add = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        corners.push_back(a);
        corners.push_back(c);
        corners.push_back(b);
    };
    if (mode == 4) {
        corners.reserve(corners.size() + n / 3 * 3);
        for (size_t i = 0; i + 3 <= n; i += 3) {
            add(points[i], points[i + 1], points[i + 2]);
        }
        return;
    }
    if (n < 3) {
        return;
    }
    corners.reserve(corners.size() + (n - 2) * 3);
    for (size_t i = 0; i + 2 < n; ++i) {
        if (mode == 5) {
            // Every other triangle of a strip turns the other way.
            const size_t odd = i % 2;
            add(points[i], points[i + 1 + odd], points[i + 2 - odd]);
        } else {
            add(points[i + 1], points[i + 2], points[0]);
        }
    }
}
