#!/usr/bin/python3
"""Draws Korvan's icon font and writes resources/fonts/fontaudio.ttf.

Every icon is drawn on the font's 256-unit square (y grows downwards while drawing and is flipped
when the outlines are written), from a few shared primitives so that strokes, corners and margins
match across the set. Shapes are unioned and cut with shapely, so each glyph is a clean outline
without overlapping contours.

Run by hand after changing a drawing (Debian's python3-fonttools and python3-shapely):
    tools/make_icon_font.py [--preview sheet.png]
"""

import argparse
import math
import os

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from shapely import affinity
from shapely.geometry import LineString, MultiPolygon, Point, Polygon, box
from shapely.geometry.polygon import orient
from shapely.ops import unary_union

UNITS = 256
FIRST_CODE_POINT = 0xF101
FAMILY = "fontaudio"
STYLE = "Regular"
VERSION = "Version 1.0"
# Fixed so that the committed file only changes when a drawing does (2024-01-01, seconds since 1904).
TIMESTAMP = 3787200000

# The icon names in code-point order: name i is U+F101 + i.
NAMES = """
Adr Adsr Ahdsr Ar Armrecording Arpchord Arpdown Arpdownandup Arpdownup Arpplayorder
Arprandom Arpup Arpupandown Arpupdown ArrowsHorz ArrowsVert Automation2p Automation3p Automation4p Backward
Bluetooth CaretDown CaretLeft CaretRight CaretUp Close Copy Cpu Cutter DigitalColon
DigitalDot Digital0 Digital1 Digital2 Digital3 Digital4 Digital5 Digital6 Digital7 Digital8
Digital9 Diskio Drumpad Duplicate Eraser Ffwd FilterBandpass FilterBell FilterBypass FilterHighpass
FilterLowpass FilterNotch FilterRezHighpass FilterRezLowpass FilterShelvingHi FilterShelvingLo Foldback Forward HExpand Hardclip
Hardclipcurve Headphones Keyboard Lock LogoAax LogoAbletonlink LogoAu LogoAudacity LogoAudiobus LogoCubase
LogoFl LogoJuce LogoLadspa LogoLive LogoLv2 LogoProtools LogoRackext LogoReaper LogoReason LogoRewire
LogoStudioone LogoTracktion LogoVst LogoWaveform Loop Metronome Microphone Midiplug Modrandom Modsawdown
Modsawup Modsh Modsine Modsquare Modtri Modularplug Mono Mute Next Open
Paste Pause Pen Phase Play Pointer Powerswitch PresetA PresetAb PresetB
PresetBa Prev PunchIn PunchOut Ram Random1dice Random2dice Record Redo RepeatOne
Repeat Rew RoundswitchOff RoundswitchOn Save Saveas Scissors Shuffle SliderRound1 SliderRound2
SliderRound3 Sliderhandle1 Sliderhandle2 Softclip Softclipcurve Solo Speaker SquareswitchOff SquareswitchOn Stereo
Stop Thunderbolt Timeselect Undo Unlock Usb VExpand VroundswitchOff VroundswitchOn VsquareswitchOff
VsquareswitchOn Waveform Xlrplug Zoomin Zoomout
""".split()

# Glyphs set in half the em, so digits and separators read like a segment display.
HALF_WIDTH = {"DigitalColon", "DigitalDot"} | {"Digital%d" % d for d in range(10)}

# ---------------------------------------------------------------------------------------------
# Drawing primitives (y down, 0..256)

W = 18            # the set's stroke width
THIN = 12         # secondary strokes
GAP = 10          # clearance around a shape laid over another
RES = 12          # segments per quarter circle

CAPS = {"round": 1, "flat": 2, "square": 3}
JOINS = {"round": 1, "mitre": 2, "bevel": 3}


def U(*shapes):
    return unary_union([s for s in shapes if s is not None and not s.is_empty])


def cut(shape, *holes):
    return shape.difference(U(*holes))


def over(base, top, gap=GAP):
    """Lays top over base with a clear gap around it."""
    return U(cut(base, top.buffer(gap, resolution=RES)), top)


def stroke(points, w=W, cap="round", join="round", mitre_limit=3.0):
    return LineString(points).buffer(w / 2, resolution=RES, cap_style=CAPS[cap],
                                     join_style=JOINS[join], mitre_limit=mitre_limit)


def outline(points, w=W, join="round"):
    return Polygon(points).exterior.buffer(w / 2, resolution=RES, join_style=JOINS[join], mitre_limit=3.0)


def poly(points, r=0):
    p = Polygon(points)
    return p.buffer(-r, resolution=RES).buffer(r, resolution=RES) if r > 0 else p


def disc(cx, cy, r):
    return Point(cx, cy).buffer(r, resolution=RES * 2)


def ring(cx, cy, r, w=W):
    return cut(disc(cx, cy, r + w / 2), disc(cx, cy, r - w / 2))


def rrect(x, y, w, h, r=0):
    if r <= 0:
        return box(x, y, x + w, y + h)
    r = min(r, w / 2, h / 2)
    return box(x + r, y + r, x + w - r, y + h - r).buffer(r, resolution=RES)


def frame(x, y, w, h, r=0, sw=W):
    """A rounded rectangle outline whose stroke is centred on the given edge."""
    inner = rrect(x + sw / 2, y + sw / 2, w - sw, h - sw, max(r - sw / 2, 0))
    return cut(rrect(x - sw / 2, y - sw / 2, w + sw, h + sw, r + sw / 2), inner)


def arc_points(cx, cy, rx, a0, a1, ry=None, step=4.0):
    """Points on an arc; angles in degrees as seen on screen, 0 = right, 90 = up."""
    ry = rx if ry is None else ry
    n = max(2, int(abs(a1 - a0) / step) + 1)
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / (n - 1))),
             cy - ry * math.sin(math.radians(a0 + (a1 - a0) * i / (n - 1)))) for i in range(n)]


