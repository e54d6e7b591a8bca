#!/usr/bin/python3
"""Times the classic even-odd region (one polygon per closed contour, then one
symmetric difference per further contour, left to right) with python3-shapely
on the same contours bench_regions.cpp builds, and, given the bench_regions
program, compares it with our region_of.

    /usr/bin/python3 bench/bench_regions_shapely.py [--bench build/bench/bench_regions] [--sizes 100 1000]

The chain grows with the square of the contour count: 5000 contours take minutes.
"""
import argparse
import json
import math
import subprocess
import time

from shapely.geometry import Polygon

TOL = 0.0005
QUARTER = math.pi / 2


def arc_points(c, r, a0, sweep):
    """Chord points of an arc as the drawing flattens it: no chord farther than
    TOL from the arc, none spanning more than pi/8."""
    step = 2 * math.acos(max(-1.0, min(1.0, 1 - TOL / r)))
    step = min(step, math.pi / 8) if step > 0 else math.pi / 8
    n = max(2, min(4000, math.ceil(abs(sweep) / step)))
    return [(c[0] + r * math.cos(a0 + sweep * k / n), c[1] + r * math.sin(a0 + sweep * k / n)) for k in range(n + 1)]


def circle(c, r):
    return arc_points(c, r, 0.0, 2 * math.pi)[:-1]


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def rounded_rect(x0, y0, x1, y1, r):
    pts = []
    corners = [((x1 - r, y0 + r), -QUARTER), ((x1 - r, y1 - r), 0.0), ((x0 + r, y1 - r), QUARTER),
               ((x0 + r, y0 + r), 2 * QUARTER)]
    for c, a0 in corners:
        pts.extend(arc_points(c, r, a0, QUARTER))
    return pts


def letter(x, y, o):
    if o:
        return [rounded_rect(x, y, x + 0.7, y + 1.0, 0.2), rounded_rect(x + 0.2, y + 0.2, x + 0.5, y + 0.8, 0.1)]
    return [[(x, y), (x + 0.7, y), (x + 0.7, y + 0.2), (x + 0.2, y + 0.2), (x + 0.2, y + 1.0), (x, y + 1.0)]]


def perforated_plate(n):
    holes = n - 1
    cols = math.ceil(math.sqrt(holes))
    rings = [rect(-0.5, -0.5, cols * 0.5, cols * 0.5)]
    rings += [circle(((k % cols) * 0.5, (k // cols) * 0.5), 0.15) for k in range(holes)]
    return rings


def text_sign(n):
    cols = math.ceil(math.sqrt(n / 1.5))
    rings = [rect(-0.5, -0.5, cols * 1.0, cols * 1.4)]
    k = 0
    while len(rings) < n:
        rings += letter((k % cols) * 1.0, (k // cols) * 1.4, k % 2 == 0 and len(rings) + 2 <= n)
        k += 1
    return rings


def chained_region(rings):
    acc = None
    for ring in rings:
        part = Polygon(ring)
        acc = part if acc is None else acc.symmetric_difference(part)
    return acc


def time_ms(fn, arg, min_seconds=0.5):
    runs, start = 0, time.perf_counter()
    while True:
        fn(arg)
        runs += 1
        elapsed = time.perf_counter() - start
        if elapsed >= min_seconds:
            return 1000.0 * elapsed / runs


def ours_ms(bench):
    """Mean milliseconds of our region_of benchmarks, by name."""
    out = subprocess.run([bench, "--benchmark_filter=BM_region_of", "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            times[b["name"]] = b["real_time"] if b["time_unit"] == "ms" else b["real_time"] / 1e6
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench", help="path of the bench_regions program to compare with")
    parser.add_argument("--sizes", type=int, nargs="+", default=[100, 1000])
    args = parser.parse_args()
    ours = ours_ms(args.bench) if args.bench else {}
    print(f"{'input':<24}{'shapely chain ms':>18}{'region_of ms':>14}{'speed-up':>10}")
    for name, make in (("plate", perforated_plate), ("sign", text_sign)):
        for n in args.sizes:
            rings = make(n)
            theirs = time_ms(chained_region, rings)
            mine = ours.get(f"BM_region_of_{name}/{n}")
            extra = f"{mine:>14.2f}{theirs / mine:>9.1f}x" if mine else ""
            print(f"{name + ' ' + str(n):<24}{theirs:>18.2f}{extra}")


if __name__ == "__main__":
    main()
