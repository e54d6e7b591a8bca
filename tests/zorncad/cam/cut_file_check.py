#!/usr/bin/python3
"""Replays plasma cut files and checks each against the drawing it was made from.

Shares no code with the program: it reads the G-code as a controller would
(G0/G1/G2/G3 with I/J, G20/G21, torch on M61/M3 and off M62/M5, each run
labelled by the writer's "path N: ROLE" comment) and the drawing with ezdxf,
and measures with shapely. For each job NAME it reads NAME.ngc, NAME.json
({"kerf", "notes", "bridges": [WKT], "layers": {layer: class}, "drawing":
path, "sides": path}) and the drawing: "drawing" when given (a DXF from
elsewhere, blocks and units read here), else NAME.dxf; "sides", when given, is
the program's DXF export of the drawing with cut sides. The test names what each layer is for
("cut", "mark", "drill", "bridge" or "annotation"; "cut" when not named).
It prints "ok NAME" or "FAIL NAME" followed by one line per fault, and exits
1 when any job failed.

A fault is a cut that would spoil a part or leave the drawing uncut without a
word in the export's notes: a kerf eating into steel (parts, islands and
bridges; an on-line cut's only past the band of the lines drawn), a contour whose kerf line is not cut all round on its scrap side, a
cut running the wrong way (steel clockwise, holes counter-clockwise), a pierce
less than a kerf from steel, a hole cut after the outline that holds it, a
marking line cut or not marked, an open line on a cutting layer left out, a
part that comes off the plate other than drawn, a contour (or an outline of
loose pieces) the DXF export puts on one side layer and the cut file cuts on
another side. A note excuses only what it
names: a loss only at the places it gives (past those, no more steel
narrower than the kerf left uncut than it counts), meeting cuts only where drawn
contours meet or lie closer than the kerf, a kerf line left uncut through a
bridged window's scrap narrower than the kerf no more often than the note
counts such scrap.
"""
import bisect
import collections
import json
import math
import re
import sys

import ezdxf
from ezdxf import path as dxfpath
from ezdxf import recover
from shapely import wkt
from shapely.geometry import LineString, Point, Polygon, box
from shapely.ops import clip_by_rect, polygonize, unary_union
from shapely.prepared import prep
from shapely.validation import make_valid

TORCH_ON = {"M61", "M3", "M03"}
TORCH_OFF = {"M62", "M5", "M05"}
JOIN = 0.00501  # ends this close meet, as the engine joins them
ON_LINE = 0.004  # a cut this close to a kerf line runs on it (chords of flattened curves)
CHORD = 0.002  # how far a chord of the engine's may lie inside the curve it stands for (its flattening)
SAGITTA = 0.0005  # how far this checker's own chords lie inside a curve
LOST_BOX_SLACK = 0.015  # how far past a lost box a note gives the region it names may reach


# Fills, texts, points and the frames of pictures and views: nothing a torch follows.
NO_OUTLINE = {"HATCH", "DIMENSION", "SOLID", "MTEXT", "TEXT", "POINT", "IMAGE", "WIPEOUT", "VIEWPORT"}
EXPORT_SIDES = {"INSIDE": "inside", "OUTSIDE": "outside", "ONLINE": "on-line"}  # the export's side layers
INCHES_PER_UNIT = {1: 1.0, 2: 12.0, 4: 1 / 25.4, 5: 1 / 2.54, 6: 1 / 0.0254}  # $INSUNITS; none: inches
# The note of the holes the plan leaves uncut in the scrap of a hole around them.
IN_SCRAP = "left uncut in the scrap of the hole around them - they fall out with it"
# How far a centre the notes give to 0.01 lies from the centre of the hole it names:
# the rounding, and the engine's chords of curves against this checker's.
IN_SCRAP_SLACK = 0.01
PLACE = re.compile(r"\((-?[\d.]+), (-?[\d.]+)\)")
# The note of scrap in bridged windows that no ring clears, left joined to the steel.
SCRAP_LEFT_JOINED = "cannot be cut and stays joined to the steel"
SIZED_PLACE = re.compile(r'([\d.]+)" x ([\d.]+)" at \((-?[\d.]+), (-?[\d.]+)\)')  # a box by size and centre


class Run:
    """One run of the torch, from its pierce to its stop."""

    def __init__(self, pierce, role, header):
        self.pierce, self.role, self.header, self.pts = pierce, role, header.strip(), [pierce]
        self.bands = {}  # the run's line widened, by the width asked for, with its box
        self.drawn = None  # (points, the run's line) as last made

    def line(self):
        if self.drawn is None or self.drawn[0] != len(self.pts):  # made again once the replay adds points
            line = LineString(self.pts) if len(self.pts) > 1 else None
            self.drawn = (len(self.pts), line, line.bounds if line is not None else None)
        return self.drawn[1]

    def meets_box(self, b):
        """Whether the run's line has length and its box meets the box b (x0, y0, x1, y1)."""
        if self.line() is None:
            return False
        x0, y0, x1, y1 = self.drawn[2]
        return x0 <= b[2] and b[0] <= x1 and y0 <= b[3] and b[1] <= y1

    def band(self, within):
        """The run's line widened by `within` and the box of that, made once; nothing for a run of no length."""
        if within not in self.bands:
            line = self.line()
            band = widened(line, within) if line is not None else None
            self.bands[within] = (band, band.bounds) if band is not None else None
        return self.bands[within]

    def goes_round(self):
        """Whether the run comes back to a point it passed: a closed cut, not a
        stretch that stops at a bridge."""
        seen = {}
        for i, (x, y) in enumerate(self.pts):
            key = (round(x, 4), round(y, 4))
            if i - seen.setdefault(key, i) > 2:
                return True
        return False


def widened(line, within):
    """The line widened by `within` each way. A line that runs back over
    itself is noded first: GEOS buffers such a line to a sliver of it now and
    then (a run round a part that goes on along its first stretch)."""
    return (line if line.is_simple else unary_union([line])).buffer(within, 16)


def arc_points(start, end, centre, clockwise):
    r = math.dist(centre, start)
    a0 = math.atan2(start[1] - centre[1], start[0] - centre[0])
    a1 = math.atan2(end[1] - centre[1], end[0] - centre[0])
    sweep = -((a0 - a1) % (2 * math.pi)) if clockwise else (a1 - a0) % (2 * math.pi)
    if abs(sweep) < 1e-12:
        sweep = -2 * math.pi if clockwise else 2 * math.pi
    n = max(2, int(abs(sweep) * r / 0.005))
    return [(centre[0] + r * math.cos(a0 + sweep * i / n), centre[1] + r * math.sin(a0 + sweep * i / n))
            for i in range(1, n)] + [end]


def replay(text):
    scale, pos, motion, runs, role, header, faults = 1.0, (0.0, 0.0), 0, [], "?", "", []
    torch = False
    for raw in text.splitlines():
        label = re.match(r"\s*[(;]\s*path \d+: (\S+)", raw)
        if label:
            role, header = label.group(1), raw
            continue
        code = re.sub(r"\(.*?\)|;.*", "", raw).upper()
        words = {w[0]: float(w[1:]) for w in re.findall(r"[XYIJ][-+]?[\d.]+", code)}
        for word in re.findall(r"[GM]\d+", code):
            if word in ("G20", "G21"):
                scale = 1.0 if word == "G20" else 1 / 25.4
            elif word[0] == "G" and int(word[1:]) in (0, 1, 2, 3):
                motion = int(word[1:])
            elif word in TORCH_ON:
                torch = True
                runs.append(Run(pos, role, header))
            elif word in TORCH_OFF:
                torch = False
        if "X" not in words and "Y" not in words:
            continue
        end = (words["X"] * scale if "X" in words else pos[0], words["Y"] * scale if "Y" in words else pos[1])
        if torch and motion == 0:
            faults.append(f"rapid move with the torch on to {end[0]:.3f},{end[1]:.3f}")
        elif torch and motion in (2, 3):
            centre = (pos[0] + words.get("I", 0.0) * scale, pos[1] + words.get("J", 0.0) * scale)
            runs[-1].pts.extend(arc_points(pos, end, centre, motion == 2))
        elif torch:
            runs[-1].pts.append(end)
        pos = end
    return runs, faults


def flat_entities(entities, layer=None):
    """The drawing's entities with every block reference opened, nested ones too;
    an entity on layer 0 inside a block takes the reference's layer."""
    for entity in entities:
        own = entity.dxf.get("layer", "0")
        on = layer if layer is not None and own == "0" else own
        if entity.dxftype() == "INSERT":
            yield from flat_entities(entity.virtual_entities(), on)
        elif entity.dxftype() not in NO_OUTLINE:
            yield entity, on


def read_dxf(path):
    """The DXF document, a damaged file as a tolerant reader recovers it."""
    try:
        return ezdxf.readfile(path)
    except ezdxf.DXFStructureError:
        doc, _ = recover.readfile(path)
        return doc


def read_drawing(path):
    """The drawing's closed and open shapes as (points in inches, layer), curves flattened finely."""
    doc = read_dxf(path)
    scale = INCHES_PER_UNIT.get(doc.header.get("$INSUNITS", 1), 1.0)
    closed, opened = [], []
    for entity, layer in flat_entities(doc.modelspace()):
        for outline in outlines(entity, SAGITTA / scale):
            pts = [(v.x * scale, v.y * scale) for v in outline]
            if len(pts) < 2:
                continue
            is_ring = len(pts) > 3 and math.dist(pts[0], pts[-1]) < 1e-6 * max(1.0, scale)
            if is_ring:
                pts[-1] = pts[0]
            (closed if is_ring else opened).append((pts, layer))
    return closed, opened


def outlines(entity, sagitta):
    """The entity's outlines as points. Circles, arcs and the arcs of polylines are
    sampled on the curve itself: a curve path stands in cubic pieces for them,
    which stray 2.7e-4 of the radius (0.003 in on a 10 in circle)."""
    kind = entity.dxftype()
    if kind == "ELLIPSE" and math.isclose(math.remainder(entity.dxf.end_param - entity.dxf.start_param, math.tau), 0,
                                          abs_tol=1e-9):
        # Parameters a turn apart, or equal (as placing a block's full ellipse
        # leaves 0 and 2 pi), are a whole ellipse: ezdxf flattens no sweep at all.
        whole = entity.construction_tool()
        whole.start_param, whole.end_param = 0.0, math.tau
        return [list(whole.flattening(sagitta))]
    if kind in ("CIRCLE", "ARC", "ELLIPSE"):
        return [list(entity.flattening(sagitta))]
    if kind == "LWPOLYLINE" or (kind == "POLYLINE" and entity.is_2d_polyline):
        # An arc piece runs counter-clockwise whichever way the polyline goes.
        parts = [list(p.flattening(sagitta)) if p.dxftype() == "ARC" else [p.dxf.start, p.dxf.end]
                 for p in entity.virtual_entities()]
        if len(parts) > 1:
            ends = (parts[1][0], parts[1][-1])
            if min((parts[0][0] - e).magnitude for e in ends) < min((parts[0][-1] - e).magnitude for e in ends):
                parts[0].reverse()
        pts = []
        for part in parts:
            if pts and (part[-1] - pts[-1]).magnitude < (part[0] - pts[-1]).magnitude:
                part.reverse()
            pts.extend(part[1:] if pts else part)
        return [pts] if pts else []
    try:
        whole = dxfpath.make_path(entity)
    except TypeError:
        return []  # kinds without an outline
    return [list(sub.flattening(sagitta)) for sub in (whole.sub_paths() if whole.has_sub_paths else [whole])]


