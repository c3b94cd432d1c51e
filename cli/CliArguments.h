#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "export/ExportOptions.h"

// What one `kadrix` command line asks for, read without touching the disk.
enum class CliAction { Export, Help, Version };

// --missing: what happens to frames missing from the range (holes in the
// numbers, empty frame files included).
enum class MissingChoice { Skip, Hold, Fail };

struct CliRequest {
    CliAction action = CliAction::Export;
    std::vector<std::wstring> inputs;  // as typed: one frame, several files, or a folder
    std::wstring output;               // as typed
    // Table rows as the window's lists hold them. formatIndex is the one
    // --format names, else the one the output's extension names; the range
    // stays 0 (the whole sequence) unless --range was given.
    ExportOptions options;
    bool rangeGiven = false;
    std::wstring encoderPath;  // --ffmpeg; empty: found as the window finds it
    std::wstring logPath;      // --log, as typed; empty: no log is written
    // --layer, as typed: the EXR layer the video shows, by its full name
    // (options.exrLayer takes it as UTF-8); empty: the file's default.
    std::wstring layer;
    bool dryRun = false;
    MissingChoice missing = MissingChoice::Skip;
};

struct CliParse {
    CliRequest request;
    std::wstring error;  // empty when the command line is usable
};

// args are the words after the program name. --help or --version anywhere
// before "--" wins over everything else, mistakes included. Every other
// mistake - an unknown option, a missing or unknown value, an option given
// twice, no input, no output, an output name that does not say the format,
// a choice the window's format/alpha interlock would not allow - comes back
// as one error text, and the choices are never quietly changed.
CliParse ParseCliArguments(const std::vector<std::wstring>& args);

// The spellings --help and the error texts show for an option's values
// ("--fps", "--quality", ...), in the order of the window's lists; the
// aliases the parser also takes are left out. Empty for other options.
std::vector<std::wstring> ShownChoices(const std::wstring& option);

// The typed range against the frame numbers the window shows for a sequence
// (its first to its last frame's own number; numbers in holes move onto
// frames as the window moves them). Empty when it fits or when no range was
// given.
std::wstring RangeError(const CliRequest& request, int64_t firstNumber, int64_t lastNumber);

// The typed --layer against the sequence: its first frame's file name, its
// extension (".exr"), and the layers that frame offers by their full names
// (none when it has one picture only). Empty when it is one of them or when
// no --layer was given.
std::wstring LayerError(const CliRequest& request, const std::wstring& firstFrame, const std::wstring& extension,
                        const std::vector<std::wstring>& layers);