def arc(cx, cy, r, a0, a1, w=W, cap="round"):
    return stroke(arc_points(cx, cy, r, a0, a1), w, cap)


def curve(f, x0=24, x1=232, n=96):
    """A polyline through (x, f(u)) for u from 0 to 1 across x0..x1."""
    return [(x0 + (x1 - x0) * i / (n - 1), f(i / (n - 1))) for i in range(n)]


def head(tip, angle, length=44, width=72):
    """A filled arrowhead whose tip points in the screen direction angle (degrees, 0 = right)."""
    a = math.radians(angle)
    dx, dy = math.cos(a), -math.sin(a)
    bx, by = tip[0] - dx * length, tip[1] - dy * length
    nx, ny = -dy * width / 2, dx * width / 2
    return poly([tip, (bx + nx, by + ny), (bx - nx, by - ny)], r=3)


def arrow(p0, p1, w=W, length=44, width=72):
    """A shaft from p0 to p1 with a head at p1."""
    angle = math.degrees(math.atan2(-(p1[1] - p0[1]), p1[0] - p0[0]))
    a = math.radians(angle)
    shaft_end = (p1[0] - math.cos(a) * length * 0.6, p1[1] + math.sin(a) * length * 0.6)
    return U(stroke([p0, shaft_end], w, cap="flat" if p0 == shaft_end else "round"),
             head(p1, angle, length, width))


def rotate(shape, degrees, origin=(128, 128)):
    """Rotates anticlockwise on screen."""
    return affinity.rotate(shape, -degrees, origin=origin)


def mirror(shape, axis_x=128):
    return affinity.scale(shape, -1, 1, origin=(axis_x, 128))


def flip(shape):
    return affinity.scale(shape, 1, -1, origin=(128, 128))


def move(shape, dx, dy):
    return affinity.translate(shape, dx, dy)


# ---------------------------------------------------------------------------------------------
# A small stroke alphabet for the marks and presets: letters on a 6-unit cap height.

def _letter_b():
    return [[(0, 3), (0, 0), (1.9, 0)] + arc_points(1.9, 1.5, 1.5, 90, -90) + [(0, 3)],
            [(0, 3), (2.1, 3)] + arc_points(2.1, 4.5, 1.5, 90, -90) + [(0, 6), (0, 3)]]


LETTERS = {
    "A": (4.0, lambda: [[(0, 6), (2, 0), (4, 6)], [(0.75, 4.0), (3.25, 4.0)]]),
    "B": (3.6, _letter_b),
    "C": (3.8, lambda: [arc_points(2.2, 3, 2.2, 50, 310, ry=3)]),
    "D": (3.8, lambda: [[(0, 0), (0.8, 0)] + arc_points(0.8, 3, 3.0, 90, -90) + [(0, 6), (0, 0)]]),
    "E": (3.2, lambda: [[(3.2, 0), (0, 0), (0, 6), (3.2, 6)], [(0, 3), (2.6, 3)]]),
    "F": (3.2, lambda: [[(3.2, 0), (0, 0), (0, 6)], [(0, 3), (2.6, 3)]]),
    "I": (0.0, lambda: [[(0, 0), (0, 6)]]),
    "J": (3.2, lambda: [[(3.2, 0), (3.2, 4.4)] + arc_points(1.6, 4.4, 1.6, 0, -180)]),
    "L": (3.2, lambda: [[(0, 0), (0, 6), (3.2, 6)]]),
    "P": (3.4, lambda: [[(0, 6), (0, 0), (1.8, 0)] + arc_points(1.8, 1.65, 1.65, 90, -90) + [(0, 3.3)]]),
    "R": (3.6, lambda: [[(0, 6), (0, 0), (1.9, 0)] + arc_points(1.9, 1.65, 1.65, 90, -90) + [(0, 3.3)],
                        [(1.6, 3.3), (3.6, 6)]]),
    "S": (3.6, lambda: [arc_points(1.8, 1.5, 1.8, 25, 270, ry=1.5) + arc_points(1.8, 4.5, 1.8, 90, -155, ry=1.5)]),
    "T": (4.0, lambda: [[(0, 0), (4, 0)], [(2, 0), (2, 6)]]),
    "U": (3.8, lambda: [[(0, 0), (0, 4.1)] + arc_points(1.9, 4.1, 1.9, 180, 360) + [(3.8, 0)]]),
    "V": (4.0, lambda: [[(0, 0), (2, 6), (4, 0)]]),
    "W": (5.2, lambda: [[(0, 0), (1.3, 6), (2.6, 1.6), (3.9, 6), (5.2, 0)]]),
    "X": (4.0, lambda: [[(0, 0), (4, 6)], [(4, 0), (0, 6)]]),
    "1": (2.0, lambda: [[(0, 1.2), (2, 0), (2, 6)]]),
    "2": (3.6, lambda: [arc_points(1.8, 1.8, 1.8, 160, -30) + [(0, 6), (3.6, 6)]]),
}


def text(s, cx, cy, height, sw=None, spacing=1.5):
    scale = height / 6.0
    sw = sw if sw is not None else max(12.0, height * 0.15)
    width = sum(LETTERS[c][0] for c in s) + spacing * (len(s) - 1)
    x = cx - width * scale / 2
    shapes = []
    for c in s:
        advance, strokes = LETTERS[c]
        for line in strokes():
            shapes.append(stroke([(x + px * scale, cy - height / 2 + py * scale) for px, py in line], sw))
        x += (advance + spacing) * scale
    return U(*shapes)


