// The layer lookup by number and time against a plain walk of the list, on random timelines with
// numbers reused, ends moved back and forth, and times that are not a number.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "script/layer_index.h"

namespace {

struct Entry {
    int number;
    float end;
};

size_t firstByWalking(const std::vector<Entry>& list, int number, float time) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].number == number && list[i].end > time) {
            return i;
        }
    }
    return LayerIndex::none;
}

TEST(LayerIndex, FindsWhatAWalkOfTheListFinds) {
    std::mt19937 random(3);
    std::uniform_int_distribution<int> number(0, 4);
    std::uniform_real_distribution<float> time(0.0f, 100.0f);
    for (int round = 0; round < 50; ++round) {
        LayerIndex index;
        std::vector<Entry> list;
        for (int step = 0; step < 400; ++step) {
            const int what = static_cast<int>(random() % 3);
            if (what == 0 || list.empty()) {
                const float end = random() % 10 == 0 ? NAN : time(random);
                list.push_back({number(random), end});
                index.add(list.size() - 1, list.back().number, end);
            } else if (what == 1) {
                const size_t at = random() % list.size();
                list[at].end = time(random);
                index.setEnd(at, list[at].end);
            }
            const int wanted = number(random);
            const float at = random() % 20 == 0 ? NAN : time(random);
            ASSERT_EQ(index.find(wanted, at), firstByWalking(list, wanted, at))
                << "round " << round << ", step " << step;
        }
    }
    EXPECT_EQ(LayerIndex().find(1, 0.0f), LayerIndex::none);
}

}  // namespace
