/*
 * Tests the names of a video's temporary output file and of the note beside it saying which
 * process writes it. TemporaryOutputName appends a mark with the attempt number to the target
 * path. WriterNoteName and TemporaryOfWriterNote map between a temporary file and its note.
 * WriterNoteText and ReadWriterNote round-trip the writer's system, host, process id and target,
 * and SameWriterPlace compares two writers. FolderOfWindowsPath gives the folder part of a target
 * path.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "export/TemporaryOutputName.h"

namespace {

// The mark goes after the whole name, extension included. So the folder and every dot stay as
// given, with backslashes, forward slashes, UNC shares, drive-relative paths, bare names and names
// that are only an extension.
TEST(TemporaryOutputName, KeepsTheFolderAndNeverEndsInTheVideosExtension) {
    struct {
        const wchar_t* target;
        int attempt;
        const wchar_t* name;
    } cases[] = {
        {L"C:\\Videos\\shot.mp4", 1, L"C:\\Videos\\shot.mp4.kadrix-temp-1"},
        {L"C:\\Videos\\shot.mov", 27, L"C:\\Videos\\shot.mov.kadrix-temp-27"},
        {L"C:\\my.videos\\shot.final.webm", 1, L"C:\\my.videos\\shot.final.webm.kadrix-temp-1"},
        {L"C:\\my.videos\\shot", 2, L"C:\\my.videos\\shot.kadrix-temp-2"},
        {L"C:\\Videos\\.mp4", 1, L"C:\\Videos\\.mp4.kadrix-temp-1"},
        {L"\\\\server\\share\\\x043A\x0430\x0434\x0440 \xD83C\xDFAC.mp4", 1,
         L"\\\\server\\share\\\x043A\x0430\x0434\x0440 \xD83C\xDFAC.mp4.kadrix-temp-1"},
        {L"D:shot.mp4", 1, L"D:shot.mp4.kadrix-temp-1"},
        {L"shot.mp4", 1, L"shot.mp4.kadrix-temp-1"},
        {L"C:/Videos/shot.mp4", 1, L"C:/Videos/shot.mp4.kadrix-temp-1"},
    };
    for (const auto& c : cases) {
        const std::wstring name = TemporaryOutputName(c.target, c.attempt);
        EXPECT_EQ(name, c.name);
        // A watch folder taking *.mp4 (or .mov, .webm) must not see it.
        for (const wchar_t* extension : {L".mp4", L".mov", L".webm"}) {
            const std::wstring ending(extension);
            EXPECT_FALSE(name.size() >= ending.size() &&
                         name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
                << "temporary name " << testing::PrintToString(name) << " ends in " << testing::PrintToString(ending);
        }
    }
}

TEST(TemporaryOutputName, ANameThatWouldGrowPastTwoHundredFiftyFiveDropsTheVideosName) {
    // The folder alone is longer than 255, so the limit is counted on the last name only. Past it,
    // the video's name is dropped and the mark becomes the whole name.
    const std::wstring folder = L"C:\\" + std::wstring(300, L'f') + L"\\";
    // 237 + 4 + 14 (".kadrix-temp-1") = 255 characters: it still fits, however long the folder.
    const std::wstring fits = std::wstring(237, L's') + L".mp4";
    EXPECT_EQ(TemporaryOutputName(folder + fits, 1), folder + fits + L".kadrix-temp-1");
    // One more character would make a name Windows cannot create.
    EXPECT_EQ(TemporaryOutputName(folder + L"s" + fits, 1), folder + L"kadrix-temp-1");
}

// The note's name swaps the mark for the pid mark in the last name only. In the second case the
// mark also appears in a folder and earlier in the name, and those copies stay.
TEST(TemporaryOutputWriter, TheNoteSitsBesideItsFileAndNamesWhoWritesIt) {
    struct {
        const wchar_t* temporary;
        const wchar_t* note;
    } names[] = {
        {L"C:\\Videos\\shot.mp4.kadrix-temp-1", L"C:\\Videos\\shot.mp4.kadrix-pid-1"},
        {L"/a/kadrix-temp-3/shot.kadrix-temp-3.mov.kadrix-temp-12", L"/a/kadrix-temp-3/shot.kadrix-temp-3.mov.kadrix-pid-12"},
        {L"C:\\long\\kadrix-temp-2", L"C:\\long\\kadrix-pid-2"},
    };
    for (const auto& n : names) {
        EXPECT_EQ(WriterNoteName(n.temporary), n.note);
        EXPECT_EQ(TemporaryOfWriterNote(n.note), n.temporary);
    }
    // Not notes: no number, or the mark only in a folder's name.
    for (const wchar_t* other : {L"/a/shot.mp4.kadrix-pid-", L"/a/shot.mp4.kadrix-pid-1x", L"/a/kadrix-pid-1/shot.mp4",
                                 L"/a/shot.mp4"}) {
        EXPECT_EQ(TemporaryOfWriterNote(other), L"") << testing::PrintToString(std::wstring(other));
    }

    // A process id of 4194304 is larger than 16 bits can hold, so it tests that the full number
    // survives the round trip.
    TemporaryOutputWriter writer;
    writer.system = "posix";
    writer.host = "node-17.farm";
    writer.processId = 4194304;
    writer.target = "/shots/out.mp4";
    TemporaryOutputWriter read;
    ASSERT_TRUE(ReadWriterNote(WriterNoteText(writer), read));
    EXPECT_TRUE(SameWriterPlace(read, writer));
    EXPECT_EQ(read.processId, 4194304u);
    // Each pair points at one member through a pointer to member. Changing system, host or target
    // alone must make another place.
    for (const auto& elsewhere : {std::make_pair(&TemporaryOutputWriter::system, "windows"),
                                  std::make_pair(&TemporaryOutputWriter::host, "node-18.farm"),
                                  std::make_pair(&TemporaryOutputWriter::target, "/shots/other.mp4")}) {
        TemporaryOutputWriter other = writer;
        other.*elsewhere.first = elsewhere.second;
        EXPECT_FALSE(SameWriterPlace(read, other)) << elsewhere.second;
    }

    // Anything but a whole note is nobody's: its file is never removed.
    const std::string whole = WriterNoteText(writer);
    // Refused notes are: an empty one, one missing its last byte, one with text after the end, pid
    // 0, a pid with a letter, a pid above 32 bits, an empty host, and fields out of order.
    for (const std::string& broken : std::vector<std::string>{
             std::string(), whole.substr(0, whole.size() - 1), whole + "more\n",
          "kadrix temporary output\nsystem=posix\nhost=h\npid=0\ntarget=/t\n",
          "kadrix temporary output\nsystem=posix\nhost=h\npid=12a\ntarget=/t\n",
          "kadrix temporary output\nsystem=posix\nhost=h\npid=99999999999\ntarget=/t\n",
          "kadrix temporary output\nsystem=posix\nhost=\npid=12\ntarget=/t\n",
          "kadrix temporary output\nhost=h\nsystem=posix\npid=12\ntarget=/t\n"}) {
        EXPECT_FALSE(ReadWriterNote(broken, read)) << broken;
    }
}

// Doubled separators collapse. A root keeps its separator ("C:\" and "\"), a drive-relative path
// gives "D:", a UNC path keeps its share, and a bare name gives ".".
TEST(FolderOfWindowsPath, NamesTheFolderAsTheUserWouldTypeIt) {
    struct {
        const wchar_t* path;
        const wchar_t* folder;
    } cases[] = {
        {L"C:\\Videos\\shot.mp4", L"C:\\Videos"},
        {L"C:\\Videos\\\\shot.mp4", L"C:\\Videos"},
        {L"C:/Videos/shot.mp4", L"C:/Videos"},
        {L"C:\\shot.mp4", L"C:\\"},
        {L"D:shot.mp4", L"D:"},
        {L"\\shot.mp4", L"\\"},
        {L"\\\\server\\share\\shot.mp4", L"\\\\server\\share"},
        {L"renders\\shot.mp4", L"renders"},
        {L"shot.mp4", L"."},
    };
    for (const auto& c : cases) EXPECT_EQ(FolderOfWindowsPath(c.path), c.folder) << testing::PrintToString(std::wstring(c.path));
}

}  // namespace
