#pragma once
// What the command-line tests that drive kadrix through a shell share.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

inline std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// One word for the shell, whatever quotes it holds.
inline std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline bool Sh(const std::string& command) { return std::system(command.c_str()) == 0; }

// An empty folder of this name under the tests' own folder.
inline std::string FreshFolder(const std::string& name) {
    const std::string root = Env("KADRIX_TEST_TMP").empty() ? "/tmp/kadrix-cli-test" : Env("KADRIX_TEST_TMP");
    const std::string folder = root + "/" + name;
    EXPECT_TRUE(Sh("rm -rf " + Quoted(folder) + " && mkdir -p " + Quoted(folder))) << folder;
    return folder;
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct Ran {
    int exitCode = -1;
    std::string out;  // stdout and stderr together
};

inline Ran RunShell(const std::string& command) {
    Ran ran;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return ran;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) ran.out.append(buffer, n);
    const int status = pclose(pipe);
    ran.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}
