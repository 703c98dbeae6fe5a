#!/usr/bin/python3
"""Draws the bundled demo skin into demo/skin/ and writes demo/player.ini.

    /usr/bin/python3 demo/make_skin.py              # regenerate the skin
    /usr/bin/python3 demo/make_skin.py --preview out.png [--level root|ambient|tones]

The output is deterministic for a given Pillow/libjpeg, so regenerating only
changes files when the drawing code changes.

The player keys out the colour of every picture's bottom-left pixel (all but
the close button) with no blending.  So sprites are drawn here at 4x over the
very background pixels they will sit on, then reduced: every edge pixel is
already mixed with what lies beneath, and whatever the artwork does not cover
becomes the key colour.  --preview composes the face from player.ini and
menu.txt by those same rules, as a check on the files actually written.
"""
import math
import os
import re
import struct
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
SKIN_DIR = os.path.join(HERE, "skin")
SS = 4  # supersampling factor for all drawing
W, H = 612, 393

KEY = (255, 0, 255)
WHITE = (255, 255, 255)

# Palette: graphite face, teal accent.
BG_TOP = (45, 49, 57)
BG_BOT = (30, 34, 41)
CORNER = (0, 0, 0)  # outside the rounded window; the keyed-out colour of the face
PANEL = (24, 28, 34)
PANEL_EDGE = (16, 19, 23)
PANEL_LIGHT = (58, 64, 73)
LCD = (12, 21, 23)
LCD_EDGE = (7, 12, 14)
ACCENT = (79, 209, 197)
ACCENT_HI = (118, 228, 218)
ACCENT_DIM = (42, 112, 106)
ACCENT_DEEP = (16, 40, 40)
TEXT = (226, 232, 240)
TEXT_DIM = (134, 143, 154)
TEXT_FAINT = (92, 100, 110)
AMBER = (246, 173, 85)
RED_SOFT = (239, 122, 122)
DIGIT_ON = (196, 248, 242)
DIGIT_GHOST = (21, 36, 38)

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
SANS = "DejaVuSans.ttf"
SANS_BOLD = "DejaVuSans-Bold.ttf"
SANS_COND_BOLD = "DejaVuSansCondensed-Bold.ttf"

# ---------------------------------------------------------------- layout
# Everything the face places, in window pixels (left, top).
TITLE_H = 38
MENU_PANEL = (16, 46, 376, 290)
LCD_PANEL = (392, 46, 596, 290)
HELP_POS = (542, 5)
CLOSE_POS = (572, 5)
BUTTON_SIZES = {"back": 44, "stop": 48, "play": 60, "pause": 48}
BUTTON_POS = {"back": (24, 334), "stop": (214, 332), "play": (276, 326), "pause": (350, 332)}
TRACK_POS = (24, 302)
TRACK_SIZE = (564, 16)
THUMB_SIZE = (18, 18)
TIMEMODE_POS = (550, 68)
DIGIT_SIZE = (14, 22)
DIGIT_X = (408, 424, 448, 464, 488, 504)  # hh mm ss, 2 px within a pair, 10 between
CURRENT_Y = 74
TOTAL_Y = 136
TILE_SIZE = (150, 48)
TILE_COLS = (40, 202)
TILE_ROWS = (76, 128, 180, 232)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def font(name, size):
    path = os.path.join(FONT_DIR, name)
    if not os.path.exists(path):
        sys.exit(f"make_skin: font {path} is missing (Debian package fonts-dejavu-core)")
    return ImageFont.truetype(path, size * SS)


