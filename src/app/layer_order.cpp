// The exchange sort, followed for one number v, moves a layer of number v only while it comes
// first among the layers of numbers up to v; it then goes to the place of the first later layer
// of a smaller number, past the layers of v in between, and one smaller layer leaves. Hence the
// layers of v, b1 .. bM in declaration order with h_i smaller layers after b_i (up to b_i+1 or the
// end), come out as: R = [b1]; rotate R left h1 times; append b2; rotate h2 times; ... after bM
// and hM. Rotating j layers h times is rotating h mod j times. The final order is found
// backwards: undo each rotation on the final places and take out the place of the layer appended
// last, with a count tree over the places, so each step costs log M.

#include "app/layer_order.h"

#include <algorithm>
#include <numeric>

namespace {

// Counts over the places 0 .. size - 1: add, prefix sums, and the k-th place still counted.
class CountTree {
  public:
    explicit CountTree(size_t size, int initial) : counts(size + 1, 0) {
        for (size_t i = 1; i <= size; ++i) {
            counts[i] += initial;
            const size_t parent = i + (i & (~i + 1));
            if (parent <= size) {
                counts[parent] += counts[i];
            }
        }
    }

    void add(size_t place, int amount) {
        for (size_t i = place + 1; i < counts.size(); i += i & (~i + 1)) {
            counts[i] += amount;
        }
    }

    // The count over places 0 .. end - 1.
    int before(size_t end) const {
        int sum = 0;
        for (size_t i = end; i > 0; i -= i & (~i + 1)) {
            sum += counts[i];
        }
        return sum;
    }

    // The place of the (rank + 1)-th counted one; the counts are 0 or 1.
    size_t kth(int rank) const {
        size_t at = 0;
        size_t step = 1;
        while (step * 2 < counts.size()) {
            step *= 2;
        }
        for (; step > 0; step /= 2) {
            if (at + step < counts.size() && counts[at + step] <= rank) {
                at += step;
                rank -= counts[at];
            }
        }
        return at;
    }

  private:
    std::vector<int> counts;  // 1-based partial sums
};

}  // namespace

std::vector<size_t> layerDrawingOrder(const std::vector<int>& numbers) {
    const size_t count = numbers.size();
    std::vector<size_t> byNumber(count);
    std::iota(byNumber.begin(), byNumber.end(), size_t{0});
    std::stable_sort(byNumber.begin(), byNumber.end(),
                     [&](size_t a, size_t b) { return numbers[a] < numbers[b]; });

    std::vector<size_t> order;
    order.reserve(count);
    CountTree smaller(count, 0);  // the layers of the numbers already done
    std::vector<int> turns;       // per layer of the group: its rotation, h mod j
    std::vector<size_t> places;
    for (size_t first = 0; first < count;) {
        size_t last = first;
        while (last < count && numbers[byNumber[last]] == numbers[byNumber[first]]) {
            ++last;
        }
        const size_t groupSize = last - first;
        turns.resize(groupSize);
        for (size_t j = 0; j < groupSize; ++j) {
            const size_t from = byNumber[first + j] + 1;
            const size_t to = j + 1 < groupSize ? byNumber[first + j + 1] : count;
            const int after = smaller.before(to) - smaller.before(from);
            turns[j] = static_cast<int>(static_cast<size_t>(after) % (j + 1));
        }
        // Backwards: with j layers left and the head at rank `head` of the places still free,
        // undoing the rotation moves the head back; the layer appended last sits just before it.
        CountTree free(groupSize, 1);
        places.assign(groupSize, 0);
        int head = 0;
        for (size_t j = groupSize; j >= 1; --j) {
            const int size = static_cast<int>(j);
            head = (head + size - turns[j - 1]) % size;
            const int appended = (head + size - 1) % size;
            const size_t place = free.kth(appended);
            free.add(place, -1);
            if (appended < head) {
                --head;
            }
            places[place] = byNumber[first + j - 1];
        }
        order.insert(order.end(), places.begin(), places.end());
        for (size_t k = first; k < last; ++k) {
            smaller.add(byNumber[k], 1);
        }
        first = last;
    }
    return order;
}
