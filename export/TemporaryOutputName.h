#pragma once
#include <string>

// FFmpeg writes into a file of its own beside the chosen output, and the job
// moves it over the output only after a clean finish: a failed or cancelled
// export then never costs the user the file it was to replace. The name keeps
// the folder (the last step is a rename on the same volume) and ends in a mark
// of its own, never in the video's extension, so that a watch folder taking
// *.mp4 never picks up a half-written video: shot.mp4 -> shot.mp4.kadrix-temp-1
// (FFmpeg is told the container with -f).
// attempt counts from 1; the caller moves on while a name is taken. A name
// that would grow past the 255 characters a file name may have drops the
// target's name. (The whole path may be long: it is handed on in its
// extended form.)
std::wstring TemporaryOutputName(const std::wstring& target, int attempt);

// The folder of a Windows path, as the user would recognise it: C:\Videos
// for C:\Videos\shot.mp4, C:\ for C:\shot.mp4, D: for D:shot.mp4, and . for
// a bare name. Either slash separates.
std::wstring FolderOfWindowsPath(const std::wstring& path);

// Who is writing a temporary output, in a small note beside it
// (shot.mp4.kadrix-pid-1 beside shot.mp4.kadrix-temp-1). A run killed outright
// leaves both behind; a later run on the same output reads the note and
// removes the pair when that writer is gone. Process ids mean something only
// on the machine and the system that gave them, so the note names both; a
// temporary file with no note (or a note of another machine) is never
// removed. Strings are the bytes the file system uses (UTF-8 on Windows).
struct TemporaryOutputWriter {
    std::string system;  // "posix" or "windows"
    std::string host;
    unsigned long processId = 0;
    std::string target;  // the output the temporary file was made for
};

// The note's path for a temporary file's path: its last "kadrix-temp-"
// becomes "kadrix-pid-" (no longer, so the name still fits where the
// temporary one did).
std::wstring WriterNoteName(const std::wstring& temporaryPath);
// The temporary file's path for a note's path; empty when the path is no note.
std::wstring TemporaryOfWriterNote(const std::wstring& notePath);
std::string WriterNoteText(const TemporaryOutputWriter& writer);
// False when text is not a whole note.
bool ReadWriterNote(const std::string& text, TemporaryOutputWriter& writer);
// True when the note was left by a process of this very machine and system
// for this very output: only then can its process id be asked about.
bool SameWriterPlace(const TemporaryOutputWriter& note, const TemporaryOutputWriter& self);