def knots(ends, tol):
    """The ends that lie within `tol` of two or more other ends: where three or
    more pieces meet, which of them close a loop is anyone's guess."""
    cells = collections.defaultdict(list)
    for i, (x, y) in enumerate(ends):
        cells[(math.floor(x / tol), math.floor(y / tol))].append(i)
    out = set()
    for i, (x, y) in enumerate(ends):
        cx, cy = math.floor(x / tol), math.floor(y / tol)
        near = [j for dx in (-1, 0, 1) for dy in (-1, 0, 1) for j in cells.get((cx + dx, cy + dy), ())
                if math.dist(ends[j], (x, y)) <= tol]
        if len(near) >= 3:
            out.add(i)
    return out


def halfway(a, b):
    return ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)


def run_on(chain, more):
    """The chain run on into `more`, the ends that meet made one point halfway
    between them: the program may keep either end, which stand up to JOIN
    apart."""
    return chain[:-1] + [halfway(chain[-1], more[0])] + list(more[1:])


def join_loose(opened, tol, layer_class):
    """Open pieces on cutting layers joined end to end across layers where
    their ends lie within JOIN, never through a knot of three or more such
    ends: (rings, still open). A wider `tol` closes a chain across the one gap
    between its two free ends, as the notes name such gaps; the pieces of a
    chain still meet within JOIN, as the engine joins them, and ends a gap's
    width apart are no knot: two loops drawn side by side, each closed across
    its own gap."""
    pieces = [(list(p), l) for p, l in opened if layer_class(l) == "cut"]
    left = [(p, l) for p, l in opened if layer_class(l) != "cut"]
    # A piece that ends where it began closes on itself, knot or not: copies
    # of it stacked are copies of one outline.
    rings = [([halfway(p[0], p[-1])] + p[1:-1] + [halfway(p[0], p[-1])], l)
             for p, l in pieces if len(p) > 3 and math.dist(p[0], p[-1]) <= JOIN]
    pieces = [(p, l) for p, l in pieces if not (len(p) > 3 and math.dist(p[0], p[-1]) <= JOIN)]
    # A piece that never leaves JOIN of its first point (a line of no length)
    # is a dot: it has no line to cut, and its two ends make no knot of the
    # joint it lies at.
    pieces = [(p, l) for p, l in pieces if any(math.dist(p[0], q) > JOIN for q in p)]
    knotted = knots([p[k] for p, _ in pieces for k in (0, -1)], JOIN)
    free = [(2 * i not in knotted, 2 * i + 1 not in knotted) for i in range(len(pieces))]  # (start, end)
    used = [False] * len(pieces)
    for i, (chain, layer) in enumerate(pieces):
        if used[i]:
            continue
        used[i], (start_free, end_free) = True, free[i]
        # Grown at its end, then (unless it closed) at its start: a piece from
        # the middle of an open outline takes in the pieces on both sides.
        for _ in range(2):
            grown = True
            while grown and end_free and math.dist(chain[0], chain[-1]) > JOIN:
                grown = False
                for j, (other, _) in enumerate(pieces):
                    if used[j]:
                        continue
                    if math.dist(chain[-1], other[0]) <= JOIN and free[j][0]:
                        chain, end_free = run_on(chain, other), free[j][1]
                    elif math.dist(chain[-1], other[-1]) <= JOIN and free[j][1]:
                        chain, end_free = run_on(chain, other[::-1]), free[j][0]
                    else:
                        continue
                    used[j] = grown = True
                    break
            if math.dist(chain[0], chain[-1]) <= JOIN:
                break
            chain, start_free, end_free = chain[::-1], end_free, start_free
        if len(chain) > 3 and start_free and end_free and math.dist(chain[0], chain[-1]) <= tol:
            # Ends that meet are one point; across a wider gap the outline runs
            # on to its last end and then straight across to its first.
            if math.dist(chain[0], chain[-1]) <= JOIN:
                chain = [halfway(chain[0], chain[-1])] + chain[1:-1]
            rings.append((chain + [chain[0]], layer))
        else:
            left.append((chain, layer))
    # A chain that ends where it began and bounds nothing runs there and back
    # (a stroke and its copy on top of it): lines, cut on their line once.
    outlines = []
    for ring, layer in rings:
        (outlines if areas_of(ring) else left).append((ring, layer))
    return outlines, left


def same_outline(a, b):
    """Stacked copies, or copies within the join tolerance of each other all round."""
    if a.symmetric_difference(b).area < 1e-4:
        return True
    if a.geom_type != "Polygon" or b.geom_type != "Polygon":
        return False

    def along(p, q):
        return all(q.exterior.distance(Point(v)) <= JOIN for v in p.exterior.coords)
    return along(a, b) and along(b, a)


def maybe_same_outline(contour, poly):
    """False when same_outline(contour's polygon, poly) surely is: areas
    1e-4 apart differ by at least that much, and outlines within JOIN of each
    other all round have boxes that close."""
    if abs(contour["area"] - poly.area) < 1e-4 + 1e-9:
        return True
    return all(abs(u - v) <= JOIN + 1e-9 for u, v in zip(contour["box"], poly.bounds))


def bounds_nothing(poly):
    """Whether a shape is a line run out and back (its mean width a hundredth
    of the join tolerance or less): an offset would open it into a kerf wide
    corridor, though there is nothing to cut."""
    return poly.area <= 0 or 2 * poly.area / poly.length <= JOIN / 100


def as_wide_as_join(poly):
    """Whether the shape is somewhere as wide as JOIN: where an outline runs
    back beside itself closer than ends join, its two sides are one line,
    however long."""
    return poly.area > JOIN ** 2 and not poly.buffer(-JOIN / 2).is_empty


def areas_of(pts):
    """The areas a ring bounds: itself, or when it crosses itself the pieces its
    crossings split it into that lie an odd number of times inside it (the
    slivers of no area that splitting leaves along doubled-back lines aside,
    and the pieces nowhere as wide as JOIN, as pieces and as holes in them:
    a loop where two curves cross at a shallow angle is such a hole, and
    chords a hair coarser than these move the crossing along the curves
    until the loop is gone)."""
    poly = Polygon(pts)
    if poly.is_valid:
        return [] if bounds_nothing(poly) else [poly]
    fixed = make_valid(poly)
    return [Polygon(g.exterior, [r for r in g.interiors if not bounds_nothing(h := Polygon(r)) and as_wide_as_join(h)])
            for part in getattr(fixed, "geoms", [fixed]) for g in polygons(part) if as_wide_as_join(g)]


def overlapping(boxes, pad=0.0):
    """The index pairs (i, j), i < j, of boxes (x0, y0, x1, y1) that come within
    `pad` of each other, found by a sweep along x instead of trying every pair."""
    order = sorted(range(len(boxes)), key=lambda i: boxes[i][0])
    for n, i in enumerate(order):
        _, y0, x1, y1 = boxes[i]
        for j in order[n + 1:]:
            if boxes[j][0] > x1 + pad:
                break
            if boxes[j][1] <= y1 + pad and y0 <= boxes[j][3] + pad:
                yield (i, j) if i < j else (j, i)


def cut_contours(closed, layer_class):
    """Contours on cutting layers, copies once, each with its nesting depth."""
    areas = [(poly, layer, n) for n, (pts, layer) in enumerate(closed) if layer_class(layer) == "cut"
             for poly in areas_of(pts)]
    boxes, sizes = [p.bounds for p, _, _ in areas], [p.area for p, _, _ in areas]
    earlier = collections.defaultdict(list)  # the earlier shapes each may be a copy of
    for i, j in overlapping(boxes, JOIN):
        # Shapes whose areas differ by 1e-4 differ by at least that much, and
        # outlines within JOIN of each other all round have boxes that close.
        if abs(sizes[i] - sizes[j]) < 1e-4 or all(abs(u - v) <= JOIN for u, v in zip(boxes[i], boxes[j])):
            earlier[j].append(i)
    kept = {}
    for j, (poly, layer, ring) in enumerate(areas):
        if not any(i in kept and same_outline(areas[i][0], poly) for i in earlier[j]):
            kept[j] = {"poly": poly, "layer": layer, "wide": poly.buffer(JOIN), "outline": poly.boundary,
                       "box": boxes[j], "ring": ring, "area": sizes[j]}
    contours = list(kept.values())
    tiles = fill_tiles(contours)
    contours = [c for k, c in enumerate(contours) if k not in tiles]
    group_crossings(contours)
    nest(contours)
    return contours


def fill_tiles(contours):
    """The positions of the contours that fill another edge to edge: artwork
    colours an outline in with fills of its own (a needle's two halves, a fill
    under a stroke that does not quite follow it), which the picture shows
    solid, the outline's colour and not holes in it. An outline's children (the
    contours it is the smallest holder of) fill it when their union differs from
    it only by slivers: JOIN wide along its outline in all, and nowhere wider
    than two JOIN (no kerf could cut them). A fill may stray past its outline
    as far as such a sliver reaches: it is held by the outline grown by two
    JOIN, not only by one (a fill that stops short of the outline's tip and
    crosses it there by a hair, where another fill takes the tip)."""
    parent = {}
    for i, j in overlapping([c["wide"].bounds for c in contours]):
        for outer, inner in ((i, j), (j, i)):
            if holds_fill(contours[outer], contours[inner]) and (
                    inner not in parent or contours[outer]["area"] < contours[parent[inner]]["area"]):
                parent[inner] = outer
    children = collections.defaultdict(list)
    for inner, outer in parent.items():
        children[outer].append(inner)
    tiles = set()
    for outer, inner in children.items():
        shape, slack = contours[outer]["poly"], JOIN * contours[outer]["poly"].length
        if sum(contours[k]["area"] for k in inner) < shape.area - slack:
            continue  # too little to fill it; fills that overlap add up to more
        gaps = shape.symmetric_difference(unary_union([contours[k]["poly"] for k in inner]))
        if gaps.area <= slack and gaps.buffer(-JOIN).is_empty:
            tiles.update(inner)
    return tiles


