#pragma once
// What the process holds, read the same way by every memory benchmark: the heap in use
// (mallinfo2) and the resident set (/proc/self/statm), in megabytes.

#include <malloc.h>

#include <fstream>

namespace quovel::bench {

inline double HeapMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

inline double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

}  // namespace quovel::bench