class Canvas:
    """An RGBA drawing surface at SS times the final size; coordinates are
    given in final pixels (floats welcome) and scaled here."""

    def __init__(self, w, h, base=None):
        self.w, self.h = w, h
        if base is None:
            self.img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
        else:
            self.img = base.convert("RGBA").resize((w * SS, h * SS), Image.NEAREST)

    @staticmethod
    def s(v):
        return [round(x * SS) for x in v]

    def layer(self):
        return Image.new("RGBA", self.img.size, (0, 0, 0, 0))

    def put(self, layer):
        self.img = Image.alpha_composite(self.img, layer)

    def shape_mask(self, kind, box, r=0, **kw):
        m = Image.new("L", self.img.size, 0)
        d = ImageDraw.Draw(m)
        if kind == "rrect":
            d.rounded_rectangle(self.s(box), radius=round(r * SS), fill=255)
        elif kind == "ellipse":
            d.ellipse(self.s(box), fill=255)
        elif kind == "polygon":
            d.polygon([tuple(self.s(p)) for p in box], fill=255)
        return m

    def fill_mask(self, mask, colour, alpha=255):
        solid = Image.new("RGBA", self.img.size, tuple(colour) + (255,))
        if alpha != 255:
            mask = mask.point(lambda v: v * alpha // 255)
        lay = self.layer()
        lay.paste(solid, (0, 0), mask)
        self.put(lay)

    def gradient_mask(self, mask, box, top, bottom):
        y0, y1 = round(box[1] * SS), round(box[3] * SS)
        col = Image.new("RGB", (1, max(2, y1 - y0)))
        n = col.size[1]
        for y in range(n):
            col.putpixel((0, y), mix(top, bottom, y / (n - 1)))
        full = Image.new("RGB", self.img.size, top)
        full.paste(bottom, (0, y1, self.img.size[0], self.img.size[1]))
        full.paste(col.resize((self.img.size[0], n), Image.NEAREST), (0, y0))
        lay = self.layer()
        lay.paste(full.convert("RGBA"), (0, 0), mask)
        self.put(lay)

    def rrect(self, box, r, fill, alpha=255):
        self.fill_mask(self.shape_mask("rrect", box, r), fill, alpha)

    def grad_rrect(self, box, r, top, bottom):
        self.gradient_mask(self.shape_mask("rrect", box, r), box, top, bottom)

    def ellipse(self, box, fill, alpha=255):
        self.fill_mask(self.shape_mask("ellipse", box), fill, alpha)

    def grad_ellipse(self, box, top, bottom):
        self.gradient_mask(self.shape_mask("ellipse", box), box, top, bottom)

    def polygon(self, pts, fill, alpha=255):
        self.fill_mask(self.shape_mask("polygon", pts), fill, alpha)

    def line(self, pts, fill, width, alpha=255, round_caps=True):
        m = Image.new("L", self.img.size, 0)
        d = ImageDraw.Draw(m)
        sp = [tuple(self.s(p)) for p in pts]
        wpx = round(width * SS)
        d.line(sp, fill=255, width=wpx, joint="curve")
        if round_caps:
            for p in (sp[0], sp[-1]):
                d.ellipse([p[0] - wpx / 2, p[1] - wpx / 2, p[0] + wpx / 2, p[1] + wpx / 2], fill=255)
        self.fill_mask(m, fill, alpha)

    def arc(self, box, start, end, fill, width, alpha=255):
        m = Image.new("L", self.img.size, 0)
        ImageDraw.Draw(m).arc(self.s(box), start, end, fill=255, width=round(width * SS))
        self.fill_mask(m, fill, alpha)

    def ring(self, box, fill, width, alpha=255):
        outer = self.shape_mask("ellipse", box)
        inner = self.shape_mask("ellipse", (box[0] + width, box[1] + width, box[2] - width, box[3] - width))
        m = Image.composite(Image.new("L", outer.size, 0), outer, inner)
        self.fill_mask(m, fill, alpha)

    def rrect_ring(self, box, r, fill, width, alpha=255):
        outer = self.shape_mask("rrect", box, r)
        inner = self.shape_mask("rrect", (box[0] + width, box[1] + width, box[2] - width, box[3] - width),
                                max(0, r - width))
        m = Image.composite(Image.new("L", outer.size, 0), outer, inner)
        self.fill_mask(m, fill, alpha)

    def text(self, xy, s, fnt, fill, spacing=0.0, anchor="ls", alpha=255):
        m = Image.new("L", self.img.size, 0)
        d = ImageDraw.Draw(m)
        if spacing == 0:
            d.text(tuple(self.s(xy)), s, font=fnt, fill=255, anchor=anchor)
        else:
            x = xy[0] * SS
            if anchor[0] in "mr":
                x -= self.text_width(s, fnt, spacing) * SS / (2 if anchor[0] == "m" else 1)
            for ch in s:
                d.text((round(x), round(xy[1] * SS)), ch, font=fnt, fill=255, anchor="l" + anchor[1])
                x += fnt.getlength(ch) + spacing * SS
        self.fill_mask(m, fill, alpha)

    @staticmethod
    def text_width(s, fnt, spacing=0.0):
        return (sum(fnt.getlength(ch) for ch in s) + spacing * SS * (len(s) - 1)) / SS

    def glow(self, radius, colour, alpha):
        """Adds a soft halo of the current artwork's silhouette, under it."""
        sil = self.img.getchannel("A").filter(ImageFilter.GaussianBlur(radius * SS))
        sil = sil.point(lambda v: v * alpha // 255)
        lay = Image.new("RGBA", self.img.size, tuple(colour) + (0,))
        lay.putalpha(sil)
        self.img = Image.alpha_composite(lay, self.img)

    def reduce(self):
        return self.img.reduce(SS)


def clean(rgb):
    """The key colour and pure white must not occur inside artwork."""
    px = rgb.load()
    for y in range(rgb.size[1]):
        for x in range(rgb.size[0]):
            p = px[x, y]
            if p == KEY:
                px[x, y] = (254, 0, 254)
            elif p == WHITE:
                px[x, y] = (254, 254, 254)
    return rgb


def flatten(art, under, threshold=10):
    """Composes the sprite `art` (Canvas) over the background crop `under` and
    returns (rgb, opaque mask). Pixels the art barely touches stay background."""
    base = Canvas(art.w, art.h, under)
    base.put(art.img)
    rgb = clean(base.reduce().convert("RGB"))
    cover = art.img.getchannel("A").reduce(SS)
    opaque = cover.point(lambda v: 255 if v >= threshold else 0)
    return rgb, opaque


def keyed(rgb, opaque):
    out = Image.new("RGB", rgb.size, KEY)
    out.paste(rgb, (0, 0), opaque)
    assert out.getpixel((0, out.size[1] - 1)) == KEY, "bottom-left pixel must be the key colour"
    return out


# ------------------------------------------------------------- writers
def save_bmp(rgb, name):
    rgb.convert("RGB").save(os.path.join(SKIN_DIR, name), "BMP")


def save_gif(rgb, opaque, name):
    """Palette GIF whose last index is transparent (and magenta, so a reader
    that ignores transparency still keys it out by the bottom-left pixel)."""
    w, h = rgb.size
    src = rgb.load()
    op = opaque.load()
    counts = {}
    for y in range(h):
        for x in range(w):
            if op[x, y]:
                counts[src[x, y]] = counts.get(src[x, y], 0) + 1
    common = max(sorted(counts), key=lambda c: counts[c])
    tmp = rgb.copy()
    tmp.paste(common, (0, 0, w, h), Image.eval(opaque, lambda v: 255 - v))
    q = tmp.quantize(colors=255, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    pal = (q.getpalette() + [0] * 768)[:765] + list(KEY)
    q.putpalette(pal)
    qp = q.load()
    for y in range(h):
        for x in range(w):
            if not op[x, y]:
                qp[x, y] = 255
    assert qp[0, h - 1] == 255, "bottom-left pixel must be transparent"
    path = os.path.join(SKIN_DIR, name)
    q.save(path, "GIF", transparency=255, optimize=False)
    back = Image.open(path)
    assert back.info.get("transparency") == 255 and back.getpixel((0, h - 1)) == 255, name


def save_ico(rgb, opaque, name):
    """One 32x32 32-bit image with a proper AND mask: alpha and mask agree."""
    w, h = rgb.size
    src, op = rgb.load(), opaque.load()
    xor, mask = bytearray(), bytearray()
    row_bytes = (w + 31) // 32 * 4
    for y in reversed(range(h)):
        row = bytearray(row_bytes)
        for x in range(w):
            if op[x, y]:
                r, g, b = src[x, y]
                xor += bytes((b, g, r, 255))
            else:
                xor += bytes((KEY[2], KEY[1], KEY[0], 0))
                row[x >> 3] |= 0x80 >> (x & 7)
        mask += row
    bih = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    data = bih + xor + mask
    head = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(data), 22)
    with open(os.path.join(SKIN_DIR, name), "wb") as f:
        f.write(head + data)


def save_jpeg(rgb, name, quality):
    path = os.path.join(SKIN_DIR, name)
    rgb.save(path, "JPEG", quality=quality, subsampling=0, optimize=False, progressive=False)
    return Image.open(path).convert("RGB")


def check_jpeg_key(decoded, name, safe_boxes):
    """A JPEG is keyed by its bottom-left pixel too: that colour may only occur
    in the black corners outside the rounded shape."""
    key = decoded.getpixel((0, decoded.size[1] - 1))
    px = decoded.load()
    w, h = decoded.size
    for y in range(h):
        for x in range(w):
            if px[x, y] == key and not any(b[0] <= x < b[2] and b[1] <= y < b[3] for b in safe_boxes):
                sys.exit(f"make_skin: {name}: pixel {x},{y} has the keyed colour {key}")
            if px[x, y] == WHITE:
                sys.exit(f"make_skin: {name}: pure white at {x},{y}")


def corner_boxes(w, h, r):
    return [(0, 0, r, r), (w - r, 0, w, r), (0, h - r, r, h), (w - r, h - r, w, h)]


# ---------------------------------------------------------- background
def logo_mark(c, x, y, size):
    """The wordmark's badge: a teal rounded square with a play wedge."""
    c.grad_rrect((x, y, x + size, y + size), size * 0.28, ACCENT_HI, (46, 160, 150))
    k = size / 20
    c.polygon([(x + 7.5 * k, y + 5.5 * k), (x + 15 * k, y + 10 * k), (x + 7.5 * k, y + 14.5 * k)], ACCENT_DEEP)


def inset_panel(c, box, r, fill, edge):
    x0, y0, x1, y1 = box
    c.rrect((x0, y0, x1, y1 + 1), r, PANEL_LIGHT, alpha=110)  # light lip under the inset
    c.rrect(box, r, edge)
    c.rrect((x0 + 1, y0 + 2, x1 - 1, y1 - 1), r - 1, fill)


def draw_background():
    c = Canvas(W, H)
    c.img.paste(CORNER + (255,), (0, 0, W * SS, H * SS))
    win = (0, 0, W, H)
    c.rrect(win, 14, (58, 63, 72))
    c.gradient_mask(c.shape_mask("rrect", (1, 1, W - 1, H - 1), 13), (0, 0, W, H), BG_TOP, BG_BOT)
    # title bar: a touch lighter, with a hairline under it
    c.gradient_mask(c.shape_mask("rrect", (1, 1, W - 1, TITLE_H + 12), 13), (0, 0, W, TITLE_H), (52, 57, 66), BG_TOP)
    top_band = c.shape_mask("rrect", (1, TITLE_H, W - 1, TITLE_H + 14), 0)
    c.gradient_mask(top_band, (0, TITLE_H, W, TITLE_H + 14), mix(BG_TOP, BG_BOT, TITLE_H / H), mix(BG_TOP, BG_BOT, (TITLE_H + 14) / H))
    c.rrect((1, TITLE_H, W - 1, TITLE_H + 1), 0, (22, 25, 30))
    c.rrect((1, TITLE_H + 1, W - 1, TITLE_H + 2), 0, (62, 68, 77), alpha=120)

    logo_mark(c, 18, 9, 20)
    f_word_b, f_word = font(SANS_BOLD, 15), font(SANS, 15)
    c.text((46, 24.5), "Skin", f_word_b, TEXT)
    c.text((46 + Canvas.text_width("Skin ", f_word_b), 24.5), "Player", f_word, ACCENT)
    f_tag = font(SANS, 9)
    c.text((530, 23), "demo skin", f_tag, TEXT_FAINT, spacing=0.6, anchor="rs")
    # panels
    inset_panel(c, MENU_PANEL, 12, PANEL, PANEL_EDGE)
    f_label = font(SANS_COND_BOLD, 9)
    c.text((MENU_PANEL[0] + 24, MENU_PANEL[1] + 19), "LIBRARY", f_label, TEXT_DIM, spacing=1.6)
    c.rrect((MENU_PANEL[0] + 24 + 58, MENU_PANEL[1] + 15, MENU_PANEL[2] - 24, MENU_PANEL[1] + 16), 0, (40, 45, 52))

    inset_panel(c, LCD_PANEL, 12, LCD, LCD_EDGE)
    lx = DIGIT_X[0]
    c.text((lx, CURRENT_Y - 6), "TIME", f_label, ACCENT_DIM, spacing=1.6)
    c.text((lx, TOTAL_Y - 6), "TOTAL", f_label, ACCENT_DIM, spacing=1.6)
    c.rrect((lx, 115, LCD_PANEL[2] - 16, 116), 0, (24, 40, 42))
    for row in (CURRENT_Y, TOTAL_Y):
        for gap in (0, 1):
            cx = (DIGIT_X[1 + 2 * gap] + DIGIT_SIZE[0] + DIGIT_X[2 + 2 * gap]) / 2
            for dy in (7.5, 14.5):
                c.ellipse((cx - 1.5, row + dy - 1.5, cx + 1.5, row + dy + 1.5), ACCENT_DIM)
    # a quiet waveform along the bottom of the display, as decoration
    base_y, x0, x1 = 236, LCD_PANEL[0] + 16, LCD_PANEL[2] - 16
    n = 40
    step = (x1 - x0) / n
    for i in range(n):
        t = i / (n - 1)
        amp = 5 + 30 * abs(math.sin(i * 0.61) * math.sin(i * 0.23 + 0.4)) * (0.55 + 0.45 * math.sin(t * math.pi))
        x = x0 + i * step + step / 2
        c.rrect((x - 1.1, base_y - amp, x + 1.1, base_y + amp * 0.55), 1.1, mix(LCD, ACCENT, 0.22 + 0.18 * t))
    # a speaker grille balances the back button at the other end of the deck
    for row in range(4):
        for col in range(14):
            gx, gy = 588 - 4 - col * 6 - (3 if row % 2 else 0), 346 + row * 6
            c.ellipse((gx - 1.3, gy - 0.3, gx + 1.3, gy + 2.3), (62, 68, 77), alpha=90)
            c.ellipse((gx - 1.3, gy - 1.3, gx + 1.3, gy + 1.3), (19, 22, 27))
    c.text((x0, 278), "SKIN PLAYER", font(SANS_COND_BOLD, 8), mix(LCD, ACCENT, 0.35), spacing=2.2)
    return c.reduce().convert("RGB")


# ---------------------------------------------------------------- sprites
def crop(bg, pos, size):
    return bg.crop((pos[0], pos[1], pos[0] + size[0], pos[1] + size[1]))


def icon_play(c, cx, cy, s, colour):
    c.polygon([(cx - 0.32 * s, cy - 0.5 * s), (cx + 0.55 * s, cy), (cx - 0.32 * s, cy + 0.5 * s)], colour)


def icon_pause(c, cx, cy, s, colour):
    for dx in (-0.28, 0.28):
        c.rrect((cx + dx * s - 0.14 * s, cy - 0.45 * s, cx + dx * s + 0.14 * s, cy + 0.45 * s), 0.05 * s, colour)


def icon_stop(c, cx, cy, s, colour):
    c.rrect((cx - 0.4 * s, cy - 0.4 * s, cx + 0.4 * s, cy + 0.4 * s), 0.1 * s, colour)


def icon_back(c, cx, cy, s, colour):
    # a hooked return arrow: right, down-around, then pointing left
    w = 0.16 * s
    c.arc((cx - 0.05 * s, cy - 0.5 * s, cx + 0.55 * s, cy + 0.2 * s), 270, 90, colour, w)
    c.line([(cx + 0.25 * s, cy + 0.2 * s - w / 2), (cx - 0.2 * s, cy + 0.2 * s - w / 2)], colour, w, round_caps=False)
    c.line([(cx + 0.25 * s, cy - 0.5 * s + w / 2), (cx - 0.05 * s, cy - 0.5 * s + w / 2)], colour, w)
    c.polygon([(cx - 0.52 * s, cy + 0.2 * s - w / 2), (cx - 0.18 * s, cy - 0.12 * s), (cx - 0.18 * s, cy + 0.52 * s - w)], colour)


def transport_button(bg, name, icon, active):
    size = BUTTON_SIZES[name]
    pos = BUTTON_POS[name]
    c = Canvas(size, size)
    m = 5 if name == "play" else 4  # room for the glow
    box = (m, m, size - m, size - m)
    d = size - 2 * m
    cx = cy = size / 2
    if active:
        c.grad_ellipse(box, ACCENT_HI, (40, 168, 157))
        c.ring(box, (150, 238, 230), 1, alpha=140)
        c.glow(3.0, ACCENT, 150)
        glyph = ACCENT_DEEP
    else:
        c.ellipse((box[0], box[1] + 1, box[2], box[3] + 1), (14, 16, 20), alpha=150)  # drop shadow
        c.grad_ellipse(box, (62, 68, 78), (40, 44, 52))
        c.ring(box, (84, 92, 104), 1, alpha=150)
        c.grad_ellipse((box[0] + 1, box[1] + 1.5, box[2] - 1, box[3] - 1), (54, 60, 69), (38, 42, 49))
        glyph = ACCENT if name == "play" else (208, 215, 222)
    icon(c, cx + (0.05 * d if name == "play" else 0), cy, d * 0.36, glyph)
    return flatten(c, crop(bg, pos, (size, size)))


def transport_pair(bg, name, icon):
    """The player draws a button's two looks over each other without clearing,
    so both must paint the same pixels: each covers the union of the two
    shapes, with the background where its own shape leaves off."""
    idle_rgb, idle_op = transport_button(bg, name, icon, False)
    lit_rgb, lit_op = transport_button(bg, name, icon, True)
    union = ImageChops.lighter(idle_op, lit_op)
    save_gif(idle_rgb, union, f"{name}_off.gif")
    save_gif(lit_rgb, union, f"{name}_on.gif")


def draw_track(bg):
    w, h = TRACK_SIZE
    c = Canvas(w, h)
    c.rrect((0, 5, w, 12), 3.5, (62, 68, 77), alpha=120)  # lower lip catches the light
    c.rrect((0, 4, w, 11), 3.5, (12, 14, 18))
    c.rrect((1, 5.2, w - 1, 10.2), 2.5, (20, 23, 28))
    for i in range(1, 20):
        x = w * i / 20
        c.rrect((x - 0.5, 6.5, x + 0.5, 8.5), 0, (40, 45, 53))
    rgb, op = flatten(c, crop(bg, TRACK_POS, TRACK_SIZE))
    save_bmp(keyed(rgb, op), "track.bmp")
    return rgb, op


def draw_thumb(bg, track_rgb, track_op):
    w, h = THUMB_SIZE
    c = Canvas(w, h)
    c.ellipse((1, 2, 17, 18), (8, 10, 12), alpha=150)
    c.grad_ellipse((1, 1, 17, 17), ACCENT_HI, (44, 164, 154))
    c.ring((1, 1, 17, 17), (156, 240, 232), 1, alpha=120)
    c.ellipse((6, 6, 12, 12), ACCENT_DEEP)
    # under the thumb: the middle of the track laid on the background there
    ty = TRACK_POS[1] + (TRACK_SIZE[1] - h) // 2
    tx = TRACK_POS[0] + TRACK_SIZE[0] // 2
    under = crop(bg, (tx, ty), (w, h))
    tr = Image.new("RGB", TRACK_SIZE, KEY)
    tr.paste(track_rgb, (0, 0), track_op)
    under.paste(tr.crop((tx - TRACK_POS[0], ty - TRACK_POS[1], tx - TRACK_POS[0] + w, ty - TRACK_POS[1] + h)),
                (0, TRACK_POS[1] - ty), track_op.crop((tx - TRACK_POS[0], ty - TRACK_POS[1],
                                                        tx - TRACK_POS[0] + w, ty - TRACK_POS[1] + h)))
    rgb, op = flatten(c, under)
    save_gif(rgb, op, "thumb.gif")


# Seven segments: a top, b top-right, c bottom-right, d bottom, e bottom-left,
# f top-left, g middle.
SEGMENTS = {
    0: "abcdef", 1: "bc", 2: "abged", 3: "abgcd", 4: "fgbc",
    5: "afgcd", 6: "afgedc", 7: "abc", 8: "abcdefg", 9: "abcdfg",
}


def segment_polys():
    x0, x1, y0, y1 = 2.6, 11.4, 1.6, 20.4
    ym = (y0 + y1) / 2
    t, gap = 2.5, 0.45
    skew = 0.075

    def sk(p):
        return (p[0] + (ym - p[1]) * skew, p[1])

    def hseg(yc):
        a, b = x0 + t / 2 + gap, x1 - t / 2 - gap
        return [(a, yc), (a + t / 2, yc - t / 2), (b - t / 2, yc - t / 2), (b, yc), (b - t / 2, yc + t / 2), (a + t / 2, yc + t / 2)]

    def vseg(xc, ya, yb):
        a, b = ya + gap, yb - gap
        return [(xc, a), (xc + t / 2, a + t / 2), (xc + t / 2, b - t / 2), (xc, b), (xc - t / 2, b - t / 2), (xc - t / 2, a + t / 2)]

    top, bot = y0 + t / 2, y1 - t / 2
    left, right = x0 + t / 2, x1 - t / 2
    polys = {
        "a": hseg(top), "d": hseg(bot), "g": hseg(ym),
        "f": vseg(left, top, ym), "b": vseg(right, top, ym),
        "e": vseg(left, ym, bot), "c": vseg(right, ym, bot),
    }
    return {k: [sk(p) for p in v] for k, v in polys.items()}


def draw_digits():
    # Each cell is opaque LCD colour (the same flat colour the display has),
    # so a digit fully covers the one drawn before it; only the bottom-left
    # pixel is key, which the player needs to find the keyed colour.
    polys = segment_polys()
    w, h = DIGIT_SIZE
    for digit in range(10):
        c = Canvas(w, h, Image.new("RGB", (w, h), LCD))
        for seg, poly in polys.items():
            if seg not in SEGMENTS[digit]:
                c.polygon(poly, DIGIT_GHOST)
        lit = Canvas(w, h)
        for seg in SEGMENTS[digit]:
            lit.polygon(polys[seg], DIGIT_ON)
        lit.glow(1.2, ACCENT, 110)
        c.put(lit.img)
        rgb = clean(c.reduce().convert("RGB"))
        rgb.putpixel((0, h - 1), KEY)
        save_bmp(rgb, f"digit{digit}.bmp")


def draw_timemode(bg):
    # Two looks of one button: elapsed (arc lit from twelve o'clock on) and
    # remaining (the rest of the circle lit, with a minus sign).
    for look in ("elapsed", "remaining"):
        c = Canvas(32, 32)
        c.grad_rrect((1, 1, 31, 31), 8, (28, 44, 47), (18, 30, 32))
        c.rrect_ring((1, 1, 31, 31), 8, ACCENT_DIM, 1)
        box = (7, 7, 25, 25)
        c.ring(box, (36, 70, 70), 2.4)
        if look == "elapsed":
            c.arc(box, -90, 40, ACCENT, 2.4)
            c.line([(16, 16), (16, 11)], DIGIT_ON, 1.8)
            c.line([(16, 16), (19.5, 17.5)], DIGIT_ON, 1.8)
            c.ellipse((14.8, 14.8, 17.2, 17.2), DIGIT_ON)
        else:
            c.arc(box, 40, 270, ACCENT, 2.4)
            c.line([(12.5, 16), (19.5, 16)], DIGIT_ON, 2.2)
        rgb, op = flatten(c, crop(bg, TIMEMODE_POS, (32, 32)), threshold=128)
        save_ico(rgb, op, f"time_{look}.ico")


# -------------------------------------------------------------- menu tiles
def tile_icon(c, kind, x, y, colour):
    """Icons live in a 32x32 square whose top-left is (x, y)."""
    cx, cy = x + 16, y + 16
    if kind == "ambient":
        for row, dy in enumerate((-6, 0, 6)):
            pts = [(cx - 9 + i * 0.5, cy + dy + 1.8 * math.sin((i * 0.5) / 18 * 2 * math.pi * 1.5 + row)) for i in range(37)]
            c.line(pts, colour, 1.7)
    elif kind == "tones":
        pts = [(cx - 10 + i * 0.5, cy - 6 * math.sin((i * 0.5) / 20 * 2 * math.pi)) for i in range(41)]
        c.line(pts, colour, 2.0)
    elif kind == "sweep":
        pts = []
        for i in range(81):
            t = i / 80
            pts.append((cx - 10 + 20 * t, cy - 6 * math.sin(2 * math.pi * (1.0 * t + 1.5 * t * t))))
        c.line(pts, colour, 1.7)
    elif kind == "chime":
        c.polygon([(cx - 7.5, cy + 5), (cx - 5.5, cy + 2.5), (cx - 5, cy - 3), (cx - 3.5, cy - 6.5), (cx, cy - 8),
                   (cx + 3.5, cy - 6.5), (cx + 5, cy - 3), (cx + 5.5, cy + 2.5), (cx + 7.5, cy + 5)], colour)
        c.ellipse((cx - 2.2, cy + 5, cx + 2.2, cy + 9.4), colour)
        c.ellipse((cx - 1.3, cy - 10.5, cx + 1.3, cy - 7.9), colour)
    elif kind in ("chords", "melody"):
        ch = "\u266b" if kind == "chords" else "\u266a"
        c.text((cx, cy + 1), ch, font(SANS, 19), colour, anchor="mm")
    elif kind == "arpeggio":
        for i in range(4):
            hgt = 5 + i * 4
            bx = cx - 9 + i * 5
            c.rrect((bx, cy + 8 - hgt, bx + 3, cy + 8), 1.2, colour)
    elif kind == "broken":
        c.polygon([(cx, cy - 9), (cx + 10, cy + 8), (cx - 10, cy + 8)], colour)
        mark = AMBER if colour != AMBER else (40, 30, 18)
        c.rrect((cx - 1.1, cy - 3.5, cx + 1.1, cy + 3), 1, mark)
        c.ellipse((cx - 1.3, cy + 4.3, cx + 1.3, cy + 6.9), mark)


def tile(kind, label, sub, folder, look):
    w, h = TILE_SIZE
    c = Canvas(w, h)
    warn = kind == "broken"
    hue = AMBER if warn else ACCENT
    box = (0.5, 0.5, w - 0.5, h - 0.5)
    if look == "n":
        c.grad_rrect(box, 10, (47, 52, 60), (39, 43, 50))
        c.rrect_ring(box, 10, (60, 66, 75), 1)
        c.rrect((10, 1, w - 10, 2), 0, (70, 77, 87), alpha=140)
        square, glyph, title, subc = mix((43, 48, 55), hue, 0.16), hue, TEXT, TEXT_DIM
    elif look == "h":
        c.grad_rrect(box, 10, (56, 62, 71), (46, 51, 59))
        c.rrect_ring(box, 10, mix((56, 62, 71), hue, 0.75), 1)
        square, glyph, title, subc = mix((51, 56, 64), hue, 0.26), hue, TEXT, (170, 178, 188)
    else:
        c.grad_rrect(box, 10, mix((30, 34, 40), hue, 0.26), mix((26, 30, 36), hue, 0.16))
        c.rrect_ring(box, 10, hue, 1.5)
        square, glyph, title, subc = hue, ACCENT_DEEP if not warn else (40, 30, 18), mix(TEXT, hue, 0.45), mix(TEXT_DIM, hue, 0.5)
    c.rrect((8, 8, 40, 40), 8, square)
    tile_icon(c, kind, 8, 8, glyph)
    c.text((50, 22), label, font(SANS_BOLD, 12), title)
    c.text((50, 36.5), sub, font(SANS, 9), subc)
    if folder:
        col = hue if look != "n" else TEXT_DIM
        c.line([(w - 17, 18), (w - 12, 24), (w - 17, 30)], col, 1.8)
    elif look == "s":
        # "now playing" bars, low in the corner so long labels keep clear
        for i, hgt in enumerate((7, 12, 9)):
            bx = w - 21 + i * 5
            c.rrect((bx, 39 - hgt, bx + 3, 39), 1, hue)
    under = Image.new("RGB", (w, h), PANEL)
    rgb, op = flatten(c, under)
    return rgb, op


# (file stem, icon, label, small line, folder?)
TILES = [
    ("ambient", "ambient", "Ambient", "3 pieces", True),
    ("tones", "tones", "Tones", "3 pieces", True),
    ("chime", "chime", "Chime", "Opus", False),
    ("chords", "chords", "Chords", "Ogg Vorbis", False),
    ("melody", "melody", "Melody", "MP3", False),
    ("arpeggio", "arpeggio", "Arpeggio", "FLAC", False),
    ("sweep", "sweep", "Sweep", "WAV", False),
    ("broken", "broken", "Broken link", "error demo", False),
]


def draw_tiles():
    for stem, kind, label, sub, folder in TILES:
        for look in "nhs":
            rgb, op = tile(kind, label, sub, folder, look)
            name = f"menu_{stem}_{look}"
            if stem in ("chords", "sweep"):
                # two of the tiles show the BMP route: key colour, no palette
                save_bmp(keyed(rgb, op), name + ".bmp")
            else:
                save_gif(rgb, op, name + ".gif")


# -------------------------------------------------------------- splash
def draw_splash():
    # The splash window takes the main window's size and stretches the
    # picture to it, so the picture is made at exactly that size.
    w, h = W, H
    cx = w / 2
    c = Canvas(w, h)
    c.img.paste(CORNER + (255,), (0, 0, w * SS, h * SS))
    c.rrect((0, 0, w, h), 14, (64, 70, 80))
    inner = c.shape_mask("rrect", (1, 1, w - 1, h - 1), 13)
    c.gradient_mask(inner, (0, 0, w, h), (44, 49, 57), (24, 28, 34))
    glow = Canvas(w, h)
    glow.ellipse((cx - 150, 30, cx + 150, 215), ACCENT, alpha=80)
    glow.img = glow.img.filter(ImageFilter.GaussianBlur(28 * SS))
    gl = Image.new("RGBA", glow.img.size, (0, 0, 0, 0))
    gl.paste(glow.img, (0, 0), inner)
    c.put(gl)
    # faint concentric rings behind the badge, like grooves on a disc
    for r in (70, 92, 114):
        c.ring((cx - r, 122 - r, cx + r, 122 + r), ACCENT, 1, alpha=30)
    logo_mark(c, cx - 36, 86, 72)
    fb, fr = font(SANS_BOLD, 38), font(SANS, 38)
    tw = Canvas.text_width("Skin ", fb) + Canvas.text_width("Player", fr)
    x = (w - tw) / 2
    c.text((x, 232), "Skin", fb, TEXT)
    c.text((x + Canvas.text_width("Skin ", fb), 232), "Player", fr, ACCENT)
    c.text((cx, 258), "YOUR MUSIC  \u00b7  YOUR FACE", font(SANS_COND_BOLD, 10), TEXT_DIM, spacing=2.4, anchor="ms")
    c.rrect((cx - 80, 290, cx + 80, 294), 2, (18, 22, 27))
    c.rrect((cx - 80, 290, cx + 6, 294), 2, ACCENT)
    c.text((cx, 316), "loading\u2026", font(SANS, 10), TEXT_FAINT, anchor="ms")
    rgb = clean(c.reduce().convert("RGB"))
    decoded = save_jpeg(rgb, "splash.jpg", 92)
    check_jpeg_key(decoded, "splash.jpg", corner_boxes(w, h, 8))


# ------------------------------------------------------------ player.ini
def ini_lines():
    digits = [f"skin/digit{d}.bmp" for d in range(10)]
    lines = [
        "1500", "skin/splash.jpg", "skin/background.jpg",
        "skin/play_off.gif", "skin/play_on.gif",
        "skin/pause_off.gif", "skin/pause_on.gif",
        "skin/stop_off.gif", "skin/stop_on.gif",
        "skin/back_off.gif", "skin/back_on.gif",
        "skin/help.wmf",
        "skin/time_elapsed.ico", "skin/time_remaining.ico",
        "skin/track.bmp", "skin/thumb.gif", "skin/close.emf",
    ] + digits
    for pos in (BUTTON_POS["play"], BUTTON_POS["pause"], BUTTON_POS["stop"], BUTTON_POS["back"],
                HELP_POS, TIMEMODE_POS, TRACK_POS, CLOSE_POS):
        lines += [str(pos[0]), str(pos[1])]
    for row in (CURRENT_Y, TOTAL_Y):
        for x in DIGIT_X:
            lines += [str(x), str(row)]
    lines += [str(W), str(H)]
    assert len(lines) == 69
    return lines


def write_ini():
    with open(os.path.join(HERE, "player.ini"), "w", newline="\n") as f:
        f.write("\n".join(ini_lines()) + "\n")


def build():
    os.makedirs(SKIN_DIR, exist_ok=True)
    bg = draw_background()
    bg = save_jpeg(bg, "background.jpg", 95)
    check_jpeg_key(bg, "background.jpg", corner_boxes(W, H, 8))
    for name, icon in (("play", icon_play), ("pause", icon_pause), ("stop", icon_stop), ("back", icon_back)):
        transport_pair(bg, name, icon)
    # The help and close buttons are metafiles: demo/make_metafiles.py.
    track_rgb, track_op = draw_track(bg)
    draw_thumb(bg, track_rgb, track_op)
    draw_digits()
    draw_timemode(bg)
    draw_tiles()
    draw_splash()
    write_ini()


# ------------------------------------------------------------- preview
def load_keyed(path, transparent=True):
    """A picture as the player shows it: RGBA with the keyed pixels clear."""
    if path.lower().endswith(".ico"):
        data = open(path, "rb").read()
        _, _, count = struct.unpack_from("<HHH", data, 0)
        w, h, _, _, _, bpp, size, off = struct.unpack_from("<BBBBHHII", data, 6)
        w, h = w or 256, h or 256
        assert count >= 1 and bpp == 32
        pix = off + 40
        mask_off = pix + w * h * 4
        row_bytes = (w + 31) // 32 * 4
        img = Image.new("RGBA", (w, h))
        for y in range(h):
            src_y = h - 1 - y
            for x in range(w):
                b, g, r, a = data[pix + (src_y * w + x) * 4: pix + (src_y * w + x) * 4 + 4]
                masked = data[mask_off + src_y * row_bytes + (x >> 3)] & (0x80 >> (x & 7))
                img.putpixel((x, y), (r, g, b, 0 if masked or a < 128 else 255))
        rgb = Image.new("RGB", (w, h), WHITE)
        rgb.paste(img, (0, 0), img)
    else:
        im = Image.open(path)
        if im.mode == "P" and "transparency" in im.info:
            rgba = im.convert("RGBA")
            rgb = Image.new("RGB", im.size, WHITE)  # first paint lands on white
            rgb.paste(rgba, (0, 0), rgba)
        else:
            rgb = im.convert("RGB")
    out = rgb.convert("RGBA")
    if transparent:
        key = rgb.getpixel((0, rgb.size[1] - 1))
        px = out.load()
        for y in range(out.size[1]):
            for x in range(out.size[0]):
                if px[x, y][:3] == key:
                    px[x, y] = (0, 0, 0, 0)
    return out


def parse_menu(text):
    pos = 0
    node_re = re.compile(r"\s*pict1=([^;\[\]]*);pict2=([^;\[\]]*);pict3=([^;\[\]]*);music=([^;\[\]]*);"
                         r"left=(-?\d+);top=(-?\d+);")

    def node():
        nonlocal pos
        m = node_re.match(text, pos)
        if not m:
            raise ValueError(f"menu text: no node at offset {pos}")
        pos = m.end()
        kids = []
        while True:
            ws = re.compile(r"\s*").match(text, pos)
            pos = ws.end()
            if pos < len(text) and text[pos] == "[":
                pos += 1
                kids.append(node())
                pos = re.compile(r"\s*").match(text, pos).end()
                if pos >= len(text) or text[pos] != "]":
                    raise ValueError(f"menu text: ']' expected at offset {pos}")
                pos += 1
            else:
                break
        return {"pict": m.group(1, 2, 3), "music": m.group(4), "left": int(m.group(5)),
                "top": int(m.group(6)), "kids": kids}

    root = node()
    if text[pos:].strip():
        raise ValueError(f"menu text: trailing text at offset {pos}")
    return root


def preview(out_path, level):
    ini = open(os.path.join(HERE, "player.ini"), encoding="ascii").read().split("\n")
    assert ini[-1] == "" and len(ini) == 70, "player.ini must have 69 LF-ended lines"
    L = ini[:69]
    num = lambda i: int(L[i])
    face = Image.new("RGBA", (num(67), num(68)), (128, 128, 128, 255))  # grey = a hole in the face

    def put(pic_line, xy_line, transparent=True):
        p = load_keyed(os.path.join(HERE, L[pic_line]), transparent)
        x, y = num(xy_line), num(xy_line + 1)
        assert x >= 0 and y >= 0 and x + p.size[0] <= face.size[0] and y + p.size[1] <= face.size[1], L[pic_line]
        face.alpha_composite(p, (x, y))
        return p

    bg = load_keyed(os.path.join(HERE, L[2])).resize(face.size)
    face.alpha_composite(bg)
    menu = parse_menu(open(os.path.join(HERE, "menu.txt"), encoding="ascii").read())
    items = menu["kids"]
    if level != "root":
        items = next(k for k in menu["kids"] if k["pict"][0].split("_")[1] == level)["kids"]
    for i, item in enumerate(items):
        look = 1 if i == 1 else 2 if i == len(items) - 1 and not item["kids"] else 0
        p = load_keyed(os.path.join(HERE, item["pict"][look]))
        assert item["left"] + p.size[0] <= face.size[0] and item["top"] + p.size[1] <= face.size[1]
        face.alpha_composite(p, (item["left"], item["top"]))
    playing = level != "tones"
    put(4 if playing else 3, 27)
    put(5 if playing else 6, 29)
    put(7, 31)
    put(9, 33)
    put(11, 35)
    put(12 if level != "tones" else 13, 37)
    track = put(14, 39)
    thumb = load_keyed(os.path.join(HERE, L[15]))
    tx, ty = num(39), num(40)
    span = track.size[0] - thumb.size[0]
    face.alpha_composite(thumb, (tx + int(span * 0.37), ty + (track.size[1] - thumb.size[1]) // 2))
    put(16, 41, transparent=False)
    for first, value in ((43, "000123"), (55, "000345")):
        for i, ch in enumerate(value):
            p = load_keyed(os.path.join(HERE, L[17 + int(ch)]))
            face.alpha_composite(p, (num(first + 2 * i), num(first + 2 * i + 1)))
    splash = load_keyed(os.path.join(HERE, L[1])).resize(face.size)
    sheet = Image.new("RGBA", (face.size[0], face.size[1] + splash.size[1] + 16), (128, 128, 128, 255))
    sheet.alpha_composite(face)
    sheet.alpha_composite(splash, ((face.size[0] - splash.size[0]) // 2, face.size[1] + 8))
    sheet.convert("RGB").save(out_path)


if __name__ == "__main__":
    args = sys.argv[1:]
    if args[:1] == ["--preview"]:
        preview(args[1], args[3] if args[2:3] == ["--level"] else "root")
    elif args:
        sys.exit(__doc__)
    else:
        build()
