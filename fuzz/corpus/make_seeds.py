#!/usr/bin/python3
"""Writes the generated seeds: the library target's large DXF designs, kept
small as gzip, and the drawing target's drawing of many layers.

A library seed is one byte (4: kind "dxf", stored bytes taken as they are) and
the gzip stream of a design that unpacks to more than a MiB: one polyline of
many vertices, and many lines. Run from this folder: /usr/bin/python3 make_seeds.py
"""
import gzip
import json

STORED_DXF = b"\x04"


def dxf(entities):
    return (b"0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n"
            b"0\nSECTION\n2\nENTITIES\n" + entities + b"0\nENDSEC\n0\nEOF\n")


def write(name, text):
    packed = STORED_DXF + gzip.compress(text, compresslevel=9, mtime=0)
    assert len(packed) <= 65536, name  # the fuzz runs take inputs of at most 64 KiB
    with open(name, "wb") as f:
        f.write(packed)


vertices = 200_000
write("library/dxf_long_polyline_stored.bin",
      dxf(b"0\nLWPOLYLINE\n8\nCUT\n90\n%d\n70\n1\n" % vertices + b"10\n1.5\n20\n2.5\n" * vertices))
write("library/dxf_many_lines_stored.bin",
      dxf(b"0\nLINE\n8\nCUT\n10\n0\n20\n0\n11\n1\n21\n1\n" * 60_000))

# Every line on a layer of its own, half of them missing from the table.
layers = {"L%d" % i: {"color": "#ffffff"} for i in range(0, 800, 2)}
lines = [{"t": "line", "layer": "L%d" % i, "p0": [0, i], "p1": [1, i]} for i in range(800)]
with open("native/many_layers.zorncad", "w") as f:
    f.write(json.dumps({"layers": layers, "current_layer": "L1", "entities": lines}))
