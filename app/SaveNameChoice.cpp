/*
 * Settles the output path and format from the name given in the save dialog. The name's extension,
 * compared with each format's extension ignoring ASCII case, picks the format; with no match, the
 * chosen format's extension is appended. Helpers check whether following the name would drop kept
 * alpha, replace an extension, and word the status line from the sanitized options before and
 * after.
 */
#include "app/SaveNameChoice.h"

#include "app/FormatAlphaLock.h"

namespace {

// Only A to Z are folded, so non-ASCII letters must match exactly.
wchar_t LowerAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool SameIgnoringAsciiCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

// ".mp4" of "C:\v\clip.mp4"; empty for "C:\v.d\clip" and for ".mp4" itself,
// a name with no stem (which Windows Explorer also reads as extensionless).
std::wstring ExtensionOf(const std::wstring& path) {
    // The name starts after the last backslash, slash or colon, so a dot in a folder name is never
    // read as the extension.
    const size_t nameStart = path.find_last_of(L"\\/:") == std::wstring::npos ? 0 : path.find_last_of(L"\\/:") + 1;
    const size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || dot <= nameStart) return std::wstring();
    return path.substr(dot);
}

}  // namespace

SaveNameChoice ChooseBySaveName(const std::wstring& path, int32_t chosenFormat) {
    SaveNameChoice choice;
    choice.path = path;
    // A chosen format outside the range falls back to kFormatMp4.
    choice.format = chosenFormat >= 0 && chosenFormat < kFormatCount ? chosenFormat : kFormatMp4;
    const std::wstring extension = ExtensionOf(path);
    for (int32_t format = 0; format < kFormatCount; ++format) {
        if (SameIgnoringAsciiCase(extension, FormatExtension(format))) {
            // "Clip.MP4" with WebM chosen takes MP4 and sets formatFollowsName; a name whose
            // extension matches the chosen format leaves it false.
            choice.formatFollowsName = format != choice.format;
            choice.format = format;
            return choice;
        }
    }
    // With no match, the extension goes after any existing one: "clip.avi" keeps ".avi" inside the
    // name.
    choice.path += FormatExtension(choice.format);
    choice.extensionAdded = true;
    return choice;
}

bool FollowingNameDropsAlpha(const SaveNameChoice& choice, int32_t alpha) {
    // True only when the name moved the format, alpha is Preserve, and the interlock for the new
    // format would move alpha off Preserve.
    return choice.formatFollowsName && alpha == kAlphaPreserve &&
           AfterFormatChosen(choice.format, alpha).alpha != kAlphaPreserve;
}

std::wstring WithFormatExtension(const std::wstring& path, int32_t format) {
    const std::wstring extension = ExtensionOf(path);
    // The name's own extension is cut off first: "clip.mov" keeps "clip", and a name with no
    // extension keeps all of itself.
    return path.substr(0, path.size() - extension.size()) + FormatExtension(format);
}

std::wstring FormatFollowedNameText(const std::wstring& fileName, const ExportOptions& before,
                                    const ExportOptions& after) {
    // Both sets of options are sanitized before their indexes pick labels.
    const ExportOptions was = SanitizedOptions(before);
    const ExportOptions is = SanitizedOptions(after);
    std::wstring text = std::wstring(L"Format changed to ") + formatLabels[is.formatIndex] + L" to match the name " +
                        fileName;
    // Alpha and GPU Accel are named only when they differ between before and after.
    if (is.alphaIndex != was.alphaIndex) text += std::wstring(L", Alpha to ") + alphaLabels[is.alphaIndex];
    if (is.gpuIndex != was.gpuIndex) text += std::wstring(L", GPU Accel to ") + gpuLabels[is.gpuIndex];
    return text + L".";
}