def fit_text(s, cx, cy, max_width, max_height, spacing=1.5):
    units = sum(LETTERS[c][0] for c in s) + spacing * (len(s) - 1)
    height = min(max_height, max_width * 6.0 / max(units, 1e-6))
    return text(s, cx, cy, height, spacing=spacing)


# ---------------------------------------------------------------------------------------------
# The icons

ICONS = {}


def icon(*names):
    def register(f):
        for n in names:
            ICONS[n] = (lambda n=n: f(n)) if f.__code__.co_argcount else f
        return f
    return register


# Envelopes: level against time, resting on the baseline.
ENVELOPES = {
    "Ar": [(24, 208), (96, 48), (232, 208)],
    "Adr": [(24, 208), (80, 48), (140, 136), (232, 208)],
    "Adsr": [(24, 208), (72, 48), (116, 124), (180, 124), (232, 208)],
    "Ahdsr": [(24, 208), (60, 48), (104, 48), (140, 124), (190, 124), (232, 208)],
}


@icon(*ENVELOPES)
def envelope(name):
    return stroke(ENVELOPES[name], W)


# Arpeggiator patterns as note blocks on four pitch rows.
def note_blocks(rows, top=56, bottom=200, x0=24, x1=232, columns=None):
    columns = columns or len(rows)
    slot = (x1 - x0) / columns
    step = (bottom - top) / 3
    blocks = []
    for i, notes in enumerate(rows):
        for level in (notes if isinstance(notes, tuple) else (notes,)):
            y = bottom - level * step
            blocks.append(rrect(x0 + i * slot + 3, y - 14, slot - 6, 28, 6))
    return U(*blocks)


ARPS = {
    "Arpup": [0, 1, 2, 3],
    "Arpdown": [3, 2, 1, 0],
    "Arpupdown": [0, 1, 2, 3, 2, 1],
    "Arpdownup": [3, 2, 1, 0, 1, 2],
    "Arpupandown": [0, 1, 2, 3, 3, 2, 1, 0],
    "Arpdownandup": [3, 2, 1, 0, 0, 1, 2, 3],
    "Arprandom": [2, 0, 3, 1, 3, 0],
    "Arpchord": [(0, 1, 3), (0, 1, 3), (0, 1, 3)],
}


@icon(*ARPS)
def arp(name):
    return note_blocks(ARPS[name])


@icon("Arpplayorder")
def arp_play_order():
    # Notes in the order they were pressed, with the direction of play beneath.
    return U(note_blocks([1, 3, 0, 2], top=32, bottom=160), arrow((24, 216), (232, 216), w=THIN, length=32, width=44))


@icon("ArrowsHorz")
def arrows_horz():
    return U(stroke([(64, 128), (192, 128)], W), head((24, 128), 180), head((232, 128), 0))


@icon("ArrowsVert")
def arrows_vert():
    return rotate(arrows_horz(), 90)


AUTOMATION = {
    "Automation2p": [(40, 184), (216, 72)],
    "Automation3p": [(36, 184), (128, 72), (220, 160)],
    "Automation4p": [(32, 184), (96, 80), (164, 168), (224, 72)],
}


@icon(*AUTOMATION)
def automation(name):
    points = AUTOMATION[name]
    return U(stroke(points, THIN), *[disc(x, y, 20) for x, y in points])


@icon("Forward")
def forward():
    return poly([(24, 100), (136, 100), (136, 48), (232, 128), (136, 208), (136, 156), (24, 156)], r=6)


@icon("Backward")
def backward():
    return mirror(forward())


@icon("Bluetooth")
def bluetooth():
    return stroke([(72, 84), (180, 172), (128, 220), (128, 36), (180, 84), (72, 172)], W)


@icon("CaretDown", "CaretLeft", "CaretRight", "CaretUp")
def caret(name):
    down = poly([(48, 88), (208, 88), (128, 184)], r=8)
    return rotate(down, {"CaretDown": 0, "CaretRight": 90, "CaretUp": 180, "CaretLeft": 270}[name])


@icon("Close")
def close():
    return U(stroke([(56, 56), (200, 200)], 26), stroke([(200, 56), (56, 200)], 26))


@icon("Copy")
def copy():
    front = rrect(88, 80, 128, 152, 16)
    back = frame(48, 32, 120, 144, 16)
    return U(cut(back, front.buffer(GAP)), frame(96, 88, 112, 136, 12))


@icon("Duplicate")
def duplicate():
    front = rrect(88, 80, 136, 152, 16)
    plus = U(stroke([(156, 120), (156, 192)], 18), stroke([(120, 156), (192, 156)], 18))
    back = frame(40, 32, 124, 148, 16)
    return U(cut(back, front.buffer(GAP)), cut(front, plus))


@icon("Cpu")
def cpu():
    pins = []
    for i in range(3):
        c = 92 + i * 36
        pins += [stroke([(c, 24), (c, 48)], 14), stroke([(c, 208), (c, 232)], 14),
                 stroke([(24, c), (48, c)], 14), stroke([(208, c), (232, c)], 14)]
    return U(frame(64, 64, 128, 128, 16, 18), rrect(100, 100, 56, 56, 6), *pins)


@icon("Cutter")
def cutter():
    handle = rrect(20, 108, 132, 44, 14)
    blade = poly([(160, 108), (236, 108), (200, 152), (160, 152)], r=3)
    notch = stroke([(184, 108), (184, 152)], 4, cap="flat")
    return rotate(U(handle, cut(blade, notch)), 35)


# Segment display: seven bevelled segments in a half-width cell, slightly slanted.
SEG_T = 22


