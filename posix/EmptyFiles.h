#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "export/ExportOptions.h"
#include "sequence/SequenceRecord.h"

// Which of the named entries of an open folder (or of the current folder,
// with AT_FDCWD, for full paths) are files of 0 bytes (what a crashed render
// node leaves of a frame). Names are packed in one buffer, each at its offset
// with its length. Many names are asked from several threads at once: on a
// farm's network file system every size is a round trip to the server, and
// they overlap instead of queueing.
std::vector<uint8_t> EmptyFileFlags(int folderFd, const std::string& names, const std::vector<uint32_t>& offsets,
                                    const std::vector<uint32_t>& lengths);

// Takes the empty frame files out of a sequence found in its folder, so they
// are missing frames like any hole; the sequence keeps its first and last
// number, which an empty frame at either end still widens. Detection lists
// names only, and a size is a round trip on a farm's file system, so only the
// frames an export with these options takes are asked: those of its range
// (again at a range end that moves onto a further frame once its own frame
// proves empty), and the first frame, whose picture gives the sequence its
// size and layers. No longer loaded when none of them is a real frame.
// A sequence of chosen files is left as it is: it was built knowing sizes.
void LeaveOutEmptyFrames(SequenceRecord& sequence, const ExportOptions& options);
