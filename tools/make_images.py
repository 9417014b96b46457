#!/usr/bin/python3
"""Draws Korvan's nine images into resources/ (Debian's python3-pil; the text is in resources/Lato.ttf).

    /usr/bin/python3 tools/make_images.py [output folder]

Everything is drawn larger and scaled down, for smooth edges. Colours are Korvan's palette:
the accent for what is heard (carriers), a cool teal for what only modulates, light grey for
ordinary controls, on dark blue-grey panels.
"""

import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FONT = os.path.join(ROOT, "resources", "Lato.ttf")


def rgba(argb, alpha=None):
    """An ARGB hex number, as the editor writes its colours, as an RGBA tuple."""
    a = (argb >> 24) & 0xFF if alpha is None else alpha
    return ((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, a)


ACCENT = 0xFFCF5C36  # carriers, values, highlights
TEXT = 0xFFCECECC  # text and lit arrows
PANEL = 0xFF2D363E  # box and bubble panels
BUTTON = 0xFF3A444E
BUTTON_ON = 0xFF4A5663
UNLIT = 0xFF1B232D  # unlit routing arrows
KEY_LINE = 0xFF181C20
KEY_BED = 0xFF23282C
MODULATOR = 0xFF5B9FAE  # teal: signal that only modulates
CAPTION = 0xFFA9B2BA

# Text sizes in design units. The window opens at two thirds of the design canvas, where these
# come out at 12 to 15 pixels: captions, section titles, the matrix's operator numbers, notes.
CAPTION_SIZE = 18
TITLE_SIZE = 20
DIGIT_SIZE = 22
NOTE_SIZE = 16.5
CAPTION_WEIGHT = 0.03
BASE_TOP = 0xFF171B1F
BASE_BOTTOM = 0xFF0F1215
PANEL_EDGE = 0xFF3A444E
WELL = 0xFF1B2127
GROOVE = 0xFF1F262D  # unlit knob track


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def font(size):
    return ImageFont.truetype(FONT, max(1, round(size)))


def downsample(image, size):
    return image.resize(size, Image.LANCZOS)


def vertical_gradient(size, top, bottom):
    w, h = size
    column = Image.new("RGBA", (1, h))
    for y in range(h):
        column.putpixel((0, y), mix(top, bottom, y / max(1, h - 1)))
    return column.resize((w, h))


# ---------------------------------------------------------------------------------------------
# Knobs: 63 frames of 256 x 256 stacked vertically, frame 0 at the minimum. The pointer sweeps
# 270 degrees, from 7:30 to 4:30 on a clock face.

FRAMES = 63
FRAME = 256
SWEEP_START = math.radians(135)  # PIL angles: clockwise from 3 o'clock
SWEEP = math.radians(270)


def knob_frame(position, kind, ss=3):
    s = FRAME * ss
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    c = s / 2

    value_colour = {"plain": rgba(TEXT), "carrier": rgba(ACCENT), "mod": rgba(MODULATOR)}[kind]
    # Small matrix and level knobs stay legible at 30 pixels: thicker arcs, a simpler cap.
    ring_r = s * (0.43 if kind == "plain" else 0.44)
    ring_w = s * (0.055 if kind == "plain" else 0.085)
    body_r = s * (0.33 if kind == "plain" else 0.30)

    box = [c - ring_r, c - ring_r, c + ring_r, c + ring_r]
    start = math.degrees(SWEEP_START)
    d.arc(box, start, start + 270, fill=rgba(GROOVE), width=round(ring_w))
    if position > 0:
        d.arc(box, start, start + 270 * position, fill=value_colour, width=round(ring_w))
        # Round the arc's ends.
        for angle in (SWEEP_START, SWEEP_START + SWEEP * position):
            ex = c + (ring_r - ring_w / 2) * math.cos(angle)
            ey = c + (ring_r - ring_w / 2) * math.sin(angle)
            d.ellipse([ex - ring_w / 2, ey - ring_w / 2, ex + ring_w / 2, ey + ring_w / 2], fill=value_colour)

    # A soft shadow under the cap, then the cap with light from above.
    shadow = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    ImageDraw.Draw(shadow).ellipse([c - body_r, c - body_r + s * 0.02, c + body_r, c + body_r + s * 0.03], fill=(0, 0, 0, 150))
    img.alpha_composite(shadow.filter(ImageFilter.GaussianBlur(s * 0.02)))

    cap = vertical_gradient((s, s), rgba(0xFF3E4852), rgba(0xFF20262C))
    mask = Image.new("L", (s, s), 0)
    ImageDraw.Draw(mask).ellipse([c - body_r, c - body_r, c + body_r, c + body_r], fill=255)
    img.paste(cap, (0, 0), mask)
    d = ImageDraw.Draw(img)
    d.ellipse([c - body_r, c - body_r, c + body_r, c + body_r], outline=rgba(0xFF4A5663), width=max(1, round(s * 0.008)))

    if kind == "carrier":
        # A carrier is heard: a ring around the cap marks it as an output.
        inner = body_r * 0.62
        d.ellipse([c - inner, c - inner, c + inner, c + inner], outline=rgba(ACCENT, 150), width=round(s * 0.02))
    elif kind == "mod":
        inner = body_r * 0.22
        d.ellipse([c - inner, c - inner, c + inner, c + inner], fill=rgba(MODULATOR, 170))

    # Pointer.
    angle = SWEEP_START + SWEEP * position
    r0, r1 = body_r * (0.35 if kind == "plain" else 0.45), body_r * 0.9
    width = s * (0.035 if kind == "plain" else 0.05)
    p0 = (c + r0 * math.cos(angle), c + r0 * math.sin(angle))
    p1 = (c + r1 * math.cos(angle), c + r1 * math.sin(angle))
    pointer = rgba(TEXT) if kind == "plain" else mix(rgba(TEXT), value_colour, 0.35)
    d.line([p0, p1], fill=pointer, width=round(width))
    for p in (p0, p1):
        d.ellipse([p[0] - width / 2, p[1] - width / 2, p[0] + width / 2, p[1] + width / 2], fill=pointer)

    return downsample(img, (FRAME, FRAME))


def knob_strip(kind):
    strip = Image.new("RGBA", (FRAME, FRAME * FRAMES), (0, 0, 0, 0))
    for i in range(FRAMES):
        strip.paste(knob_frame(i / (FRAMES - 1), kind), (0, i * FRAME))
    return strip


# ---------------------------------------------------------------------------------------------
# Slider thumb: a light cap that sits on the accent track.


def slider_thumb(ss=3):
    s = 256 * ss
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    c, r = s / 2, s * 0.40
    shadow = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    ImageDraw.Draw(shadow).ellipse([c - r, c - r + s * 0.03, c + r, c + r + s * 0.04], fill=(0, 0, 0, 160))
    img.alpha_composite(shadow.filter(ImageFilter.GaussianBlur(s * 0.03)))

    cap = vertical_gradient((s, s), rgba(0xFFE4E4E2), rgba(0xFFA9ADB0))
    mask = Image.new("L", (s, s), 0)
    ImageDraw.Draw(mask).ellipse([c - r, c - r, c + r, c + r], fill=255)
    img.paste(cap, (0, 0), mask)
    d = ImageDraw.Draw(img)
    d.ellipse([c - r, c - r, c + r, c + r], outline=rgba(0xFF6E767D), width=round(s * 0.012))
    inner = r * 0.42
    d.ellipse([c - inner, c - inner, c + inner, c + inner], fill=rgba(ACCENT))
    return downsample(img, (256, 256))


# ---------------------------------------------------------------------------------------------
# Operator-button overlays, drawn over the selector's digits: a mark along the bottom edge that
# leaves the digit clear. Carrier: a solid accent bar (the operator is heard). Modulator: a teal
# bar with an arrow pointing into the matrix (it only feeds other operators).


def mod_button(kind, ss=8):
    w, h = 46 * ss, 34 * ss
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    y0, y1 = 27.5 * ss, 31 * ss
    if kind == "carrier":
        d.rounded_rectangle([9 * ss, y0, 37 * ss, y1], radius=(y1 - y0) / 2, fill=rgba(ACCENT))
        glow = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        ImageDraw.Draw(glow).rounded_rectangle([7 * ss, y0 - 2 * ss, 39 * ss, y1 + 1 * ss], radius=3 * ss, fill=rgba(ACCENT, 70))
        img = Image.alpha_composite(glow.filter(ImageFilter.GaussianBlur(2 * ss)), img)
    else:
        d.rounded_rectangle([13 * ss, y0, 37 * ss, y1], radius=(y1 - y0) / 2, fill=rgba(MODULATOR))
        # Arrow head pointing left: the signal leaves toward the operators below it.
        cy = (y0 + y1) / 2
        d.polygon([(8 * ss, cy), (14.5 * ss, cy - 3.2 * ss), (14.5 * ss, cy + 3.2 * ss)], fill=rgba(MODULATOR))
    return downsample(img, (46, 34))


# ---------------------------------------------------------------------------------------------
# The maker's mark: a "T" standing over the still water of a tarn, in a ring.


def tarnwick_mark(size, ss=4, with_plate=True):
    s = size * ss
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    c = s / 2
    if with_plate:
        d.ellipse([s * 0.02, s * 0.02, s * 0.98, s * 0.98], fill=rgba(0xFF1A2026))
        d.ellipse([s * 0.02, s * 0.02, s * 0.98, s * 0.98], outline=rgba(PANEL_EDGE), width=round(s * 0.012))
    ring = s * 0.40
    d.ellipse([c - ring, c - ring, c + ring, c + ring], outline=rgba(ACCENT), width=round(s * 0.045))

    light = rgba(TEXT)
    bar = s * 0.075
    # The T.
    d.rounded_rectangle([c - s * 0.20, c - s * 0.22, c + s * 0.20, c - s * 0.22 + bar], radius=bar / 2, fill=light)
    d.rounded_rectangle([c - bar / 2, c - s * 0.22, c + bar / 2, c + s * 0.10], radius=bar / 2, fill=light)
    # Two lines of water under it.
    for i, (half, y) in enumerate(((0.19, 0.165), (0.12, 0.245))):
        d.rounded_rectangle([c - s * half, c + s * y, c + s * half, c + s * y + bar * 0.55], radius=bar * 0.3, fill=rgba(MODULATOR if i else ACCENT))
    return downsample(img, (size, size))


def tarn_logo(size=512, ss=2):
    s = size * ss
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    mark = tarnwick_mark(int(s * 0.62) // ss, ss=4, with_plate=False).resize((int(s * 0.62), int(s * 0.62)), Image.LANCZOS)
    img.alpha_composite(mark, (int((s - mark.width) / 2), int(s * 0.06)))
    d = ImageDraw.Draw(img)
    f = font(s * 0.11)
    text = "TARNWICK"
    spacing = s * 0.018
    widths = [d.textlength(ch, font=f) for ch in text]
    total = sum(widths) + spacing * (len(text) - 1)
    x = (s - total) / 2
    for ch, w in zip(text, widths):
        d.text((x, s * 0.74), ch, font=f, fill=rgba(TEXT))
        x += w + spacing
    return downsample(img, (size, size))


# ---------------------------------------------------------------------------------------------
# Background: the editor's face on a 1555 x 1011 design canvas, drawn at 3077 x 2000 pixels.
# The positions are the editor's own layout (its controls sit on top of these panels).

CANVAS = (1555.0, 1011.0)
BG_SIZE = (3077, 2000)


class Canvas:
    def __init__(self, ss):
        self.ss = ss
        self.sx = BG_SIZE[0] * ss / CANVAS[0]
        self.sy = BG_SIZE[1] * ss / CANVAS[1]
        self.img = vertical_gradient((BG_SIZE[0] * ss, BG_SIZE[1] * ss), rgba(BASE_TOP), rgba(BASE_BOTTOM))
        self.d = ImageDraw.Draw(self.img)

    def box(self, x, y, w, h):
        return [x * self.sx, y * self.sy, (x + w) * self.sx, (y + h) * self.sy]

    def u(self, v):
        return v * self.sx

    def panel(self, x, y, w, h, radius=14):
        """A raised panel in the panel colour; unlit routing arrows read as dark lines on it."""
        shadow = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        ImageDraw.Draw(shadow).rounded_rectangle(self.box(x, y + 3, w, h), radius=self.u(radius), fill=(0, 0, 0, 140))
        self.img.alpha_composite(shadow.filter(ImageFilter.GaussianBlur(self.u(6))))
        box = [round(v) for v in self.box(x, y, w, h)]
        fill = vertical_gradient((box[2] - box[0], box[3] - box[1]), mix(rgba(PANEL), (255, 255, 255, 255), 0.03), mix(rgba(PANEL), (0, 0, 0, 255), 0.1))
        mask = Image.new("L", fill.size, 0)
        ImageDraw.Draw(mask).rounded_rectangle([0, 0, fill.width - 1, fill.height - 1], radius=self.u(radius), fill=255)
        self.img.paste(fill, (box[0], box[1]), mask)
        self.d.rounded_rectangle(box, radius=self.u(radius), outline=rgba(PANEL_EDGE), width=max(1, round(self.u(1.2))))

    def well(self, x, y, w, h, radius=8):
        self.d.rounded_rectangle(self.box(x, y, w, h), radius=self.u(radius), fill=rgba(WELL), outline=rgba(0xFF262E35), width=max(1, round(self.u(1))))

    def text(self, x, y, s, size, colour=CAPTION, anchor="mm", spacing=0.12, weight=0.0):
        """Letter-spaced caption at design position (x, y): centred ("m"), from the left ("l") or
        ending there ("r"). weight thickens the strokes by that fraction of the size, so thin
        Regular letters stay solid when the window shows the face at two thirds."""
        f = font(self.u(size))
        gap = self.u(size) * spacing
        stroke = round(self.u(size) * weight)
        widths = [self.d.textlength(ch, font=f) for ch in s]
        total = sum(widths) + gap * (len(s) - 1)
        px = self.u(x) - {"m": total / 2, "l": 0, "r": total}[anchor[0]]
        for ch, w in zip(s, widths):
            self.d.text((px, y * self.sy), ch, font=f, fill=rgba(colour), anchor="l" + anchor[1], stroke_width=stroke, stroke_fill=rgba(colour))
            px += w + gap

    def line(self, points, colour, width):
        self.d.line([(self.u(x), y * self.sy) for x, y in points], fill=rgba(colour), width=max(1, round(self.u(width))))

    def chevron(self, cx, cy, height, depth, pointing, colour, width):
        """A rounded chevron centred at (cx, cy), pointing left (-1) or right (+1)."""
        back = cx - pointing * depth / 2
        points = [(back, cy - height / 2), (cx + pointing * depth / 2, cy), (back, cy + height / 2)]
        px = [(self.u(x), y * self.sy) for x, y in points]
        w = max(1, round(self.u(width)))
        self.d.line(px, fill=rgba(colour), width=w, joint="curve")
        for x, y in (px[0], px[2]):
            self.d.ellipse([x - w / 2, y - w / 2, x + w / 2, y + w / 2], fill=rgba(colour))


def background(ss=2):
    cv = Canvas(ss)

    def caption(x, y, label, anchor="mm"):
        cv.text(x, y, label, CAPTION_SIZE, CAPTION, anchor=anchor, spacing=0.16, weight=CAPTION_WEIGHT)

    def title(x, y, label):
        cv.text(x, y, label, TITLE_SIZE, ACCENT, anchor="lm", spacing=0.22, weight=CAPTION_WEIGHT)

    # Header: maker's mark (the logo button sits on it), product name, randomiser, preset bar, master.
    cv.d.rectangle(cv.box(0, 0, 1555, 112), fill=rgba(0xFF1C2227))
    cv.line([(0, 112), (1555, 112)], PANEL_EDGE, 1.2)
    cv.text(112, 60, "KORVAN", 34, TEXT, anchor="lm", spacing=0.26, weight=0.02)
    cv.text(113, 89, "SIX-OPERATOR FM", NOTE_SIZE, CAPTION, anchor="lm", spacing=0.2, weight=CAPTION_WEIGHT)
    cv.well(480, 30, 73, 68, radius=10)  # randomiser
    cv.well(566, 30, 479, 70, radius=10)  # preset list with previous and next
    # The previous and next buttons draw no text of their own: their marks are here, centred on
    # the squares the editor's layout gives them at the ends of the list (A = 571.05, 34,
    # 469 x 61.9 units, each button 61.9 / 1.03 units wide), set off from the list by a rule.
    step_top, step_height, step_side = 34.0, 61.9, 61.9 / 1.03
    for left, pointing in ((571.05, -1), (571.05 + 469 - step_side, 1)):
        cv.chevron(left + step_side / 2, step_top + step_height / 2, 19, 9.5, pointing, TEXT, 3.2)
        rule = left + step_side if pointing < 0 else left
        cv.line([(rule, step_top + 12), (rule, step_top + step_height - 12)], PANEL_EDGE, 1.2)
    cv.well(1059, 29.5, 136, 70, radius=10)  # save and load
    caption(1430, 66, "MASTER", anchor="rm")

    # Modulation matrix: the triangle of matrix knobs over the row of output levels and waveforms.
    cv.panel(40, 128, 735, 505)
    title(64, 158, "MODULATION")
    cv.text(64, 184, "higher operators modulate lower ones", NOTE_SIZE, CAPTION, anchor="lm", spacing=0.03, weight=CAPTION_WEIGHT)
    for n in range(1, 7):
        cx = (n - 1) * 101.4 + 170 + 21
        top = 518 if n == 1 else 518 - 59.8 * (n - 1)
        cv.text(cx, top - 32, str(n), DIGIT_SIZE, TEXT, spacing=0, weight=CAPTION_WEIGHT)
    caption(78, 539, "OUT")
    caption(104, 595.5, "WAVE")
    for k in range(6):
        x = (k * 101.4 + 170) + 21
        cv.d.ellipse(cv.box(x - 27, 539 - 27, 54, 54), fill=rgba(0xFF262E35))

    # Operator strip: selector, the four knobs, the envelope sliders and display.
    cv.panel(800, 122, 735, 510)
    title(824, 154, "OPERATOR")
    cv.well(1200, 134, 276, 39.5, radius=19.75)
    for x in (1250.5, 1295, 1338, 1380.5, 1425.5):
        cv.line([(x, 142), (x, 165.5)], PANEL, 1)
    # In the style of the velocity label beside them (a component: Lato 25, text colour), on
    # its line.
    for label, x in (("Ratio", 846), ("Fine", 1026.1), ("Gain", 1204.7)):
        cv.text(x + 43, 196.3, label, 25, TEXT, spacing=0)
    cv.line([(828, 380), (1507, 380)], PANEL_EDGE, 1)
    for label, x in (("A", 827.5), ("D", 907.5), ("S", 987.5), ("R", 1067.5)):
        cv.text(x + 33, 396, label, CAPTION_SIZE, CAPTION, spacing=0, weight=CAPTION_WEIGHT)
        cv.d.rounded_rectangle(cv.box(x + 31.5, 425, 3, 140), radius=cv.u(1.5), fill=rgba(GROOVE))
    cv.well(1218, 430, 236, 144, radius=10)  # envelope display
    caption(1336, 598, "ENVELOPE")

    # Effects and voice.
    cv.panel(40, 680, 340, 150)
    title(58, 697, "CHORUS")
    cv.well(66, 725, 147, 50, radius=8)
    caption(139.5, 802, "TYPE")
    caption(296, 809, "MIX")

    cv.panel(410, 680, 340, 150)
    title(428, 697, "REVERB")
    caption(496, 809, "SIZE")
    caption(663, 809, "MIX")

    cv.panel(800, 680, 735, 150)
    title(824, 697, "VOICE")
    cv.well(846.4, 725, 200.4, 50, radius=8)
    caption(946.6, 802, "MODE")
    caption(1157.6, 809, "GLIDE")
    caption(1369.7, 809, "DRIFT")

    # Keyboard bed.
    cv.d.rounded_rectangle(cv.box(14, 849, 1527, 170), radius=cv.u(10), fill=rgba(KEY_LINE), outline=rgba(KEY_BED), width=max(1, round(cv.u(1.5))))

    return downsample(cv.img.convert("RGB"), BG_SIZE)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "resources")
    os.makedirs(out, exist_ok=True)

    def save(image, name):
        image.save(os.path.join(out, name), optimize=True)
        print(name, image.size)

    save(knob_strip("plain"), "Knob.png")
    save(knob_strip("carrier"), "KnobModCarrier.png")
    save(knob_strip("mod"), "KnobModMod.png")
    save(slider_thumb(), "SliderThumb.png")
    save(mod_button("carrier"), "ModButtonCarrier.png")
    save(mod_button("modulator"), "ModButtonOverlay.png")
    save(tarnwick_mark(128), "Tarnwick.png")
    save(tarn_logo(), "TarnLogo.png")
    save(background(), "Background.png")


if __name__ == "__main__":
    main()
