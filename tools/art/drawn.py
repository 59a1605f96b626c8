"""Drawn pictures: board, effects, items, backgrounds, lines, UI kit, chests,
lucky wheel, level banner and the holiday face. Every maker returns a PIL
RGBA image; randomness comes from generators with fixed seeds."""

import math

import numpy as np
from PIL import Image

import artlib as A
from artlib import Canvas, grow, shift, blur_mask, rgba

TILE = 192


# ---- shared looks ---------------------------------------------------------
def candy(cv, mask, top, bottom, outline=None, outline_w=0, gloss=0.45,
          shade=True, shadow=True, shadow_dy=None):
    """A rounded glossy body: drop shadow, outline, gradient, rim light, gloss."""
    ys = np.nonzero(mask.max(axis=1) > 0.01)[0]
    if len(ys) == 0:
        return
    y0, y1 = ys[0], ys[-1] + 1
    hgt = max(1, y1 - y0)
    body = mask
    if outline_w:
        body_out = grow(mask, outline_w)
    else:
        body_out = mask
    if shadow:
        cv.shadow(body_out, 0, shadow_dy if shadow_dy is not None else max(2, hgt * 0.05),
                  max(2, hgt * 0.05), '#1a103040')
    if outline_w:
        cv.fill(body_out, outline)
    cv.fill(body, cv.vertical(y0, y1, [(0, top), (1, bottom)]))
    if shade:
        # darker rim at the bottom, lighter rim at the top
        inner = grow(mask, -max(1, int(hgt * 0.06)))
        rim_low = np.clip(mask - shift(inner, 0, -int(hgt * 0.05)), 0, 1) * mask
        cv.fill(rim_low, A.darken(bottom, 0.25), 0.55)
        rim_top = np.clip(mask - shift(inner, 0, int(hgt * 0.04)), 0, 1) * mask
        cv.fill(rim_top, '#ffffff', 0.35)
    if gloss:
        inner = grow(mask, -max(2, int(hgt * 0.08)))
        g = cv.vertical(y0, y0 + hgt * 0.55, [(0, rgba('#ffffff', gloss)), (1, rgba('#ffffff', 0.0))])
        cv.fill(inner, g)


def outline_stroke(cv, mask, w, color):
    ring = np.clip(grow(mask, w) - mask, 0, 1)
    cv.fill(ring, color)


def sparkle(cv, cx, cy, r, color='#ffffff', opacity=1.0):
    pts = A.star_points(cx, cy, r, r * 0.22, 4, -90)
    cv.glow(cv.poly(pts), r * 0.25, rgba(color, 0.6 * opacity))
    cv.fill(cv.poly(pts), color, opacity)


# ---- board ----------------------------------------------------------------
def _tile_shapes(cv, inset=6, depth=12):
    face = cv.rrect(inset, inset, TILE - inset, TILE - inset - depth, 32)
    side = cv.rrect(inset, inset + depth, TILE - inset, TILE - inset, 32)
    return face, side


def tile(face_top, face_bottom, side_col, edge_col, rivets=False):
    cv = Canvas(TILE, TILE)
    face, side = _tile_shapes(cv)
    whole = np.maximum(face, side)
    cv.shadow(whole, 0, 3, 4, '#2a1a0a55')
    cv.fill(grow(whole, 2), edge_col)
    cv.fill(side, cv.vertical(100, 180, [(0, side_col), (1, A.darken(side_col, 0.2))]))
    cv.fill(face, cv.vertical(6, 174, [(0, face_top), (1, face_bottom)]))
    inner = grow(face, -7)
    cv.fill(np.clip(face - inner, 0, 1) * face, cv.vertical(6, 174, [(0, '#ffffffb0'), (0.5, '#ffffff20'), (1, '#00000018')]))
    cv.fill(inner, cv.radial(96, 40, 150, [(0, '#ffffff55'), (1, '#ffffff00')]))
    if rivets:
        for x, y in ((28, 28), (164, 28), (28, 150), (164, 150)):
            m = cv.ellipse(x, y, 7)
            cv.shadow(m, 0, 1.5, 1, '#00000055')
            cv.fill(m, cv.radial(x - 2, y - 2, 9, [(0, '#ffffff'), (0.5, '#b8c4d6'), (1, '#6d7f99')]))
    return cv.image()


def tile_normal():
    return tile('#fffaf0', '#f2e2c6', '#d8b07a', '#8c6238')


def tile_fixed():
    return tile('#eef4fb', '#cbd9ea', '#7f97b8', '#3f5677', rivets=True)


def block():
    """A stone-brick block: offset rows of rounded bricks in the tile outline."""
    cv = Canvas(TILE, TILE)
    face, side = _tile_shapes(cv)
    whole = np.maximum(face, side)
    cv.shadow(whole, 0, 3, 4, '#00000066')
    cv.fill(grow(whole, 2), '#2c3040')
    cv.fill(side, '#434959')
    cv.fill(face, '#3b4050')
    rng = np.random.default_rng(7)
    rows = [(10, 62), (62, 116), (116, 170)]
    for r, (y0, y1) in enumerate(rows):
        xs = [10, 96, 182] if r % 2 == 0 else [10, 52, 140, 182]
        for x0, x1 in zip(xs[:-1], xs[1:]):
            b = cv.rrect(x0 + 3, y0 + 3, x1 - 3, y1 - 3, 10) * face
            tone = rng.uniform(-0.06, 0.06)
            top = A.lighten('#9aa1b2', max(0.0, tone)) if tone > 0 else A.darken('#9aa1b2', -tone)
            cv.fill(b, cv.vertical(y0, y1, [(0, top), (1, A.darken(top, 0.28))]))
            cv.fill(np.clip(b - shift(b, 0, 3), 0, 1) * b, '#ffffff', 0.45)
            cv.fill(np.clip(b - shift(b, 0, -3), 0, 1) * b, '#000000', 0.25)
    for pts in ([(40, 28), (52, 40), (50, 52)], [(150, 128), (136, 138), (128, 156)]):
        cv.fill(cv.polyline(pts, 2.0), '#3b4052', 0.8)
    inner = grow(face, -5)
    cv.fill(np.clip(face - inner, 0, 1) * face, cv.vertical(6, 174, [(0, '#ffffff60'), (1, '#00000030')]))
    return cv.image()


def _ice(cv, strength):
    face, side = _tile_shapes(cv, inset=4, depth=12)
    whole = np.maximum(face, side)
    cv.fill(whole, cv.linear(0, 0, TILE, TILE, [(0, rgba('#dff6ff', 0.38 * strength)), (1, rgba('#7cc6f0', 0.5 * strength))]))
    edge = np.clip(whole - grow(whole, -8), 0, 1)
    cv.fill(edge, '#ffffff', 0.55 * strength + 0.2)
    # glossy streaks
    for x0, w in ((40, 18), (70, 8)):
        m = cv.poly([(x0, 10), (x0 + w, 10), (x0 + w - 40, 176), (x0 - 40, 176)]) * whole
        cv.fill(m, '#ffffff', 0.35)
    return whole


def padlock(cv, cx, cy, s, body='#ffc928', body2='#e08a00', shackle='#cfd6e0'):
    """A padlock centred at (cx, cy); s is the body width."""
    sh = cv.ring(cx, cy - s * 0.38, s * 0.36, s * 0.22)
    sh = sh * (cv.yy < cy - s * 0.2)
    legs = np.maximum(cv.rect(cx - s * 0.36, cy - s * 0.4, cx - s * 0.22, cy - s * 0.1),
                      cv.rect(cx + s * 0.22, cy - s * 0.4, cx + s * 0.36, cy - s * 0.1))
    shm = np.maximum(sh, legs)
    outline_stroke(cv, shm, max(1, s * 0.04), '#4a3a20')
    cv.fill(shm, cv.vertical(cy - s * 0.8, cy - s * 0.1, [(0, '#ffffff'), (1, A.darken(shackle, 0.3))]))
    bm = cv.rrect(cx - s * 0.5, cy - s * 0.18, cx + s * 0.5, cy + s * 0.5, s * 0.14)
    candy(cv, bm, body, body2, '#6b3d00', max(1, s * 0.05), gloss=0.5, shadow=True)
    hole = np.maximum(cv.ellipse(cx, cy + s * 0.1, s * 0.09), cv.poly([(cx - s * 0.05, cy + s * 0.1), (cx + s * 0.05, cy + s * 0.1), (cx + s * 0.07, cy + s * 0.33), (cx - s * 0.07, cy + s * 0.33)]))
    cv.fill(hole, '#5a3200')


def chain_link(cv, cx, cy, length, thick, angle, color_a, color_b):
    pts = []
    for i in range(64):
        t = 2 * math.pi * i / 64
        pts.append((cx + math.cos(t) * length / 2, cy + math.sin(t) * thick / 2))
    outer = cv.poly(A.rotate_pts(pts, cx, cy, angle))
    pts2 = [(cx + (x - cx) * 0.62, cy + (y - cy) * 0.45) for x, y in pts]
    inner = cv.poly(A.rotate_pts(pts2, cx, cy, angle))
    ring = np.clip(outer - inner, 0, 1)
    outline_stroke(cv, ring, 1.5, '#3b3f4a')
    cv.fill(ring, cv.linear(cx - thick, cy - thick, cx + thick, cy + thick, [(0, color_a), (1, color_b)]))