def segment(p0, p1):
    (x0, y0), (x1, y1) = p0, p1
    h = SEG_T / 2
    g = 3
    if y0 == y1:
        xa, xb = x0 + g, x1 - g
        return Polygon([(xa, y0), (xa + h, y0 - h), (xb - h, y0 - h), (xb, y0), (xb - h, y0 + h), (xa + h, y0 + h)])
    ya, yb = y0 + g, y1 - g
    return Polygon([(x0, ya), (x0 + h, ya + h), (x0 + h, yb - h), (x0, yb), (x0 - h, yb - h), (x0 - h, ya + h)])


SEGMENTS_OF = {0: "abcdef", 1: "bc", 2: "abged", 3: "abgcd", 4: "fgbc", 5: "afgcd", 6: "afgedc", 7: "abc",
               8: "abcdefg", 9: "abcdfg"}


def slant(shape):
    return affinity.skew(shape, xs=-7, origin=(64, 128))


@icon(*["Digital%d" % d for d in range(10)])
def digit(name):
    x0, x1, y0, ym, y1 = 26, 102, 40, 128, 216
    pos = {"a": ((x0, y0), (x1, y0)), "b": ((x1, y0), (x1, ym)), "c": ((x1, ym), (x1, y1)),
           "d": ((x0, y1), (x1, y1)), "e": ((x0, ym), (x0, y1)), "f": ((x0, y0), (x0, ym)),
           "g": ((x0, ym), (x1, ym))}
    return slant(U(*[segment(*pos[s]) for s in SEGMENTS_OF[int(name[-1])]]))


@icon("DigitalColon")
def digital_colon():
    return slant(U(rrect(52, 76, 24, 24, 4), rrect(52, 156, 24, 24, 4)))


@icon("DigitalDot")
def digital_dot():
    return slant(rrect(52, 204, 24, 24, 4))


@icon("Diskio")
def diskio():
    drive = U(frame(28, 92, 128, 88, 14, 16), disc(130, 150, 10), stroke([(52, 150), (96, 150)], 10))
    return U(drive, arrow((192, 208), (192, 48), THIN, 30, 44), arrow((228, 48), (228, 208), THIN, 30, 44))


@icon("Drumpad")
def drumpad():
    return U(*[rrect(24 + i * 74, 24 + j * 74, 60, 60, 10) for i in range(3) for j in range(3)])


@icon("Eraser")
def eraser():
    body = U(rrect(44, 92, 60, 72, 10), frame(104, 92, 100, 72, 10, 16))
    return U(move(rotate(body, 35), 0, -16), stroke([(32, 228), (224, 228)], THIN))


@icon("Ffwd")
def ffwd():
    return U(poly([(24, 56), (128, 128), (24, 200)], r=5), poly([(128, 56), (232, 128), (128, 200)], r=5))


@icon("Rew")
def rew():
    return mirror(ffwd())


# Filter responses: gain against frequency.
def response(f):
    return stroke(curve(lambda u: 208 - 144 * f(u)), W)


def lowpass(u):
    return 0.75 / math.sqrt(1 + (u / 0.6) ** 12)


def rez_lowpass(u):
    return 0.55 / math.sqrt(1 + (u / 0.62) ** 12) + 0.42 * math.exp(-((u - 0.6) / 0.07) ** 2)


def shelf_hi(u):
    return 0.25 + 0.5 / (1 + math.exp(-(u - 0.5) / 0.06))


RESPONSES = {
    "FilterLowpass": lowpass,
    "FilterHighpass": lambda u: lowpass(1 - u),
    "FilterRezLowpass": rez_lowpass,
    "FilterRezHighpass": lambda u: rez_lowpass(1 - u),
    "FilterBandpass": lambda u: 0.85 * math.exp(-((u - 0.5) / 0.15) ** 2),
    "FilterBell": lambda u: 0.3 + 0.55 * math.exp(-((u - 0.5) / 0.12) ** 2),
    "FilterNotch": lambda u: 0.75 - 0.75 * math.exp(-((u - 0.5) / 0.07) ** 2),
    "FilterShelvingHi": shelf_hi,
    "FilterShelvingLo": lambda u: shelf_hi(1 - u),
}


@icon(*RESPONSES)
def filter_response(name):
    return response(RESPONSES[name])


@icon("FilterBypass")
def filter_bypass():
    # The signal hops over the filter block.
    block = frame(100, 136, 56, 56, 8, THIN)
    path = [(24, 164), (72, 164)] + arc_points(128, 164, 56, 180, 0) + [(232, 164)]
    return U(block, stroke(path, W))


# Shapers: a sine through the curve, and the curves themselves.
def wave(f, amplitude=80):
    return stroke(curve(lambda u: 128 - amplitude * f(math.sin(2 * math.pi * u))), W)


def fold(s):
    s *= 1.7
    return 2 - s if s > 1 else (-2 - s if s < -1 else s)


@icon("Foldback")
def foldback():
    return wave(fold)


@icon("Hardclip")
def hardclip():
    return wave(lambda s: max(-1.0, min(1.0, 1.6 * s)), 72)


@icon("Softclip")
def softclip():
    return wave(lambda s: math.tanh(2.5 * s) / math.tanh(2.5), 72)


def transfer(f):
    axes = U(stroke([(128, 32), (128, 224)], 8), stroke([(32, 128), (224, 128)], 8))
    line = stroke([(128 + 96 * x, 128 - 96 * f(x)) for x in [i / 40 - 1 for i in range(81)]], W)
    return over(axes, line, 6)


@icon("Hardclipcurve")
def hardclip_curve():
    return transfer(lambda x: max(-0.6, min(0.6, 1.5 * x)))


@icon("Softclipcurve")
def softclip_curve():
    return transfer(lambda x: 0.75 * math.tanh(2.5 * x) / math.tanh(2.5))


