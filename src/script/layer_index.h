#pragma once
// Finds layers by number and time without walking the whole list: for each layer number, the
// layers in the order they were added, with a tree of their latest end times.
//
//   LayerIndex index;
//   index.add(0, 5, 10000.0f);                  // position 0 in the caller's list, layer 5
//   index.setEnd(0, 12.0f);
//   size_t at = index.find(5, 11.0f);           // 0; LayerIndex::none when there is none

#include <cstddef>
#include <unordered_map>
#include <vector>

class LayerIndex {
  public:
    static constexpr size_t none = static_cast<size_t>(-1);

    // Adds the layer at `position` of the caller's list; positions come in increasing order.
    void add(size_t position, int number, float end);
    // The end of the layer added at `position` changes.
    void setEnd(size_t position, float end);
    // The position of the first layer added with `number` whose end lies after `time`, or none.
    size_t find(int number, float time) const;

  private:
    // The layers of one number; tree[capacity + i] is the end of the i-th, tree[k] the latest of
    // tree[2k] and tree[2k + 1].
    struct Group {
        std::vector<size_t> positions;
        std::vector<float> tree;
        size_t capacity = 0;
    };
    struct Slot {
        int number = 0;
        size_t index = none;  // in its group; none: no layer added at that position
    };

    static void grow(Group& group);
    static void update(Group& group, size_t index, float end);

    std::unordered_map<int, Group> groups;
    std::vector<Slot> slots;  // by position
};