def chains(cv):
    for direction in (45, -45):
        n = 9
        for i in range(n):
            t = (i - (n - 1) / 2) * 18
            a = math.radians(direction)
            cx, cy = 96 + t * math.cos(a), 90 + t * math.sin(a)
            flat = i % 2 == 0
            chain_link(cv, cx, cy, 34, 22 if flat else 10, direction, '#f2f5fa', '#7d8796')


def lock_1():
    cv = Canvas(TILE, TILE)
    _ice(cv, 0.8)
    padlock(cv, 150, 140, 38)
    return cv.image()


def lock_2():
    cv = Canvas(TILE, TILE)
    _ice(cv, 1.0)
    chains(cv)
    padlock(cv, 96, 132, 50)
    return cv.image()


def _cracks(cv, whole, seed, n, spread=1.0):
    rng = np.random.default_rng(seed)
    cx, cy = rng.uniform(70, 120), rng.uniform(65, 110)
    for k in range(n):
        a = rng.uniform(0, 2 * math.pi)
        pts = [(cx, cy)]
        x, y = cx, cy
        for _ in range(4):
            a += rng.uniform(-0.5, 0.5)
            step = rng.uniform(16, 30) * spread
            x, y = x + math.cos(a) * step, y + math.sin(a) * step
            pts.append((x, y))
        m = cv.polyline(pts, 3.0, True) * whole
        cv.fill(blur_mask(m, 2), '#1b5f8f', 0.35)
        cv.fill(m, '#ffffff', 0.95)
        if k % 2 == 0:
            mid = pts[2]
            b = a + rng.choice([-1, 1]) * 0.9
            pts2 = [mid, (mid[0] + math.cos(b) * 18, mid[1] + math.sin(b) * 18)]
            cv.fill(cv.polyline(pts2, 2.0) * whole, '#ffffff', 0.9)


def lock_2_crack(variant):
    def make():
        cv = Canvas(TILE, TILE)
        whole = _ice(cv, 1.0)
        chains(cv)
        padlock(cv, 96, 132, 50)
        _cracks(cv, whole, 100 + variant, 5 + variant % 2)
        return cv.image()
    return make


def lock_1_break(stage):
    """Stage 1: cracked ice; 2: ice bursting into shards; 3: last shards fading."""
    def make():
        cv = Canvas(TILE, TILE)
        if stage == 1:
            whole = _ice(cv, 0.8)
            padlock(cv, 150, 140, 38)
            _cracks(cv, whole, 200, 6, 1.2)
            return cv.image()
        rng = np.random.default_rng(300 + stage)
        spread = 1.0 if stage == 2 else 1.5
        fade = 1.0 if stage == 2 else 0.45
        for i in range(14):
            a = 2 * math.pi * i / 14 + rng.uniform(-0.2, 0.2)
            d = rng.uniform(35, 70) * spread
            cx, cy = 96 + math.cos(a) * d, 90 + math.sin(a) * d
            r = rng.uniform(9, 18) * (1.1 - 0.3 * (stage - 2))
            pts = [(cx + math.cos(a + k * 2.1 + rng.uniform(-0.3, 0.3)) * r, cy + math.sin(a + k * 2.1) * r) for k in range(3)]
            m = cv.poly(pts)
            outline_stroke(cv, m, 2, rgba('#2f86c4', 0.7 * fade))
            cv.fill(m, cv.linear(cx - r, cy - r, cx + r, cy + r, [(0, '#ffffff'), (1, '#8fd3f7')]), fade)
        if stage == 2:
            sparkle(cv, 96, 90, 26, '#ffffff', 0.9)
        return cv.image()
    return make


def overlay_select():
    cv = Canvas(TILE, TILE)
    face = cv.rrect(6, 6, TILE - 6, TILE - 6, 32)
    ring = np.clip(face - grow(face, -9), 0, 1)
    cv.glow(ring, 6, '#ffd23fcc')
    cv.fill(face, '#fff2a8', 0.22)
    cv.fill(ring, cv.vertical(6, 186, [(0, '#fff6b0'), (0.5, '#ffc21a'), (1, '#ff9a00')]))
    cv.fill(np.clip(ring - grow(ring, -2), 0, 1), '#ffffff', 0.6)
    return cv.image()


def overlay_dark():
    cv = Canvas(TILE, TILE)
    cv.fill(cv.rrect(6, 6, TILE - 6, TILE - 6, 32), '#101828', 0.55)
    return cv.image()


def overlay_target():
    cv = Canvas(TILE, TILE)
    c = 92
    ring = cv.ring(96, c, 62, 52)
    ticks = np.zeros_like(ring)
    for x0, y0, x1, y1 in ((92, 14, 100, 44), (92, 140, 100, 170), (18, c - 4, 48, c + 4), (144, c - 4, 174, c + 4)):
        ticks = np.maximum(ticks, cv.rrect(x0, y0, x1, y1, 4))
    mark = np.maximum(ring, ticks)
    mark = np.maximum(mark, cv.ellipse(96, c, 9))
    cv.fill(cv.rrect(6, 6, TILE - 6, TILE - 6, 32), '#ff3030', 0.16)
    cv.glow(mark, 5, '#ffffffcc')
    outline_stroke(cv, mark, 2, '#7a0000')
    cv.fill(mark, cv.vertical(20, 170, [(0, '#ff7b6b'), (1, '#d3141c')]))
    return cv.image()


def bomb(size=200, fuse_spark=True):
    cv = Canvas(size, size)
    s = size / 200.0
    cx, cy, r = 94 * s, 122 * s, 66 * s
    body = cv.ellipse(cx, cy, r)
    cap = cv.poly(A.rotate_pts([(cx + 20 * s, cy - 88 * s), (cx + 56 * s, cy - 88 * s), (cx + 56 * s, cy - 58 * s), (cx + 20 * s, cy - 58 * s)], cx + 38 * s, cy - 73 * s, 40))
    cv.shadow(np.maximum(body, cap), 0, 5 * s, 5 * s, '#00000066')
    outline_stroke(cv, cap, 3 * s, '#111111')
    cv.fill(cap, cv.linear(cx + 20 * s, 0, cx + 60 * s, 0, [(0, '#9aa3b5'), (0.5, '#e6ebf2'), (1, '#5d6677')]))
    outline_stroke(cv, body, 3 * s, '#0c0c12')
    cv.fill(body, cv.radial(cx - 25 * s, cy - 28 * s, r * 1.6, [(0, '#6b7088'), (0.35, '#2f3244'), (1, '#0b0c14')]))
    cv.fill(cv.ellipse(cx - 28 * s, cy - 30 * s, 22 * s, 14 * s), cv.radial(cx - 28 * s, cy - 30 * s, 22 * s, [(0, '#ffffffc0'), (1, '#ffffff00')]))
    fuse = A.bezier((cx + 46 * s, cy - 82 * s), (cx + 60 * s, cy - 110 * s), (cx + 76 * s, cy - 88 * s), (cx + 80 * s, cy - 100 * s), 24)
    cv.fill(cv.polyline(fuse, 7 * s), '#5a3a1a')
    cv.fill(cv.polyline(fuse, 3 * s), '#c9924e')
    if fuse_spark:
        ex, ey = fuse[-1]
        cv.glow(cv.ellipse(ex, ey, 14 * s), 8 * s, '#ffb000cc')
        sparkle(cv, ex, ey, 20 * s, '#fff3a0')
        sparkle(cv, ex, ey, 10 * s, '#ffffff')
    return cv.image()


def hint_arrow():
    cv = Canvas(96, 96)
    pts = [(30, 10), (66, 10), (66, 44), (86, 44), (48, 88), (10, 44), (30, 44)]
    m = cv.poly(pts)
    m = np.clip((blur_mask(m, 2.5) - 0.5) * 4 + 0.5, 0, 1)
    candy(cv, m, '#7ef07a', '#19a34a', '#0c5a24', 3, gloss=0.5)
    return cv.image()


# ---- star, rocket, effects ------------------------------------------------
def star(size=128, outline=True):
    cv = Canvas(size, size)
    s = size / 128.0
    m = A.rounded_star(cv, 64 * s, 67 * s, 60 * s, 27 * s, 5, -90, 5 * s)
    if outline:
        cv.shadow(grow(m, 3 * s), 0, 3 * s, 3 * s, '#5a2a0055')
        cv.fill(grow(m, 4 * s), '#b35a00')
    cv.fill(m, cv.vertical(8 * s, 124 * s, [(0, '#fff27a'), (0.45, '#ffc21a'), (1, '#ff8a00')]))
    inner = A.rounded_star(cv, 64 * s, 69 * s, 42 * s, 19 * s, 5, -90, 4 * s)
    cv.fill(inner, cv.vertical(20 * s, 110 * s, [(0, '#fffbd0'), (1, '#ffcf3a')]), 0.55)
    gloss = cv.ellipse(50 * s, 40 * s, 16 * s, 9 * s)
    cv.fill(gloss, '#ffffff', 0.7)
    sparkle(cv, 90 * s, 30 * s, 10 * s, '#ffffff', 0.9)
    return cv.image()


