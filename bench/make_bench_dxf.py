#!/usr/bin/python3
"""Writes the DXF file of bench_dxf: about 55 MB of LINE and LWPOLYLINE entities,
splines and nested block references. Usage: make_bench_dxf.py OUT.dxf"""
import math
import random
import sys

import ezdxf


def main(path):
    rng = random.Random(7)
    doc = ezdxf.new("R2000")
    doc.header["$INSUNITS"] = 1
    bolt = doc.blocks.new("BOLT")
    bolt.add_circle((0, 0), 0.25)
    bolt.add_lwpolyline([(-0.2, -0.2), (0.2, -0.2), (0.2, 0.2), (-0.2, 0.2)], close=True)
    part = doc.blocks.new("PART")
    for i in range(40):
        part.add_line((i * 0.1, 0), (i * 0.1, 1))
    for i in range(4):
        part.add_blockref("BOLT", (i, 2), dxfattribs={"rotation": 15 * i})
    msp = doc.modelspace()
    for i in range(100_000):
        x, y = rng.uniform(0, 1000), rng.uniform(0, 1000)
        msp.add_line((x, y), (x + rng.uniform(-5, 5), y + rng.uniform(-5, 5)), dxfattribs={"layer": "CUT"})
    for i in range(100_000):
        x, y = rng.uniform(0, 1000), rng.uniform(0, 1000)
        pts = [(x + math.cos(a) * 2, y + math.sin(a) * 2, 0, 0, 0.1 if a % 4 == 0 else 0) for a in range(6)]
        msp.add_lwpolyline(pts, format="xyseb", close=True, dxfattribs={"layer": "PARTS"})
    for i in range(5_000):
        x, y = rng.uniform(0, 1000), rng.uniform(0, 1000)
        msp.add_open_spline([(x + j, y + rng.uniform(-3, 3)) for j in range(8)])
    for i in range(500):
        msp.add_blockref("PART", (rng.uniform(0, 1000), rng.uniform(0, 1000)),
                         dxfattribs={"rotation": rng.uniform(0, 360), "xscale": 1.5, "yscale": 1.5})
    doc.saveas(path)


if __name__ == "__main__":
    main(sys.argv[1])