@icon("HExpand")
def hexpand():
    return U(stroke([(128, 64), (128, 192)], W), arrow((104, 128), (24, 128), W, 36, 60),
             arrow((152, 128), (232, 128), W, 36, 60))


@icon("VExpand")
def vexpand():
    return rotate(hexpand(), 90)


@icon("Headphones")
def headphones():
    return U(arc(128, 140, 92, 180, 0), rrect(24, 132, 52, 88, 18), rrect(180, 132, 52, 88, 18))


@icon("Keyboard")
def keyboard():
    x0, x1, y0, y1 = 24, 232, 48, 208
    key = (x1 - x0) / 7
    blacks = [rrect(x0 + k * key - 11, y0, 22, 92, 3) for k in (1, 2, 4, 5, 6)]
    dividers = [stroke([(x0 + k * key, y0 + 80), (x0 + k * key, y1)], 8, cap="flat") for k in (1, 2, 4, 5, 6)]
    dividers.append(stroke([(x0 + 3 * key, y0), (x0 + 3 * key, y1)], 8, cap="flat"))
    return U(frame(x0, y0, x1 - x0, y1 - y0, 10, 14), *blacks, *dividers)


def padlock(lifted):
    body = cut(rrect(52, 116, 152, 116, 18), disc(128, 160, 14), rrect(121, 160, 14, 40, 4))
    lift = 28 if lifted else 0
    shackle = [(84, 118 - lift), (84, 84 - lift)] + arc_points(128, 84 - lift, 44, 180, 0) + \
              [(172, 84 - lift), (172, 118 - lift if not lifted else 70 - lift)]
    return U(body, stroke(shackle, 20, cap="flat"))


@icon("Lock")
def lock():
    return padlock(False)


@icon("Unlock")
def unlock():
    return padlock(True)


# Marks: letters in a rounded square, single letters in a circle.
MARKS = {
    "LogoAax": "AAX", "LogoAu": "AU", "LogoAudacity": "AUD", "LogoAudiobus": "AB", "LogoCubase": "C",
    "LogoFl": "FL", "LogoJuce": "J", "LogoLadspa": "LAD", "LogoLive": "LIVE", "LogoLv2": "LV2",
    "LogoProtools": "PT", "LogoRackext": "RE", "LogoReaper": "R", "LogoReason": "RS", "LogoRewire": "RW",
    "LogoStudioone": "S1", "LogoTracktion": "T", "LogoVst": "VST", "LogoWaveform": "W",
}


@icon(*MARKS)
def mark(name):
    letters = MARKS[name]
    if len(letters) == 1:
        return U(ring(128, 128, 100, 16), fit_text(letters, 128, 128, 110, 104))
    return U(frame(24, 40, 208, 176, 28, 16), fit_text(letters, 128, 128, 156, 96, spacing=1.6))


@icon("LogoAbletonlink")
def logo_link():
    # Two chain links, each passing over the other once.
    a = frame(20, 92, 136, 72, 36, 18)
    b = frame(100, 92, 136, 72, 36, 18)
    a_top = a.intersection(box(0, 0, 256, 128))
    b_top = b.intersection(box(0, 128, 256, 256))
    return U(cut(a, b_top.buffer(GAP)), cut(b, a_top.buffer(GAP)))


@icon("Loop")
def loop():
    path = [(112, 72), (88, 72)] + arc_points(88, 128, 56, 90, 270) + [(168, 184)] + \
           arc_points(168, 128, 56, -90, 90) + [(160, 72)]
    return U(stroke(path, W), head((112, 72), 180, 40, 60))


def repeat_arrows():
    top = [(48, 152), (48, 112)] + arc_points(72, 112, 24, 180, 90) + [(190, 88)]
    bottom = [(208, 104), (208, 144)] + arc_points(184, 144, 24, 0, -90) + [(66, 168)]
    return U(stroke(top, W), head((228, 88), 0, 40, 60), stroke(bottom, W), head((28, 168), 180, 40, 60))


@icon("Repeat")
def repeat():
    return repeat_arrows()


@icon("RepeatOne")
def repeat_one():
    return U(repeat_arrows(), text("1", 128, 128, 48, 12))


@icon("Shuffle")
def shuffle():
    def s_curve(y0, y1):
        return curve(lambda u: y0 + (y1 - y0) * (0.5 - 0.5 * math.cos(math.pi * u)), 24, 188, 48)
    rising = U(stroke(s_curve(184, 76), W), head((232, 76), 0, 40, 60))
    falling = U(stroke(s_curve(76, 184), W), head((232, 184), 0, 40, 60))
    return over(falling, rising)


@icon("Metronome")
def metronome():
    body = outline([(96, 32), (160, 32), (208, 224), (48, 224)], 16)
    base = stroke([(68, 184), (188, 184)], 14, cap="flat")
    arm = U(stroke([(128, 184), (196, 56)], 12), rrect(158, 92, 28, 20, 4).buffer(0))
    return U(cut(U(body, base), arm.buffer(8)), arm)


@icon("Microphone")
def microphone():
    return U(rrect(92, 20, 72, 132, 36), arc(128, 112, 60, 180, 360, 16),
             stroke([(128, 172), (128, 216)], 16), stroke([(88, 224), (168, 224)], 16))


@icon("Midiplug")
def midiplug():
    pins = [disc(128 + 60 * math.cos(math.radians(a)), 136 - 60 * math.sin(math.radians(a)), 13)
            for a in (0, 45, 90, 135, 180)]
    return U(ring(128, 128, 100, 16), rrect(114, 196, 28, 22, 4), *pins)


@icon("Xlrplug")
def xlrplug():
    pins = [disc(88, 112, 16), disc(168, 112, 16), disc(128, 176, 16)]
    return U(ring(128, 128, 100, 16), rrect(114, 38, 28, 22, 4), *pins)


