#!/usr/bin/python3
"""Contact sheet of the committed pictures, for looking at them all at once.

    /usr/bin/python3 tools/art/contact_sheet.py [--out build/contact_sheet.png] [--commit]

The sheet shows the three tile sets on tile backgrounds at a large and at a
small tile size (the smallest board), then every other picture of the
manifest on a checkerboard. --commit also writes tools/art/contact_sheet.png.
"""

import argparse
import json
import os
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import artlib  # noqa: E402

REPO = os.path.abspath(os.path.join(HERE, '..', '..'))
RES = os.path.join(REPO, 'resources')
LABEL_FONT = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf'
WIDTH = 1800


def load(rel):
    return Image.open(os.path.join(RES, rel)).convert('RGBA')


def fit(img, box):
    img = img.copy()
    img.thumbnail((box, box), Image.LANCZOS)
    return img


def tile_with(tile_bg, pic, size):
    t = tile_bg.resize((size, size), Image.LANCZOS)
    p = pic.resize((int(size * 0.78), int(size * 0.78)), Image.LANCZOS)
    t.alpha_composite(p, ((size - p.width) // 2, (size - p.height) // 2 - size // 30))
    return t


def checker(w, h, s=12):
    im = Image.new('RGBA', (w, h), (214, 214, 222, 255))
    d = ImageDraw.Draw(im)
    for y in range(0, h, s):
        for x in range(0, w, s):
            if (x // s + y // s) % 2:
                d.rectangle([x, y, x + s - 1, y + s - 1], fill=(236, 236, 242, 255))
    return im


def build():
    with open(os.path.join(RES, 'Sprites', 'manifest.json'), encoding='utf-8') as f:
        man = json.load(f)
    font = ImageFont.truetype(LABEL_FONT, 15)
    big = ImageFont.truetype(LABEL_FONT, 26)
    bg_normal = load(man['groups']['SpritePiece'])
    blocks = []  # (height, draw function)

    def section(title):
        def draw(sheet, y):
            ImageDraw.Draw(sheet).text((20, y + 10), title, font=big, fill=(40, 30, 60, 255))
        blocks.append((48, draw))

    for gi, s in enumerate(man['piece_sets']):
        paths = man['groups'][s['group']]
        section('%s: %s (ids 1-60), large and smallest tile size' % (s['set'], s['theme']))
        size = 84
        cols = 20
        rows = (len(paths) + cols - 1) // cols

        def draw(sheet, y, paths=paths, size=size, cols=cols, rows=rows):
            d = ImageDraw.Draw(sheet)
            for i, p in enumerate(paths):
                x0 = 20 + (i % cols) * (size + 4)
                y0 = y + (i // cols) * (size + 18)
                sheet.alpha_composite(tile_with(bg_normal, load(p), size), (x0, y0))
                d.text((x0 + 2, y0 + size), str(i + 1), font=font, fill=(60, 60, 60, 255))
            # the same set at 44 px, as on the largest boards
            sx = 20
            sy = y + rows * (size + 18) + 6
            for i, p in enumerate(paths):
                sheet.alpha_composite(tile_with(bg_normal, load(p), 44), (sx + (i % 30) * 46, sy + (i // 30) * 46))
        blocks.append((rows * (size + 18) + 6 + 2 * 46 + 10, draw))

    others = [e for e in man['pictures'] if e['role'] != 'piece']

    section('On the board: plain, fixed, locked 1 and 2, selected, dimmed, rocket target, bomb, block, holiday')
    by_role = {}
    for e in others:
        by_role.setdefault(e['role'], []).append(e['path'])

    def draw_board(sheet, y):
        size = 150
        pics = man['groups']['SpritePieces0']
        bg_fixed = load(man['groups']['SpriteFixedPiece'])
        bomb = load(by_role['bomb'][0])
        cases = [
            (bg_normal, pics[0], []), (bg_fixed, pics[1], []),
            (bg_normal, pics[2], ['Sprites/Board/lock_1.png']), (bg_normal, pics[3], ['Sprites/Board/lock_2.png']),
            (bg_normal, pics[4], ['Sprites/Board/lock_2_crack_2.png']),
            (bg_normal, pics[5], ['Sprites/Board/overlay_select.png']), (bg_normal, pics[6], ['Sprites/Board/overlay_dark.png']),
            (bg_normal, pics[7], ['Sprites/Board/overlay_target.png']), (bg_normal, pics[8], ['bomb']),
            (None, None, ['Sprites/Board/block.png']), (bg_normal, 'Sprites/Holiday/holiday_preview.png', []),
        ]
        for i, (bg, pic, overlays) in enumerate(cases):
            x0 = 20 + i * (size + 8)
            t = tile_with(bg, load(pic), size) if bg is not None else Image.new('RGBA', (size, size))
            for o in overlays:
                if o == 'bomb':
                    b = bomb.resize((int(size * 1.0), int(size * 1.0)), Image.LANCZOS)
                    b.putalpha(b.getchannel('A').point(lambda v: v * 8 // 10))
                    t.alpha_composite(b, ((size - b.width) // 2, (size - b.height) // 2))
                    ImageDraw.Draw(t).text((size // 2 - 16, size // 2 - 4), '25', font=big, fill=(245, 245, 245, 255))
                else:
                    t.alpha_composite(load(o).resize((size, size), Image.LANCZOS))
            sheet.alpha_composite(checker(size, size), (x0, y))
            sheet.alpha_composite(t, (x0, y))
    blocks.append((170, draw_board))

    section('Board, effects, holiday face, items, lines, UI, chests, wheel, banner, backgrounds')
    cell = 150
    small = [e for e in others if e['role'] not in ('background', 'wheel_disc', 'wheel_rim', 'wheel_win') and not e['path'].endswith('sheet.png') and e['role'] != 'level_banner']
    cols = (WIDTH - 40) // (cell + 10)
    rows = (len(small) + cols - 1) // cols

    def draw_small(sheet, y):
        d = ImageDraw.Draw(sheet)
        for i, e in enumerate(small):
            x0 = 20 + (i % cols) * (cell + 10)
            y0 = y + (i // cols) * (cell + 24)
            sheet.alpha_composite(checker(cell, cell), (x0, y0))
            im = fit(load(e['path']), cell - 8)
            sheet.alpha_composite(im, (x0 + (cell - im.width) // 2, y0 + (cell - im.height) // 2))
            d.text((x0, y0 + cell + 2), os.path.basename(e['path'])[:-4][:19], font=font, fill=(40, 40, 40, 255))
    blocks.append((rows * (cell + 24) + 10, draw_small))

    wide = [e for e in others if e['path'].endswith('sheet.png') or e['role'] == 'level_banner']

    def draw_wide(sheet, y):
        yy = y
        for e in wide:
            im = load(e['path'])
            im.thumbnail((WIDTH - 40, 170), Image.LANCZOS)
            sheet.alpha_composite(checker(im.width, im.height), (20, yy))
            sheet.alpha_composite(im, (20, yy))
            yy += im.height + 10
    blocks.append((len(wide) * 180, draw_wide))

    def draw_wheel(sheet, y):
        size = 420
        rim = load('Sprites/Wheel/wheel_rim.png').resize((size, size), Image.LANCZOS)
        disc = load('Sprites/Wheel/wheel_disc.png').resize((int(size * 0.9), int(size * 0.9)), Image.LANCZOS)
        hub = load('Sprites/Wheel/wheel_hub.png').resize((84, 84), Image.LANCZOS)
        win = load('Sprites/Wheel/wheel_win.png').resize(disc.size, Image.LANCZOS)
        ptr = load('Sprites/Wheel/wheel_pointer.png').resize((60, 80), Image.LANCZOS)
        x0 = 20
        sheet.alpha_composite(rim, (x0, y))
        off = (size - disc.width) // 2
        sheet.alpha_composite(disc, (x0 + off, y + off))
        sheet.alpha_composite(win, (x0 + off, y + off))
        sheet.alpha_composite(hub, (x0 + (size - 84) // 2, y + (size - 84) // 2))
        sheet.alpha_composite(ptr, (x0 + (size - 60) // 2, y - 18))
        bgs = [e for e in others if e['role'] == 'background']
        for i, e in enumerate(bgs):
            im = load(e['path']).resize((210, 373), Image.LANCZOS)
            # a few tiles on each background, to judge readability
            for k in range(3):
                t = tile_with(bg_normal, load(man['groups']['SpritePieces%d' % (k % 3)][k * 7]), 56)
                im.alpha_composite(t, (14 + k * 62, 160))
            sheet.alpha_composite(im, (x0 + size + 30 + i * 220, y))
    blocks.append((440, draw_wheel))

    total = sum(h for h, _ in blocks) + 20
    sheet = Image.new('RGBA', (WIDTH, total), (250, 246, 238, 255))
    y = 10
    for h, fn in blocks:
        fn(sheet, y)
        y += h
    return sheet


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--out', default=os.path.join(REPO, 'build', 'contact_sheet.png'))
    ap.add_argument('--commit', action='store_true', help='also write tools/art/contact_sheet.png')
    a = ap.parse_args()
    sheet = build()
    artlib.save_png(sheet, a.out)
    print('wrote ' + a.out)
    if a.commit:
        small = sheet.resize((sheet.width * 2 // 3, sheet.height * 2 // 3), Image.LANCZOS)
        # a 256-colour copy keeps the committed sheet small
        small = small.convert('RGBA').quantize(256, method=Image.Quantize.LIBIMAGEQUANT, dither=Image.Dither.FLOYDSTEINBERG)
        small.save(os.path.join(HERE, 'contact_sheet.png'), format='PNG', optimize=True)
        print('wrote ' + os.path.join(HERE, 'contact_sheet.png'))
    return 0


if __name__ == '__main__':
    sys.exit(main())
