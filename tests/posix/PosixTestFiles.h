#pragma once
// Scratch folders and frame files for the tests of the POSIX edge.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "posix/NativePath.h"

using Rgba = std::array<uint8_t, 4>;

// A folder of the test's own under KADRIX_TEST_TMP, emptied at the start.
inline std::string ScratchFolder() {
    const char* root = std::getenv("KADRIX_TEST_TMP");
    std::string folder = root && *root ? root : "/tmp/kadrix-posix-tests";
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder += "/" + std::string(test->test_suite_name()) + "." + test->name();
    // Test names carry no quote, so the shell may see the path as it is.
    std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str());
    return folder;
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

inline void MakeFolder(const std::string& path) { mkdir(path.c_str(), 0777); }

// An uncompressed 32-bit TGA (top-left origin), which FFmpeg and the header
// reader both take, with the colour of each pixel chosen by the caller.
inline void WriteTga(const std::string& path, int width, int height, const std::function<Rgba(int, int)>& pixel) {
    std::string bytes(18, '\0');
    bytes[2] = 2;  // uncompressed true colour
    bytes[12] = static_cast<char>(width & 0xFF);
    bytes[13] = static_cast<char>(width >> 8);
    bytes[14] = static_cast<char>(height & 0xFF);
    bytes[15] = static_cast<char>(height >> 8);
    bytes[16] = 32;
    bytes[17] = 0x28;  // 8 bits of alpha, rows from the top
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba c = pixel(x, y);
            bytes += static_cast<char>(c[2]);
            bytes += static_cast<char>(c[1]);
            bytes += static_cast<char>(c[0]);
            bytes += static_cast<char>(c[3]);
        }
    }
    WriteBytes(path, bytes);
}

inline void WriteFlatTga(const std::string& path, int width, int height, Rgba colour) {
    WriteTga(path, width, height, [colour](int, int) { return colour; });
}

inline std::wstring Wide(const std::string& path) { return WideFromNative(path); }

inline std::vector<std::wstring> Wide(const std::vector<std::string>& paths) {
    std::vector<std::wstring> wide;
    for (const std::string& path : paths) wide.push_back(WideFromNative(path));
    return wide;
}