# Modulation shapes. The editor's waveform boxes show them at about 13 pixels, so they are drawn
# with a bold stroke (two pixels there) and sharp corners, which keep the sine and the triangle
# apart at that size.
MOD_TOP, MOD_BOTTOM = 44, 212
MOD_W = 36


@icon("Modsine")
def modsine():
    return stroke(curve(lambda u: 128 - 84 * math.sin(2 * math.pi * u)), MOD_W)


@icon("Modtri")
def modtri():
    return stroke([(24, 128), (76, MOD_TOP), (180, MOD_BOTTOM), (232, 128)], MOD_W, join="mitre", mitre_limit=1.6)


@icon("Modsquare")
def modsquare():
    return stroke([(24, MOD_BOTTOM), (24, MOD_TOP), (128, MOD_TOP), (128, MOD_BOTTOM), (232, MOD_BOTTOM),
                   (232, MOD_TOP)], MOD_W, cap="square", join="mitre")


@icon("Modsawup")
def modsawup():
    return stroke([(24, MOD_BOTTOM), (128, MOD_TOP), (128, MOD_BOTTOM), (232, MOD_TOP), (232, MOD_BOTTOM)], 32,
                  join="mitre", mitre_limit=1.2)


@icon("Modsawdown")
def modsawdown():
    return mirror(modsawup())


@icon("Modsh")
def modsh():
    levels = [150, 80, 184, 112, 64, 168]
    step = 208 / len(levels)
    points = []
    for i, y in enumerate(levels):
        points += [(24 + i * step, y), (24 + (i + 1) * step, y)]
    return stroke(points, MOD_W, join="mitre")


@icon("Modrandom")
def modrandom():
    levels = [128, 64, 176, 88, 200, 56, 152, 112]
    return stroke([(24 + i * 208 / (len(levels) - 1), y) for i, y in enumerate(levels)], 28, join="mitre", mitre_limit=1.3)


@icon("Modularplug")
def modularplug():
    plug = U(disc(128, 34, 12), stroke([(128, 34), (128, 62)], 14, cap="flat"),
             rrect(114, 70, 28, 40, 4), rrect(102, 116, 52, 72, 10), stroke([(128, 188), (128, 244)], 16))
    return rotate(plug, -40)


@icon("Mono")
def mono():
    return ring(128, 128, 80, W)


@icon("Stereo")
def stereo():
    return U(ring(92, 128, 64, 16), ring(164, 128, 64, 16))


def speaker_body():
    return poly([(28, 100), (68, 100), (124, 48), (124, 208), (68, 156), (28, 156)], r=6)


@icon("Speaker")
def speaker():
    return U(speaker_body(), arc(124, 128, 44, -45, 45, 16), arc(124, 128, 84, -48, 48, 16))


@icon("Mute")
def mute():
    return U(speaker_body(), stroke([(156, 96), (220, 160)], W), stroke([(220, 96), (156, 160)], W))


@icon("Solo")
def solo():
    return U(frame(32, 32, 192, 192, 28, 16), text("S", 128, 128, 120, 20))


@icon("Play")
def play():
    return poly([(60, 36), (212, 128), (60, 220)], r=8)


@icon("Next")
def next_():
    return U(poly([(40, 48), (168, 128), (40, 208)], r=6), rrect(180, 48, 32, 160, 6))


@icon("Prev")
def prev():
    return mirror(next_())


@icon("Pause")
def pause():
    return U(rrect(60, 44, 48, 168, 8), rrect(148, 44, 48, 168, 8))


@icon("Stop")
def stop():
    return rrect(52, 52, 152, 152, 14)


@icon("Record")
def record():
    return disc(128, 128, 88)


@icon("Armrecording")
def armrecording():
    return U(ring(128, 128, 92, 16), disc(128, 128, 52))


@icon("Open")
def open_():
    # Drawn at about 20 pixels on the preset bar: a stroke that stays over a pixel wide there.
    back = stroke([(28, 200), (28, 52), (100, 52), (120, 72), (200, 72), (200, 100)], 28)
    flap = poly([(28, 216), (68, 116), (242, 116), (202, 216)], r=6)
    return over(back, flap, 10)


def floppy():
    body = poly([(32, 28), (192, 28), (228, 64), (228, 228), (32, 228)], r=14)
    return cut(body, rrect(76, 28 - 1, 96, 60, 6), rrect(68, 132, 120, 80, 8)).union(rrect(136, 40, 20, 36, 3))


@icon("Save")
def save():
    return floppy()


@icon("Saveas")
def saveas():
    pen = rotate(U(rrect(150, 196, 96, 26, 6), poly([(150, 196), (124, 209), (150, 222)], r=2)), 45, (190, 209))
    return over(floppy(), move(pen, 8, -6))


@icon("Paste")
def paste():
    board = frame(48, 44, 160, 188, 18, 16)
    clip = rrect(88, 22, 80, 44, 12)
    lines = U(*[stroke([(88, y), (168, y)], 14) for y in (112, 148, 184)])
    return U(over(board, clip, 8), lines)


@icon("Pen")
def pen():
    body = U(rrect(64, 106, 124, 44, 4), poly([(64, 106), (20, 128), (64, 150)], r=2), rrect(196, 106, 40, 44, 8))
    return rotate(cut(body, poly([(20, 128), (44, 116), (44, 140)]).buffer(2).difference(box(0, 0, 34, 256))), 40)


@icon("Phase")
def phase():
    return U(ring(128, 128, 72, W), stroke([(52, 204), (204, 52)], W))


@icon("Pointer")
def pointer():
    return poly([(72, 24), (72, 212), (116, 170), (148, 236), (180, 222), (148, 158), (204, 158)], r=6)


