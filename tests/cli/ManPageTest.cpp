// The manual page and --help say the same: every option and exit code of one
// is in the other, and the page the package ships is the one made from the
// help's entries.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "cli/CliTexts.h"
#include "export/Utf8Text.h"

namespace {

struct Named {
    std::set<std::string> options;
    std::set<std::string> exitCodes;
};

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The words of a line that are options: "-o," and "--output" of
// "  -o, --output OUTPUT   the video ...", up to the meaning's column.
void AddOptionWords(const std::string& words, std::set<std::string>& options) {
    std::istringstream stream(words);
    for (std::string word; stream >> word;) {
        if (!word.empty() && word.back() == ',') word.pop_back();
        if (word.size() > 1 && word[0] == '-') options.insert(word);
    }
}

Named NamedInHelp(const std::string& help) {
    Named named;
    std::istringstream lines(help);
    std::string section;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] != ' ') {
            section = line;
            continue;
        }
        if (section == "Options:" && line.compare(0, 3, "  -") == 0) AddOptionWords(line.substr(0, 24), named.options);
        if (section == "Exit codes:" && line.size() > 2 && line[2] >= '0' && line[2] <= '9') {
            named.exitCodes.insert(line.substr(2, line.find(' ', 2) - 2));
        }
    }
    return named;
}

// Options are the first line after each .TP under OPTIONS, exit codes under
// EXIT STATUS; roff's \- is a minus.
Named NamedInManPage(const std::string& page) {
    Named named;
    std::istringstream lines(page);
    std::string section;
    bool afterTp = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, 4, ".SH ") == 0) section = line.substr(4);
        if (afterTp) {
            std::string plain;
            for (size_t i = 0; i < line.size(); ++i) {
                if (line.compare(i, 2, "\\-") == 0) {
                    plain += '-';
                    ++i;
                } else if (line[i] != '"') {
                    plain += line[i];
                }
            }
            const size_t macroEnd = plain.find(' ');
            const std::string words = macroEnd == std::string::npos ? "" : plain.substr(macroEnd + 1);
            if (section == "OPTIONS") AddOptionWords(words, named.options);
            if (section == "EXIT STATUS") named.exitCodes.insert(words);
        }
        afterTp = line == ".TP";
    }
    return named;
}

TEST(ManPage, NamesEveryOptionAndExitCodeTheHelpNames) {
    const Named help = NamedInHelp(Utf8FromWide(HelpText(CliSystem::Posix)));
    // What the help must hold for the comparison to mean anything.
    for (const char* option : {"-o", "--output", "--audio", "--audio-offset", "--missing", "--log", "--dry-run", "--part"}) {
        EXPECT_EQ(help.options.count(option), 1u) << option;
    }
    EXPECT_EQ(help.exitCodes, (std::set<std::string>{"0", "1", "2", "3", "4", "5", "6", "130"}));

    const std::string shipped = ReadFile(KADRIX_SHIPPED_MAN_PAGE);
    ASSERT_FALSE(shipped.empty()) << KADRIX_SHIPPED_MAN_PAGE;
    const Named page = NamedInManPage(shipped);
    EXPECT_EQ(page.options, help.options);
    EXPECT_EQ(page.exitCodes, help.exitCodes);
    EXPECT_EQ(shipped, Utf8FromWide(ManPageText()))
        << KADRIX_SHIPPED_MAN_PAGE << " is not the page the help's entries make: "
        << "cmake --build build --target man_page";
}

}  // namespace
