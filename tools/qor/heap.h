// How the C library's allocator keeps memory between calls, for the tool
// and the bindings, which answer one line after another.
#pragma once

namespace qor::tool {

// glibc gives the free space at the top of its heap back to the system once
// it passes a threshold it learns from the largest block freed so far (twice
// it), and takes blocks above another from the system one by one. A line of a
// million characters frees several megabytes and the next line takes them
// again, so every such line faulted in about a thousand fresh pages. Fixed
// thresholds keep that memory for the next line: blocks up to 8 MiB (a text
// of four million characters) from the heap, and up to 16 MiB kept free at
// its top. Larger blocks are still mapped one by one, which a growing string
// moves without a copy, so a line of fifty million characters takes no more
// memory than it did. A threshold the user set in GLIBC_TUNABLES is left as
// the user set it. Once per process; later calls do nothing.
void keepLargeBlocks();

}  // namespace qor::tool
