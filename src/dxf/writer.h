#pragma once
// Writing a Document as an ASCII DXF file of its version (R12, R2000, R2004 ... R2018).
// The writer puts in what each version needs to open cleanly elsewhere: handles,
// owners and the OBJECTS section from R2000 on; POLYLINE/VERTEX/SEQEND instead of
// LWPOLYLINE in R12; true colours only from R2004. Numbers are written to read back
// to the same double.
//
// Model-space entities of the types LINE, CIRCLE, ARC, LWPOLYLINE, TEXT and POINT
// are written; any other type throws DxfError, as does a coordinate that is not finite.
#include <cstddef>
#include <functional>
#include <string>

#include "dxf/document.h"

namespace dxf {

// Told how many of the `total` model-space entities are written, before the
// first and then every WRITE_PROGRESS_EVERY entities; what it throws ends the
// writing and reaches the caller.
using WriteProgress = std::function<void(std::size_t written, std::size_t total)>;
inline constexpr std::size_t WRITE_PROGRESS_EVERY = 256;

std::string write_text(const Document& doc, const WriteProgress& progress = {});

}  // namespace dxf
