// The OpenEXR reader's implementation, compiled once, with zlib for ZIP and
// ZIPS. A frame's chunks are decoded on as many threads as there are cores:
// a step to a frame not yet decoded waits for one frame, not for one core.
// The library's own warnings are not this program's.
#include <cstddef>

#include "view/FrameScratch.h"

// The library takes a frame's channels with an unqualified malloc inside
// its own namespace: there they come from the blocks kept between frames.
// Each is one of malloc's, so the library's own free() stays right.
namespace tinyexr {
static void* malloc(size_t size) { return TakeScratch(size); }
}  // namespace tinyexr

#define TINYEXR_IMPLEMENTATION
#define TINYEXR_USE_MINIZ 0
#define TINYEXR_USE_THREAD 1
#include <tinyexr.h>
