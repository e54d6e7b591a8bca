#pragma once
// Errors of the DXF layer.
#include <stdexcept>
#include <string>

namespace dxf {

// A damaged or unsupported DXF file, or a request the writer cannot honour.
// The recovering read is worth trying after this error.
class DxfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file itself could not be opened or read; recovery cannot help.
class DxfFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace dxf
