#pragma once
#include <windows.h>
#include <cstddef>
#include <functional>
#include <string>

// A short helper run of a program (FFmpeg asked for its version, or for one
// decoded frame): hidden, no console, its standard output read through a
// pipe, its standard error thrown away so that it can never fill a pipe
// nobody reads and stall the program.
struct CapturedRun {
    bool started = false;    // CreateProcess succeeded
    bool timedOut = false;   // ended by us at the deadline or on request
    DWORD exitCode = 1;      // 1 when it could not be read
    std::string output;      // what it wrote to standard output (up to the limit)
};

// Every chunk of standard output as it arrives; returning false ends the
// program at once (the run then reports timedOut).
using OutputSink = std::function<bool(const char* bytes, size_t size)>;

// Runs commandLine and hands its standard output to sink. The program is
// ended when it is still running timeoutMs after the start, and is always
// waited for before this returns.
// withErrors: standard error goes into the same pipe (FFmpeg describes an
// input only there).
CapturedRun RunCapturingOutput(const std::wstring& commandLine, DWORD timeoutMs, const OutputSink& sink,
                               bool withErrors = false);

// The same, keeping at most maxBytes of the output in the result; a program
// that writes more is ended and reported as timedOut.
CapturedRun RunCapturingOutput(const std::wstring& commandLine, DWORD timeoutMs, size_t maxBytes,
                               bool withErrors = false);
