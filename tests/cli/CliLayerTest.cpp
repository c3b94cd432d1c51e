// kadrix --layer on the layered frames of tests/layer-frames (OpenEXR's
// ViewLayer.Combined and ViewLayer.Depth): refusals before anything starts,
// the dry run's list, and a video of the chosen layer, decoded with
// Debian's ffmpeg.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../probe/LayerPictures.h"
#include "tests/cli/ShellRun.h"

namespace {

// Reads the whole file as bytes. A file that cannot be opened reads as an empty string, so a
// missing out.txt or err.txt shows up as empty output.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// True for any path that stat can reach, whether it is a file or a folder.
bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// One run of kadrix: its exit status and everything it wrote to stdout and stderr.
struct Outcome {
    // Stays -1 when the process did not exit normally, for example when a signal killed it.
    int exitCode = -1;
    std::string out, err;
};

// kadrix with args, its output kept in folder.
Outcome Kadrix(const std::vector<std::string>& args, const std::string& folder) {
    // The binary comes from KADRIX_CLI, which SetUp requires to be set. Every word is quoted so
    // paths with spaces reach kadrix as one argument.
    std::string command = Quoted(Env("KADRIX_CLI"));
    for (const std::string& arg : args) command += " " + Quoted(arg);
    // Each run overwrites out.txt and err.txt in the folder. Stdin comes from /dev/null so kadrix
    // cannot wait on the terminal.
    command += " >" + Quoted(folder + "/out.txt") + " 2>" + Quoted(folder + "/err.txt") + " </dev/null";
    const int status = std::system(command.c_str());
    Outcome ran;
    // WEXITSTATUS is read only after WIFEXITED confirms a normal exit; any other ending becomes
    // -1.
    ran.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ran.out = ReadFile(folder + "/out.txt");
    ran.err = ReadFile(folder + "/err.txt");
    return ran;
}

class CliLayer : public testing::Test {
protected:
    // An ASSERT failing here stops the test before its body runs, so no test runs without the
    // binary or the frames.
    void SetUp() override {
        ASSERT_FALSE(Env("KADRIX_CLI").empty()) << "KADRIX_CLI is not set: run through ctest";
        ASSERT_FALSE(LayerFramesFolder().empty()) << "KADRIX_LAYER_FRAMES is not set: run through ctest";
    }
    // The first frame of the layered sequence; every test starts kadrix from it.
    static std::string First() { return LayerFramesFolder() + "/layers_0001.exr"; }
};

// A layer that cannot be shown is refused before FFmpeg starts, as bad
// arguments are, with the layers there are; nothing is written.
TEST_F(CliLayer, ALayerTheFramesCannotShowIsRefusedWithTheLayersThereAre) {
    const std::string folder = FreshFolder("layer refusals");
    // Three plain PNG frames, so the last case has a sequence that is not EXR.
    ASSERT_TRUE(Sh("ffmpeg -v error -y -f lavfi -i testsrc2=size=64x36:rate=25 -frames:v 3 " +
                   Quoted(folder + "/plain_%04d.png")));
    struct Case {
        std::string input, layer, error;
    };
    // A layer is matched only by its whole name. A short form such as "Depth" is refused, and so
    // is a longer name below a layer. A PNG sequence is refused whatever layer is asked for.
    const Case cases[] = {
        {First(), "Depth",
         "kadrix: --layer 'Depth': the first frame, 'layers_0001.exr', has no such layer; its layers are "
         "'ViewLayer.Combined', 'ViewLayer.Depth'\n"},
        {First(), "ViewLayer.Depth.Z",
         "kadrix: --layer 'ViewLayer.Depth.Z': the first frame, 'layers_0001.exr', has no such layer; its layers "
         "are 'ViewLayer.Combined', 'ViewLayer.Depth'\n"},
        {folder + "/plain_0001.png", "ViewLayer.Depth",
         "kadrix: --layer 'ViewLayer.Depth': these frames are png files; only EXR frames have layers\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        const std::string output = folder + "/refused.mp4";
        // Each case runs both with and without --dry-run: the refusal must come before the dry run
        // prints anything.
        for (bool dryRun : {false, true}) {
            std::vector<std::string> args = {c.input, "-o", output, "--layer", c.layer};
            if (dryRun) args.push_back("--dry-run");
            const Outcome ran = Kadrix(args, folder);
            // Exit code 2 is the code bad arguments get.
            EXPECT_EQ(ran.exitCode, 2);
            // Only the first line of stderr is compared. With no newline at all, find returns
            // npos, npos + 1 wraps to 0, and the empty string fails the check.
            EXPECT_EQ(ran.err.substr(0, ran.err.find('\n') + 1), c.error);
            EXPECT_EQ(ran.out, "");
            EXPECT_FALSE(Exists(output));
        }
    }
}

// The dry run names the first frame's layers, the default and the one
// used, as shell comments above the command.
TEST_F(CliLayer, DryRunListsTheLayersAndTheOneUsed) {
    const std::string folder = FreshFolder("layer dry run");
    // The line heading the listing. Every case's expected stdout starts with it.
    const std::string head = "# layers of the first frame, 'layers_0001.exr':\n";
    struct Case {
        std::vector<std::string> layerWords;
        std::string listed;
    };
    // With no --layer, Combined is both the default and the layer used. The "--layer X" and
    // "--layer=X" forms are both tried.
    const Case cases[] = {
        {{}, head + "#   ViewLayer.Combined (default, used)\n#   ViewLayer.Depth\n"},
        {{"--layer", "ViewLayer.Depth"}, head + "#   ViewLayer.Combined (default)\n#   ViewLayer.Depth (used)\n"},
        {{"--layer=ViewLayer.Combined"}, head + "#   ViewLayer.Combined (default, used)\n#   ViewLayer.Depth\n"},
    };
    for (const Case& c : cases) {
        // --ffmpeg names the binary, so the printed command is known to start with that path.
        std::vector<std::string> args = {First(), "-o", folder + "/dry.mp4", "--ffmpeg", "/usr/bin/ffmpeg",
                                         "--dry-run"};
        args.insert(args.end(), c.layerWords.begin(), c.layerWords.end());
        const Outcome ran = Kadrix(args, folder);
        EXPECT_EQ(ran.exitCode, 0) << ran.err;
        EXPECT_EQ(ran.out.substr(0, c.listed.size()), c.listed);
        // One command after the comments.
        const std::string rest = ran.out.substr(std::min(ran.out.size(), c.listed.size()));
        // rfind from position 0 is a starts-with test: the command follows the comments directly.
        EXPECT_EQ(rest.rfind("/usr/bin/ffmpeg", 0), 0u) << rest;
        // A dry run writes no video.
        EXPECT_FALSE(Exists(folder + "/dry.mp4"));
    }
}

// A real export of the Depth layer from the layered frames.
TEST_F(CliLayer, TheVideoShowsTheChosenLayer) {
    const std::string folder = FreshFolder("layer export");
    const std::string output = folder + "/depth.mp4";
    const Outcome ran = Kadrix({First(), "-o", output, "--layer", "ViewLayer.Depth"}, folder);
    ASSERT_EQ(ran.exitCode, 0) << ran.err;
    // Compares the video with the chosen layer, and passes the other layer's name too.
    ExpectVideoShowsLayer(output, First(), "ViewLayer.Depth", "ViewLayer.Combined", 4);
}

}  // namespace
