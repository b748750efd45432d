#pragma once
// Every operator new and delete of the test_app program is counted (allocation_count.cpp), so a
// test can see what a piece of work allocated and whether it gave all of it back.

namespace allocation_count {

struct Counts {
    long news = 0;
    long deletes = 0;
};

Counts now();

}  // namespace allocation_count
