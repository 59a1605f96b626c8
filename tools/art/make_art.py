#!/usr/bin/python3
"""Makes every picture under resources/Sprites and its manifest.

    /usr/bin/python3 tools/art/make_art.py            # everything
    /usr/bin/python3 tools/art/make_art.py --only 'Board/*'
    /usr/bin/python3 tools/art/make_art.py --check    # regenerate a sample, compare bytes
    /usr/bin/python3 tools/art/make_art.py --list

Output is deterministic: same inputs, same bytes.
"""

import argparse
import fnmatch
import json
import multiprocessing
import os
import shutil
import struct
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import artlib  # noqa: E402
import drawn  # noqa: E402
import pieces  # noqa: E402

REPO = os.path.abspath(os.path.join(HERE, '..', '..'))
SPRITES = os.path.join(REPO, 'resources', 'Sprites')

# What --check regenerates: a few tiles of each set and a spread of drawn pictures.
CHECK_SAMPLE = [
    'Pieces/Set1/piece_01.png', 'Pieces/Set1/piece_37.png',
    'Pieces/Set2/piece_02.png', 'Pieces/Set2/piece_60.png',
    'Pieces/Set3/piece_15.png', 'Pieces/Set3/piece_44.png',
    'Board/tile_normal.png', 'Board/lock_2_crack_1.png', 'Board/overlay_target.png',
    'Effects/star.png', 'Holiday/holiday_mouth.png',
    'Items/item_1.png', 'Lines/line_03.png', 'UI/button_green.png', 'UI/toggle_knob.png',
    'Chests/chest_small_open.png', 'Banner/start_icon.png', 'Effects/bomb_blast_sheet.png',
]

# AssetManager lists and the other groups the game's asset lists are built from.
GROUPS = {
    'SpritePieces0': 'Pieces/Set1/piece_*.png',
    'SpritePieces1': 'Pieces/Set2/piece_*.png',
    'SpritePieces2': 'Pieces/Set3/piece_*.png',
    'SpriteBackgrounds': 'Backgrounds/bg_*.png',
    'SpriteItems': 'Items/item_*.png',
    'Lines': 'Lines/line_*.png',
}
SINGLES = {
    'SpritePiece': 'Board/tile_normal.png',
    'SpriteFixedPiece': 'Board/tile_fixed.png',
}


def all_outputs():
    """(relative path, maker, meta, border or None) for every picture, in order."""
    out = [(p, m, meta, None) for p, m, meta in pieces.outputs()]
    out += drawn.outputs()
    paths = [o[0] for o in out]
    assert len(paths) == len(set(paths)), 'duplicate output path'
    return out


def _make_one(args):
    index, out_dir = args
    path, maker, meta, border = all_outputs()[index]
    img = maker()
    full = os.path.join(out_dir, path)
    artlib.save_png(img, full)
    if border is not None:
        artlib.save_sidecar(full, border)
    if meta.get('sheet_sidecar'):
        fw, fh = meta['frame_size']
        artlib.save_sheet_sidecar(full, meta['frames'], fw, fh)
    return path


def png_size(path):
    with open(path, 'rb') as f:
        head = f.read(24)
    if head[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG: ' + path)
    return struct.unpack('>II', head[16:24])


def manifest(size_dir):
    outs = all_outputs()
    entries = []
    for path, _maker, meta, border in outs:
        w, h = png_size(os.path.join(size_dir, path))
        e = {'path': 'Sprites/' + path, 'width': w, 'height': h}
        e.update(meta)
        if border is not None:
            e['border'] = list(border)
        entries.append(e)
    groups = {}
    for name, pattern in GROUPS.items():
        groups[name] = ['Sprites/' + p for p, *_ in outs if fnmatch.fnmatch(p, pattern)]
    for name, p in SINGLES.items():
        groups[name] = 'Sprites/' + p
    sets = [{'set': s, 'theme': theme, 'group': 'SpritePieces%d' % i} for i, (s, theme, _) in enumerate(pieces.SETS)]
    doc = {
        'about': 'Every picture under resources/Sprites by role; made by tools/art/make_art.py.',
        'pictures': entries,
        'groups': groups,
        'piece_sets': sets,
        'sliced': 'border is [left, bottom, right, top] in pixels, also in <file>.png.json',
    }
    return json.dumps(doc, indent=1, ensure_ascii=False, sort_keys=False) + '\n'


def generate(out_dir, selected, jobs):
    outs = all_outputs()
    idx = [i for i, o in enumerate(outs) if o[0] in selected]
    tasks = [(i, out_dir) for i in idx]
    if jobs > 1 and len(tasks) > 1:
        with multiprocessing.get_context('fork').Pool(jobs) as pool:
            for p in pool.imap_unordered(_make_one, tasks):
                pass
    else:
        for t in tasks:
            _make_one(t)
    return [outs[i][0] for i in idx]


def check(jobs):
    tmp = tempfile.mkdtemp(prefix='qm_art_check_')
    try:
        done = generate(tmp, set(CHECK_SAMPLE), jobs)
        missing = sorted(set(CHECK_SAMPLE) - set(done))
        bad = []
        for rel in done:
            names = [rel]
            if os.path.exists(os.path.join(tmp, rel + '.json')):
                names.append(rel + '.json')
            for n in names:
                committed = os.path.join(SPRITES, n)
                if not os.path.exists(committed):
                    bad.append(n + ' (not committed)')
                    continue
                with open(committed, 'rb') as a, open(os.path.join(tmp, n), 'rb') as b:
                    if a.read() != b.read():
                        bad.append(n)
        man = manifest(SPRITES)
        with open(os.path.join(SPRITES, 'manifest.json'), encoding='utf-8') as f:
            if f.read() != man:
                bad.append('manifest.json')
        for m in missing:
            bad.append(m + ' (no such output)')
        for b in bad:
            print('DIFFERS: ' + b)
        n = len(done) + 1
        print('%d passed, %d failed' % (n - len(bad), len(bad)))
        return 1 if bad else 0
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--out', default=SPRITES, help='output folder (default: resources/Sprites)')
    ap.add_argument('--only', action='append', default=[], help='glob of relative paths; repeatable')
    ap.add_argument('--check', action='store_true', help='regenerate a sample and compare bytes')
    ap.add_argument('--list', action='store_true', help='list every output')
    ap.add_argument('--jobs', type=int, default=min(8, os.cpu_count() or 1))
    a = ap.parse_args()
    if a.check:
        return check(a.jobs)
    outs = all_outputs()
    if a.list:
        for p, _m, meta, _b in outs:
            print(p, meta['role'])
        return 0
    selected = {p for p, *_ in outs if not a.only or any(fnmatch.fnmatch(p, g) for g in a.only)}
    if not a.only and os.path.abspath(a.out) == SPRITES:
        # a full run replaces the folder, so removed pictures do not linger
        shutil.rmtree(SPRITES, ignore_errors=True)
    done = generate(a.out, selected, a.jobs)
    if all(os.path.exists(os.path.join(a.out, p)) for p, *_ in outs):
        with open(os.path.join(a.out, 'manifest.json'), 'w', encoding='utf-8') as f:
            f.write(manifest(a.out))
    print('made %d pictures in %s' % (len(done), a.out))
    return 0


if __name__ == '__main__':
    sys.exit(main())
