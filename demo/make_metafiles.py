#!/usr/bin/python3
"""Writes the demo skin's two metafile buttons, 28 x 28 pixels each:

  skin/help.wmf   a round help button with a "?" (placeable WMF)
  skin/close.emf  a round close button with an "x" (EMF)

Both have a graphite face with a cyan ring; outside the circle nothing is
painted, so the skin shows through. Coordinates are in sixteenths of a pixel
(448 units across) so the shapes keep their proportions if the skin scales
them. Run with /usr/bin/python3 from anywhere; only the standard library.
"""
import math
import os
import struct

SIDE = 28                 # pixels
UNITS = 16                # logical units per pixel
EXTENT = SIDE * UNITS     # 448

FACE = (0x2B, 0x2F, 0x36)
ACCENT = (0x4F, 0xD1, 0xC5)
CLOSE_CROSS = (0xEF, 0x7A, 0x7A)
# The close button is drawn without transparency, so its corners are
# painted in the title bar's colour instead of being left out.
TITLE_BAR = (0x31, 0x35, 0x3E)

HERE = os.path.dirname(os.path.abspath(__file__))


def colorref(rgb):
    r, g, b = rgb
    return r | (g << 8) | (b << 16)


def u(px):
    """Pixels to logical units."""
    return int(round(px * UNITS))


def arc(cx, cy, r, start, end, steps):
    """Points along a circle, angles in degrees, y growing downwards."""
    points = []
    for i in range(steps + 1):
        a = math.radians(start + (end - start) * i / steps)
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


def question_mark():
    """The "?" as polygons in pixels: the hook with its tail, the stem, the dot."""
    # Pixel centres sit on whole numbers, so the 28 pixels are centred on
    # 13.5 and a stroke two pixels wide spans 12.5..14.5.
    cx, cy, outer, inner = 13.5, 10.0, 5.25, 3.0
    hook = arc(cx, cy, outer, 165, 405, 24)
    hook += [(14.5, 15.5), (12.5, 15.5), (12.5, 14.75)]
    hook += arc(cx, cy, inner, 405, 165, 16)
    stem = [(12.5, 15.0), (14.5, 15.0), (14.5, 18.5), (12.5, 18.5)]
    dot = arc(13.5, 21.5, 1.5, 0, 360, 16)[:-1]
    return [hook, stem, dot]


# ---- 16-bit metafile ----

