#pragma once
// Every entity kind of the entity model, for code that works on several.
#include "zorncad/geom/entity.h"
#include "zorncad/geom/entity_arc.h"
#include "zorncad/geom/entity_circle.h"
#include "zorncad/geom/entity_line.h"
#include "zorncad/geom/entity_poly.h"
#include "zorncad/geom/entity_segs.h"
#include "zorncad/geom/entity_text.h"