@icon("Powerswitch")
def powerswitch():
    return U(arc(128, 140, 84, 115, 425, 20), stroke([(128, 28), (128, 124)], 20))


@icon("PresetA", "PresetB")
def preset(name):
    return U(frame(32, 32, 192, 192, 28, 16), text(name[-1], 128, 128, 112, 20))


@icon("PresetAb", "PresetBa")
def preset_copy(name):
    src, dst = name[-2].upper(), name[-1].upper()
    return U(text(src, 52, 128, 84, 16), arrow((92, 128), (168, 128), 14, 30, 44), text(dst, 206, 128, 84, 16))


@icon("PunchIn")
def punch_in():
    return U(stroke([(196, 48), (168, 48), (168, 208), (196, 208)], W), arrow((24, 128), (144, 128), W, 40, 64))


@icon("PunchOut")
def punch_out():
    return U(stroke([(60, 48), (88, 48), (88, 208), (60, 208)], W), arrow((112, 128), (232, 128), W, 40, 64))


@icon("Ram")
def ram():
    chips = [rrect(44 + i * 44, 92, 32, 48, 4) for i in range(4)]
    pins = [rrect(36 + i * 24, 184, 12, 28, 2) for i in range(8)]
    board = cut(frame(24, 68, 208, 104, 10, 14), rrect(122, 160, 12, 20, 0))
    return U(board, *chips, *pins)


def die(x, y, size, pips):
    face = rrect(x, y, size, size, size * 0.18)
    s = size / 4
    spots = {1: [(2, 2)], 2: [(1, 1), (3, 3)], 3: [(1, 1), (2, 2), (3, 3)],
             5: [(1, 1), (3, 1), (2, 2), (1, 3), (3, 3)]}[pips]
    return cut(face, *[disc(x + i * s, y + j * s, size * 0.09) for i, j in spots])


@icon("Random1dice")
def random1dice():
    return die(36, 36, 184, 5)


@icon("Random2dice")
def random2dice():
    back = die(20, 92, 132, 3)
    front = rotate(die(120, 28, 116, 2), -18, (178, 86))
    return over(back, front)


def undo_arrow():
    path = [(64, 96), (148, 96)] + arc_points(148, 148, 52, 90, -90) + [(80, 200)]
    return U(stroke(path, W), head((24, 96), 180, 44, 72))


@icon("Undo")
def undo():
    return undo_arrow()


@icon("Redo")
def redo():
    return mirror(undo_arrow())


# Switches: horizontal ones off to the left, vertical ones off at the bottom.
def switch(round_, on):
    r = 48 if round_ else 10
    if on:
        track = rrect(20, 80, 216, 96, r)
        knob_hole = disc(184, 128, 40) if round_ else rrect(144, 88, 80, 80, 6).buffer(0)
        knob = disc(184, 128, 28) if round_ else rrect(156, 100, 56, 56, 4)
        return U(cut(track, knob_hole), knob)
    knob = disc(72, 128, 28) if round_ else rrect(44, 100, 56, 56, 4)
    return U(frame(28, 88, 200, 80, r - 8 if round_ else r, 16), knob)


@icon("RoundswitchOff", "RoundswitchOn", "SquareswitchOff", "SquareswitchOn",
      "VroundswitchOff", "VroundswitchOn", "VsquareswitchOff", "VsquareswitchOn")
def switch_icon(name):
    shape = switch("round" in name.lower(), name.endswith("On"))
    return rotate(shape, 90) if name.startswith("V") else shape


@icon("Scissors")
def scissors():
    blades = U(stroke([(98, 150), (192, 28)], 16), stroke([(158, 150), (64, 28)], 16))
    rings = U(ring(76, 188, 30, 16), ring(180, 188, 30, 16))
    return U(cut(blades, disc(128, 112, 9)), rings)


@icon("SliderRound1", "SliderRound2", "SliderRound3")
def slider_round(name):
    value = {"1": 0.2, "2": 0.5, "3": 0.8}[name[-1]]
    start, sweep = 225.0, 270.0
    angle = start - sweep * value
    track = arc(128, 136, 96, start, -45, 8)
    lit = arc(128, 136, 96, start, angle, 20)
    knob = disc(128, 136, 60)
    a = math.radians(angle)
    pointer_line = stroke([(128 + 18 * math.cos(a), 136 - 18 * math.sin(a)),
                           (128 + 44 * math.cos(a), 136 - 44 * math.sin(a))], 12)
    return U(track, lit, cut(knob, pointer_line))


@icon("Sliderhandle1")
def sliderhandle1():
    cap = cut(rrect(76, 100, 104, 56, 10), stroke([(96, 128), (160, 128)], 8))
    return over(stroke([(128, 24), (128, 232)], 12), cap, 8)


@icon("Sliderhandle2")
def sliderhandle2():
    track = U(stroke([(24, 128), (232, 128)], 10), stroke([(24, 128), (100, 128)], 20))
    return over(track, cut(disc(100, 128, 40), disc(100, 128, 14)), 8)


@icon("Thunderbolt")
def thunderbolt():
    return poly([(160, 16), (60, 148), (122, 148), (96, 240), (200, 100), (136, 100), (176, 16)], r=4)


@icon("Timeselect")
def timeselect():
    ticks = U(*[stroke([(x, 212), (x, 228)], 8) for x in (32, 56, 200, 224)], stroke([(24, 220), (232, 220)], 8))
    brackets = U(stroke([(92, 48), (72, 48), (72, 192), (92, 192)], 16),
                 stroke([(164, 48), (184, 48), (184, 192), (164, 192)], 16))
    inner = U(stroke([(124, 120), (132, 120)], 14), head((100, 120), 180, 28, 44), head((156, 120), 0, 28, 44))
    return U(ticks, brackets, inner)


