#include "allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> news{0};
std::atomic<long> deletes{0};
}  // namespace

allocation_count::Counts allocation_count::now() {
    return {news.load(std::memory_order_relaxed), deletes.load(std::memory_order_relaxed)};
}

// The replacements pair malloc with free themselves; the compiler cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    news.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
// The standard library takes some buffers (std::stable_sort's) with the nothrow form and gives
// them back through the plain delete, which is replaced: so is this form, to pair with it.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    news.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    operator delete(p);
}
void operator delete(void* p) noexcept {
    if (p) {
        deletes.fetch_add(1, std::memory_order_relaxed);
    }
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
