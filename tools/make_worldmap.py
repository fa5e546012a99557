#!/usr/bin/env python3
"""Draws the built-in world map, data/worldmap.png, from Natural Earth land.

The picture is 721 x 361 pixels, half a degree each, equirectangular from
180 W to 180 E and from 90 N to 90 S: pixel (x, y) is centred on longitude
-180 + x / 2 and latitude 90 - y / 2, the geo-reference the program gives the
world map window. Land and sea are filled from the land polygons of Natural
Earth (public domain), as the npm package world-atlas ships them in TopoJSON;
a pixel on a coast takes the share of land and sea it covers. A faint
graticule every 15 degrees, with the equator and the prime meridian a little
stronger, is drawn over both.

The script runs by hand only, never in the build; it needs nothing beyond
Python 3. To draw the map again:

    mkdir /tmp/atlas && cd /tmp/atlas && npm install world-atlas
    python3 tools/make_worldmap.py /tmp/atlas/node_modules/world-atlas/land-50m.json data/worldmap.png
"""
import bisect
import json
import math
import struct
import sys
import zlib

WIDTH, HEIGHT = 721, 361
DEGREES_PER_PIXEL = 0.5
SAMPLES = 4  # sub-samples per pixel side for the share of land

SEA = (70, 110, 170)
LAND = (196, 186, 146)
GRID = (255, 255, 255)
GRID_ALPHA = 0.18  # every 15 degrees
AXIS_ALPHA = 0.45  # the equator and the prime meridian
GRID_STEP = 15


def decode_rings(topology, name):
    """The rings of the named object as lists of (lon, lat) in degrees."""
    sx, sy = topology["transform"]["scale"]
    tx, ty = topology["transform"]["translate"]
    arcs = []
    for arc in topology["arcs"]:
        x = y = 0
        points = []
        for dx, dy in arc:
            x += dx
            y += dy
            points.append((x * sx + tx, y * sy + ty))
        arcs.append(points)

    def ring(indexes):
        points = []
        for i in indexes:
            arc = arcs[i] if i >= 0 else list(reversed(arcs[~i]))
            points.extend(arc if not points else arc[1:])
        return points

    rings = []
    geometries = topology["objects"][name]["geometries"]
    for g in geometries:
        polygons = g["arcs"] if g["type"] == "MultiPolygon" else [g["arcs"]] if g["type"] == "Polygon" else []
        for polygon in polygons:
            for indexes in polygon:
                rings.append(ring(indexes))
    return rings


def continuous(ring):
    """The ring with its longitudes made continuous across the 180th meridian.

    The data keep a ring that crosses the meridian whole, stepping from 179.9
    to -179.9; here such a step goes on to 180.1 instead, so every edge is
    short. A ring that goes once around a pole (Antarctica) does not come back
    to its first longitude: it is closed along the pole.
    """
    out = [ring[0]]
    shift = 0.0
    for (x0, _), (x1, y1) in zip(ring, ring[1:]):
        if x1 - x0 > 180:
            shift -= 360
        elif x0 - x1 > 180:
            shift += 360
        out.append((x1 + shift, y1))
    if shift:
        pole = 90.0 if sum(y for _, y in ring) > 0 else -90.0
        out.extend([(out[-1][0], pole), (out[0][0], pole)])
    # Whole turns back, so that the ring lies where the rings it holds (a
    # lake in a continent that reaches across the meridian) lie.
    middle = (min(x for x, _ in out) + max(x for x, _ in out)) / 2
    turns = math.floor((middle + 180) / 360)
    return [(x - 360 * turns, y) for x, y in out]


def land_share(rings):
    """Share of land (0..1) of every pixel, rows from the north."""
    rings = [continuous(r) for r in rings]
    sub = DEGREES_PER_PIXEL / SAMPLES
    half = DEGREES_PER_PIXEL / 2
    # Sub-sample rows: pixel y spans latitude 90 - y/2 -+ 1/4; a sample beyond
    # a pole takes the pole's latitude (just inside the data).
    lats = [max(-89.99, min(89.99, 90 + half - (r + 0.5) * sub)) for r in range(HEIGHT * SAMPLES)]
    ascending = [-lat for lat in lats]
    crossings = [[] for _ in lats]
    for r in rings:
        for (x0, y0), (x1, y1) in zip(r, r[1:] + r[:1]):
            if y0 == y1:
                continue
            low, high = min(y0, y1), max(y0, y1)
            # Rows whose latitude lies in [low, high).
            first = bisect.bisect_right(ascending, -high)
            last = bisect.bisect_right(ascending, -low)
            for row in range(first, last):
                lat = lats[row]
                if low <= lat < high:
                    crossings[row].append(x0 + (lat - y0) * (x1 - x0) / (y1 - y0))
    # Samples of one turn of longitude, sample j centred on -180 + (j + 0.5) * sub.
    turn = int(round(360 / sub))
    share = [[0.0] * WIDTH for _ in range(HEIGHT)]
    for row, xs in enumerate(crossings):
        xs.sort()
        inside = [False] * turn
        for a, b in zip(xs[0::2], xs[1::2]):
            # A ring made continuous may reach beyond 180: the turn wraps.
            first = math.ceil((a + 180) / sub - 0.5)
            last = math.ceil((b + 180) / sub - 0.5)
            for j in range(first, last):
                inside[j % turn] = True
        y = row // SAMPLES
        for x in range(WIDTH):
            # Pixel x spans longitude -180 + x/2 -+ 1/4; beyond 180 the turn wraps.
            centre = x * SAMPLES
            n = sum(inside[(centre + k) % turn] for k in range(-SAMPLES // 2, SAMPLES // 2))
            share[y][x] += n / (SAMPLES * SAMPLES)
    return share


def mix(a, b, t):
    return tuple(int(round(p + (q - p) * t)) for p, q in zip(a, b))


def draw(share):
    pixels = []
    for y in range(HEIGHT):
        row = []
        for x in range(WIDTH):
            colour = mix(SEA, LAND, min(1.0, share[y][x]))
            on_meridian = x % (2 * GRID_STEP) == 0
            on_parallel = y % (2 * GRID_STEP) == 0
            if on_meridian or on_parallel:
                axis = (on_meridian and x == WIDTH // 2) or (on_parallel and y == HEIGHT // 2)
                colour = mix(colour, GRID, AXIS_ALPHA if axis else GRID_ALPHA)
            row.append(colour)
        pixels.append(row)
    return pixels


def write_png(path, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in pixels)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_worldmap.py land-50m.json worldmap.png")
    with open(sys.argv[1], encoding="utf-8") as f:
        topology = json.load(f)
    rings = decode_rings(topology, "land")
    write_png(sys.argv[2], draw(land_share(rings)))


if __name__ == "__main__":
    main()