def rocket(w=96, h=192):
    cv = Canvas(w, h)
    cx = w / 2
    body_pts = A.bezier((cx, 8), (cx + 42, 40), (cx + 36, 110), (cx + 22, 140), 30) + \
        [(cx - 22, 140)] + list(reversed([(2 * cx - x, y) for x, y in A.bezier((cx, 8), (cx + 42, 40), (cx + 36, 110), (cx + 22, 140), 30)]))
    body = cv.poly(body_pts)
    fin_l = cv.poly([(cx - 26, 96), (cx - 44, 138), (cx - 40, 158), (cx - 18, 140)])
    fin_r = cv.poly([(2 * cx - x, y) for x, y in [(cx - 26, 96), (cx - 44, 138), (cx - 40, 158), (cx - 18, 140)]])
    fin_c = cv.rrect(cx - 5, 110, cx + 5, 160, 4)
    flame_pts = A.bezier((cx - 16, 142), (cx - 22, 165), (cx - 6, 178), (cx, 190), 16) + A.bezier((cx, 190), (cx + 6, 178), (cx + 22, 165), (cx + 16, 142), 16)
    flame = cv.poly(flame_pts)
    cv.glow(flame, 8, '#ffb000aa')
    cv.fill(flame, cv.vertical(142, 190, [(0, '#fff7b0'), (0.4, '#ffc21a'), (1, '#ff5a00')]))
    fins = np.maximum(np.maximum(fin_l, fin_r), fin_c)
    allm = np.maximum(body, fins)
    cv.shadow(allm, 0, 3, 3, '#00000055')
    cv.fill(grow(allm, 3), '#5a0e14')
    cv.fill(fins, cv.vertical(96, 160, [(0, '#ff6b6b'), (1, '#b3121c')]))
    cv.fill(body, cv.linear(cx - 36, 0, cx + 36, 0, [(0, '#c9d2de'), (0.35, '#ffffff'), (1, '#9aa6b8')]))
    nose = body * (cv.yy < 46)
    cv.fill(nose, cv.linear(cx - 36, 0, cx + 36, 0, [(0, '#ff7070'), (0.35, '#ff9a8a'), (1, '#c01622')]))
    band = body * (cv.yy > 124) * (cv.yy < 134)
    cv.fill(band, '#d11a2a')
    win = cv.ellipse(cx, 78, 15)
    cv.fill(grow(win, 4), '#5a0e14')
    cv.fill(grow(win, 2), '#ffc94a')
    cv.fill(win, cv.radial(cx - 5, 72, 22, [(0, '#bff0ff'), (0.6, '#3aa3e6'), (1, '#1b4f9c')]))
    cv.fill(cv.ellipse(cx - 5, 72, 5, 3.5), '#ffffff', 0.85)
    return cv.image()


def rocket_trail():
    cv = Canvas(256, 48)
    t = cv.linear(0, 0, 256, 0, [(0, '#ffffff00'), (0.55, '#ffb000a0'), (0.85, '#fff2a0e0'), (1, '#ffffffff')])
    # the profiles across the trail use the C library's exp, which gives the
    # same values on every processor (numpy's vector exp may not)
    rows = cv.yy[:, 0]
    across = np.repeat(np.array([[math.exp(-((y - 24) / 12.0) ** 2)] for y in rows]), cv.w, axis=1)
    cv.fill(across, t)
    core = np.repeat(np.array([[math.exp(-((y - 24) / 4.0) ** 2)] for y in rows]), cv.w, axis=1)
    cv.fill(core, cv.linear(0, 0, 256, 0, [(0, '#ffffff00'), (0.7, '#ffffff90'), (1, '#ffffffff')]))
    return cv.image()


def particle_spark():
    cv = Canvas(64, 64)
    cv.fill(cv.ellipse(32, 32, 30), cv.radial(32, 32, 30, [(0, '#ffffffff'), (0.25, '#fff3a0c0'), (1, '#ffb00000')]))
    sparkle(cv, 32, 32, 28, '#ffffff')
    return cv.image()


def particle_heart():
    cv = Canvas(64, 64)
    m = cv.poly(A.heart_points(32, 34, 56))
    candy(cv, m, '#ff8fb8', '#e8205f', '#8a0c34', 2, gloss=0.6)
    return cv.image()


def _sheet(frames, fw, fh):
    img = Image.new('RGBA', (fw * len(frames), fh), (0, 0, 0, 0))
    for i, f in enumerate(frames):
        img.paste(f, (i * fw, 0))
    return img


def explosion_sheet(holiday=False, n=8, fs=192):
    rng = np.random.default_rng(42 if not holiday else 43)
    parts = [(2 * math.pi * i / 14 + rng.uniform(-0.2, 0.2), rng.uniform(0.6, 1.0), rng.uniform(0.7, 1.2)) for i in range(14)]
    frames = []
    for f in range(n):
        t = (f + 1) / n
        cv = Canvas(fs, fs)
        c = fs / 2
        fade = 1 - t ** 1.6
        # flash
        if t < 0.5:
            cv.fill(cv.ellipse(c, c, fs * 0.42 * (0.5 + t)), cv.radial(c, c, fs * 0.42 * (0.5 + t), [(0, rgba('#ffffff', 0.9 * (1 - 2 * t))), (1, rgba('#ffffff', 0.0))]))
        # shock ring
        r = fs * (0.12 + 0.34 * t ** 0.6)
        ring_col = '#ff7aa8' if holiday else '#ffd23f'
        cv.fill(cv.ring(c, c, r, r - max(2.0, 14 * (1 - t))), ring_col, 0.9 * fade)
        for a, spd, sz in parts:
            d = fs * 0.44 * spd * (t ** 0.55)
            x, y = c + math.cos(a) * d, c + math.sin(a) * d + 12 * t * t
            size = fs * 0.08 * sz * (1.0 - 0.5 * t)
            if holiday:
                m = cv.poly(A.heart_points(x, y, size * 2.2))
                cv.fill(m, cv.vertical(y - size, y + size, [(0, '#ffa3c4'), (1, '#e8205f')]), fade)
                cv.fill(cv.ellipse(x - size * 0.35, y - size * 0.35, size * 0.25), '#ffffff', 0.8 * fade)
            else:
                m = cv.poly(A.star_points(x, y, size * 1.3, size * 0.55, 5, a * 57.3))
                cv.fill(m, cv.vertical(y - size, y + size, [(0, '#fff6a0'), (1, '#ff9a00')]), fade)
        if not holiday:
            for k in range(6):
                a = k * math.pi / 3 + 0.3
                d = fs * 0.3 * t ** 0.5
                sparkle(cv, c + math.cos(a) * d, c + math.sin(a) * d, fs * 0.07 * (1 - t), '#ffffff', fade)
        frames.append(cv.image())
    return _sheet(frames, fs, fs)


# ---- holiday face -----------------------------------------------------------
# Positions are the part centres in the 160 x 160 frame of a tile picture.
HOLIDAY_PARTS = {
    'holiday_face_base': (80, 80, 160, 160),
    'holiday_eyes_open': (80, 74, 84, 36),
    'holiday_eyes_closed': (80, 76, 84, 24),
    'holiday_blush_left': (46, 94, 34, 22),
    'holiday_blush_right': (114, 94, 34, 22),
    'holiday_mouth': (80, 104, 36, 22),
}


def holiday_base():
    cv = Canvas(160, 160)
    m = cv.poly(A.heart_points(80, 84, 142))
    candy(cv, m, '#ff7fa9', '#e0164f', '#8a0c34', 4, gloss=0.5)
    cv.fill(cv.ellipse(48, 46, 14, 9), '#ffffff', 0.65)
    return cv.image()


def holiday_eyes(open_):
    w, h = HOLIDAY_PARTS['holiday_eyes_open' if open_ else 'holiday_eyes_closed'][2:]
    cv = Canvas(w, h)
    for ex in (w * 0.22, w * 0.78):
        if open_:
            e = cv.ellipse(ex, h / 2, 12, 15)
            cv.fill(e, '#3a0a1c')
            cv.fill(cv.ellipse(ex + 3.5, h / 2 - 5, 4.5), '#ffffff')
            cv.fill(cv.ellipse(ex - 4, h / 2 + 5, 2), '#ffffff', 0.8)
        else:
            pts = A.bezier((ex - 12, h / 2 - 3), (ex - 6, h / 2 + 8), (ex + 6, h / 2 + 8), (ex + 12, h / 2 - 3), 20)
            cv.fill(cv.polyline(pts, 4.5), '#3a0a1c')
    return cv.image()


def holiday_blush():
    w, h = HOLIDAY_PARTS['holiday_blush_left'][2:]
    cv = Canvas(w, h)
    cv.fill(cv.ellipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1), cv.radial(w / 2, h / 2, w / 2, [(0, '#ff3d7f'), (0.7, '#ff5b93c0'), (1, '#ff5b9300')], ry=h / 2))
    return cv.image()


def holiday_mouth():
    w, h = HOLIDAY_PARTS['holiday_mouth'][2:]
    cv = Canvas(w, h)
    pts = A.bezier((3, 4), (8, h + 4), (w - 8, h + 4), (w - 3, 4), 30)
    m = cv.poly(pts)
    cv.fill(m, '#3a0a1c')
    cv.fill(cv.ellipse(w / 2, h * 0.8, w * 0.22, h * 0.22) * m, '#ff6b8a')
    return cv.image()


