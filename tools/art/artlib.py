"""Small vector-style drawing kit for the game's pictures.

Shapes are drawn as coverage masks at SS times the final size with Pillow and
reduced with a box filter, which gives exact anti-aliased edges. Paints
(flat colours, linear and radial gradients) are numpy arrays; layers are
composited with the usual "over" rule in floating point and written out as
8-bit RGBA PNGs without any metadata, so every run gives the same bytes.
"""

import json
import math
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

SS = 4  # supersampling factor of the shape masks


def rgba(c, a=None):
    """Colour from '#rrggbb', '#rrggbbaa' or a tuple, as floats 0..1."""
    if isinstance(c, str):
        c = c.lstrip('#')
        vals = [int(c[i:i + 2], 16) for i in range(0, len(c), 2)]
        if len(vals) == 3:
            vals.append(255)
        out = [v / 255.0 for v in vals]
    else:
        out = [float(v) for v in c]
        if max(out) > 1.0:
            out = [v / 255.0 for v in out]
        if len(out) == 3:
            out.append(1.0)
    if a is not None:
        out[3] = a
    return np.array(out, dtype=np.float64)


def mix(c1, c2, t):
    return rgba(c1) * (1 - t) + rgba(c2) * t


def lighten(c, t):
    c = rgba(c)
    return np.concatenate([c[:3] + (1 - c[:3]) * t, c[3:]])


def darken(c, t):
    c = rgba(c)
    return np.concatenate([c[:3] * (1 - t), c[3:]])


