/*
 * Keeps one binary tree of maximum end times per layer number, so that a search walks one path
 * from root to leaf. Adding fills the next leaf, doubling the tree first when it is full, and then
 * repairs the path up to the root. `slots` leads from a caller's position back to its leaf, which
 * is how a changed end finds its place.
 */
#include "script/layer_index.h"

#include <limits>

namespace {

// Fills unused leaves: it is greater than no time, so a search cannot end on one.
constexpr float kNever = -std::numeric_limits<float>::infinity();

// A not-a-number end never lies after any time.
float comparable(float end) {
    return end == end ? end : kNever;
}

float later(float a, float b) {
    return a > b ? a : b;
}

}  // namespace

// Doubles the leaves and rebuilds the inner nodes: each layer is copied O(1) times on average.
void LayerIndex::grow(Group& group) {
    const size_t capacity = group.capacity == 0 ? 1 : group.capacity * 2;
    std::vector<float> tree(2 * capacity, kNever);
    for (size_t i = 0; i < group.positions.size(); ++i) {
        tree[capacity + i] = group.tree[group.capacity + i];
    }
    // Runs downwards so that both children are final before their parent is computed.
    for (size_t k = capacity - 1; k >= 1; --k) {
        tree[k] = later(tree[2 * k], tree[2 * k + 1]);
    }
    group.tree = std::move(tree);
    group.capacity = capacity;
}

void LayerIndex::update(Group& group, size_t index, float end) {
    size_t k = group.capacity + index;
    group.tree[k] = comparable(end);
    for (k /= 2; k >= 1; k /= 2) {
        group.tree[k] = later(group.tree[2 * k], group.tree[2 * k + 1]);
    }
}

void LayerIndex::add(size_t position, int number, float end) {
    Group& group = groups[number];
    if (group.positions.size() == group.capacity) {
        grow(group);
    }
    const size_t index = group.positions.size();
    group.positions.push_back(position);
    update(group, index, end);
    if (slots.size() <= position) {
        slots.resize(position + 1);
    }
    slots[position] = Slot{number, index};
}

void LayerIndex::setEnd(size_t position, float end) {
    if (position < slots.size() && slots[position].index != none) {
        update(groups.at(slots[position].number), slots[position].index, end);
    }
}

// Down from the root, always into the leftmost half that holds an end after `time`.
size_t LayerIndex::find(int number, float time) const {
    const auto found = groups.find(number);
    if (found == groups.end()) {
        return none;
    }
    const Group& group = found->second;
    // Written as a negation so that a not-a-number time also gives none. Past this test some leaf
    // surely matches.
    if (!(group.tree[1] > time)) {
        return none;
    }
    size_t k = 1;
    while (k < group.capacity) {
        // With ends 3, 9, 12 and time 8 the path is node 1, 2 (holds 9), then 5, because leaf 4
        // holds 3: index 1.
        k = group.tree[2 * k] > time ? 2 * k : 2 * k + 1;
    }
    return group.positions[k - group.capacity];
}