def nest(contours):
    """Each contour's depth: the longest chain of holders, each holding the next,
    that holds it. A holder is an outline, or a group of crossing outlines as
    one (what lies inside the group lies inside all of it); an outline held by
    another of its own group still lies a level inside it."""
    members = collections.defaultdict(list)
    for c in contours:
        members[c["group"]].append(c)
    nodes = [{"wide": c["wide"], "poly": c["poly"], "group": c["group"], "contour": c} for c in contours]
    nodes += [{"wide": unary_union([m["wide"] for m in ms]), "poly": unary_union([m["poly"] for m in ms]),
               "group": g, "contour": None} for g, ms in members.items() if len(ms) > 1]
    for n in nodes:
        n["area"], n["holders"] = n["poly"].area, []
    for i, j in overlapping([n["wide"].bounds for n in nodes]):
        outer, inner = sorted((nodes[i], nodes[j]), key=lambda n: -n["area"])
        if outer["group"] == inner["group"] and None in (outer["contour"], inner["contour"]):
            continue  # a group and one of its own outlines
        if outer["area"] > inner["area"]:
            if "prepared" not in outer:
                outer["prepared"] = prep(outer["wide"])
            if outer["prepared"].contains(inner["poly"]):
                inner["holders"].append(outer)
    for n in sorted(nodes, key=lambda n: -n["area"]):
        n["depth"] = max((h["depth"] + 1 for h in n["holders"]), default=0)
        if n["contour"] is not None:
            n["contour"]["depth"] = n["depth"]


def holds(outer, inner):
    if not outer["area"] > inner["area"]:
        return False
    if "prepared_wide" not in outer:
        outer["prepared_wide"] = prep(outer["wide"])
    return outer["prepared_wide"].contains(inner["poly"])


def holds_fill(outer, inner):
    """Whether `inner` lies within two JOIN of the larger `outer`: as far as a fill of it may stray."""
    if not outer["poly"].area > inner["poly"].area:
        return False
    if "prepared_fill_reach" not in outer:
        outer["prepared_fill_reach"] = prep(outer["poly"].buffer(2 * JOIN))
    return outer["prepared_fill_reach"].contains(inner["poly"])


def prepared_outline(contour):
    """The contour's outline prepared for the many tests of what crosses it, made once."""
    if "prepared_outline" not in contour:
        contour["prepared_outline"] = prep(contour["outline"])
    return contour["prepared_outline"]


def group_crossings(contours):
    """Outlines that touch or cross with neither holding the other are one group,
    overlapping artwork: what lies inside the group lies inside all of it."""
    parent = list(range(len(contours)))

    def root(i):
        while parent[i] != i:
            parent[i] = parent[parent[i]]
            i = parent[i]
        return i
    for i, j in overlapping([c["wide"].bounds for c in contours]):
        a, b = contours[i], contours[j]
        if prepared_outline(a).intersects(b["outline"]) and not holds(a, b) and not holds(b, a):
            parent[root(i)] = root(j)
    sizes = collections.Counter(root(i) for i in range(len(contours)))
    for i, c in enumerate(contours):
        c["group"] = root(i)
        c["crossed"] = sizes[root(i)] > 1


def overlapped(contours, crossed):
    """The contours, crossing none, that lie in the overlap of two crossing
    outlines of one group. Each point of such a contour lies in the boxes'
    overlap of some pair: the overlaps are made only for pairs that meet a
    contour whose extreme points all lie in such boxes. An outline that crosses
    itself bounds all its pieces, however they are joined: a loop of it that
    lies in another outline lies in the overlap of the two."""
    pieces = collections.defaultdict(list)
    for c in contours:
        pieces[c["ring"]].append(c["poly"])
    bounded = {ring: unary_union(polys) for ring, polys in pieces.items() if len(polys) > 1}
    areas = [bounded.get(c["ring"], c["poly"]) for c in crossed]
    boxes = [a.bounds for a in areas]
    pairs = [(i, j) for i, j in overlapping(boxes)
             if crossed[i]["group"] == crossed[j]["group"] and crossed[i]["ring"] != crossed[j]["ring"]]
    meets = [(max(boxes[i][0], boxes[j][0]) - JOIN, max(boxes[i][1], boxes[j][1]) - JOIN,
              min(boxes[i][2], boxes[j][2]) + JOIN, min(boxes[i][3], boxes[j][3]) + JOIN) for i, j in pairs]
    cell = 0.5
    grid = collections.defaultdict(list)  # pair positions by the cells their boxes cover
    for n, (x0, y0, x1, y1) in enumerate(meets):
        for cx in range(math.floor(x0 / cell), math.floor(x1 / cell) + 1):
            for cy in range(math.floor(y0 / cell), math.floor(y1 / cell) + 1):
                grid[(cx, cy)].append(n)

    def in_a_meet(x, y):
        return any(meets[n][0] <= x <= meets[n][2] and meets[n][1] <= y <= meets[n][3]
                   for n in grid.get((math.floor(x / cell), math.floor(y / cell)), ()))
    candidates = []
    for c in contours:
        if c["crossed"]:
            continue
        pts = list(c["poly"].exterior.coords)
        extremes = {min(pts), max(pts), min(pts, key=lambda p: p[1]), max(pts, key=lambda p: p[1])}
        if all(in_a_meet(x, y) for x, y in extremes):
            candidates.append(c)
    if not candidates:
        return []
    wanted = set()
    for c in candidates:
        x0, y0, x1, y1 = c["poly"].bounds
        for cx in range(math.floor(x0 / cell), math.floor(x1 / cell) + 1):
            for cy in range(math.floor(y0 / cell), math.floor(y1 / cell) + 1):
                wanted.update(n for n in grid.get((cx, cy), ()) if meets[n][0] <= x1 and x0 <= meets[n][2]
                              and meets[n][1] <= y1 and y0 <= meets[n][3])
    # What of the overlaps lies within JOIN of a candidate is all that can hold
    # it: the outlines are clipped to the candidates' boxes, grown, first.
    region = unary_union([box(x0 - 2 * JOIN, y0 - 2 * JOIN, x1 + 2 * JOIN, y1 + 2 * JOIN)
                          for x0, y0, x1, y1 in (c["poly"].bounds for c in candidates)])
    clipped = {}

    def near(k):
        if k not in clipped:
            clipped[k] = areas[k].intersection(region)
        return clipped[k]
    lens = [near(i).intersection(near(j)) for n, (i, j) in enumerate(pairs)
            if n in wanted and not near(i).is_empty and not near(j).is_empty
            and prepared_outline(crossed[i]).intersects(crossed[j]["outline"])]
    lens = [g for g in lens if not g.is_empty]
    overlap = unary_union(lens).buffer(JOIN) if lens else Polygon()
    return [c for c in candidates if not overlap.is_empty and overlap.contains(c["poly"])]


def steel_of(contours):
    """Each even level less the odd level inside it, the pieces joined: one
    overlay after another over many levels strays outside the drawing."""
    levels = collections.defaultdict(list)
    for c in contours:
        levels[c["depth"]].append(c["poly"])
    level = {depth: unary_union(polys) for depth, polys in levels.items()}
    return unary_union([shape.difference(level[depth + 1]) if depth + 1 in level else shape
                        for depth, shape in level.items() if depth % 2 == 0])


def drawn_line(pts):
    """The line through the points, a stretch it runs back over counted once:
    a cut along it once cuts all of it."""
    return unary_union([LineString(pts)])


def uncut_length(line, bands):
    """The length of the line outside every band: the line less each band it
    meets in turn, as long as less their union, which for a ring as long as a
    drawing's outline and the hundreds of long bands about it costs far more."""
    left = line
    for band in bands:
        if left.is_empty:
            break
        if left.intersects(band):
            left = left.difference(band)
    return left.length


def covered(line, runs, within):
    if line.is_empty:
        return 0.0
    x0, y0, x1, y1 = line.bounds
    total = 0.0
    for r in runs:
        band = r.band(within)
        if band is not None and band[1][0] <= x1 and x0 <= band[1][2] and band[1][1] <= y1 and y0 <= band[1][3]:
            total += band[0].intersection(line).length
    return total


class BoxIndex:
    """Shapes found by the boxes they may meet, through a grid of about a
    hundred cells across the shapes' extent."""

    def __init__(self, shapes):
        self.shapes, self.boxes = shapes, [s.bounds for s in shapes]
        x0, y0 = min((b[0] for b in self.boxes), default=0.0), min((b[1] for b in self.boxes), default=0.0)
        x1, y1 = max((b[2] for b in self.boxes), default=0.0), max((b[3] for b in self.boxes), default=0.0)
        self.cell = max(x1 - x0, y1 - y0, 1.0) / 100
        self.cells = collections.defaultdict(list)
        for i, b in enumerate(self.boxes):
            for key in self.keys(b):
                self.cells[key].append(i)

    def keys(self, b):
        return [(cx, cy) for cx in range(math.floor(b[0] / self.cell), math.floor(b[2] / self.cell) + 1)
                for cy in range(math.floor(b[1] / self.cell), math.floor(b[3] / self.cell) + 1)]

    def meeting(self, b):
        """The shapes whose boxes meet the box b (x0, y0, x1, y1)."""
        found = {i for key in self.keys(b) for i in self.cells.get(key, ())}
        return [self.shapes[i] for i in sorted(found) if self.boxes[i][0] <= b[2] and b[0] <= self.boxes[i][2]
                and self.boxes[i][1] <= b[3] and b[1] <= self.boxes[i][3]]


def within_box(geom, b):
    """What an overlay with a shape inside the box b (x0, y0, x1, y1) needs of
    `geom`: its part in the box, or all of it where GEOS's clip fails on it.
    The clip may hand back rings crossing themselves, which no overlay takes:
    the box's exact intersection then."""
    try:
        clipped = clip_by_rect(geom, *b)
    except ValueError:
        return geom
    return clipped if clipped.is_valid else geom.intersection(box(*b))


def polygons(geom):
    return [g for g in getattr(geom, "geoms", [geom]) if g.geom_type == "Polygon" and not g.is_empty]


