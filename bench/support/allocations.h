#pragma once
// Every allocation of a benchmark program is counted (operator new is replaced in
// allocations.cpp), so that a frame loop can show that it allocates nothing.

namespace bench {
long allocationCount();
}
