#pragma once
// Runs Debian's Python with python3-ezdxf as an outside check of our DXF files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace dxf_test {

// The script's standard output; a failing script fails the test.
inline std::string run_python(const std::string& script) {
    const std::filesystem::path dir = MENDREL_TEST_TMP;
    std::filesystem::create_directories(dir);
    // ctest runs tests in parallel processes: one script file per process and call.
    static int calls = 0;
    const auto script_path = dir / ("oracle_" + std::to_string(getpid()) + "_" + std::to_string(++calls) + ".py");
    std::ofstream(script_path) << script;
    const std::string command = "/usr/bin/python3 '" + script_path.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot start /usr/bin/python3";
        return {};
    }
    std::string output;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = pclose(pipe);
    std::filesystem::remove(script_path);
    EXPECT_EQ(status, 0) << output;
    return output;
}

inline std::filesystem::path temp_file(const std::string& name) {
    const std::filesystem::path dir = MENDREL_TEST_TMP;
    std::filesystem::create_directories(dir);
    return dir / name;
}

inline void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string fixture(const std::string& name) { return std::string(MENDREL_FIXTURES) + "/dxf/" + name; }

}  // namespace dxf_test
