#pragma once
// The error kinds the program reports. Their what() texts are the one-line
// messages a user or caller sees, so they are written as sentences.
#include <stdexcept>
#include <string>

namespace base {

// A bad value given to an operation (wrong size, unknown name, out of range).
class ValueError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A name that is not in a table or record.
class KeyError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// A division or modulo by zero.
class ZeroDivisionError : public std::domain_error {
public:
    using std::domain_error::domain_error;
};

}  // namespace base
