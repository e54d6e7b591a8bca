#pragma once
// The whole GEOS wrapper: geometries, constructors, operations, prepared
// geometry and the STR tree.
#include "geos/build.h"
#include "geos/error.h"
#include "geos/geometry.h"
#include "geos/ops.h"
#include "geos/piecewise.h"
#include "geos/prepared.h"
#include "geos/stop.h"
#include "geos/strtree.h"