def holiday_preview():
    """The whole face as one picture, for previews and the contact sheet."""
    cv = Canvas(160, 160)
    cv.paste(holiday_base(), 0, 0)
    for name, fn in (('holiday_eyes_open', lambda: holiday_eyes(True)), ('holiday_blush_left', holiday_blush),
                     ('holiday_blush_right', holiday_blush), ('holiday_mouth', holiday_mouth)):
        x, y, w, h = HOLIDAY_PARTS[name]
        cv.paste(fn(), int(x - w / 2), int(y - h / 2), 0.3 if 'blush' in name else 1.0)
    return cv.image()


# ---- items -----------------------------------------------------------------
def _arrow(cv, pts, w, head, col_top, col_bot, edge):
    (x0, y0), (x1, y1) = pts[-2], pts[-1]
    a = math.atan2(y1 - y0, x1 - x0)
    tip = (x1 + math.cos(a) * head, y1 + math.sin(a) * head)
    l = (x1 + math.cos(a + 2.2) * head, y1 + math.sin(a + 2.2) * head)
    r = (x1 + math.cos(a - 2.2) * head, y1 + math.sin(a - 2.2) * head)
    m = np.maximum(cv.polyline(pts, w), cv.poly([tip, l, r]))
    candy(cv, m, col_top, col_bot, edge, 4, gloss=0.45)


def item_shuffle():
    cv = Canvas(160, 160)
    p1 = A.bezier((26, 120), (70, 120), (80, 44), (118, 44), 24)
    p2 = A.bezier((26, 44), (70, 44), (80, 120), (118, 120), 24)
    _arrow(cv, p2, 18, 26, '#8ee8ff', '#1e88e5', '#0d3d7a')
    _arrow(cv, p1, 18, 26, '#b4ff8a', '#2fb344', '#0f5a20')
    return cv.image()


def item_search():
    cv = Canvas(160, 160)
    handle = cv.polyline([(98, 98), (136, 136)], 22)
    candy(cv, handle, '#b27a4a', '#6b3f1c', '#3a1e08', 3, gloss=0.3)
    ring = cv.ring(66, 66, 50, 36)
    candy(cv, ring, '#fff0a0', '#ff9a00', '#6b3d00', 3, gloss=0.5)
    glass = cv.ellipse(66, 66, 37)
    cv.fill(glass, cv.radial(56, 54, 50, [(0, '#e9fbff'), (0.6, '#9be0ff'), (1, '#4aa8e8')]), 0.9)
    cv.fill(cv.ellipse(52, 50, 14, 9), '#ffffff', 0.85)
    return cv.image()


def clock_face(cv, cx, cy, r):
    bells = np.maximum(cv.ellipse(cx - r * 0.62, cy - r * 0.78, r * 0.3), cv.ellipse(cx + r * 0.62, cy - r * 0.78, r * 0.3))
    candy(cv, bells, '#ffe37a', '#e88a00', '#6b3d00', 3, gloss=0.4)
    body = cv.ellipse(cx, cy, r)
    candy(cv, body, '#ff7a6b', '#c8141f', '#5a0e14', 4, gloss=0.35)
    face = cv.ellipse(cx, cy, r * 0.76)
    cv.fill(face, cv.radial(cx - r * 0.2, cy - r * 0.3, r * 1.2, [(0, '#ffffff'), (1, '#e4e9f2')]))
    for k in range(12):
        a = k * math.pi / 6
        p0 = (cx + math.cos(a) * r * 0.6, cy + math.sin(a) * r * 0.6)
        p1 = (cx + math.cos(a) * r * 0.68, cy + math.sin(a) * r * 0.68)
        cv.fill(cv.polyline([p0, p1], 3 if k % 3 == 0 else 1.8), '#5a6272')
    cv.fill(cv.polyline([(cx, cy), (cx, cy - r * 0.5)], 5), '#2b2f3a')
    cv.fill(cv.polyline([(cx, cy), (cx + r * 0.36, cy + r * 0.12)], 5), '#2b2f3a')
    cv.fill(cv.ellipse(cx, cy, 5), '#c8141f')


def item_extra_time():
    cv = Canvas(160, 160)
    clock_face(cv, 72, 84, 56)
    plus = np.maximum(cv.rrect(108, 96, 152, 112, 6), cv.rrect(122, 82, 138, 126, 6))
    candy(cv, plus, '#b4ff8a', '#2fb344', '#0f5a20', 3, gloss=0.5)
    return cv.image()


def item_destroy_bomb():
    cv = Canvas(160, 160)
    b = bomb(136, fuse_spark=False)
    cv.paste(b, 14, 10)
    ring = cv.ring(80, 88, 66, 54)
    bar = cv.poly(A.rotate_pts([(22, 82), (138, 82), (138, 94), (22, 94)], 80, 88, 45)) * cv.ellipse(80, 88, 58)
    no = np.maximum(ring, bar)
    cv.shadow(no, 0, 2, 2, '#00000066')
    outline_stroke(cv, no, 3, '#ffffff')
    cv.fill(no, cv.vertical(20, 156, [(0, '#ff6b5b'), (1, '#c8141f')]))
    return cv.image()