def wmf_record(function, params=b""):
    return struct.pack("<IH", 3 + len(params) // 2, function) + params


def wmf_words(function, *words):
    return wmf_record(function, struct.pack("<%dh" % len(words), *words))


def make_help_wmf():
    records = [
        wmf_words(0x0103, 8),                     # SetMapMode: anisotropic
        wmf_words(0x020B, 0, 0),                  # SetWindowOrg (y, x)
        wmf_words(0x020C, EXTENT, EXTENT),        # SetWindowExt (y, x)
        wmf_words(0x0106, 2),                     # SetPolyFillMode: winding
        # CreateBrushIndirect: solid face (slot 0)
        wmf_record(0x02FC, struct.pack("<HIH", 0, colorref(FACE), 0)),
        # CreatePenIndirect: accent ring, 2 pixels inside the circle (slot 1)
        wmf_record(0x02FA, struct.pack("<HhhI", 6, u(2), 0, colorref(ACCENT))),
        wmf_words(0x012D, 0),                     # SelectObject: brush
        wmf_words(0x012D, 1),                     # SelectObject: pen
        wmf_words(0x0418, EXTENT, EXTENT, 0, 0),  # Ellipse (bottom, right, top, left)
        # CreateBrushIndirect: accent for the glyph (slot 2)
        wmf_record(0x02FC, struct.pack("<HIH", 0, colorref(ACCENT), 0)),
        # CreatePenIndirect: none (slot 3)
        wmf_record(0x02FA, struct.pack("<HhhI", 5, 0, 0, 0)),
        wmf_words(0x012D, 2),
        wmf_words(0x012D, 3),
    ]
    for shape in question_mark():
        coords = []
        for x, y in shape:
            coords += [u(x), u(y)]
        records.append(wmf_words(0x0324, len(shape), *coords))  # Polygon: count, x, y...
    for slot in range(4):
        records.append(wmf_words(0x01F0, slot))  # DeleteObject
    records.append(wmf_record(0x0000))           # end of file
    body = b"".join(records)

    largest = max(struct.unpack_from("<I", r)[0] for r in records)
    header = struct.pack("<HHHIHIH",
                         1,                      # in memory
                         9,                      # header size in words
                         0x0300,                 # version
                         (18 + len(body)) // 2,  # file size in words
                         4,                      # object slots
                         largest,                # largest record in words
                         0)
    placeable = struct.pack("<IHhhhhHI",
                            0x9AC6CDD7,          # key
                            0,                   # handle
                            0, 0, EXTENT, EXTENT,  # bounding box
                            UNITS * 96,          # units per inch: 96 dpi pixels
                            0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", placeable):
        checksum ^= word
    return placeable + struct.pack("<H", checksum) + header + body


# ---- Enhanced metafile ----

def emf_record(kind, params=b""):
    return struct.pack("<II", kind, 8 + len(params)) + params


def emf_ints(kind, *values):
    return emf_record(kind, struct.pack("<%di" % len(values), *values))


def make_close_emf():
    records = [
        emf_ints(17, 8),                          # SetMapMode: anisotropic
        emf_ints(9, EXTENT, EXTENT),              # SetWindowExtEx
        emf_ints(11, SIDE, SIDE),                 # SetViewportExtEx: reference pixels
        # CreateBrushIndirect 1: solid face
        emf_record(39, struct.pack("<IIII", 1, 0, colorref(FACE), 0)),
        # CreatePen 2: accent ring, 2 pixels inside the circle
        emf_record(38, struct.pack("<IIiiI", 2, 6, u(2), 0, colorref(ACCENT))),
        # CreateBrushIndirect 4: the title bar behind the button
        emf_record(39, struct.pack("<IIII", 4, 0, colorref(TITLE_BAR), 0)),
        emf_ints(37, 4),                          # SelectObject
        emf_record(37, struct.pack("<I", 0x80000008)),  # SelectObject: stock NULL_PEN
        emf_ints(43, 0, 0, EXTENT, EXTENT),       # Rectangle: the whole picture
        emf_ints(37, 1),                          # SelectObject
        emf_ints(37, 2),
        emf_ints(42, 0, 0, EXTENT, EXTENT),       # Ellipse (left, top, right, bottom)
        # ExtCreatePen 3: geometric, round ends, 3 pixels wide, accent
        emf_record(95, struct.pack("<IIIIIIIIIII", 3, 0, 0, 0, 0,
                                   0x00010000, u(3), 0, colorref(CLOSE_CROSS), 0, 0)),
        emf_ints(37, 3),
        emf_ints(27, u(9), u(9)),                 # MoveToEx
        emf_ints(54, u(18), u(18)),               # LineTo
        emf_ints(27, u(18), u(9)),
        emf_ints(54, u(9), u(18)),
        emf_ints(40, 1), emf_ints(40, 2), emf_ints(40, 3), emf_ints(40, 4),  # DeleteObject
        emf_record(14, struct.pack("<III", 0, 16, 20)),     # EOF: no palette
    ]
    body = b"".join(records)
    header_size = 108
    frame = int(round(SIDE * 2540 / 96))          # 0.01 mm at 96 dpi
    header = struct.pack("<II4i4iIIIIHHIIIiiiiIIIII",
                         1, header_size,          # type, size
                         0, 0, SIDE - 1, SIDE - 1,  # bounds, reference pixels
                         0, 0, frame, frame,      # frame, 0.01 mm
                         0x464D4520,              # " EMF"
                         0x10000,                 # version
                         header_size + len(body),  # file size
                         1 + len(records),        # records
                         5, 0,                    # handles, reserved
                         0, 0,                    # no description
                         0,                       # no palette
                         1920, 1080,              # reference device in pixels
                         508, 286,                # and in millimetres
                         0, 0, 0,                 # no pixel format, no OpenGL
                         508000, 285750)          # in micrometres
    return header + body


def main():
    outputs = {"help.wmf": make_help_wmf(), "close.emf": make_close_emf()}
    os.makedirs(os.path.join(HERE, "skin"), exist_ok=True)
    for name, data in outputs.items():
        with open(os.path.join(HERE, "skin", name), "wb") as out:
            out.write(data)
        print("wrote skin/%s (%d bytes)" % (name, len(data)))


if __name__ == "__main__":
    main()
