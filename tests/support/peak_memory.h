#pragma once
// How much memory a step of a test took at its peak, from the kernel's count
// of this process's resident memory (Linux): the count is restarted at the
// memory in use, the step runs, and the high-water mark tells the rest. Each
// test runs in a process of its own, so nothing else grows it meanwhile.
#include <charconv>
#include <fstream>
#include <string>
#include <string_view>

namespace zorncad::test_support {

namespace detail {

// A "Name:   1234 kB" line of /proc/self/status, in bytes; -1 when missing.
inline long long status_bytes(std::string_view name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name, 0) != 0) continue;
        const std::size_t digits = line.find_first_of("0123456789");
        long long kb = -1;
        if (digits != std::string::npos) std::from_chars(line.data() + digits, line.data() + line.size(), kb);
        return kb < 0 ? -1 : kb * 1024;
    }
    return -1;
}

}  // namespace detail

class PeakMemory {
public:
    // Restarts the peak count here.
    PeakMemory() {
        std::ofstream("/proc/self/clear_refs") << "5";
        start_ = detail::status_bytes("VmRSS:");
    }
    // Bytes the peak rose above the memory in use at the start.
    long long growth() const { return detail::status_bytes("VmHWM:") - start_; }

private:
    long long start_;
};

}  // namespace zorncad::test_support
