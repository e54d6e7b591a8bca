#pragma once
// Writing a Document as an ASCII DXF file of its version (R12, R2000, R2004 ... R2018).
// The writer puts in what each version needs to open cleanly elsewhere: handles,
// owners and the OBJECTS section from R2000 on; POLYLINE/VERTEX/SEQEND instead of
// LWPOLYLINE in R12; true colours only from R2004. Numbers are written to read back
// to the same double.
//
// Model-space entities of the types LINE, CIRCLE, ARC, LWPOLYLINE, TEXT and POINT
// are written; any other type throws DxfError, as does a coordinate that is not finite.
#include <string>

#include "dxf/document.h"

namespace dxf {

std::string write_text(const Document& doc);

}  // namespace dxf
