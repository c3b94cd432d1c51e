#include "export/TemporaryOutputName.h"

namespace {

const size_t kMaxPath = 260;  // FFmpeg opens files without the \\?\ prefix

}  // namespace

std::wstring TemporaryOutputName(const std::wstring& target, int attempt) {
    const size_t separator = target.find_last_of(L"\\/:");
    const size_t nameStart = separator == std::wstring::npos ? 0 : separator + 1;
    // The extension is what follows the last dot of the name, not of a folder.
    size_t dot = target.rfind(L'.');
    if (dot == std::wstring::npos || dot < nameStart) dot = target.size();

    const std::wstring folder = target.substr(0, nameStart);
    const std::wstring stem = target.substr(nameStart, dot - nameStart);
    const std::wstring extension = target.substr(dot);
    const std::wstring mark = L"kadrix-temp-" + std::to_wstring(attempt);

    std::wstring name = folder + stem + L"." + mark + extension;
    if (name.size() >= kMaxPath) name = folder + mark + extension;
    return name;
}
