#pragma once
#include <cstdint>

// The codec a locked Codec list stands for: the export writes VP9 for WebM
// and ProRes 4444 for MOV with Preserve whatever row the list keeps, so the
// list shows that name instead of its row while it is locked. The row itself
// stays as chosen (and stored), ready for when the lock goes. Null when the
// list is not locked with this format and alpha handling.
const wchar_t* LockedCodecLabel(int32_t format, int32_t alpha);