class Canvas:
    """A premultiplied-free RGBA float image with shape masks and paints."""

    def __init__(self, w, h):
        self.w, self.h = int(w), int(h)
        self.px = np.zeros((self.h, self.w, 4), dtype=np.float64)
        yy, xx = np.mgrid[0:self.h, 0:self.w]
        self.xx = xx + 0.5
        self.yy = yy + 0.5

    # ---- masks -------------------------------------------------------
    def _mask(self, draw_fn):
        big = Image.new('L', (self.w * SS, self.h * SS), 0)
        d = ImageDraw.Draw(big)
        draw_fn(d, SS)
        small = big.resize((self.w, self.h), Image.BOX)
        return np.asarray(small, dtype=np.float64) / 255.0

    def ellipse(self, cx, cy, rx, ry=None):
        ry = rx if ry is None else ry
        return self._mask(lambda d, s: d.ellipse(
            [(cx - rx) * s, (cy - ry) * s, (cx + rx) * s, (cy + ry) * s], fill=255))

    def rrect(self, x0, y0, x1, y1, r):
        r = max(0.0, min(r, (x1 - x0) / 2, (y1 - y0) / 2))
        return self._mask(lambda d, s: d.rounded_rectangle(
            [x0 * s, y0 * s, x1 * s - 1, y1 * s - 1], radius=r * s, fill=255))

    def rect(self, x0, y0, x1, y1):
        return self._mask(lambda d, s: d.rectangle(
            [x0 * s, y0 * s, x1 * s - 1, y1 * s - 1], fill=255))

    def poly(self, pts):
        return self._mask(lambda d, s: d.polygon([(x * s, y * s) for x, y in pts], fill=255))

    def rounded_poly(self, pts, round_px):
        """A polygon whose corners are rounded by about round_px pixels."""
        def fn(d, s):
            d.polygon([(x * s, y * s) for x, y in pts], fill=255)
        big = Image.new('L', (self.w * SS, self.h * SS), 0)
        fn(ImageDraw.Draw(big), SS)
        big = big.filter(ImageFilter.GaussianBlur(round_px * SS * 0.6))
        big = big.point(lambda v: 255 if v >= 128 else 0)
        small = big.resize((self.w, self.h), Image.BOX)
        return np.asarray(small, dtype=np.float64) / 255.0

    def polyline(self, pts, width, round_caps=True):
        def fn(d, s):
            p = [(x * s, y * s) for x, y in pts]
            d.line(p, fill=255, width=max(1, int(round(width * s))), joint='curve')
            if round_caps:
                r = width * s / 2
                for x, y in (p[0], p[-1]):
                    d.ellipse([x - r, y - r, x + r, y + r], fill=255)
        return self._mask(fn)

    def pieslice(self, cx, cy, r, a0, a1):
        return self._mask(lambda d, s: d.pieslice(
            [(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s], a0, a1, fill=255))

    def ring(self, cx, cy, r_out, r_in):
        return np.clip(self.ellipse(cx, cy, r_out) - self.ellipse(cx, cy, r_in), 0, 1)

    # ---- paints ------------------------------------------------------
    def _stops(self, t, stops):
        t = np.clip(t, 0.0, 1.0)
        pos = np.array([p for p, _ in stops])
        cols = np.array([rgba(c) for _, c in stops])
        out = np.empty(t.shape + (4,))
        for ch in range(4):
            out[..., ch] = np.interp(t, pos, cols[:, ch])
        return out

    def linear(self, x0, y0, x1, y1, stops):
        dx, dy = x1 - x0, y1 - y0
        ln = dx * dx + dy * dy or 1.0
        t = ((self.xx - x0) * dx + (self.yy - y0) * dy) / ln
        return self._stops(t, stops)

    def vertical(self, y0, y1, stops):
        return self.linear(0, y0, 0, y1, stops)

    def radial(self, cx, cy, r, stops, ry=None):
        ry = r if ry is None else ry
        t = np.sqrt(((self.xx - cx) / r) ** 2 + ((self.yy - cy) / ry) ** 2)
        return self._stops(t, stops)

    # ---- compositing -------------------------------------------------
    def fill(self, mask, paint, opacity=1.0):
        if isinstance(paint, (str, tuple, list)) or (isinstance(paint, np.ndarray) and paint.ndim == 1):
            paint = np.broadcast_to(rgba(paint), self.px.shape)
        a = paint[..., 3] * mask * opacity
        self._over(paint[..., :3], a)

    def _over(self, rgb, a):
        da = self.px[..., 3]
        out_a = a + da * (1 - a)
        safe = np.where(out_a > 1e-9, out_a, 1.0)
        for ch in range(3):
            self.px[..., ch] = (rgb[..., ch] * a + self.px[..., ch] * da * (1 - a)) / safe
        self.px[..., 3] = out_a

    def erase(self, mask):
        self.px[..., 3] *= (1 - np.clip(mask, 0, 1))

    def paste(self, other, x=0, y=0, opacity=1.0):
        """Composites another canvas (or an RGBA PIL image) at (x, y)."""
        if isinstance(other, Image.Image):
            arr = np.asarray(other.convert('RGBA'), dtype=np.float64) / 255.0
        else:
            arr = other.px
        h, w = arr.shape[:2]
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.w, x + w), min(self.h, y + h)
        if x1 <= x0 or y1 <= y0:
            return
        sub = arr[y0 - y:y1 - y, x0 - x:x1 - x]
        region = self.px[y0:y1, x0:x1]
        a = sub[..., 3] * opacity
        da = region[..., 3]
        out_a = a + da * (1 - a)
        safe = np.where(out_a > 1e-9, out_a, 1.0)
        for ch in range(3):
            region[..., ch] = (sub[..., ch] * a + region[..., ch] * da * (1 - a)) / safe
        region[..., 3] = out_a

    def alpha(self):
        return self.px[..., 3].copy()

    # ---- effects -----------------------------------------------------
    def shadow(self, mask, dx=0, dy=4, blur=6, color='#00000066', spread=0):
        m = blur_mask(mask, blur, spread)
        m = shift(m, dx, dy)
        self.fill(m, color)

    def glow(self, mask, blur, color):
        self.fill(blur_mask(mask, blur), color)

    def image(self):
        arr = np.clip(np.round(self.px * 255.0), 0, 255).astype(np.uint8)
        # Fully transparent pixels carry no colour: keeps files small and stable.
        arr[arr[..., 3] == 0] = 0
        return Image.fromarray(arr, 'RGBA')


