#pragma once
#include <string>
#include <vector>

// What the user's own FFmpeg says about itself: its version, the encoders
// it was built with and the NVENC preset names it takes. Read once at
// start-up; parsed here from the texts FFmpeg prints.

// The version word of `ffmpeg -version`'s first line.
struct FfmpegVersion {
    bool known = false;    // the first line named a version at all
    bool release = false;  // a numbered release ("4.1", "n6.1.1", "5.1.2-essentials_build-...")
    int major = 0, minor = 0, patch = 0;  // of a release
    std::string text;      // the word as FFmpeg printed it ("N-92722-gf22fcd4483")
};

// From the whole output of `ffmpeg -hide_banner -version`.
FfmpegVersion ParseFfmpegVersion(const std::string& output);

// The encoder names of `ffmpeg -hide_banner -encoders`: the second word of
// every line of the table after its " ------" line. Sorted, no repeats;
// empty when the text has no such table.
std::vector<std::string> ParseEncoderNames(const std::string& output);

// The filter names of `ffmpeg -hide_banner -filters`: the second word of
// every line that names a filter ("... drawtext V->V Draw text ..."). Sorted,
// no repeats; empty when the text has no such line.
std::vector<std::string> ParseFilterNames(const std::string& output);

// The named values `ffmpeg -h encoder=...` lists under one of the encoder's
// options ("-preset"), in the order shown.
std::vector<std::string> ParseOptionValues(const std::string& help, const std::string& option);

// NVENC took p1 (fastest) to p7 as preset names from FFmpeg 4.3 on; older
// builds only know the names of the earlier SDK (fast, medium, slow, ...).
enum class NvencPresetNames { Numbered, Legacy };

// From the version alone: releases before 4.3 are Legacy; every other build
// (a newer release, a git build, an unknown version) Numbered.
NvencPresetNames NvencPresetNamesOf(const FfmpegVersion& version);
// From the preset values the build's own help lists: Numbered when p1 is
// among them.
NvencPresetNames NvencPresetNamesOf(const std::vector<std::string>& presetValues);

struct FfmpegFacts {
    bool known = false;  // the version and the encoder list were both read
    FfmpegVersion version;
    std::vector<std::string> encoders;  // sorted
    NvencPresetNames nvencPresets = NvencPresetNames::Numbered;
    // Sorted; empty when the build's filters could not be read.
    std::vector<std::string> filters;

    // Whether the build has the encoder. A build that could not be asked
    // counts as having every one: nothing is held against it.
    bool Has(const std::wstring& encoder) const;
    // The same for a filter ("drawtext", which a build without libfreetype
    // lacks); a list that could not be read holds nothing against it.
    bool HasFilter(const char* filter) const;
};