@icon("Usb")
def usb():
    trunk = stroke([(128, 212), (128, 64)], 16)
    left = U(stroke([(128, 172), (76, 142), (76, 108)], 14), disc(76, 100, 16))
    right = U(stroke([(128, 148), (180, 118), (180, 92)], 14), rrect(164, 68, 32, 28, 3))
    return U(trunk, head((128, 24), 90, 40, 56), left, right, disc(128, 212, 22))


@icon("Waveform")
def waveform():
    heights = [36, 84, 148, 104, 188, 132, 172, 76, 124, 56, 28]
    step = 208 / (len(heights) - 1)
    return U(*[stroke([(24 + i * step, 128 - h / 2), (24 + i * step, 128 + h / 2)], 12) for i, h in enumerate(heights)])


def magnifier(plus):
    glass = U(ring(108, 108, 66, W), stroke([(160, 160), (224, 224)], 30))
    signs = [stroke([(80, 108), (136, 108)], 16)]
    if plus:
        signs.append(stroke([(108, 80), (108, 136)], 16))
    return U(glass, *signs)


@icon("Zoomin")
def zoomin():
    return magnifier(True)


@icon("Zoomout")
def zoomout():
    return magnifier(False)


# ---------------------------------------------------------------------------------------------
# Writing the font

def polygons_of(shape):
    if shape.is_empty:
        return []
    if isinstance(shape, Polygon):
        return [shape]
    if isinstance(shape, MultiPolygon):
        return list(shape.geoms)
    return [g for part in shape.geoms for g in polygons_of(part)]


def clean_ring(coords):
    """Integer points without repeats; None when the ring collapses."""
    points = []
    for x, y in coords[:-1]:
        p = (int(round(x)), int(round(y)))
        if not points or points[-1] != p:
            points.append(p)
    while len(points) > 1 and points[0] == points[-1]:
        points.pop()
    return points if len(points) >= 3 else None


def draw_glyph(shape):
    """TrueType outline: font y grows upwards, outer contours clockwise, holes anticlockwise."""
    flipped = affinity.scale(shape, 1, -1, origin=(0, UNITS / 2))
    pen = TTGlyphPen(None)
    for p in polygons_of(flipped.simplify(0.35, preserve_topology=True)):
        p = orient(p, sign=-1.0)
        for ring_coords in [p.exterior.coords] + [i.coords for i in p.interiors]:
            points = clean_ring(list(ring_coords))
            if points is None:
                continue
            pen.moveTo(points[0])
            for pt in points[1:]:
                pen.lineTo(pt)
            pen.closePath()
    return pen.glyph()


def notdef_shape():
    return frame(40, 24, 176, 208, 0, 16)


def build(path):
    assert len(NAMES) == 155 and len(set(NAMES)) == 155
    missing = [n for n in NAMES if n not in ICONS]
    assert not missing, "no drawing for " + ", ".join(missing)

    glyph_order = [".notdef"] + NAMES
    glyphs, metrics = {}, {}
    glyphs[".notdef"] = draw_glyph(notdef_shape())
    metrics[".notdef"] = (UNITS, 0)
    for name in NAMES:
        glyphs[name] = draw_glyph(ICONS[name]())

    fb = FontBuilder(UNITS, isTTF=True)
    fb.setupGlyphOrder(glyph_order)
    fb.setupCharacterMap({FIRST_CODE_POINT + i: name for i, name in enumerate(NAMES)})
    fb.setupGlyf(glyphs)
    glyf = fb.font["glyf"]
    for name in glyph_order:
        advance = UNITS // 2 if name in HALF_WIDTH else UNITS
        metrics[name] = (advance, getattr(glyf[name], "xMin", 0))
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=UNITS, descent=0, lineGap=0)
    fb.setupNameTable({
        "familyName": FAMILY,
        "styleName": STYLE,
        "uniqueFontIdentifier": FAMILY + " " + STYLE + " " + VERSION,
        "fullName": FAMILY + " " + STYLE,
        "psName": FAMILY + "-" + STYLE,
        "version": VERSION,
    })
    fb.setupOS2(sTypoAscender=UNITS, sTypoDescender=0, sTypoLineGap=0, usWinAscent=UNITS, usWinDescent=0,
                achVendID="TARN", fsType=0)
    fb.setupPost()
    head_table = fb.font["head"]
    head_table.fontRevision = 1.0
    head_table.created = head_table.modified = TIMESTAMP
    fb.font.recalcTimestamp = False
    os.makedirs(os.path.dirname(path), exist_ok=True)
    fb.save(path)


def preview(font_path, png_path, size=64):
    from PIL import Image, ImageDraw, ImageFont
    columns = 10
    rows = (len(NAMES) + columns - 1) // columns
    cell_w, cell_h = size * 2, size + 22
    sheet = Image.new("RGB", (columns * cell_w, rows * cell_h), (40, 44, 48))
    draw = ImageDraw.Draw(sheet)
    font = ImageFont.truetype(font_path, size)
    for i, name in enumerate(NAMES):
        x, y = (i % columns) * cell_w, (i // columns) * cell_h
        draw.text((x + size // 2, y + 2), chr(FIRST_CODE_POINT + i), font=font, fill=(230, 230, 225))
        draw.text((x + 4, y + size + 6), name, fill=(150, 160, 170))
    sheet.save(png_path)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", default=os.path.join(root, "resources", "fonts", "fontaudio.ttf"))
    parser.add_argument("--preview", help="also write a PNG sheet of every glyph")
    args = parser.parse_args()
    build(args.output)
    if args.preview:
        preview(args.output, args.preview)
    print("wrote %s (%d bytes)" % (args.output, os.path.getsize(args.output)))


if __name__ == "__main__":
    main()
