// The OpenEXR reader's implementation, compiled once, with zlib for ZIP and
// ZIPS. The library's own warnings are not this program's.
#define TINYEXR_IMPLEMENTATION
#define TINYEXR_USE_MINIZ 0
#define TINYEXR_USE_THREAD 0
#include <zlib.h>

#include <tinyexr.h>
