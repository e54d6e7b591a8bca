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

// A safety limit on the work one file may cause (expanded entities, curve
// points) was reached; what it would have made was left out.
class LimitError : public DxfError {
public:
    using DxfError::DxfError;
};

// The file itself could not be opened or read; recovery cannot help.
class DxfFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace dxf
