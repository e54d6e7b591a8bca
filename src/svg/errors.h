#pragma once
#include <stdexcept>

namespace svg {

// An SVG file or fragment that cannot be read; what() is a one-line message.
class SvgError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace svg
