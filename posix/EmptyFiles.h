#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Which of the named entries of an open folder are files of 0 bytes (what a
// crashed render node leaves of a frame). Names are packed in one buffer,
// each at its offset with its length. A folder of many frames is asked from
// several threads at once: on a farm's network file system every size is a
// round trip to the server, and they overlap instead of queueing.
std::vector<uint8_t> EmptyFileFlags(int folderFd, const std::string& names, const std::vector<uint32_t>& offsets,
                                    const std::vector<uint32_t>& lengths);