def item_rocket():
    cv = Canvas(160, 160)
    r = rocket().rotate(-45, resample=Image.BICUBIC, expand=True)
    r = r.resize((int(r.width * 0.82), int(r.height * 0.82)), Image.LANCZOS)
    cv.paste(r, (160 - r.width) // 2, (160 - r.height) // 2)
    return cv.image()


def item_star():
    return star(160)


# ---- backgrounds ---------------------------------------------------------------
BG_W, BG_H = 540, 960
BACKGROUNDS = [
    ('Morning sky', '#bfe6ff', '#fff4e0', 'clouds', '#ffffff'),
    ('Mint meadow', '#c9f2dc', '#fdf8d8', 'hills', '#8fd6a8'),
    ('Lavender dusk', '#d9ccff', '#ffe0ef', 'bokeh', '#ffffff'),
    ('Peach sunset', '#ffd6b8', '#ffb3b3', 'sun', '#fff1c4'),
    ('Deep sea', '#7fd3e6', '#2f6fb3', 'bubbles', '#ffffff'),
    ('Starry night', '#28305e', '#6a4c93', 'stars', '#fff7d6'),
]


def background(index):
    name, top, bottom, kind, accent = BACKGROUNDS[index]

    def make():
        rng = np.random.default_rng(500 + index)
        cv = Canvas(BG_W, BG_H)
        cv.fill(np.ones((BG_H, BG_W)), cv.vertical(0, BG_H, [(0, top), (1, bottom)]))
        cv.fill(np.ones((BG_H, BG_W)), cv.radial(BG_W * 0.5, BG_H * 0.35, BG_W * 0.9, [(0, '#ffffff30'), (1, '#ffffff00')]))
        if kind == 'clouds':
            for _ in range(7):
                x, y, s = rng.uniform(-40, BG_W + 40), rng.uniform(40, BG_H * 0.9), rng.uniform(40, 90)
                m = np.zeros((BG_H, BG_W))
                for k in range(5):
                    m = np.maximum(m, cv.ellipse(x + (k - 2) * s * 0.55, y - (s * 0.35 if k in (1, 2, 3) else 0) * (1.2 if k == 2 else 1), s * 0.5))
                cv.fill(blur_mask(m, 3), accent, 0.45)
        elif kind == 'hills':
            for k, (yb, amp, col, op) in enumerate(((BG_H * 0.72, 40, accent, 0.35), (BG_H * 0.82, 55, '#6cc48f', 0.35), (BG_H * 0.9, 30, '#56b07c', 0.35))):
                ph = rng.uniform(0, 6.28)
                pts = [(x, yb + amp * math.sin(x / 90.0 + ph)) for x in range(0, BG_W + 10, 10)] + [(BG_W, BG_H), (0, BG_H)]
                cv.fill(cv.poly(pts), col, op)
            for _ in range(26):
                x, y = rng.uniform(0, BG_W), rng.uniform(BG_H * 0.75, BG_H)
                cv.fill(cv.ellipse(x, y, 4), rng.choice(['#ffffff', '#ffe27a', '#ffb3c8']), 0.6)
        elif kind == 'bokeh':
            for _ in range(22):
                x, y, r = rng.uniform(0, BG_W), rng.uniform(0, BG_H), rng.uniform(18, 70)
                cv.fill(cv.ellipse(x, y, r), cv.radial(x, y, r, [(0, '#ffffff38'), (0.8, '#ffffff20'), (1, '#ffffff00')]))
        elif kind == 'sun':
            cv.fill(cv.ellipse(BG_W * 0.7, BG_H * 0.22, 220), cv.radial(BG_W * 0.7, BG_H * 0.22, 220, [(0, '#fff6d0c0'), (0.4, '#ffe9b080'), (1, '#ffe9b000')]))
            for k in range(6):
                y = BG_H * (0.55 + k * 0.075)
                pts = [(x, y + 10 * math.sin(x / 60.0 + k)) for x in range(0, BG_W + 10, 10)]
                cv.fill(cv.polyline(pts, 10, False), accent, 0.22)
        elif kind == 'bubbles':
            for _ in range(30):
                x, y, r = rng.uniform(0, BG_W), rng.uniform(0, BG_H), rng.uniform(5, 30)
                cv.fill(cv.ring(x, y, r, r - 2.5), accent, 0.28)
                cv.fill(cv.ellipse(x - r * 0.35, y - r * 0.35, r * 0.22), accent, 0.35)
            for k in range(4):
                x0 = rng.uniform(0, BG_W)
                cv.fill(cv.poly([(x0, 0), (x0 + 60, 0), (x0 - 120, BG_H), (x0 - 260, BG_H)]), '#ffffff', 0.05)
        elif kind == 'stars':
            for _ in range(80):
                x, y = rng.uniform(0, BG_W), rng.uniform(0, BG_H)
                r = rng.uniform(1.0, 2.6)
                cv.fill(cv.ellipse(x, y, r), accent, rng.uniform(0.35, 0.8))
            for _ in range(6):
                sparkle(cv, rng.uniform(0, BG_W), rng.uniform(0, BG_H * 0.8), rng.uniform(6, 11), accent, 0.7)
            moon = np.clip(cv.ellipse(420, 150, 54) - cv.ellipse(444, 132, 50), 0, 1)
            cv.glow(moon, 12, '#fff7d680')
            cv.fill(moon, accent, 0.95)
        # a soft vignette keeps the board area calm
        cv.fill(np.ones((BG_H, BG_W)), cv.radial(BG_W / 2, BG_H / 2, BG_H * 0.75, [(0, '#00000000'), (0.7, '#00000000'), (1, '#00000030')], ry=BG_H * 0.75))
        img = cv.image()
        return img
    return make


# ---- joining lines ------------------------------------------------------------
LINES = [
    ('Rainbow', [(0, '#004dff'), (0.2, '#00ffff'), (0.4, '#00ff33'), (0.6, '#ffff00'), (0.8, '#ff0000'), (1, '#ff3399')]),
    ('Gold', [(0, '#fff3a0'), (0.5, '#ffc21a'), (1, '#ff8a00')]),
    ('Ice', [(0, '#e6fbff'), (0.5, '#6fd3ff'), (1, '#2f6fe6')]),
    ('Candy', [(0, '#ffe0f0'), (0.5, '#ff6fb1'), (1, '#c2185b')]),
    ('Lime', [(0, '#f4ffb0'), (0.5, '#7ee04a'), (1, '#1e9e4a')]),
]


def line_style(index):
    name, stops = LINES[index]

    def make():
        cv = Canvas(256, 48)
        m = cv.rrect(8, 12, 248, 36, 12)
        cv.glow(m, 5, rgba(stops[len(stops) // 2][1], 0.6))
        cv.fill(grow(m, 2), '#ffffff', 0.9)
        cv.fill(m, cv.linear(8, 0, 248, 0, stops))
        cv.fill(cv.rrect(14, 15, 242, 22, 4), '#ffffff', 0.55)
        return cv.image()
    return make


# ---- UI kit ------------------------------------------------------------------
def panel():
    cv = Canvas(160, 160)
    outer = cv.rrect(8, 6, 152, 150, 40)
    cv.shadow(outer, 0, 5, 5, '#1a103050')
    cv.fill(outer, '#7a4a2a')
    inner = cv.rrect(14, 12, 146, 142, 34)
    cv.fill(inner, cv.vertical(12, 142, [(0, '#fffaf0'), (1, '#f6e7cf')]))
    cv.fill(np.clip(inner - shift(grow(inner, -4), 0, 4), 0, 1) * inner, '#ffffff', 0.9)
    return cv.image()


def panel_inner():
    cv = Canvas(96, 96)
    m = cv.rrect(4, 4, 92, 92, 22)
    cv.fill(m, '#e8d3b2')
    cv.fill(np.clip(m - shift(m, 0, 4), 0, 1) * m, '#c9ab80', 0.9)
    cv.fill(np.clip(m - shift(m, 0, -2), 0, 1) * m, '#ffffff', 0.7)
    return cv.image()


def panel_header():
    cv = Canvas(256, 104)
    m = cv.rrect(6, 6, 250, 92, 40)
    candy(cv, m, '#ff8fb8', '#e0336f', '#7a0c34', 4, gloss=0.5)
    return cv.image()


BUTTONS = {
    'green': ('#a6f36b', '#2fb344', '#156b24'),
    'blue': ('#8fdcff', '#1e88e5', '#0d3d7a'),
    'orange': ('#ffd36b', '#ff8a00', '#7a3d00'),
    'red': ('#ff9a8a', '#e02a2a', '#6b0e0e'),
    'purple': ('#d9a6ff', '#8a3de0', '#3d0d6b'),
    'gray': ('#e6e9ef', '#a3aab8', '#5d6472'),
}


def button(color):
    top, bot, edge = BUTTONS[color]

    def make():
        cv = Canvas(192, 112)
        base = cv.rrect(6, 12, 186, 104, 38)
        face = cv.rrect(6, 6, 186, 94, 38)
        cv.shadow(base, 0, 3, 4, '#1a103050')
        cv.fill(grow(np.maximum(base, face), 3), edge)
        cv.fill(base, A.darken(bot, 0.3))
        cv.fill(face, cv.vertical(6, 94, [(0, top), (1, bot)]))
        gl = cv.rrect(18, 12, 174, 46, 18)
        cv.fill(gl, cv.vertical(12, 46, [(0, '#ffffffa0'), (1, '#ffffff18')]))
        return cv.image()
    return make


def round_button(color, glyph):
    top, bot, edge = BUTTONS[color]

    def make():
        cv = Canvas(112, 112)
        base = cv.ellipse(56, 60, 50)
        face = cv.ellipse(56, 54, 50)
        cv.shadow(base, 0, 3, 3, '#1a103050')
        cv.fill(grow(np.maximum(base, face), 3), edge)
        cv.fill(base, A.darken(bot, 0.3))
        cv.fill(face, cv.vertical(4, 104, [(0, top), (1, bot)]))
        cv.fill(cv.ellipse(56, 30, 34, 18), cv.vertical(12, 48, [(0, '#ffffffa0'), (1, '#ffffff10')]))
        if glyph == 'close':
            g = np.maximum(cv.polyline([(36, 34), (76, 74)], 14), cv.polyline([(76, 34), (36, 74)], 14))
        elif glyph == 'plus':
            g = np.maximum(cv.rrect(30, 47, 82, 61, 6), cv.rrect(49, 28, 63, 80, 6))
        elif glyph == 'pause':
            g = np.maximum(cv.rrect(36, 30, 50, 78, 5), cv.rrect(62, 30, 76, 78, 5))
        elif glyph == 'play':
            g = cv.poly([(42, 28), (82, 54), (42, 80)])
        else:  # settings gear
            g = np.zeros_like(face)
            for k in range(8):
                a = k * math.pi / 4
                g = np.maximum(g, cv.poly(A.rotate_pts([(50, 20), (62, 20), (64, 36), (48, 36)], 56, 54, math.degrees(a))))
            g = np.clip(np.maximum(g, cv.ellipse(56, 54, 24)) - cv.ellipse(56, 54, 10), 0, 1)
        cv.shadow(g, 0, 2, 1.5, rgba(edge, 0.7))
        cv.fill(g, '#ffffff')
        return cv.image()
    return make


def toggle_track(on):
    def make():
        cv = Canvas(128, 64)
        m = cv.rrect(4, 4, 124, 60, 28)
        top, bot = ('#7ee04a', '#1e9e4a') if on else ('#c9ced9', '#8a92a3')
        cv.fill(grow(m, 2), '#2c3040', 0.5)
        cv.fill(m, cv.vertical(4, 60, [(0, A.darken(bot, 0.2)), (1, top)]))
        cv.fill(np.clip(m - shift(m, 0, 5), 0, 1) * m, '#000000', 0.25)
        return cv.image()
    return make


def toggle_knob():
    cv = Canvas(64, 64)
    m = cv.ellipse(32, 31, 26)
    candy(cv, m, '#ffffff', '#dfe4ec', '#8a92a3', 2, gloss=0.6)
    return cv.image()


def slider_track():
    cv = Canvas(64, 32)
    m = cv.rrect(2, 2, 62, 30, 14)
    cv.fill(m, '#5a3a24')
    cv.fill(cv.rrect(4, 4, 60, 28, 12), cv.vertical(4, 28, [(0, '#3a2414'), (1, '#6b4a30')]))
    return cv.image()


def slider_fill(top, bot):
    def make():
        cv = Canvas(64, 32)
        m = cv.rrect(4, 4, 60, 28, 12)
        cv.fill(m, cv.vertical(4, 28, [(0, top), (1, bot)]))
        cv.fill(cv.rrect(10, 7, 54, 13, 3), '#ffffff', 0.55)
        return cv.image()
    return make


def badge_count():
    cv = Canvas(64, 64)
    m = cv.ellipse(32, 32, 27)
    candy(cv, m, '#ff7a6b', '#d3141c', '#ffffff', 3, gloss=0.45)
    return cv.image()


def badge_price():
    cv = Canvas(96, 48)
    m = cv.rrect(4, 4, 92, 44, 20)
    candy(cv, m, '#fff0a0', '#ffb000', '#7a4a00', 2, gloss=0.5)
    return cv.image()


def badge_lock():
    cv = Canvas(80, 80)
    m = cv.ellipse(40, 40, 34)
    candy(cv, m, '#8a92a3', '#4b5163', '#1f2330', 3, gloss=0.35)
    padlock(cv, 40, 44, 34, '#f2f5fa', '#aab3c2', '#dfe4ec')
    return cv.image()


def bar_pill():
    cv = Canvas(128, 80)
    m = cv.rrect(4, 4, 124, 76, 32)
    cv.fill(m, '#1a1030', 0.42)
    cv.fill(np.clip(m - shift(m, 0, 3), 0, 1) * m, '#000000', 0.25)
    cv.fill(np.clip(m - shift(m, 0, -2), 0, 1) * m, '#ffffff', 0.35)
    return cv.image()


def icon_theme_background():
    cv = Canvas(128, 128)
    frame = cv.rrect(10, 18, 118, 110, 16)
    candy(cv, frame, '#ffffff', '#e4d6c0', '#6b4a30', 3, gloss=0)
    pic = cv.rrect(20, 28, 108, 100, 10)
    cv.fill(pic, cv.vertical(28, 100, [(0, '#8fdcff'), (1, '#d9f3ff')]))
    cv.fill(cv.poly([(20, 100), (52, 58), (78, 86), (90, 72), (108, 96), (108, 100)]) * pic, '#3fb36b')
    cv.fill(cv.ellipse(88, 48, 10), '#ffd23f')
    return cv.image()


def icon_theme_piece():
    cv = Canvas(128, 128)
    for i, (x, y, col) in enumerate(((16, 20, '#ff6b6b'), (66, 20, '#6bc5ff'), (16, 70, '#7ee04a'), (66, 70, '#ffc21a'))):
        t = cv.rrect(x, y, x + 46, y + 46, 10)
        candy(cv, t, '#fffaf0', '#ecd9b8', '#8c6238', 2, gloss=0.3, shadow=False)
        s = A.rounded_star(cv, x + 23, y + 24, 15, 7, 5 if i % 2 == 0 else 4, -90, 1.5) if i < 2 else cv.ellipse(x + 23, y + 23, 13)
        cv.fill(s, col)
    return cv.image()


def icon_theme_line():
    cv = Canvas(128, 128)
    pts = [(22, 104), (22, 60), (104, 60), (104, 24)]
    m = cv.polyline(pts, 16)
    cv.glow(m, 5, '#ffffffaa')
    cv.fill(grow(m, 2), '#ffffff')
    cv.fill(m, cv.linear(22, 104, 104, 24, LINES[0][1]))
    for x, y in ((22, 104), (104, 24)):
        t = cv.rrect(x - 18, y - 18, x + 18, y + 18, 8)
        candy(cv, t, '#fffaf0', '#ecd9b8', '#8c6238', 2, gloss=0.3)
    return cv.image()


# ---- chests --------------------------------------------------------------------
def chest(large, opened):
    size = 320 if large else 256
    body_top, body_bot = ('#ff9ac3', '#d6336f') if large else ('#7fc8ff', '#2a6fd6')
    dark = '#6b0e3a' if large else '#12326b'

    def make():
        cv = Canvas(size, size)
        s = size / 256.0
        x0, x1 = 36 * s, 220 * s
        by0, by1 = 128 * s, 222 * s
        body = cv.rrect(x0, by0, x1, by1, 18 * s)
        cv.shadow(body, 0, 8 * s, 8 * s, '#1a103055')
        if opened:
            # open lid leaning back, inside glow and treasure
            lid = cv.poly([(x0 + 6 * s, by0 - 2 * s), (x1 - 6 * s, by0 - 2 * s), (x1 + 4 * s, 62 * s), (x0 - 4 * s, 62 * s)])
            lid = np.maximum(lid, cv.rrect(x0 - 4 * s, 52 * s, x1 + 4 * s, 74 * s, 10 * s))
            cv.fill(grow(lid, 4 * s), dark)
            cv.fill(lid, cv.vertical(52 * s, by0, [(0, A.darken(body_bot, 0.2)), (1, A.darken(body_bot, 0.5))]))
            inner = cv.poly([(x0 + 16 * s, 74 * s), (x1 - 16 * s, 74 * s), (x1 - 8 * s, by0), (x0 + 8 * s, by0)])
            cv.fill(inner, '#3a1420' if large else '#0d1f40')
            cv.fill(cv.ellipse(128 * s, by0, 110 * s, 70 * s), cv.radial(128 * s, by0, 110 * s, [(0, '#fff6b0ff'), (0.5, '#ffd23f80'), (1, '#ffd23f00')], ry=70 * s))
            for k in range(9):
                a = math.radians(-160 + k * 17.5)
                ray = cv.poly([(128 * s, by0), (128 * s + math.cos(a - 0.05) * 170 * s, by0 + math.sin(a - 0.05) * 170 * s), (128 * s + math.cos(a + 0.05) * 170 * s, by0 + math.sin(a + 0.05) * 170 * s)])
                fall = np.clip(1.0 - np.sqrt((cv.xx - 128 * s) ** 2 + (cv.yy - by0) ** 2) / (118 * s), 0, 1)
                cv.fill(blur_mask(ray, 3 * s) * fall, '#fff3a0', 0.6)
            rng = np.random.default_rng(900 + large)
            for _ in range(9):
                cx, cy = rng.uniform(x0 + 30 * s, x1 - 30 * s), rng.uniform(by0 - 24 * s, by0 + 4 * s)
                c = cv.ellipse(cx, cy, 13 * s, 9 * s)
                candy(cv, c, '#fff3a0', '#e89a00', '#7a4a00', 1.5 * s, gloss=0.5, shadow=False)
            gem = cv.poly([(128 * s, by0 - 48 * s), (144 * s, by0 - 30 * s), (128 * s, by0 - 8 * s), (112 * s, by0 - 30 * s)])
            candy(cv, gem, '#d0ffff' if not large else '#ffe0f0', '#2aa0e8' if not large else '#e0336f', '#ffffff', 2 * s, gloss=0.6, shadow=False)
            sparkle(cv, 80 * s, 70 * s, 12 * s)
            sparkle(cv, 184 * s, 84 * s, 9 * s)
        else:
            lid = np.maximum(cv.ellipse(128 * s, 118 * s, 96 * s, 62 * s) * (cv.yy < 130 * s), cv.rect(x0 - 4 * s, 100 * s, x1 + 4 * s, 136 * s))
            lid = lid * (cv.xx > x0 - 4 * s) * (cv.xx < x1 + 4 * s)
            cv.fill(grow(lid, 4 * s), dark)
            cv.fill(lid, cv.vertical(56 * s, 136 * s, [(0, body_top), (1, body_bot)]))
            cv.fill(cv.ellipse(100 * s, 82 * s, 40 * s, 12 * s) * lid, '#ffffff', 0.4)
        cv.fill(grow(body, 4 * s), dark)
        cv.fill(body, cv.vertical(by0, by1, [(0, body_top), (1, body_bot)]))
        # planks
        for yy in (160 * s, 192 * s):
            cv.fill(cv.rect(x0 + 6 * s, yy, x1 - 6 * s, yy + 2.5 * s) * body, dark, 0.35)
        # gold bands and corners
        gold = np.zeros_like(body)
        for bx in (62 * s, 194 * s):
            gold = np.maximum(gold, cv.rect(bx - 9 * s, by0, bx + 9 * s, by1) * body)
            if not opened:
                gold = np.maximum(gold, cv.rect(bx - 9 * s, 56 * s, bx + 9 * s, 136 * s) * lid)
        rim = cv.rect(x0 - 4 * s, by0 - 6 * s, x1 + 4 * s, by0 + 8 * s)
        gold = np.maximum(gold, rim)
        outline_stroke(cv, gold, 2 * s, '#7a4a00')
        cv.fill(gold, cv.vertical(by0 - 6 * s, by1, [(0, '#fff3a0'), (0.3, '#ffc21a'), (1, '#d67a00')]))
        if large:
            for gx, gy in ((x0 + 8 * s, by1 - 10 * s), (x1 - 8 * s, by1 - 10 * s)):
                st = A.rounded_star(cv, gx, gy, 13 * s, 6 * s, 5, -90, 1.5 * s)
                cv.fill(st, '#fff3a0')
        if not opened:
            plate = cv.rrect(108 * s, 118 * s, 148 * s, 166 * s, 10 * s)
            candy(cv, plate, '#fff3a0', '#e89a00', '#7a4a00', 2 * s, gloss=0.5, shadow=False)
            hole = np.maximum(cv.ellipse(128 * s, 136 * s, 6 * s), cv.poly([(124 * s, 136 * s), (132 * s, 136 * s), (134 * s, 154 * s), (122 * s, 154 * s)]))
            cv.fill(hole, '#5a3200')
            sparkle(cv, 176 * s, 74 * s, 10 * s, '#ffffff', 0.9)
        return cv.image()
    return make


# ---- lucky wheel ------------------------------------------------------------------
# Segment k is centred at k * 45 degrees clockwise from the top of the unturned
# wheel, so a wheel turned counter-clockwise by k * 45 degrees shows segment k
# under the pointer.
WHEEL_SEGMENTS = ['Rocket', 'Star', 'Shuffle', 'Search', 'Star', 'ExtraTime', 'DestroyBomb', 'Star']
ITEM_MAKERS = {'Star': item_star, 'Shuffle': item_shuffle, 'Search': item_search,
               'ExtraTime': item_extra_time, 'DestroyBomb': item_destroy_bomb, 'Rocket': item_rocket}


def wheel_disc():
    size = 720
    cv = Canvas(size, size)
    c, r = size / 2, 350
    # segment colours chosen so that every icon stands out on its segment
    cols = [('#bfeaff', '#3aa3e6'), ('#e6c8ff', '#9b59f0'), ('#fff1d6', '#ffc27a'), ('#ffd0e2', '#ff5b93'),
            ('#b8f5e8', '#22b89c'), ('#fff6c0', '#ffd23f'), ('#d8ffc0', '#5ccf4a'), ('#ffc4bd', '#ff5b5b')]
    disc = cv.ellipse(c, c, r)
    for k in range(8):
        # pieslice angles: 0 = +x, clockwise; the top is -90
        a0, a1 = -90 + k * 45 - 22.5, -90 + k * 45 + 22.5
        m = cv.pieslice(c, c, r, a0, a1)
        cv.fill(m, cv.radial(c, c, r, [(0, cols[k][0]), (1, cols[k][1])]))
    for k in range(8):
        a = math.radians(-90 + k * 45 + 22.5)
        cv.fill(cv.polyline([(c, c), (c + math.cos(a) * r, c + math.sin(a) * r)], 6), '#ffffff', 0.95)
    cv.fill(np.clip(disc - grow(disc, -14), 0, 1), '#000000', 0.12)
    for k, name in enumerate(WHEEL_SEGMENTS):
        icon = ITEM_MAKERS[name]()
        icon = icon.resize((168, 168), Image.LANCZOS).rotate(-k * 45, resample=Image.BICUBIC, expand=True)
        a = math.radians(-90 + k * 45)
        ix, iy = c + math.cos(a) * r * 0.63, c + math.sin(a) * r * 0.63
        cv.paste(icon, int(round(ix - icon.width / 2)), int(round(iy - icon.height / 2)))
    return cv.image()


def wheel_rim():
    size = 800
    cv = Canvas(size, size)
    c = size / 2
    ring = cv.ring(c, c, 392, 350)
    cv.shadow(cv.ellipse(c, c, 392), 0, 8, 8, '#1a103060')
    cv.fill(grow(ring, 3), '#6b0e3a')
    cv.fill(ring, cv.linear(0, 0, size, size, [(0, '#ff8fb8'), (0.5, '#e0336f'), (1, '#a3134c')]))
    cv.fill(cv.ring(c, c, 386, 378), '#ffffff', 0.4)
    for k in range(16):
        a = math.radians(k * 22.5)
        x, y = c + math.cos(a) * 371, c + math.sin(a) * 371
        m = cv.ellipse(x, y, 10)
        cv.glow(m, 5, '#fff3a0c0')
        cv.fill(m, cv.radial(x - 3, y - 3, 12, [(0, '#ffffff'), (0.5, '#fff3a0'), (1, '#ffb000')]))
    return cv.image()


def wheel_pointer():
    cv = Canvas(120, 160)
    pts = A.bezier((60, 150), (30, 110), (8, 70), (16, 40), 20) + A.bezier((16, 40), (24, 4), (96, 4), (104, 40), 20) + A.bezier((104, 40), (112, 70), (90, 110), (60, 150), 20)
    m = cv.poly(pts)
    candy(cv, m, '#fff3a0', '#ff9a00', '#7a3d00', 4, gloss=0.5)
    cv.fill(cv.ellipse(60, 50, 18), cv.radial(54, 44, 22, [(0, '#ffffff'), (1, '#e0336f')]))
    return cv.image()


def wheel_hub():
    cv = Canvas(160, 160)
    m = cv.ellipse(80, 80, 66)
    candy(cv, m, '#fff3a0', '#ff9a00', '#7a3d00', 4, gloss=0.5)
    cv.fill(A.rounded_star(cv, 80, 83, 40, 18, 5, -90, 3), cv.vertical(40, 120, [(0, '#ffffff'), (1, '#ffe27a')]))
    return cv.image()


def wheel_win():
    size = 720
    cv = Canvas(size, size)
    c, r = size / 2, 350
    m = cv.pieslice(c, c, r, -90 - 22.5, -90 + 22.5) * (1 - cv.ellipse(c, c, 70))
    cv.glow(m, 10, '#ffffffc0')
    cv.fill(m, '#fff6b0', 0.55)
    cv.fill(np.clip(m - grow(m, -8), 0, 1), '#ffffff', 0.95)
    return cv.image()


# ---- level banner -----------------------------------------------------------------
def banner():
    cv = Canvas(960, 220)
    # ribbon tails behind the band
    for flip in (False, True):
        pts = [(40, 70), (170, 70), (170, 190), (40, 190), (88, 130)]
        if flip:
            pts = [(960 - x, y) for x, y in pts]
        m = cv.poly(pts)
        cv.fill(grow(m, 4), '#6b0e3a')
        cv.fill(m, cv.vertical(70, 190, [(0, '#e0336f'), (1, '#a3134c')]))
        fold = cv.poly([(150, 170), (190, 170), (190, 196)] if not flip else [(810, 170), (770, 170), (770, 196)])
        cv.fill(fold, '#5a0a2c')
    band = cv.rrect(140, 34, 820, 174, 28)
    candy(cv, band, '#ff9ac3', '#e0336f', '#6b0e3a', 5, gloss=0.45)
    cv.fill(cv.rrect(160, 50, 800, 58, 4), '#ffffff', 0.45)
    cv.fill(cv.rrect(160, 150, 800, 156, 3), '#6b0e3a', 0.3)
    for x in range(180, 800, 44):
        cv.fill(cv.ellipse(x, 164, 3), '#ffffff', 0.55)
    return cv.image()


def start_icon():
    cv = Canvas(160, 160)
    cv.paste(star(150), 5, 5)
    eyes = np.maximum(cv.ellipse(64, 78, 6, 8), cv.ellipse(96, 78, 6, 8))
    cv.fill(eyes, '#5a2a00')
    cv.fill(cv.polyline(A.bezier((68, 96), (74, 106), (86, 106), (92, 96), 12), 4.5), '#5a2a00')
    return cv.image()


def flare():
    """Rotating light rays behind a victory title or a reward."""
    size = 512
    cv = Canvas(size, size)
    c = size / 2
    fall = np.clip(1.0 - np.sqrt((cv.xx - c) ** 2 + (cv.yy - c) ** 2) / (c - 4), 0, 1)
    rays = np.zeros((size, size))
    for k in range(12):
        a = math.radians(k * 30)
        rays = np.maximum(rays, cv.poly([(c, c), (c + math.cos(a - 0.12) * c * 1.5, c + math.sin(a - 0.12) * c * 1.5),
                                         (c + math.cos(a + 0.12) * c * 1.5, c + math.sin(a + 0.12) * c * 1.5)]))
    cv.fill(rays * fall * np.sqrt(fall), '#fff3a0', 0.85)
    cv.fill(cv.ellipse(c, c, c * 0.45), cv.radial(c, c, c * 0.45, [(0, '#ffffffe0'), (1, '#fff3a000')]))
    return cv.image()


def bomb_blast_sheet(n=10, fs=256):
    """The bomb's explosion: a white flash, a shock ring, a fireball of puffs
    that swells, burns out into rising smoke and fades, and flying debris."""
    rng = np.random.default_rng(44)
    puffs = [(2 * math.pi * i / 9 + rng.uniform(-0.3, 0.3), rng.uniform(0.35, 0.8), rng.uniform(0.75, 1.15))
             for i in range(9)]
    debris = [(2 * math.pi * i / 12 + rng.uniform(-0.25, 0.25), rng.uniform(0.7, 1.0), rng.uniform(0.6, 1.1))
              for i in range(12)]
    fire_stops = [(0, '#fffbe0'), (0.35, '#ffd04a'), (0.7, '#ff7a1a'), (1, rgba('#c0301c', 0.0))]
    smoke_stops = [(0, '#7a6c63'), (0.7, rgba('#4a403b', 0.85)), (1, rgba('#3c3430', 0.0))]
    frames = []
    for f in range(n):
        t = (f + 1) / n
        cv = Canvas(fs, fs)
        c = fs / 2
        swell = t ** 0.45
        fire = max(0.0, 1.0 - t / 0.7)
        fade = 1.0 - t ** 2.2
        if t <= 0.3:
            k = 1.0 - t / 0.3
            cv.fill(cv.ellipse(c, c, fs * 0.48), cv.radial(c, c, fs * 0.48, [
                (0, rgba('#ffffff', 0.95 * k)), (0.5, rgba('#fff2b0', 0.6 * k)), (1, rgba('#fff2b0', 0.0))]))
        r = fs * (0.14 + 0.34 * t ** 0.5)
        cv.fill(cv.ring(c, c, r, r - max(2.0, 10 * (1 - t))), '#ffd9a0', 0.7 * (1 - t) ** 1.5)
        for a, d0, size in puffs:
            d = fs * 0.22 * d0 * swell
            x = c + math.cos(a) * d
            y = c + math.sin(a) * d - fs * 0.08 * t
            rr = fs * 0.19 * size * (0.5 + 0.5 * swell)
            m = cv.ellipse(x, y, rr)
            cv.fill(m, cv.radial(x, y, rr, smoke_stops), fade * (1.0 - 0.6 * fire))
            if fire > 0:
                cv.fill(m, cv.radial(x, y, rr, fire_stops), fade * fire)
        if fire > 0:
            rc = fs * 0.26 * (0.4 + 0.6 * swell)
            cv.fill(cv.ellipse(c, c - fs * 0.04 * t, rc), cv.radial(c, c - fs * 0.04 * t, rc, fire_stops), fire)
        for a, spd, size in debris:
            d = fs * 0.46 * spd * t ** 0.6
            x, y = c + math.cos(a) * d, c + math.sin(a) * d + 18 * t * t
            sz = fs * 0.028 * size * (1.0 - 0.4 * t)
            pts = A.rotate_pts([(x - sz, y - sz * 0.6), (x + sz, y - sz * 0.8), (x + sz * 0.7, y + sz),
                                (x - sz * 0.8, y + sz * 0.7)], x, y, a * 57.3)
            chunk = cv.poly(pts)
            cv.fill(grow(chunk, 1), '#ff8a3d', fade * 0.8)
            cv.fill(chunk, '#3a2a22', fade)
        for k in range(5):
            a = k * 2 * math.pi / 5 + 0.5
            d = fs * 0.36 * t ** 0.5
            sparkle(cv, c + math.cos(a) * d, c + math.sin(a) * d, fs * 0.06 * (1 - t), '#fff6c8', fade)
        frames.append(cv.image())
    return _sheet(frames, fs, fs)


def confetti_sheet():
    """Eight confetti pieces, 48 x 48 each, in one row."""
    cols = ['#ff5b93', '#ffc21a', '#3aa3e6', '#5ccf4a', '#a66bf0', '#ff7a3d', '#22b89c', '#ff5b5b']
    frames = []
    for i, col in enumerate(cols):
        cv = Canvas(48, 48)
        if i % 3 == 0:
            m = cv.poly(A.rotate_pts([(10, 18), (38, 18), (38, 30), (10, 30)], 24, 24, i * 25))
        elif i % 3 == 1:
            m = cv.ellipse(24, 24, 11, 8)
        else:
            m = cv.polyline(A.bezier((8, 30), (18, 8), (30, 40), (40, 16), 16), 6)
        cv.fill(m, cv.vertical(6, 42, [(0, A.lighten(col, 0.35)), (1, col)]))
        frames.append(cv.image())
    return _sheet(frames, 48, 48)


def suggest_glow():
    """The pulsing highlight behind an item button the game suggests."""
    cv = Canvas(192, 192)
    m = cv.ellipse(96, 96, 78)
    ring = cv.ring(96, 96, 80, 68)
    cv.fill(blur_mask(m, 14), '#fff3a0', 0.8)
    cv.fill(blur_mask(ring, 3), '#ffffff', 0.9)
    return cv.image()


def icon_clock():
    cv = Canvas(96, 96)
    clock_face(cv, 48, 52, 36)
    return cv.image()


def outputs():
    out = []

    def add(path, maker, role, border=None, **extra):
        meta = {'role': role}
        meta.update(extra)
        out.append((path, maker, meta, border))

    add('Board/tile_normal.png', tile_normal, 'tile_background')
    add('Board/tile_fixed.png', tile_fixed, 'tile_background_fixed')
    add('Board/block.png', block, 'block')
    add('Board/lock_1.png', lock_1, 'lock', level=1)
    for st in (1, 2, 3):
        add('Board/lock_1_break_%d.png' % st, lock_1_break(st), 'lock_crack', level=1, to_level=0, frame=st)
    add('Board/lock_2.png', lock_2, 'lock', level=2)
    for v in range(4):
        add('Board/lock_2_crack_%d.png' % v, lock_2_crack(v), 'lock_crack', level=2, to_level=1, variant=v)
    add('Board/overlay_select.png', overlay_select, 'overlay_select')
    add('Board/overlay_dark.png', overlay_dark, 'overlay_dark')
    add('Board/overlay_target.png', overlay_target, 'overlay_rocket_target')
    add('Board/bomb.png', bomb, 'bomb')
    add('Board/hint_arrow.png', hint_arrow, 'suggest_marker')

    add('Effects/star.png', star, 'star')
    add('Effects/rocket.png', rocket, 'rocket', facing='up')
    add('Effects/rocket_trail.png', rocket_trail, 'rocket_trail', head='right')
    # Sheets played frame by frame have a sidecar naming each frame (sheet_sidecar).
    add('Effects/explosion_sheet.png', explosion_sheet, 'explosion', frames=8, frame_size=[192, 192],
        sheet_sidecar=True)
    add('Effects/explosion_holiday_sheet.png', lambda: explosion_sheet(True), 'explosion_holiday', frames=8,
        frame_size=[192, 192], sheet_sidecar=True)
    add('Effects/particle_spark.png', particle_spark, 'particle')
    add('Effects/particle_heart.png', particle_heart, 'particle')
    add('Effects/confetti_sheet.png', confetti_sheet, 'confetti', frames=8, frame_size=[48, 48])
    add('Effects/bomb_blast_sheet.png', bomb_blast_sheet, 'bomb_blast', frames=10, frame_size=[256, 256],
        sheet_sidecar=True)
    add('Effects/flare.png', flare, 'flare')

    for name, (x, y, w, h) in HOLIDAY_PARTS.items():
        maker = {'holiday_face_base': holiday_base, 'holiday_eyes_open': lambda: holiday_eyes(True),
                 'holiday_eyes_closed': lambda: holiday_eyes(False), 'holiday_blush_left': holiday_blush,
                 'holiday_blush_right': holiday_blush, 'holiday_mouth': holiday_mouth}[name]
        add('Holiday/%s.png' % name, maker, name.replace('holiday_', 'holiday_'), center=[x, y], frame=[160, 160])
    add('Holiday/holiday_preview.png', holiday_preview, 'holiday_preview')

    for i, name in enumerate(['Star', 'Shuffle', 'Search', 'ExtraTime', 'DestroyBomb', 'Rocket']):
        add('Items/item_%d.png' % i, ITEM_MAKERS[name], 'item', item=name, value=i)

    for i, b in enumerate(BACKGROUNDS):
        add('Backgrounds/bg_%02d.png' % (i + 1), background(i), 'background', index=i, name=b[0])

    for i, (name, stops) in enumerate(LINES):
        add('Lines/line_%02d.png' % (i + 1), line_style(i), 'line', index=i, name=name,
            gradient=[[p, c] for p, c in stops])

    add('UI/panel.png', panel, 'ui_panel', [48, 48, 48, 48])
    add('UI/panel_inner.png', panel_inner, 'ui_panel_inner', [28, 28, 28, 28])
    add('UI/panel_header.png', panel_header, 'ui_header', [52, 0, 52, 0])
    for color in BUTTONS:
        add('UI/button_%s.png' % color, button(color), 'ui_button', [48, 48, 48, 46], color=color)
    for color, glyph in (('red', 'close'), ('green', 'plus'), ('blue', 'pause'), ('green', 'play'), ('purple', 'settings')):
        add('UI/button_round_%s.png' % glyph, round_button(color, glyph), 'ui_round_button', glyph=glyph)
    add('UI/toggle_on.png', toggle_track(True), 'ui_toggle_track', [32, 30, 32, 30], state='on')
    add('UI/toggle_off.png', toggle_track(False), 'ui_toggle_track', [32, 30, 32, 30], state='off')
    add('UI/toggle_knob.png', toggle_knob, 'ui_toggle_knob')
    add('UI/slider_track.png', slider_track, 'ui_slider_track', [16, 14, 16, 14])
    add('UI/slider_fill_blue.png', slider_fill('#8fdcff', '#1e88e5'), 'ui_slider_fill', [16, 14, 16, 14], color='blue')
    add('UI/slider_fill_pink.png', slider_fill('#ffb3d1', '#e0336f'), 'ui_slider_fill', [16, 14, 16, 14], color='pink')
    add('UI/slider_fill_gold.png', slider_fill('#fff3a0', '#ff9a00'), 'ui_slider_fill', [16, 14, 16, 14], color='gold')
    add('UI/badge_count.png', badge_count, 'ui_badge_count')
    add('UI/badge_price.png', badge_price, 'ui_badge_price', [24, 20, 24, 20])
    add('UI/badge_lock.png', badge_lock, 'ui_badge_lock')
    add('UI/bar_pill.png', bar_pill, 'ui_bar', [38, 38, 38, 38])
    add('UI/icon_theme_background.png', icon_theme_background, 'theme_icon', theme='Background')
    add('UI/icon_theme_piece.png', icon_theme_piece, 'theme_icon', theme='Piece')
    add('UI/icon_theme_line.png', icon_theme_line, 'theme_icon', theme='Line')
    add('UI/icon_clock.png', icon_clock, 'ui_icon_clock')
    add('UI/item_suggest_glow.png', suggest_glow, 'ui_item_suggest')

    add('Chests/chest_small_closed.png', chest(False, False), 'chest', chest='small', state='closed')
    add('Chests/chest_small_open.png', chest(False, True), 'chest', chest='small', state='open')
    add('Chests/chest_large_closed.png', chest(True, False), 'chest', chest='large', state='closed')
    add('Chests/chest_large_open.png', chest(True, True), 'chest', chest='large', state='open')

    add('Wheel/wheel_disc.png', wheel_disc, 'wheel_disc', segments=WHEEL_SEGMENTS,
        note='segment k centred k*45 degrees clockwise from the top')
    add('Wheel/wheel_rim.png', wheel_rim, 'wheel_rim')
    add('Wheel/wheel_pointer.png', wheel_pointer, 'wheel_pointer')
    add('Wheel/wheel_hub.png', wheel_hub, 'wheel_hub')
    add('Wheel/wheel_win.png', wheel_win, 'wheel_win_highlight')

    add('Banner/banner.png', banner, 'level_banner', [200, 0, 200, 0])
    add('Banner/start_icon.png', start_icon, 'banner_icon')
    return out