def blur_mask(mask, radius, spread=0):
    m = mask
    if spread:
        im = Image.fromarray(np.clip(m * 255, 0, 255).astype(np.uint8), 'L')
        size = int(round(abs(spread))) * 2 + 1
        im = im.filter(ImageFilter.MaxFilter(size) if spread > 0 else ImageFilter.MinFilter(size))
        m = np.asarray(im, dtype=np.float64) / 255.0
    if radius <= 0:
        return m
    im = Image.fromarray(np.clip(np.round(m * 255), 0, 255).astype(np.uint8), 'L')
    im = im.filter(ImageFilter.GaussianBlur(radius))
    return np.asarray(im, dtype=np.float64) / 255.0


def shift(m, dx, dy):
    out = np.zeros_like(m)
    h, w = m.shape
    dx, dy = int(round(dx)), int(round(dy))
    xs0, xd0 = (0, dx) if dx >= 0 else (-dx, 0)
    ys0, yd0 = (0, dy) if dy >= 0 else (-dy, 0)
    ww, hh = w - abs(dx), h - abs(dy)
    if ww > 0 and hh > 0:
        out[yd0:yd0 + hh, xd0:xd0 + ww] = m[ys0:ys0 + hh, xs0:xs0 + ww]
    return out


def grow(mask, px):
    """Dilates (px > 0) or erodes (px < 0) a mask by px pixels with a round pen."""
    r = int(round(abs(px)))
    if r == 0:
        return mask.copy()
    out = mask.copy()
    pick = np.maximum if px > 0 else np.minimum
    src = mask if px > 0 else mask
    pad = np.pad(src, r, mode='constant', constant_values=0.0)
    h, w = mask.shape
    for dy in range(-r, r + 1):
        for dx in range(-r, r + 1):
            if dx * dx + dy * dy <= r * r + 0.5:
                out = pick(out, pad[r + dy:r + dy + h, r + dx:r + dx + w])
    return out


# ---- geometry helpers ----------------------------------------------------
def star_points(cx, cy, r_out, r_in, n=5, rot=-90.0):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rounded_star(cv, cx, cy, r_out, r_in, n=5, rot=-90.0, round_px=None):
    """A star with softened tips."""
    rp = round_px if round_px is not None else r_out * 0.08
    return cv.rounded_poly(star_points(cx, cy, r_out + rp * 0.9, r_in + rp * 0.5, n, rot), rp)


def heart_points(cx, cy, size, steps=120):
    pts = []
    for i in range(steps):
        t = 2 * math.pi * i / steps
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * size / 32.0, cy - y * size / 32.0 - size * 0.05))
    return pts


def bezier(p0, p1, p2, p3, steps=32):
    out = []
    for i in range(steps + 1):
        t = i / steps
        u = 1 - t
        out.append((u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                    u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]))
    return out


def rotate_pts(pts, cx, cy, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in pts]


# ---- output --------------------------------------------------------------
def save_png(img, path):
    """Writes an RGBA PNG with maximum compression and no metadata."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if img.mode != 'RGBA':
        img = img.convert('RGBA')
    img.save(path, format='PNG', optimize=True)


def sheet_sidecar(name, frames, fw, fh):
    """The sidecar of a sheet of frames in one row: one sprite per frame,
    named <name>_<i>, rects from the picture's top-left corner."""
    return {'sprites': [{'name': '%s_%d' % (name, i), 'rect': [i * fw, 0, fw, fh], 'pivot': [0.5, 0.5]}
                        for i in range(frames)]}


def save_sheet_sidecar(path, frames, fw, fh):
    name = os.path.splitext(os.path.basename(path))[0]
    with open(path + '.json', 'w', encoding='utf-8') as f:
        json.dump(sheet_sidecar(name, frames, fw, fh), f)
        f.write('\n')


def save_sidecar(path, border, pivot=(0.5, 0.5)):
    with open(path + '.json', 'w', encoding='utf-8') as f:
        json.dump({'border': list(border), 'pivot': list(pivot)}, f)
        f.write('\n')
