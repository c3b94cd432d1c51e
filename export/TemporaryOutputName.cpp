#include "export/TemporaryOutputName.h"

namespace {

const size_t kMaxPath = 260;  // FFmpeg opens files without the \\?\ prefix

}  // namespace

std::wstring TemporaryOutputName(const std::wstring& target, int attempt) {
    const size_t separator = target.find_last_of(L"\\/:");
    const size_t nameStart = separator == std::wstring::npos ? 0 : separator + 1;
    const std::wstring folder = target.substr(0, nameStart);
    const std::wstring mark = L"kadrix-temp-" + std::to_wstring(attempt);

    std::wstring name = target + L"." + mark;
    if (name.size() >= kMaxPath) name = folder + mark;
    return name;
}