class Job:
    def __init__(self, base):
        info = json.load(open(base + ".json"))
        self.kerf, self.notes = info["kerf"], info["notes"]
        classes = {name.upper(): kind for name, kind in (info.get("layers") or {}).items()}
        self.layer_class = lambda layer: classes.get(layer.upper(), "cut")
        self.bridges = [wkt.loads(w) for w in info["bridges"]]
        self.sides = info.get("sides")
        self.cut_bands = None  # every cut's line widened a little, made when first asked for
        self.steel_prepared = self.bridge_zone = self.kept = self.crossed_at = None  # made when first asked for
        self.narrow_zone = None  # where narrow scrap of bridged windows stands, made when first asked for
        self.island_gaps = self.gaps_cleared = None
        self.thin = None  # the steel narrower than the kerf, made when first asked for
        self.open_lines = None  # the open lines on cutting layers, made when first asked for
        self.uncut_holes = collections.defaultdict(list)  # by depth, the holes no cut need free
        self.edges = None  # the drawn outlines and the bridges' edges by their boxes, made when first asked for
        self.holes_by_box = None  # the holes in order of their boxes' left sides, made when first asked for
        self.room_verdicts = {}  # no_room_at by pierce
        self.touching = self.touch_steel = None  # where told outlines touch, and the steel there
        self.runs, self.faults = replay(open(base + ".ngc").read())
        closed, opened = read_drawing(info.get("drawing", base + ".dxf"))
        # Each gap closed, or past the gaps named one by one, the widest of those only counted.
        gaps = [float(g) for g in re.findall(r"closed across (?:a gap of|gaps of up to) ([\d.]+)", " | ".join(self.notes))]
        # The notes give each gap to 0.001: the gap itself may be half of that wider.
        self.join_tol = max([JOIN] + [g + 5e-4 + 1e-6 for g in gaps])
        rings, self.open = join_loose(opened, self.join_tol, self.layer_class)
        self.closed = closed + rings
        self.contours = cut_contours(self.closed, self.layer_class)
        self.steel = unary_union([steel_of(self.contours)] + self.bridges)
        self.cuts = [r for r in self.runs if r.role not in ("MARK", "DRILL")]
        self.kerf_cuts = [r for r in self.cuts if r.role != "ON_LINE"]
        self.lost_places = [Point(float(x), float(y)) for n in self.notes if "lost" in n for x, y in PLACE.findall(n)]
        # Past the places it names, a note may only count losses: no more are excused than counted.
        # The plan's note of the contours it gives no cut counts those past its places so too.
        self.lost_unplaced = sum(int(k) for n in self.notes for k in re.findall(
            r"(?:\(lost\)|get no cut, [^:]* - lost:) at .* and (\d+) more", n))
        # Of those, the islands and parts narrower than the kerf: whole pieces of
        # steel. Closed shapes too small to cut may be steel too (drawn in the
        # scrap) or holes (drawn in a part), and so may contours narrower than
        # the kerf given no cut: their count says not which.
        self.steel_lost_unplaced = sum(int(k) for n in self.notes for k in re.findall(
            r"(?:more (?:ISLAND|LOST_PART|TOO_SMALL) finding\(s\) like those above, \d+ of them too narrow to cut at all "
            r"\(lost\)|get no cut, narrower than the kerf - lost:) at .* and (\d+) more", n))
        # And the webs: steel narrower than the kerf joined to wider steel.
        self.webs_lost_unplaced = sum(int(k) for n in self.notes for k in re.findall(
            r"more LOST_WEB finding\(s\) like those above, \d+ of them too narrow to cut at all "
            r"\(lost\) at .* and (\d+) more", n))
        self.counted_steel = []  # steel narrower than the kerf left uncut, excused by a note's count alone
        self.named_frames = []  # outlines of steel narrower than the kerf named lost by a place their frame holds
        self.burnt_uncut = None  # of such steel no note places, what the cuts leave uncut, made when first asked for
        # What a note says is lost, by its box: notes give sizes and centres to
        # 0.01, which leaves each edge 0.0075 off. Where a web narrows into the
        # steel it joins, its end moves along it far more than two openings of
        # it (the engine's chords and this checker's) differ across it: each
        # edge gets 0.015.
        self.lost_boxes = [box(float(x) - float(w) / 2 - LOST_BOX_SLACK, float(y) - float(h) / 2 - LOST_BOX_SLACK,
                               float(x) + float(w) / 2 + LOST_BOX_SLACK, float(y) + float(h) / 2 + LOST_BOX_SLACK)
                           for n in self.notes if "lost" in n for w, h, x, y in SIZED_PLACE.findall(n)]
        # The same by their corners, and the places with theirs: to pass over the far ones fast.
        self.lost_box_bounds = [b.bounds for b in self.lost_boxes]
        self.lost_at = [(p, (p.x, p.y)) for p in self.lost_places]
        # Holes a note names, each by its centre, as left uncut in the scrap of
        # the hole around them: that scrap falls out, and they with it.
        self.in_scrap_places = [Point(float(x), float(y)) for n in self.notes if IN_SCRAP in n
                                for x, y in PLACE.findall(n)]
        # Where a note says scrap cannot be cut, the kerf lines that would run
        # through it are not cut either, within half a kerf of the place named.
        uncuttable = [box(float(x) - float(w) / 2, float(y) - float(h) / 2,
                          float(x) + float(w) / 2, float(y) + float(h) / 2)
                      for n in self.notes if "cannot be cut" in n and "lost" in n
                      for w, h, x, y in SIZED_PLACE.findall(n)]
        self.uncut_zone = unary_union(uncuttable).buffer(self.kerf / 2 + 0.01) if uncuttable else None
        # How many pieces of bridged windows' scrap the notes say no ring clears.
        self.scrap_left_joined = sum(len(SIZED_PLACE.findall(n)) + sum(int(k) for k in re.findall(r" and (\d+) more", n))
                                     for n in self.notes if SCRAP_LEFT_JOINED in n) if self.bridges else 0
        self.unled_in_overlap = sum(int(k) for n in self.notes
                                    for k in re.findall(r"(\d+) closed cut\(s\) pierce less than a kerf", n))
        # Outlines told to touch or cross: how the program resolves the overlap is its own.
        told = self.noted("touch or cross")
        self.crossed = [c for c in self.contours if told and c["crossed"]]
        # Inside the overlap of two such outlines, whether a shape is a part or a hole
        # depends on how the overlap is read; the note covers those shapes too.
        self.crossed += overlapped(self.contours, self.crossed)
        self.crossed_zone = unary_union([self.kerf_reach(c["poly"]) for c in self.crossed]) if self.crossed else Polygon()
        # Islands the notes name closer than the kerf to other steel, by their
        # boxes; past the listed ones by a place in the strip between, and past
        # those by count alone.
        gap_notes = [n for n in self.notes if "closer than the kerf" in n and re.search(r"\bIsland ", n)]
        self.island_gap_boxes = [tuple(float(v) for v in m) for n in gap_notes for m in SIZED_PLACE.findall(n)]
        summaries = [n for n in self.notes if "more ISLAND_GAP finding(s)" in n]
        self.island_gap_places = [Point(float(x), float(y)) for n in summaries for x, y in PLACE.findall(n)]
        self.island_gaps_unplaced = sum(int(k) for n in summaries for k in re.findall(r"and (\d+) more\.$", n))

    def prepared_steel(self):
        if self.steel_prepared is None:
            self.steel_prepared = prep(self.steel)
        return self.steel_prepared

    def steel_kept(self):
        """The steel the cuts must leave: all of it but each piece narrower than
        the kerf that a note names lost, or that lies in a contour only counted
        lost or named lost by a place in its hole (the kerf burns it away, as
        told), and
        the steel within half a kerf of it (where such a web meets wider steel,
        the corners it fills go with it), the bridges always kept."""
        if self.kept is None:
            self.kept = self.steel
            if self.lost_places or self.lost_boxes or self.counted_steel:
                counted = [p.buffer(0.002) for p in self.counted_steel + self.named_frames]
                lost = [g for g in self.thin_steel().shapes if self.named_lost(g) or any(p.contains(g) for p in counted)]
                if lost:
                    gone = unary_union(lost).buffer(self.kerf / 2)
                    self.kept = unary_union([self.steel.difference(gone)] + self.bridges)
        return self.kept

    def thin_steel(self):
        """The pieces of steel narrower than the kerf (what an opening by half
        a kerf takes off it), by their boxes, made when first asked for."""
        if self.thin is None:
            half = self.kerf / 2
            self.thin = BoxIndex(polygons(self.steel.difference(self.steel.buffer(-half).buffer(half))))
        return self.thin

    def bridge_reach(self):
        """Where a bridge stands in the way of a kerf line: its strip, half a kerf and a hair round."""
        if self.bridge_zone is None:
            self.bridge_zone = unary_union(self.bridges).buffer(self.kerf / 2 + 0.01)
        return self.bridge_zone

    def kerf_reach(self, poly):
        """Where a cut along the outline, on either side, may eat: its kerf line
        stands up to a kerf off a sharp corner (offsets mitred to twice the
        offset), and the kerf reaches half a kerf past that."""
        return poly.buffer(self.kerf / 2, join_style=2, mitre_limit=2.0).buffer(self.kerf / 2)

    def narrower_than_kerf(self, poly):
        """Whether the kerf burns `poly` away: the engine's chords lie up to
        CHORD inside a curve, so steel that much wider may be narrower than
        the kerf to it."""
        return poly.buffer(-self.kerf / 2 - CHORD).is_empty

    def holes_in(self, c):
        """The holes right inside a steel contour, made when first asked for. A
        hole nests by a point inside it, and may cross its outline: its box
        may stand a kerf past the outline's."""
        if "holes" not in c:
            if self.holes_by_box is None:  # by the left side of their boxes
                odd = sorted((h for h in self.contours if h["depth"] % 2 == 1), key=lambda h: h["box"][0])
                self.holes_by_box = ([h["box"][0] for h in odd], odd)
            lefts, odd = self.holes_by_box
            x0, y0, x1, y1 = c["box"]
            x0, y0, x1, y1 = x0 - self.kerf, y0 - self.kerf, x1 + self.kerf, y1 + self.kerf
            c["holes"] = [h["poly"] for h in odd[bisect.bisect_left(lefts, x0):bisect.bisect_right(lefts, x1)]
                          if h["depth"] == c["depth"] + 1 and y0 <= h["box"][1] and h["box"][2] <= x1
                          and h["box"][3] <= y1 and c["poly"].contains(h["poly"].representative_point())]
        return c["holes"]

    def steel_burnt(self, c):
        """Whether the kerf burns away the steel a steel contour bounds: its
        area less the holes right inside it. A frame round a hole is burnt away
        however wide its outline. Steel of more area than the kerf's reach
        times its edges' length holds a point that far from every edge: only
        other steel is overlaid."""
        if "burnt" not in c:
            holes, poly = self.holes_in(c), c["poly"]
            reach = self.kerf / 2 + CHORD
            if not holes:
                c["burnt"] = self.narrower_than_kerf(poly)
            elif poly.area - sum(h.area for h in holes) > reach * (poly.length + sum(h.length for h in holes)):
                c["burnt"] = False
            else:
                c["burnt"] = self.narrower_than_kerf(poly.difference(unary_union(holes)))
        return c["burnt"]

    def noted(self, *parts):
        return any(p in n for n in self.notes for p in parts)

    def named_lost(self, area):
        """Whether a note gives a place in (or by) `area` where something is lost."""
        if self.lost_places:
            near = area.buffer(0.05)
            x0, y0, x1, y1 = near.bounds
            if any(x0 <= x <= x1 and y0 <= y <= y1 and near.contains(p) for p, (x, y) in self.lost_at):
                return True
        return self.boxed_lost(area)

    def boxed_lost(self, area):
        """Whether a note calls lost a box that holds `area` and is no larger than its own box."""
        x0, y0, x1, y1 = area.bounds
        grown = 2 * LOST_BOX_SLACK + 0.02  # the note's box, grown, may be 0.02 larger than the area's
        return any(b[0] <= x0 and b[1] <= y0 and x1 <= b[2] and y1 <= b[3]
                   and (b[2] - b[0]) * (b[3] - b[1]) <= (x1 - x0 + grown) * (y1 - y0 + grown)
                   for b in self.lost_box_bounds)

    def named_in_scrap(self, hole):
        """Whether a note names the hole, by its centre to the note's 0.01, as one
        left uncut in the scrap of the hole around it."""
        at = hole.centroid
        return any(at.distance(p) <= IN_SCRAP_SLACK for p in self.in_scrap_places)

    def told_lost(self, area):
        """Whether a note names `area` lost by its place, or counts it among the
        losses past the places it gives."""
        return self.named_lost(area) or self.counted_lost()

    def counted_lost(self):
        """Whether the losses the notes count past the places they give excuse
        one more: each excuses one."""
        if self.lost_unplaced > 0:
            self.lost_unplaced -= 1
            return True
        return False

    def lost_within(self, line):
        """Whether what the cuts leave of an open line lies in boxes the notes call lost."""
        if not self.lost_boxes:
            return False
        if self.cut_bands is None:
            self.cut_bands = unary_union([widened(r.line(), 0.003) for r in self.cuts if r.line() is not None])
        return line.difference(self.cut_bands).difference(unary_union(self.lost_boxes)).length < 0.1 * line.length

    def meeting_zone(self):
        """Where the notes excuse one cut eating into another's steel: around drawn
        outlines that cross (when told they touch or cross) and between parts
        closer than the kerf (when told so)."""
        zone = list(self.touch_zones())
        if self.noted("closer than the kerf"):
            for i, j in overlapping([c["poly"].bounds for c in self.contours], self.kerf):
                pa, pb = self.contours[i]["poly"], self.contours[j]["poly"]
                if self.contours[i]["depth"] == 0 and self.contours[j]["depth"] == 0 and pa.distance(pb) < self.kerf:
                    # A kerf line stands off a sharp corner by more than half a kerf.
                    zone.append(pa.buffer(2 * self.kerf).intersection(pb.buffer(2 * self.kerf)))
        return unary_union(zone + self.island_gap_zones() + [self.crossed_zone])

    def touch_zones(self):
        """Where drawn outlines that touch or cross meet (when told so), each
        pair's overlap within the kerf reach and its meeting points grown by a
        kerf and a half, but for pairs both
        told to cross, whose kerf reach crossed_zone holds already."""
        if self.touching is None:
            self.touching = []
            if self.noted("touch or cross"):
                told = {id(c) for c in self.crossed}
                for i, j in overlapping([c["poly"].bounds for c in self.contours], self.kerf):
                    a, b = self.contours[i], self.contours[j]
                    if not (id(a) in told and id(b) in told) and a["outline"].intersects(b["outline"]):
                        # A sharp corner where they meet (the tip of one across the
                        # other) has its kerf line mitred up to a kerf off the tip.
                        self.touching.append(self.kerf_reach(a["poly"].intersection(b["poly"])).union(
                            a["outline"].intersection(b["outline"]).buffer(1.5 * self.kerf)))
        return self.touching

    def steel_at_touches(self):
        """The steel where told outlines touch: a kerf line through it runs
        where no scrap is, and a cut along it would only eat the steel."""
        if self.touch_steel is None:
            zones = self.touch_zones()
            self.touch_steel = self.steel_kept().intersection(unary_union(zones)) if zones else Polygon()
        return self.touch_steel

    def island_gap_zones(self):
        """Where an island the notes name lies closer than the kerf to other
        steel, the strip between that the kerf of either may eat: an island
        named by its box, or by a place in that strip, and past those as many
        as the notes count of the islands measured that close here."""
        if self.island_gaps is None:
            self.island_gaps = self.named_island_gaps()
        return [strip for strip, _ in self.island_gaps]

    def cleared_gaps(self):
        """Where the scrap between a named island and the steel closer than the
        kerf to it is all cut away: there the torch passes once between them,
        and the one cut stands for both kerf lines."""
        if self.gaps_cleared is None:
            self.island_gap_zones()
            cleared = []
            for _, gap in self.island_gaps:
                x0, y0, x1, y1 = gap.bounds
                # Each band only where it meets the gap: a run round a whole part is long.
                bands = [clip_by_rect(b[0], x0 - 0.01, y0 - 0.01, x1 + 0.01, y1 + 0.01)
                         for b in (r.band(self.kerf / 2) for r in self.kerf_cuts) if b is not None
                         and b[1][0] <= x1 and x0 <= b[1][2] and b[1][1] <= y1 and y0 <= b[1][3]]
                if bands and gap.difference(unary_union(bands)).buffer(-0.002).is_empty:
                    cleared.append(gap)
            self.gaps_cleared = unary_union(cleared) if cleared else Polygon()
        return self.gaps_cleared

    def named_island_gaps(self):
        """(strip, gap) of each named island gap: the strip within two kerfs of
        both, the scrap within one kerf of both."""
        if not self.island_gap_boxes and not self.island_gap_places and not self.island_gaps_unplaced:
            return []
        pieces = polygons(self.steel)
        boxes = [p.bounds for p in pieces]
        held = collections.defaultdict(list)  # piece -> the pieces whose hulls hold it
        for i, j in overlapping(boxes):
            small, large = sorted((i, j), key=lambda k: pieces[k].area)
            if Polygon(pieces[large].exterior).contains(pieces[small]):
                held[small].append(large)
        unplaced, gaps = self.island_gaps_unplaced, []
        for i, j in overlapping(boxes, self.kerf):
            islands = [k for k in (i, j) if held[k]]
            if not islands or pieces[i].distance(pieces[j]) >= self.kerf:
                continue
            # Each grown only near the smaller: what lies within two kerfs of both
            # lies within four of the smaller's box.
            x0, y0, x1, y1 = boxes[min((i, j), key=lambda k: pieces[k].area)]
            near = box(x0 - 4 * self.kerf, y0 - 4 * self.kerf, x1 + 4 * self.kerf, y1 + 4 * self.kerf)
            a, b = pieces[i].intersection(near), pieces[j].intersection(near)
            strip = a.buffer(2 * self.kerf).intersection(b.buffer(2 * self.kerf))
            named = any(abs(w - (boxes[k][2] - boxes[k][0])) <= 0.011 and abs(h - (boxes[k][3] - boxes[k][1])) <= 0.011
                        and abs(x - (boxes[k][0] + boxes[k][2]) / 2) <= 0.011
                        and abs(y - (boxes[k][1] + boxes[k][3]) / 2) <= 0.011
                        for k in islands for w, h, x, y in self.island_gap_boxes)
            named = named or any(strip.buffer(0.01).contains(p) for p in self.island_gap_places)
            if not named and unplaced > 0:
                unplaced, named = unplaced - 1, True
            if named:
                gaps.append((strip, a.buffer(self.kerf).intersection(b.buffer(self.kerf)).difference(self.steel)))
        return gaps

    def check_steel_kept(self):
        excused = self.meeting_zone()
        for r in self.kerf_cuts:
            if r.line() is None:
                continue
            band, (x0, y0, x1, y1) = r.band(self.kerf / 2)
            # The steel a hair past the band's box is all the band can meet.
            steel = within_box(self.steel_kept(), (x0 - 0.01, y0 - 0.01, x1 + 0.01, y1 + 0.01))
            eaten = band.intersection(steel).difference(excused)
            if not eaten.buffer(-0.002).is_empty:
                at = eaten.representative_point()
                self.faults.append(f"{r.header}: the kerf eats into steel near {at.x:.3f},{at.y:.3f}")

    def check_on_line_steel(self):
        """An on-line run cuts the steel along the line it follows, as drawn: a line
        across a plate is meant to part it, an outline cut on its line takes half
        a kerf each side. Steel its kerf takes past the drawn lines' own band (a
        kerf wide, and the chords' and the file's rounding) is spoiled."""
        runs = [r for r in self.cuts if r.role == "ON_LINE" and r.line() is not None]
        if not runs:
            return
        half = self.kerf / 2 + CHORD + SAGITTA + 1e-4
        drawn = BoxIndex([c["outline"] for c in self.contours] +
                         [LineString(pts) for pts, layer in self.open if self.layer_class(layer) == "cut"])
        for r in runs:
            # Only what lies beside the drawn lines can be steel the line's cut
            # spoils: the band less the drawn lines' bands, nearest first (the
            # line the run follows takes most), each grown on its own (GEOS grows
            # a heap of short crossing pieces slowly), until what is left holds
            # no disc that the test below looks for.
            beside = r.band(self.kerf / 2)[0]
            reach, bounds = r.band(self.kerf / 2 + half)
            near = sorted((line.distance(r.line()), n, line) for n, line in enumerate(drawn.meeting(bounds)))
            for away, _, line in near:
                if away >= self.kerf / 2 + half or beside.area < math.pi * 0.002 ** 2:
                    break
                beside = beside.difference(line.intersection(reach).buffer(half))
            if beside.buffer(-0.002).is_empty:
                continue
            eaten = beside.intersection(self.steel_kept())
            if not eaten.buffer(-0.002).is_empty:
                at = eaten.representative_point()
                self.faults.append(f"{r.header}: the kerf eats into steel beside its line near {at.x:.3f},{at.y:.3f}")

    def kerf_rings(self, c):
        """Every ring of the contour's kerf offset, with whether its scrap lies inside
        (a hole's ring, or a pocket an outline's offset closes off)."""
        steel_side = c["depth"] % 2 == 0
        poly = c["poly"] if steel_side else self.without_lost_islands(c["poly"])
        ring = poly.buffer(self.kerf / 2 if steel_side else -self.kerf / 2, join_style=2, mitre_limit=2.0)
        if steel_side:
            ring = self.held_off_steel(c["poly"], ring)
        out = []
        # Slivers the engine's coarser flattening does not leave count as nothing.
        for g in polygons(ring):
            if g.area > 4e-4:
                out.append((g.exterior, not steel_side))
                out.extend((r, steel_side) for r in g.interiors if Polygon(r).area > 4e-4)
        return out

    def without_lost_islands(self, hole):
        """A hole without the steel its own self-crossing outline encloses that the
        kerf burns away and a note names lost: as for such an island drawn on its
        own, no kerf line need go round it."""
        kept = [r for r in hole.interiors
                if not (self.narrower_than_kerf(Polygon(r)) and self.named_lost(Polygon(r)))]
        return hole if len(kept) == len(hole.interiors) else Polygon(hole.exterior, kept)

    def held_off_steel(self, poly, mitred):
        """An outline's mitred offset with each corner that would bring the kerf
        into other steel held half a kerf off it, but never inside the rounded
        offset: the torch need not run out to a sharp tip's mitre."""
        half = self.kerf / 2
        x0, y0, x1, y1 = mitred.bounds
        rounded = poly.buffer(half)
        others = self.steel.intersection(box(x0 - half, y0 - half, x1 + half, y1 + half)).difference(poly)
        # Steel that touches or crosses the outline is eaten by its kerf anyway.
        others = unary_union([g for g in polygons(others) if g.area > 1e-6 and g.distance(poly) > 1e-6])
        if not others.is_empty and others.distance(mitred) < half:
            trimmed = rounded.union(mitred.difference(others.buffer(half)))
            mitred = unary_union([g for g in polygons(trimmed) if g.intersects(rounded)])
        return self.open_mitre_pockets(mitred, rounded)

    @staticmethod
    def open_mitre_pockets(grown, rounded):
        """The grown outline with each pocket only its mitred corners shut (tips
        across the mouth of a bay the rounded offset leaves open) opened, and
        the pockets they part where the rounded offset shuts one (tips across
        a neck of the bay) joined: the corners bounding them rounded, so the
        torch runs into the bay, or round it in one ring."""
        closed_round = [Polygon(r) for g in polygons(rounded) for r in g.interiors]
        pockets = [Polygon(r) for g in polygons(grown) for r in g.interiors]
        held = [next((k for k, h in enumerate(closed_round) if h.contains(p.representative_point())), None)
                for p in pockets]
        shut = [p for p, k in zip(pockets, held) if k is None or held.count(k) > 1]
        if not shut:
            return grown
        pockets = unary_union(shut)
        corners = [g for g in polygons(grown.difference(rounded)) if not g.intersects(pockets)]
        return unary_union([rounded] + corners)

    def check_contour(self, c, order):
        if any(c is x for x in self.crossed):
            return
        poly = c["poly"]
        name = f"{c['layer']} contour at {poly.centroid.x:.3f},{poly.centroid.y:.3f}"
        if c["depth"] % 2 == 0 and any(h.contains(poly) for h in self.uncut_holes.get(c["depth"] - 1, ())):
            return  # steel in a hole left uncut, as told: it stays joined to the steel round the hole
        if self.boxed_lost(poly):
            self.leave_uncut(c)
            return  # too small to cut, and said so by its size and place
        if c["depth"] % 2 == 1 and self.named_in_scrap(poly):
            self.leave_uncut(c)
            return  # a hole in the scrap of another, and said so by its place
        # Steel the kerf burns away, said lost: no cut need free it. A frame
        # round a hole is named by a place its outline holds, which may lie
        # in the hole: all its steel is lost, kept by no cut either.
        if c["depth"] % 2 == 0 and self.steel_burnt(c):
            if self.named_lost(poly) or self.named_as_web(c):
                if self.holes_in(c):
                    self.named_frames.append(poly)
                return
            if self.counted_as_burnt(c):
                return
        rings = self.kerf_rings(c)
        if not rings:
            if c["depth"] % 2 == 1 and self.cleared(poly):
                return  # a hole a hair wider than the kerf: a small circle of the torch takes it whole
            if not self.told_lost(poly):
                self.faults.append(f"{name}: narrower than the kerf and gone without a note")
            self.leave_uncut(c)
            return
        for ring, scrap_inside in rings:
            x0, y0, x1, y1 = ring.bounds
            near = [i for i, b in enumerate(r.band(ON_LINE) for r in self.kerf_cuts) if b is not None
                    and b[1][0] <= x1 and x0 <= b[1][2] and b[1][1] <= y1 and y0 <= b[1][3]
                    and b[0].intersection(ring).length > 0.02]
            runs = [self.kerf_cuts[i] for i in near]
            bridged = ring.intersection(self.bridge_reach()).length if self.bridges else 0
            told = ring.intersection(self.uncut_zone).length if self.uncut_zone is not None else 0
            if not self.cleared_gaps().is_empty:
                told += ring.intersection(self.cleared_gaps()).difference(
                    unary_union([r.band(ON_LINE)[0] for r in runs])).length
            if not self.steel_at_touches().is_empty:
                told += ring.intersection(self.steel_at_touches()).difference(
                    unary_union([r.band(ON_LINE)[0] for r in runs] + [Polygon()])).length
            cut = covered(ring, runs, ON_LINE)
            if (cut + bridged + told) / ring.length < 0.98 and self.scrap_left_joined > 0:
                # The stretches of the kerf line through scrap of a bridged window
                # narrower than the kerf: no more contours excused than the note counts.
                uncut = ring.difference(unary_union([r.band(ON_LINE)[0] for r in runs] + [Polygon()]))
                joined = uncut.intersection(self.narrow_scrap_reach()).length
                if (cut + bridged + told + joined) / ring.length >= 0.98:
                    self.scrap_left_joined -= 1
                    told += joined
            if (cut + bridged + told) / ring.length < 0.98:
                told += self.corners_cut_round(c, ring, runs)
            if (cut + bridged + told) / ring.length < 0.98:
                passed, passing = self.cuts_passing(ring, runs)
                told += passed
                if c["depth"] % 2 == 1 or scrap_inside:
                    # A hole's scrap, or a pocket's: the bay the offset shuts in.
                    scrap = poly if c["depth"] % 2 == 1 else Polygon(ring).buffer(self.kerf / 2).difference(poly)
                    told += self.necks_between_cuts(scrap, ring, runs + passing)
            if (cut + bridged + told) / ring.length < 0.98:
                self.faults.append(f"{name}: its kerf line is not cut all round on the scrap side")
            # When the contour is cut is told by its own runs, those that run
            # mostly along this ring: another contour's cut may share a stretch
            # of it (an island drawn up to the outline's edge). Without runs of
            # its own, the runs near it free it only when they cut it through:
            # where the rest of its kerf line is named uncut (a slot too narrow
            # to cut round it), it stays joined to the steel and drops with none.
            own = [i for i in near if self.kerf_cuts[i].band(ON_LINE)[0].intersection(ring).length
                   >= 0.5 * self.kerf_cuts[i].line().length]
            if not own and (cut + bridged) / ring.length >= 0.98:
                own = near
            if own:
                order[id(c)] = max(order.get(id(c), -1), self.cut_through_at(ring, own))
            for i in near:
                # Another contour's cut that runs along this kerf line after the
                # contour's own (a hole's wall closer than the kerf to an island)
                # runs in a kerf already cut: its way round shapes nothing here.
                after_own = i not in own and any(o < i for o in own)
                self.check_run_on(self.kerf_cuts[i], ring, scrap_inside, c, name, judge_way=not after_own)

    def leave_uncut(self, c):
        """Notes a hole that no cut need free, so that the steel standing in it needs none either."""
        if c["depth"] % 2 == 1:
            self.uncut_holes[c["depth"]].append(prep(Polygon(c["poly"].exterior)))

    def cut_all_round(self, c):
        """Whether the cuts run along every ring of the contour's kerf line (98 % of it)."""
        for ring, _ in self.kerf_rings(c):
            x0, y0, x1, y1 = ring.bounds
            bands = [b[0] for b in (r.band(ON_LINE) for r in self.kerf_cuts) if b is not None
                     and b[1][0] <= x1 and x0 <= b[1][2] and b[1][1] <= y1 and y0 <= b[1][3]]
            if uncut_length(ring, bands) > 0.02 * ring.length:
                return False
        return True

    def counted_as_burnt(self, c):
        """Whether the notes' counts of lost steel cover the contour (steel
        narrower than the kerf that no note places). A count goes first to such
        steel the cuts leave uncut, which it alone excuses; steel cut all round
        takes only what is left of it: one spent there first would leave an
        uncut piece unexcused."""
        if self.burnt_uncut is None:
            self.burnt_uncut = {id(k) for k in self.contours if k["depth"] % 2 == 0
                                and self.steel_burnt(k) and not self.named_lost(k["poly"])
                                and not self.cut_all_round(k)}
        if id(c) in self.burnt_uncut:
            self.burnt_uncut.discard(id(c))
            return self.counted_burnt(c) or self.counted_web(c)
        return self.steel_lost_unplaced > len(self.burnt_uncut) and self.counted_burnt(c)

    def counted_burnt(self, c):
        """Whether a note's count of islands and parts lost past the places it
        names still covers the contour (steel narrower than the kerf), taking
        one from the count."""
        if c["depth"] % 2 == 1 or min(self.steel_lost_unplaced, self.lost_unplaced) == 0:
            return False
        self.steel_lost_unplaced -= 1
        self.lost_unplaced -= 1
        self.counted_steel.append(c["poly"])
        return True

    def meets_its_wall(self, c):
        """Whether a steel contour's outline meets the wall of the hole it stands in."""
        x0, y0, x1, y1 = c["poly"].bounds
        return c["depth"] > 0 and any(
            h["depth"] == c["depth"] - 1 and h["box"][0] <= x1 and x0 <= h["box"][2] and h["box"][1] <= y1
            and y0 <= h["box"][3] and prepared_outline(h).intersects(c["outline"]) for h in self.contours)

    def named_as_web(self, c):
        """Whether a note names lost the web an island is part of: one whose
        outline meets its hole's wall is one piece of steel with the wall, so
        the notes name its steel with the thin steel it joins, by that
        region's size and place, not by its own."""
        if not self.meets_its_wall(c):
            return False
        own = c["poly"].difference(unary_union(self.holes_in(c)))
        return any(g.intersection(own).area > 0.5 * own.area and self.named_lost(g)
                   for g in self.thin_steel().meeting(own.bounds))

    def counted_web(self, c):
        """Whether a note's count of webs lost past the places it names covers
        the island, taking one from the count: an island whose outline meets
        its hole's wall is one piece of steel with the wall, a web of it, and
        its kerf line along the wall runs in that steel, where no cut belongs."""
        if c["depth"] % 2 == 1 or min(self.webs_lost_unplaced, self.lost_unplaced) == 0 or not self.meets_its_wall(c):
            return False
        self.webs_lost_unplaced -= 1
        self.lost_unplaced -= 1
        self.counted_steel.append(c["poly"])
        return True

    def cut_through_at(self, ring, near):
        """The position of the run that finishes cutting the ring (of the runs
        at positions `near`): what later runs cut of it is under 2 % of its
        length. A cut that only shares a stretch of this kerf line (a
        neighbour's cut along a meeting) does not cut it through."""
        left, gains = ring, []
        for i in sorted(near):
            rest = left.difference(self.kerf_cuts[i].band(ON_LINE)[0])
            gains.append((i, left.length - rest.length))
            left = rest
        need, done = sum(g for _, g in gains) - 0.02 * ring.length, 0.0
        for i, gain in gains:
            done += gain
            if done >= need:
                return i
        return gains[-1][0]

    def narrow_scrap_reach(self):
        """Where the torch centre would stand to cut scrap of a bridged window
        narrower than the kerf (the window and the steel standing in it closer
        than the kerf): the scrap of the windows a bridge strip crosses that no
        disc of a kerf across fits in, grown by half a kerf."""
        if self.narrow_zone is None:
            strips = unary_union(self.bridges)
            windows = unary_union([c["poly"] for c in self.contours if c["depth"] % 2 == 1 and c["poly"].intersects(strips)])
            scrap = windows.difference(self.steel)
            narrow = scrap.difference(scrap.buffer(-self.kerf / 2).buffer(self.kerf / 2 + 1e-4))
            self.narrow_zone = narrow.buffer(self.kerf / 2 + ON_LINE)
        return self.narrow_zone

    def necks_between_cuts(self, scrap, ring, runs):
        """The length of the ring's uncut stretches, none longer than a kerf, where
        the scrap (a hole, or the bay an outline's offset shuts in) is no wider
        than the kerf and the engine's chords (CHORD each side): there the engine
        may find no kerf line and stop its cuts at the neck's mouths, whose round
        ends' kerf takes the neck between, or run a sharp tip's kerf line out a
        little less far into the narrowing scrap."""
        uncut = ring.difference(unary_union([r.band(ON_LINE)[0] for r in runs] + [Polygon()]))
        if uncut.is_empty:
            return 0.0
        reach = self.kerf / 2 + CHORD
        necks = scrap.difference(scrap.buffer(-reach).buffer(reach)).buffer(ON_LINE)
        return sum(g.length for g in getattr(uncut, "geoms", [uncut])
                   if g.length <= self.kerf and necks.contains(g))

    def cuts_passing(self, ring, runs):
        """The length of the ring's uncut stretches that other cuts run along, and
        those cuts: cuts along too little of the ring to be counted its own. Where
        the mitres part a hole's kerf line at a neck, the two rings' cuts run out
        to the neck and stop a hair apart, each along the other's line for a
        stretch the engine's chords make shorter than this one's: the torch
        passes there all the same."""
        uncut = ring.difference(unary_union([r.band(ON_LINE)[0] for r in runs] + [Polygon()]))
        if uncut.is_empty:
            return 0.0, []
        x0, y0, x1, y1 = uncut.bounds
        passing = [r for r in self.kerf_cuts if r not in runs and (b := r.band(ON_LINE)) is not None
                   and b[1][0] <= x1 and x0 <= b[1][2] and b[1][1] <= y1 and y0 <= b[1][3] and b[0].intersects(uncut)]
        return uncut.intersection(unary_union([r.band(ON_LINE)[0] for r in passing] + [Polygon()])).length, passing

    def corners_cut_round(self, c, ring, runs):
        """The length of the ring's uncut stretches at sharp corners that the cuts
        go round on another line between the rounded and the mitred offset: any
        such line is a kerf line there, and which one the offset takes turns on
        points a hair apart at the tip (the engine's flattening and this one's
        differ). Steel a line inside the rounded offset eats is a fault of its own."""
        half = self.kerf / 2 if c["depth"] % 2 == 0 else -self.kerf / 2
        mitred = c["poly"].buffer(half, join_style=2, mitre_limit=2.0)
        rounded = c["poly"].buffer(half)
        corners = [g.buffer(ON_LINE) for g in polygons(mitred.symmetric_difference(rounded)) if g.area > 1e-7]
        uncut = ring.difference(unary_union([r.band(ON_LINE)[0] for r in runs] + [Polygon()]))
        lines = [r.line() for r in runs if r.line() is not None]
        return sum(uncut.intersection(g).length for g in corners if any(line.intersects(g) for line in lines))

    def cleared(self, hole):
        """Whether the kerf of the cuts takes all of the hole's scrap that a kerf
        wide torch reaches: in a hole with room for the torch's centre, not the
        tips of its sharp corners (any ring half a kerf in leaves them)."""
        x0, y0, x1, y1 = hole.bounds
        bands = [b[0] for b in (r.band(self.kerf / 2) for r in self.kerf_cuts) if b is not None
                 and b[1][0] <= x1 and x0 <= b[1][2] and b[1][1] <= y1 and y0 <= b[1][3]]
        if not bands:
            return False
        left = hole.difference(unary_union(bands))
        room = hole.buffer(-self.kerf / 2)
        if not room.is_empty:
            left = left.intersection(room.buffer(self.kerf / 2))
        return left.buffer(-0.002).is_empty

    def no_room_at(self, pierce):
        """Whether the scrap the pierce lies in (or by) holds no place a kerf clear
        of steel within half an inch of it that a lead could reach: a small
        hole's scrap is the hole, and scrap beyond a neck narrower than the
        kerf is out of reach (the lead's kerf would eat the steel there). A
        neck the kerf only just fits leaves the torch centre a passage as thin
        as the chords of flattened curves stray: no way through either. So is a
        place clear by less than those chords stray beyond the kerf: the
        engine's steel may stand that much nearer, and the place not be there.
        Worked out once a pierce: the contours and the pierce checks both ask."""
        key = tuple(pierce)
        if key not in self.room_verdicts:
            self.room_verdicts[key] = self.no_room_near(Point(pierce))
        return self.room_verdicts[key]

    def no_room_near(self, at):
        scrap = self.scrap_around(at, 0.5)
        if not scrap:
            return True
        own = min(scrap, key=lambda p: p.distance(at))
        reach = polygons(own.buffer(-self.kerf / 2))  # where the torch centre may go
        if not reach:
            return True
        mine = min(reach, key=lambda p: p.distance(at))
        # Its passages ON_LINE wide and under cut, and its stretches as thin.
        ways = polygons(mine.buffer(-ON_LINE / 2).buffer(ON_LINE / 2))
        if not ways:
            return True
        way = min(ways, key=lambda p: p.distance(at))
        if way.distance(at) > mine.distance(at) + ON_LINE:
            return True  # the pierce stands in a stretch that thin
        return way.buffer(-self.kerf / 2).buffer(-(CHORD + SAGITTA + 1e-4)).is_empty

    def scrap_around(self, at, radius):
        """The pieces of scrap within `radius` of `at`, less each piece between
        drawn lines that no kerf fits in, more than a kerf from the point: where one
        outline pokes out past another by less than the kerf, the sliver between
        their lines opens no way a torch can use: the kerf of either cut takes
        it whole, and the engine's chords, CHORD off each curve, may not even
        show it. The scrap on its two sides stays apart."""
        disc = at.buffer(radius)
        x0, y0, x1, y1 = disc.bounds
        scrap = disc.difference(within_box(self.steel, (x0 - 0.01, y0 - 0.01, x1 + 0.01, y1 + 0.01)))
        if self.edges is None:
            self.edges = BoxIndex([c["outline"] for c in self.contours] + [b.boundary for b in self.bridges])
        lines = [clip_by_rect(edge, *disc.bounds) for edge in self.edges.meeting(disc.bounds)]
        steel = self.prepared_steel()
        slivers = [f for f in polygonize(unary_union(lines + [disc.exterior]))
                   if f.distance(at) > self.kerf and not steel.contains(f.representative_point())
                   and f.buffer(-self.kerf / 2).is_empty]
        return polygons(scrap.difference(unary_union(slivers)) if slivers else scrap)

    def slot_narrower_than_kerf(self, c):
        """Whether the scrap along a contour's line is a slot narrower than the
        kerf: one pass cuts it, forming the steel on both its sides, and
        whichever way it runs round, one side is on its left. A hole's scrap
        is inside it; a piece of steel's, within two kerfs outside it (a slot
        is narrower than that reach)."""
        poly = c["poly"]
        scrap = poly if c["depth"] % 2 == 1 else poly.buffer(2 * self.kerf).difference(poly)
        return all(self.narrower_than_kerf(g) for g in polygons(scrap.difference(self.steel))
                   if g.distance(poly.exterior) < 1e-6)

    def check_run_on(self, run, ring, scrap_inside, c, name, judge_way):
        if "[bridged]" in run.header and not run.goes_round():
            return
        if not judge_way:
            wrong = False
        elif "[bridged]" in run.header:
            # The ring of a piece of scrap runs along only stretches of this
            # contour: judged by where the steel lies along them. A ring that
            # encloses no room wider than a chord's stray is one pass along a
            # slot the kerf's width, up it and back: whichever way it runs,
            # each wall has steel on its left one way.
            wrong = self.steel_on_left(run, ring) and not (
                len(run.pts) < 4 or make_valid(Polygon(run.pts)).buffer(-ON_LINE).is_empty)
        else:
            # A run that only shares a stretch of this kerf line (another
            # contour's cut held half a kerf off this steel) says nothing of the
            # way this contour is cut: the points of a stretch bound no area.
            body = [p for p in run.pts if ring.distance(Point(p)) < ON_LINE]
            twice_area = sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(body, body[1:] + body[:1]))
            goes_round = run.band(ON_LINE)[0].intersection(ring).length >= 0.5 * ring.length
            wrong = goes_round and len(body) > 3 and (twice_area < 0) == scrap_inside and abs(twice_area) > 2e-4
        if wrong and not ((c["depth"] % 2 == 1) == scrap_inside and self.slot_narrower_than_kerf(c)):
            self.faults.append(f"{name}: {run.header} runs the wrong way round")
        # A pierce a kerf clear of steel spoils nothing, wherever it stands: by
        # a mitred corner the kerf line itself stands that far off the steel.
        if (ring.distance(Point(run.pierce)) < 0.01 and self.steel_kept().distance(Point(run.pierce)) < self.kerf - 1.1e-3
                and not self.no_room_at(run.pierce)):
            # Where outlines cross, the room for a lead is the program's reading of
            # the overlap: as many such pierces as the notes count go unled.
            if self.unled_in_overlap > 0 and self.crossed_zone.contains(Point(run.pierce)):
                self.unled_in_overlap -= 1
            else:
                self.faults.append(f"{name}: {run.header} pierces on its kerf line")

    def steel_on_left(self, run, ring):
        """Whether, along the stretches of the run on the ring, steel lies mostly
        on the left of travel (a torch that cuts square on its right spoils it),
        probed a little beyond the kerf's edge on either side: along at least
        twice the length it lies on the right. A ring round a sliver of scrap
        between two stretches of the ring has steel on its right along one
        and on its left along the other, whichever way it runs."""
        reach = self.kerf / 2 + 0.005
        right = left = 0.0
        for a, b in zip(run.pts, run.pts[1:]):
            length = math.dist(a, b)
            if length < 1e-4 or ring.distance(Point(a)) >= ON_LINE or ring.distance(Point(b)) >= ON_LINE:
                continue
            mx, my = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
            nx, ny = (b[1] - a[1]) / length * reach, (a[0] - b[0]) / length * reach  # to the right
            on_right = self.prepared_steel().contains(Point(mx + nx, my + ny))
            on_left = self.prepared_steel().contains(Point(mx - nx, my - ny))
            right += length if on_right and not on_left else 0.0
            left += length if on_left and not on_right else 0.0
        return left > 2 * right and left > 0.02

    def check_pierces(self):
        # The notes count the cuts that pierce close: a cut that goes on after a
        # bridge pierces on its kerf line, others only for want of room. No more
        # are excused than counted. A ring that cuts a bridged window's scrap
        # free goes round, as any closed cut: it is not one after a bridge.
        notes = " | ".join(self.notes)
        after_bridge = sum(int(n) for n in re.findall(r"(\d+) cut\(s\) after a bridge pierce", notes))
        no_room = sum(int(n) for n in re.findall(r"(\d+) closed cut\(s\) pierce less than a kerf", notes))
        kept = self.steel_kept()
        if kept.is_empty:
            return  # nothing left that a crater could spoil
        steel, crossed = prep(kept), prep(self.crossed_zone)
        for r in self.kerf_cuts:
            pierce = Point(r.pierce)
            if crossed.contains(pierce):
                continue
            clear = -1.0 if steel.contains(pierce) else kept.distance(pierce)
            # The engine's chords lie up to CHORD inside a curve, this one's up
            # to SAGITTA, and the file rounds each coordinate to 0.0001.
            if clear >= self.kerf - CHORD - SAGITTA - 1e-4:
                continue
            if (after_bridge > 0 and "[bridged]" in r.header and not r.goes_round()
                    and clear >= self.kerf / 2 - 2e-3):
                after_bridge -= 1
                continue
            if no_room > 0 and clear >= 0.0 and self.no_room_at(r.pierce):
                no_room -= 1
                continue
            # Between a named island and the steel closer than the kerf to it, the
            # kerf line of either may run in the other's steel all round: the notes
            # say the cut eats there, and where the scrap beside holds no room for
            # a lead either the pierce can stand nowhere better.
            if (no_room > 0 and any(z.contains(pierce) for z in self.island_gap_zones())
                    and self.no_room_at(r.pierce)):
                no_room -= 1
                continue
            self.faults.append(f"{r.header}: pierces {clear:.3f} from steel at {r.pierce[0]:.3f},{r.pierce[1]:.3f}")

    def check_parts(self):
        """The pieces the cuts free, as steel, against the steel drawn: a pocket left
        solid, a hole never cut or scrap left tied beside a bridge shows as steel
        where none was drawn."""
        if not self.cuts or self.steel.is_empty:
            return
        plate = self.steel.envelope.buffer(1.0)
        bands = unary_union([widened(r.line(), self.kerf / 2) for r in self.cuts if r.line() is not None])
        freed = [p for p in polygons(plate.difference(bands)) if not p.intersects(plate.exterior)]
        made = unary_union([p for p in freed if p.intersection(self.steel).area > 0.5 * p.area])
        extra = made.difference(self.steel.buffer(self.kerf))
        for piece in polygons(extra.buffer(-0.01).buffer(0.01)):
            if piece.area > 2e-3 and not self.named_lost(piece) and not self.crossed_zone.contains(piece):
                at = piece.representative_point()
                self.faults.append(f"the part keeps {piece.area:.4f} sq in of steel not drawn near {at.x:.3f},{at.y:.3f}")

    def check_order(self, order):
        """Each hole cut through before the outline round it is: the piece
        drops when its outline is, and a hole cut after that is spoiled."""
        for hole in self.contours:
            if hole["depth"] % 2 == 0 or id(hole) not in order:
                continue
            for outer in self.contours:
                if (outer["depth"] == hole["depth"] - 1 and id(outer) in order
                        and outer["poly"].contains(hole["poly"].representative_point())
                        and order[id(hole)] > order[id(outer)]):
                    at = hole["poly"].centroid
                    self.faults.append(f"hole at {at.x:.3f},{at.y:.3f} is cut after the outline that holds it")

    def check_lines(self):
        marks = [r for r in self.runs if r.role == "MARK"]
        marking = [(c_pts, l) for c_pts, l in self.closed + self.open if self.layer_class(l) == "mark"]
        for pts, layer in marking:
            line = drawn_line(pts)
            if covered(line, self.cuts, 0.003) > 0.9 * line.length:
                self.faults.append(f"marking line on {layer} is cut through")
            if covered(line, marks, 0.003) < 0.9 * line.length:
                self.faults.append(f"marking line on {layer} is not marked")
        for pts, layer in self.open:
            line = drawn_line(pts)
            # A line cut on its line may run to a point up to JOIN off its end,
            # where it meets other ends: its cut strays from it that far there.
            if self.layer_class(layer) == "cut" and covered(line, self.cuts, JOIN) < 0.9 * line.length:
                told = self.noted("does not close", "left out") or self.lost_within(line)
                if not told and not self.counted_lost():
                    self.faults.append(f"open line on {layer} from {pts[0]} is neither cut nor told of")

    def side_cut(self, poly):
        """On which side of the contour the cuts along it run: "outside", "inside" or
        "on-line" when one holds three quarters of the length along it; nothing when
        under half its outline is cut along, or no side holds. Where another drawn
        contour stands closer than the kerf, a cut on its line or its kerf line may
        run on this contour's line or kerf line too (the kerf line of an island in a
        window narrower than the kerf is the window's own line): such stretches are
        the other contour's cut and tell nothing of this one's side."""
        line, band = poly.boundary, self.kerf / 8
        near = line.buffer(self.kerf / 2 + band)
        # Only what lies in `near` counts: each run is cut to it, and each
        # neighbour clipped to its box (and a hair round), before the overlays.
        x0, y0, x1, y1 = near.bounds
        clip = (x0 - 0.01, y0 - 0.01, x1 + 0.01, y1 + 0.01)
        runs = [r.line().intersection(near) for r in self.cuts if r.meets_box(clip) and r.line().intersects(near)]
        if not runs:
            return None
        cut = unary_union(runs).difference(self.neighbours_lines(poly, band, clip))
        kerf_line = near.difference(line.buffer(self.kerf / 2 - band))
        along = {"on-line": cut.intersection(line.buffer(band)).length,
                 "inside": cut.intersection(kerf_line.intersection(poly)).length,
                 "outside": cut.intersection(kerf_line.difference(poly)).length}
        total = sum(along.values())
        if total < 0.5 * line.length:
            return None
        side = max(along, key=along.get)
        return side if along[side] >= 0.75 * total else None

    def neighbours_lines(self, poly, band, clip):
        """The lines and kerf lines (half a kerf off either side), `band` wide, of
        the drawn contours other than `poly` standing closer than the kerf to it,
        where they lie in the box `clip`, which holds all that is asked of them."""
        lines = []
        px0, py0, px1, py1 = poly.bounds
        outline = poly.boundary
        # A neighbour's line counts within kerf/2 + band of the box only.
        reach = self.kerf / 2 + band + 0.01
        wide_clip = (clip[0] - reach, clip[1] - reach, clip[2] + reach, clip[3] + reach)
        for c in self.contours:
            x0, y0, x1, y1 = c["box"]
            if x0 > px1 + self.kerf or px0 > x1 + self.kerf or y0 > py1 + self.kerf or py0 > y1 + self.kerf:
                continue
            if maybe_same_outline(c, poly) and same_outline(c["poly"], poly):
                continue
            if c["outline"].distance(outline) >= self.kerf:
                continue
            edge = within_box(c["outline"], wide_clip)
            if edge.is_empty:
                continue
            lines.append(edge.buffer(band))
            lines.append(edge.buffer(self.kerf / 2 + band).difference(edge.buffer(self.kerf / 2 - band)))
        # An open line is cut on its line alone: where it runs along this
        # contour's kerf line, its cut is its own, not this contour's.
        for stroke in self.open_cut_lines().meeting((px0 - self.kerf, py0 - self.kerf, px1 + self.kerf, py1 + self.kerf)):
            if stroke.distance(outline) >= self.kerf:
                continue
            edge = within_box(stroke, wide_clip)
            if not edge.is_empty:
                lines.append(edge.buffer(band))
        return unary_union(lines) if lines else Polygon()

    def open_cut_lines(self):
        """The drawing's open lines on cutting layers, found by their boxes."""
        if self.open_lines is None:
            self.open_lines = BoxIndex([LineString(pts) for pts, layer in self.open if self.layer_class(layer) == "cut"])
        return self.open_lines

    def told_crossing(self, poly):
        """Whether the contour is one the notes say touches or crosses another:
        one of those with its centroid within 0.01 and its area within 1 %."""
        if self.crossed_at is None:
            self.crossed_at = collections.defaultdict(list)  # the crossed by their centroids' 0.01 cells
            for c in self.crossed:
                at = c["poly"].centroid
                self.crossed_at[(math.floor(at.x / 0.01), math.floor(at.y / 0.01))].append((at, c["poly"].area))
        at = poly.centroid
        cx, cy = math.floor(at.x / 0.01), math.floor(at.y / 0.01)
        return any(centre.distance(at) < 0.01 and abs(area - poly.area) < 0.01 * poly.area
                   for dx in (-1, 0, 1) for dy in (-1, 0, 1) for centre, area in self.crossed_at.get((cx + dx, cy + dy), ()))

    def check_export_sides(self):
        if not self.sides:
            return
        closed, opened = read_drawing(self.sides)
        # An outline of loose pieces goes to the export with the side of its
        # loop on every piece: joined on its layer, it is judged as a contour.
        for side_layer in {layer.upper() for _, layer in opened} & set(EXPORT_SIDES):
            pieces = [(pts, layer) for pts, layer in opened if layer.upper() == side_layer]
            closed += join_loose(pieces, self.join_tol, lambda _: "cut")[0]
        for pts, layer in closed:
            said = EXPORT_SIDES.get(layer.upper())
            poly = Polygon(pts)
            if said is None or not poly.is_valid or poly.area < self.kerf ** 2 or self.told_crossing(poly):
                continue
            cut = self.side_cut(poly)
            if cut is not None and cut != said:
                at = poly.centroid
                self.faults.append(f"contour at {at.x:.3f},{at.y:.3f}: the DXF export says {said}, "
                                   f"the cut file cuts it {cut}")

    def check(self):
        self.check_export_sides()
        order = {}
        # The contours first: the steel the cuts must keep leaves out what they count lost.
        # Holders before what they hold, so that steel in a hole left uncut needs no cut.
        for c in sorted(self.contours, key=lambda c: c["depth"]):
            self.check_contour(c, order)
        # A contour's own check may ask for the steel kept before a later one is
        # counted lost: the steel is made again with every loss counted.
        self.kept = None
        self.check_steel_kept()
        self.check_on_line_steel()
        self.check_pierces()
        self.check_order(order)
        self.check_lines()
        self.check_parts()
        return self.faults


def main(bases):
    failed = False
    for base in bases:
        faults = Job(base).check()
        print(("FAIL " if faults else "ok ") + base.rsplit("/", 1)[-1])
        for fault in faults:
            print("    " + fault)
        failed = failed or bool(faults)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
