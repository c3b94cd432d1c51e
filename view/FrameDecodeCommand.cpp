/*
 * Builds the ffmpeg argument list that decodes one or more frame files to raw BGRA on standard
 * output, and joins those words into one Windows command line. Each frame becomes its own literal
 * image2 input. One input is scaled with -vf and stopped after one picture; several are
 * concatenated in a filter graph and then scaled. DecodesThroughEncoder picks which frames take
 * this route, by their ending.
 */
#include "view/FrameDecodeCommand.h"

#include "export/EncoderCommandLine.h"
#include "export/ExtendedLengthPath.h"
#include "sequence/FrameName.h"

namespace {

// The size check comes first, so substr never starts before the text's beginning.
bool EndsWithIgnoringCase(const std::wstring& text, const std::wstring& ending) {
    return text.size() >= ending.size() && EqualsIgnoringAsciiCase(text.substr(text.size() - ending.size()), ending);
}

}  // namespace

std::vector<std::wstring> FrameDecodeArguments(const std::wstring& encoderPath,
                                               const std::vector<std::wstring>& framePaths, int32_t width,
                                               int32_t height) {
    std::vector<std::wstring> words{encoderPath, L"-nostdin", L"-hide_banner", L"-loglevel", L"error"};
    for (const std::wstring& framePath : framePaths) {
        // One file, read as it is named: without this a '%' in the name would
        // be taken for a frame-number pattern.
        for (const wchar_t* word : {L"-f", L"image2", L"-pattern_type", L"none"}) words.push_back(word);
        for (std::wstring& option : FrameInputOptions(framePath)) words.push_back(std::move(option));
        words.push_back(L"-i");
        words.push_back(framePath);
    }
    const std::wstring scale =
        L"scale=" + std::to_wstring(width) + L":" + std::to_wstring(height) + L":flags=bicubic";
    // A single frame needs no graph: the scale goes in -vf, and -frames:v 1 writes one picture.
    if (framePaths.size() <= 1) {
        words.push_back(L"-frames:v");
        words.push_back(L"1");
        words.push_back(L"-vf");
        words.push_back(scale);
    } else {
        // Each input is one picture; the concat filter puts them one after
        // the other, and every frame is written once, never repeated.
        std::wstring graph;
        // Inputs are labelled by index in the order their -i words were added, so three frames
        // give "[0:v][1:v][2:v]concat=n=3:v=1:a=0,scale=W:H:flags=bicubic".
        for (size_t i = 0; i < framePaths.size(); ++i) graph += L"[" + std::to_wstring(i) + L":v]";
        graph += L"concat=n=" + std::to_wstring(framePaths.size()) + L":v=1:a=0," + scale;
        words.push_back(L"-filter_complex");
        words.push_back(graph);
        // -vsync 0 passes frames through without duplicating them to fit a rate, and -frames:v
        // caps the output at one picture per input.
        for (const wchar_t* word : {L"-vsync", L"0", L"-frames:v"}) words.push_back(word);
        words.push_back(std::to_wstring(framePaths.size()));
    }
    for (const wchar_t* word : {L"-pix_fmt", L"bgra", L"-f", L"rawvideo", L"-"}) words.push_back(word);
    return words;
}

std::wstring FrameDecodeCommandLine(const std::wstring& encoderPath, const std::vector<std::wstring>& framePaths,
                                    int32_t width, int32_t height) {
    const std::vector<std::wstring> words = FrameDecodeArguments(encoderPath, framePaths, width, height);
    std::wstring line;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0) line += L' ';
        // A word is a frame path exactly when the word before it is -i, which is the order
        // FrameDecodeArguments keeps.
        const bool frame = i > 0 && words[i - 1] == L"-i";
        // ffmpeg.exe opens a path over 259 characters only in its extended form.
        if (frame) {
            line += L"\"" + ExtendedLengthPath(words[i]) + L"\"";
        } else {
            line += i == 0 ? L"\"" + words[i] + L"\"" : words[i];
        }
    }
    return line;
}

bool DecodesThroughEncoder(const std::wstring& framePath) {
    // "shot.EXR" qualifies, but "shot.exr.bak" does not.
    return EndsWithIgnoringCase(framePath, L".exr") || EndsWithIgnoringCase(framePath, L".tga");
}
