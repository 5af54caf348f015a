// How the C library's allocator keeps memory between calls, for the tool
// and the bindings, which answer one line after another.
#pragma once

namespace qor::tool {

// glibc gives the free space at the top of its heap back to the system once
// it passes a threshold it learns from the largest block freed so far (twice
// it), and takes blocks above another from the system one by one. A line of a
// million characters frees several megabytes and the next line takes them
// again, so every such line faulted in about a thousand fresh pages. Fixed
// thresholds (blocks up to 32 MiB, the most glibc takes from its heap; up to
// 64 MiB kept free at the top) keep that memory for the next line. A
// threshold the user set in GLIBC_TUNABLES is left as the user set it. Once
// per process; later calls do nothing.
void keepLargeBlocks();

}  // namespace qor::tool
