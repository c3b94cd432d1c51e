/*
 * Checks that WriteFrameList writes an ffconcat list at FrameListPath() as UTF-8, with forward
 * slashes and quoted names, and that each call replaces the file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "TestFiles.h"
#include "export/FrameListFile.h"

namespace {

// Binary mode keeps the bytes as written, so a stray carriage return would fail the comparison.
std::string ReadBytes(const std::wstring& path) {
    std::ifstream file(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(WriteFrameList, WritesUtf8WithForwardSlashesAndEscapedApostrophes) {
    ExportOptions options;
    options.fpsIndex = 4;  // 25
    const std::wstring path = WriteFrameList(
        {L"C:\\Frames\\a.png", L"C:\\Frames\\it's.png", L"D:\\\x043A\x0430\x0434\x0440\\\xD83C\xDFAC_01.png"}, options);
    EXPECT_EQ(path, FrameListPath());
    // At 25 fps each frame lasts 1/25 = 0.04 s, written with eight decimals and only after frames
    // that have a next one; the apostrophe closes the quote, adds an escaped one and reopens.
    EXPECT_EQ(ReadBytes(path),
              "ffconcat version 1.0\n"
              "file 'C:/Frames/a.png'\n"
              "duration 0.04000000\n"
              "file 'C:/Frames/it'\\''s.png'\n"
              "duration 0.04000000\n"
              "file 'D:/\xD0\xBA\xD0\xB0\xD0\xB4\xD1\x80/\xF0\x9F\x8E\xAC_01.png'\n");

    // Every job overwrites the one before.
    WriteFrameList({L"C:\\one.png"}, options);
    EXPECT_EQ(ReadBytes(path), "ffconcat version 1.0\nfile 'C:/one.png'\n");
    DeleteFileW(path.c_str());
}

}  // namespace
