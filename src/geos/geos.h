#pragma once
// The whole GEOS wrapper: geometries, constructors, operations, prepared
// geometry, the STR tree and the union on several threads.
#include "geos/build.h"
#include "geos/error.h"
#include "geos/grouped_union.h"
#include "geos/geometry.h"
#include "geos/ops.h"
#include "geos/piecewise.h"
#include "geos/prepared.h"
#include "geos/stop.h"
#include "geos/strtree.h"
