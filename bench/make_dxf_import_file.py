#!/usr/bin/python3
"""Writes the DXF file of bench_dxf_import: about 53 MB of 150,000 random LINEs,
50,000 closed LWPOLYLINEs with bulges, 5,000 SPLINEs and 2,000 references to a
small block. Usage: make_dxf_import_file.py OUT.dxf"""
import math
import random
import sys

import ezdxf


def main(path):
    rng = random.Random(53)
    doc = ezdxf.new("R2000")
    doc.header["$INSUNITS"] = 1
    bracket = doc.blocks.new("BRACKET")
    bracket.add_lwpolyline([(0, 0, 0, 0, 0), (2, 0, 0, 0, 0.4), (2, 1, 0, 0, 0), (0, 1, 0, 0, 0)],
                           format="xyseb", close=True)
    bracket.add_circle((0.5, 0.5), 0.2)
    bracket.add_circle((1.5, 0.5), 0.2)
    bracket.add_line((0, 0), (2, 1))
    msp = doc.modelspace()
    for _ in range(150_000):
        x, y = rng.uniform(0, 1000), rng.uniform(0, 1000)
        msp.add_line((x, y), (x + rng.uniform(-5, 5), y + rng.uniform(-5, 5)), dxfattribs={"layer": "CUT"})
    for _ in range(50_000):
        x, y, r = rng.uniform(0, 1000), rng.uniform(0, 1000), rng.uniform(0.5, 3)
        pts = [(x + r * math.cos(a * math.pi / 3), y + r * math.sin(a * math.pi / 3), 0, 0, rng.uniform(-0.4, 0.4))
               for a in range(6)]
        msp.add_lwpolyline(pts, format="xyseb", close=True, dxfattribs={"layer": "PARTS"})
    for _ in range(5_000):
        x, y = rng.uniform(0, 1000), rng.uniform(0, 1000)
        msp.add_open_spline([(x + j, y + rng.uniform(-3, 3)) for j in range(8)])
    for _ in range(2_000):
        msp.add_blockref("BRACKET", (rng.uniform(0, 1000), rng.uniform(0, 1000)),
                         dxfattribs={"rotation": rng.uniform(0, 360)})
    doc.saveas(path)


if __name__ == "__main__":
    main(sys.argv[1])
