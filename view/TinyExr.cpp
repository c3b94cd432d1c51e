// The OpenEXR reader's implementation, compiled once, with zlib for ZIP and
// ZIPS. A frame's chunks are decoded on as many threads as there are cores:
// a step to a frame not yet decoded waits for one frame, not for one core.
// The library's own warnings are not this program's.
#define TINYEXR_IMPLEMENTATION
#define TINYEXR_USE_MINIZ 0
#define TINYEXR_USE_THREAD 1
#include <tinyexr.h>
