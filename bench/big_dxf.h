#pragma once
// The DXF of bench_dxf (about 55 MB, 229k entities once its blocks are
// exploded), written by make_bench_dxf.py the first time it is needed.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

// True once `path` holds the file (made now when missing).
inline bool ensure_big_dxf(const std::string& path) {
    if (std::filesystem::exists(path)) return true;
    const char* argv[] = {"/usr/bin/python3", BENCH_DXF_MAKER, path.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
