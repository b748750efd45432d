// The drawing order against the engine's original exchange sort, kept here as the reference:
// equal numbers must come out exactly as it left them.

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <utility>

#include "app/layer_order.h"

namespace {

// The original: for each place, every later layer with a smaller number is swapped in.
std::vector<size_t> exchangeSortOrder(const std::vector<int>& numbers) {
    std::vector<size_t> order(numbers.size());
    std::iota(order.begin(), order.end(), size_t{0});
    for (size_t i = 0; i < order.size(); ++i) {
        for (size_t j = i; j < order.size(); ++j) {
            if (numbers[order[j]] < numbers[order[i]]) {
                std::swap(order[i], order[j]);
            }
        }
    }
    return order;
}

TEST(LayerOrder, SameAsTheExchangeSortOnRandomLists) {
    std::mt19937 random(24);
    // Few distinct numbers give long runs of equals; many give the sort's other paths.
    for (int distinct : {1, 2, 3, 5, 20, 1000}) {
        for (int round = 0; round < 200; ++round) {
            std::uniform_int_distribution<int> length(0, 60);
            std::uniform_int_distribution<int> number(-distinct / 2, distinct - distinct / 2 - 1);
            std::vector<int> numbers(static_cast<size_t>(length(random)));
            for (int& n : numbers) {
                n = number(random);
            }
            ASSERT_EQ(layerDrawingOrder(numbers), exchangeSortOrder(numbers))
                << distinct << " distinct numbers, round " << round;
        }
    }
}

TEST(LayerOrder, SameOnOrderedReversedAndLongLists) {
    std::vector<std::vector<int>> lists = {{}, {7}, {3, 2, 1}, {1, 2, 3}, {2, 1, 2, 1, 2, 1}};
    std::vector<int> reversed(300);
    std::iota(reversed.rbegin(), reversed.rend(), 0);
    lists.push_back(reversed);
    std::mt19937 random(7);
    std::vector<int> sawTooth(2000);
    for (size_t i = 0; i < sawTooth.size(); ++i) {
        sawTooth[i] = static_cast<int>(i % 17) - static_cast<int>(random() % 3);
    }
    lists.push_back(sawTooth);
    for (const auto& numbers : lists) {
        EXPECT_EQ(layerDrawingOrder(numbers), exchangeSortOrder(numbers)) << numbers.size();
    }
}

}  // namespace
