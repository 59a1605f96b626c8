#!/usr/bin/python3
"""Checks the committed pictures against their manifest.

- every picture of resources/Sprites/manifest.json exists, is an RGBA PNG
  (colour type 6, 8 bits) that loads, and has the size the manifest says;
- every PNG under resources/Sprites is in the manifest;
- sliced pictures have a sidecar "<file>.png.json" whose border fits the picture,
  and sheets played frame by frame one whose sprites are their frames;
- the asset groups have the lengths the game expects (3 x 60 tiles, 6 item
  icons, 5 lines, at least 6 backgrounds);
- within each tile set no two pictures are identical, and every two differ
  clearly when looked at as tiny tiles (colour thumbnails on the tile's cream).

Prints one line per failed check and closes with "N passed, N failed".
"""

import hashlib
import json
import os
import struct
import sys
import zlib

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, '..', '..'))
RES = os.path.join(REPO, 'resources')

# Two tiles of one set must differ at least this much: root mean square of the
# 12 x 12 colour thumbnails on the tile colour, channels 0..1. Look-alike
# emoji (two grey faces, two orange cats) come out below 0.09.
MIN_THUMB_DISTANCE = 0.095
TILE_CREAM = (247, 236, 214, 255)


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def ok(self, cond, what):
        if cond:
            self.passed += 1
        else:
            self.failed += 1
            print('FAILED: ' + what)
        return cond


def png_header(path):
    with open(path, 'rb') as f:
        data = f.read(33)
    if len(data) < 33 or data[:8] != b'\x89PNG\r\n\x1a\n' or data[12:16] != b'IHDR':
        return None
    w, h, depth, ctype = struct.unpack('>IIBB', data[16:26])
    if zlib.crc32(data[12:29]) & 0xffffffff != struct.unpack('>I', data[29:33])[0]:
        return None
    return w, h, depth, ctype


def thumb(img, n=12):
    bg = Image.new('RGBA', img.size, TILE_CREAM)
    bg.alpha_composite(img)
    return (np.asarray(bg.convert('RGB').resize((n, n), Image.BOX), dtype=np.float64) / 255.0).ravel()


def main():
    c = Checks()
    man_path = os.path.join(RES, 'Sprites', 'manifest.json')
    if not c.ok(os.path.exists(man_path), 'manifest.json exists'):
        print('%d passed, %d failed' % (c.passed, c.failed))
        return 1
    with open(man_path, encoding='utf-8') as f:
        man = json.load(f)
    listed = set()
    images = {}
    for e in man['pictures']:
        rel = e['path']
        listed.add(rel)
        full = os.path.join(RES, rel)
        if not c.ok(os.path.exists(full), rel + ' exists'):
            continue
        hdr = png_header(full)
        if not c.ok(hdr is not None, rel + ' is a PNG'):
            continue
        w, h, depth, ctype = hdr
        c.ok(depth == 8 and ctype == 6, rel + ' is 8-bit RGBA (depth %d, colour type %d)' % (depth, ctype))
        c.ok((w, h) == (e['width'], e['height']), rel + ' has the manifest size')
        try:
            img = Image.open(full)
            img.load()
            c.ok(img.mode == 'RGBA', rel + ' loads as RGBA')
            images[rel] = img
        except Exception as ex:  # a damaged file is a failed check, not a crash
            c.ok(False, rel + ' loads: %s' % ex)
        if 'border' in e:
            side = full + '.json'
            if c.ok(os.path.exists(side), rel + ' has its sidecar'):
                with open(side, encoding='utf-8') as f:
                    sc = json.load(f)
                b = sc.get('border', [])
                good = (len(b) == 4 and all(isinstance(v, int) and v >= 0 for v in b)
                        and b[0] + b[2] < w and b[1] + b[3] < h and b == e['border']
                        and sc.get('pivot') == [0.5, 0.5])
                c.ok(good, rel + ' sidecar border %s fits %dx%d' % (b, w, h))
        if e.get('sheet_sidecar'):
            side = full + '.json'
            if c.ok(os.path.exists(side), rel + ' has its sheet sidecar'):
                with open(side, encoding='utf-8') as f:
                    sprites = json.load(f).get('sprites', [])
                fw, fh = e['frame_size']
                good = (len(sprites) == e['frames'] and fw * e['frames'] == w and fh == h and all(
                    sp.get('rect') == [i * fw, 0, fw, fh] for i, sp in enumerate(sprites)))
                c.ok(good, rel + ' sheet sidecar has its %d frames of %dx%d' % (e['frames'], fw, fh))
    for root, _dirs, files in os.walk(os.path.join(RES, 'Sprites')):
        for name in files:
            if name.endswith('.png'):
                rel = os.path.relpath(os.path.join(root, name), RES).replace(os.sep, '/')
                c.ok(rel in listed, rel + ' is listed in the manifest')

    g = man['groups']
    for k in ('SpritePieces0', 'SpritePieces1', 'SpritePieces2'):
        c.ok(len(g.get(k, [])) == 60, k + ' has 60 pictures')
    c.ok(len(g.get('SpriteItems', [])) == 6, 'SpriteItems has one icon per item type (6)')
    c.ok(len(g.get('Lines', [])) == 5, 'five line styles')
    c.ok(len(g.get('SpriteBackgrounds', [])) >= 6, 'at least six backgrounds')
    for k in ('SpritePiece', 'SpriteFixedPiece'):
        c.ok(g.get(k) in listed, k + ' is a listed picture')
    roles = {e['role'] for e in man['pictures']}
    for role in ('tile_background', 'tile_background_fixed', 'block', 'lock', 'lock_crack', 'overlay_select',
                 'overlay_dark', 'overlay_rocket_target', 'bomb', 'star', 'rocket', 'rocket_trail', 'explosion',
                 'explosion_holiday', 'bomb_blast', 'holiday_eyes_open', 'holiday_eyes_closed', 'holiday_blush_left',
                 'holiday_blush_right', 'holiday_mouth', 'chest', 'wheel_disc', 'level_banner', 'ui_button',
                 'ui_panel', 'ui_toggle_track'):
        c.ok(role in roles, 'a picture has the role ' + role)

    for k in ('SpritePieces0', 'SpritePieces1', 'SpritePieces2'):
        paths = g.get(k, [])
        if any(p not in images for p in paths):
            c.ok(False, k + ': every picture loads')
            continue
        digests = {}
        for p in paths:
            digests.setdefault(hashlib.sha256(images[p].convert('RGBA').tobytes()).hexdigest(), []).append(p)
        twins = [v for v in digests.values() if len(v) > 1]
        c.ok(not twins, k + ': no two pictures are identical %s' % twins)
        feats = np.array([thumb(images[p].convert('RGBA')) for p in paths])
        d = np.sqrt(((feats[:, None, :] - feats[None, :, :]) ** 2).mean(-1))
        np.fill_diagonal(d, np.inf)
        i, j = np.unravel_index(np.argmin(d), d.shape)
        c.ok(d[i, j] >= MIN_THUMB_DISTANCE, '%s: closest pair %s and %s differ by %.3f (at least %.3f)'
             % (k, os.path.basename(paths[i]), os.path.basename(paths[j]), d[i, j], MIN_THUMB_DISTANCE))
    print('%d passed, %d failed' % (c.passed, c.failed))
    return 1 if c.failed else 0


if __name__ == '__main__':
    sys.exit(main())
