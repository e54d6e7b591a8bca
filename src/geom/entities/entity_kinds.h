#pragma once
// Every entity kind of the entity model, for code that works on several.
#include "geom/entities/entity.h"
#include "geom/entities/entity_arc.h"
#include "geom/entities/entity_circle.h"
#include "geom/entities/entity_line.h"
#include "geom/entities/entity_poly.h"
#include "geom/entities/entity_segs.h"
#include "geom/entities/entity_text.h"
