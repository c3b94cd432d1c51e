// Writes kadrix's manual page, made from the entries --help prints, to the
// file named (the `man_page` target names packaging/kadrix.1, which the Linux
// package ships), or to standard output.
#include <cstdio>
#include <string>

#include "cli/CliTexts.h"
#include "export/Utf8Text.h"

int main(int argc, char** argv) {
    const std::string page = Utf8FromWide(ManPageText());
    std::FILE* out = argc > 1 ? std::fopen(argv[1], "wb") : stdout;
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    const bool whole = std::fwrite(page.data(), 1, page.size(), out) == page.size();
    return std::fclose(out) == 0 && whole ? 0 : 1;
}
