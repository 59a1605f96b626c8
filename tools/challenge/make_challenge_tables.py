#!/usr/bin/python3
"""Authors the two Challenge level tables of Quillmere.

    make_challenge_tables.py [--out DIR]     write challenge_tablet.csv and challenge_phone.csv
    make_challenge_tables.py --check DIR     exit 1 unless DIR holds exactly what would be written

The tables are a pure function of this file: no clock, no system random
source, no dictionary-order dependence. Standard library only.

Design of the 1,000 levels of each table
----------------------------------------
* Levels come in bands of ten. Inside a band the first level is a breather
  (smaller board, fewer locks, no countdown) and the tenth is the band's
  finale (larger board, one more lock pair, in later bands a bomb).
* Over the bands the board grows from 6 x 6 to the screen's largest board,
  the pictures per pair from 0.4 towards 0.8 (at most 60 pictures), the
  lock counts from none to six pairs (seven on finales) and three double
  locks, and the countdown tightens from five seconds per tile to under
  three.
* Tile-moving rules arrive family by family; each new family is introduced
  on consecutive levels, one rule at a time, before it joins the mix.
* Every band has a board theme: a shape family (octagon, diamond, oval,
  frame, cross, hourglass, heart, ...) or a centred block pattern, varied
  level by level. Shapes are mirror-symmetric about the middle column,
  so with an even column count every board has an even number of tiles.
* Every row is checked before it is written: even tile count of at least
  twenty, picture count 1 to 60 and at most one per pair, lock counts that
  leave most tiles free, every open cell connected to the ring around the
  board (no tile walled in by blocks).

The "tablet" table serves displays whose aspect ratio is below 1.8333 (wider
screens: up to 14 rows of 10), the "phone" table the taller ones (up to 17
rows of 8).
"""

import argparse
import math
import os
import sys

HEADER = "Level,Rule,NumCol,NumRow,NumPairLock1,NumLock2,NumType,IsHasBomb,Second,Shape,Block"
NUM_LEVELS = 1000
MIN_TILES = 20
MAX_TYPE = 60

TILE, EMPTY, BLOCK = "x", ".", "z"


class Screen:
    def __init__(self, name, max_rows, column_steps):
        self.name = name
        self.max_rows = max_rows
        # (first level, columns); columns are always even.
        self.column_steps = column_steps

    def columns(self, level):
        cols = self.column_steps[0][1]
        for first, value in self.column_steps:
            if level >= first:
                cols = value
        return cols


TABLET = Screen("tablet", 14, [(1, 6), (21, 8), (71, 10)])
PHONE = Screen("phone", 17, [(1, 6), (31, 8)])


def mix(*values):
    """A 32-bit FNV-1a hash of whole numbers: the tool's only source of variety."""
    h = 0x811C9DC5
    for value in values:
        for byte in (value & 0xFFFFFFFF).to_bytes(4, "little"):
            h ^= byte
            h = (h * 0x01000193) & 0xFFFFFFFF
    return h


def band_position(level):
    """1 for the breather that opens a band of ten, 10 for its finale."""
    return (level - 1) % 10 + 1


def ease_out_square(t):
    t = min(max(t, 0.0), 1.0)
    return 1.0 - (1.0 - t) * (1.0 - t)


def saturate(level, scale):
    """Rises from 0 at level 1 towards 1; halfway at level 1 + scale."""
    x = max(level - 1, 0)
    return x / (x + scale)


# Only +, -, * and / on floats below (no exp, pow or other library curves),
# so every platform computes the same bits and writes the same tables.


# ---------------------------------------------------------------- rules ----

RULE_TIERS = [
    # (first level, rules in the order they are introduced)
    (6, ["Left", "Right", "Up", "Down"]),
    (26, ["HorizontalDivide", "VerticalDivide", "HorizontalMerge", "VerticalMerge"]),
    (51, ["LeftRight", "RightLeft", "UpDown", "DownUp"]),
    (81, ["TopLeftBotRight", "TopRightBotLeft", "LeftUpRightDown", "LeftDownRightUp"]),
    (111, ["FirstRowToLastRow", "LastRowToFirstRow", "FirstColumnToLastColumn", "LastColumnToFirstColumn"]),
    (141, ["AlternatingLeftRight", "AlternatingUpDown", "AlternatingLeftDownRightUp"]),
    (171, ["TopDivideBotMerge", "TopMergeBotDivide", "ColumnReverse", "RowReverse"]),
    (201, ["LeftColumnReverse", "RightColumnReverse", "TopRowReverse", "BotRowReverse"]),
]


def choose_rule(level, previous, seed):
    for first, rules in RULE_TIERS:
        if first <= level < first + len(rules):
            return rules[level - first]
    if level <= 5:
        return "None"
    if band_position(level) == 1:
        # A breather moves nothing early on, later only a plain slide.
        return "None" if level < 300 else RULE_TIERS[0][1][mix(seed, level, 1) % 4]
    unlocked = [t for t in RULE_TIERS if t[0] <= level]
    pool = []
    for index, (_, rules) in enumerate(unlocked):
        weight = 3 if index == len(unlocked) - 1 and level < 260 else 1
        pool.extend(rules * weight)
    if level < 200:
        pool.append("None")
    choice = pool[mix(seed, level, 2) % len(pool)]
    if choice == previous:
        choice = pool[(pool.index(choice) + 1 + mix(seed, level, 3) % (len(pool) - 1)) % len(pool)]
        if choice == previous:
            choice = pool[(pool.index(choice) + 1) % len(pool)]
    return choice


# --------------------------------------------------------------- shapes ----
# A shape is a function (R, C, variant) -> grid of rows, row 0 at the bottom.
# Each one decides the left half and mirrors it, so the board stays symmetric
# and, with an even column count, its tile count even.


def mirrored(R, C, cell):
    grid = []
    half = C // 2
    for r in range(R):
        left = [cell(r, c) for c in range(half)]
        grid.append(left + left[::-1])
    return grid


def centre_distance(R, C, r, c):
    """Distances of a cell's centre from the board's centre lines, in cells."""
    return abs(c - (C - 1) / 2.0), abs(r - (R - 1) / 2.0)


def edge_distance(R, C, r, c):
    return min(c, C - 1 - c), min(r, R - 1 - r)


def shape_rect(R, C, v):
    return [[TILE] * C for _ in range(R)]


def shape_octagon(R, C, v):
    cut = 2 + v % 2

    def cell(r, c):
        ce, re = edge_distance(R, C, r, c)
        return TILE if ce + re >= cut else EMPTY

    return mirrored(R, C, cell)


def shape_diamond(R, C, v):
    slack = 0.12 + 0.06 * (v % 3)

    def cell(r, c):
        dx, dy = centre_distance(R, C, r, c)
        return TILE if dx / (C / 2.0) + dy / (R / 2.0) <= 1.0 + slack else EMPTY

    return mirrored(R, C, cell)


def shape_oval(R, C, v):
    slack = 0.05 + 0.07 * (v % 3)

    def cell(r, c):
        dx, dy = centre_distance(R, C, r, c)
        nx, ny = dx / (C / 2.0), dy / (R / 2.0)
        return TILE if nx * nx + ny * ny <= 1.0 + slack else EMPTY

    return mirrored(R, C, cell)


def shape_frame(R, C, v):
    """A thick frame with an open middle; odd variants keep a block core in it."""
    thickness = 2 + (v % 2 if C >= 8 else 0)

    def cell(r, c):
        ce, re = edge_distance(R, C, r, c)
        if ce < thickness or re < thickness:
            return TILE
        if v % 2 == 1 and ce >= thickness + 1 and re >= thickness + 1:
            return BLOCK
        return EMPTY

    return mirrored(R, C, cell)


def shape_cross(R, C, v):
    arm_col = C / 4.0 + (v % 2) * 0.5
    arm_row = R / 5.0 + (v % 3) * 0.5

    def cell(r, c):
        dx, dy = centre_distance(R, C, r, c)
        return TILE if dx < arm_col or dy < arm_row else EMPTY

    return mirrored(R, C, cell)


def shape_hourglass(R, C, v):
    waist = 0.22 + 0.08 * (v % 3)

    def cell(r, c):
        dx, dy = centre_distance(R, C, r, c)
        return TILE if dx / (C / 2.0) <= dy / (R / 2.0) + waist else EMPTY

    return mirrored(R, C, cell)


def shape_bowtie(R, C, v):
    knot = 0.25 + 0.08 * (v % 3)

    def cell(r, c):
        dx, dy = centre_distance(R, C, r, c)
        return TILE if dy / (R / 2.0) <= dx / (C / 2.0) + knot else EMPTY

    return mirrored(R, C, cell)


def shape_twins(R, C, v):
    """Two islands split by a centre lane; odd variants split them again across."""

    def cell(r, c):
        dx, dy = centre_distance(R, C, r, c)
        if dx < 1.0:
            return EMPTY
        if v % 2 == 1 and dy < (1.0 if R % 2 == 0 else 0.5):
            return EMPTY
        return TILE

    return mirrored(R, C, cell)


def shape_windows(R, C, v):
    """Single block pillars on a regular grid, like window panes."""
    step = 3 if v % 2 == 0 else 4

    def cell(r, c):
        ce, re = edge_distance(R, C, r, c)
        return BLOCK if ce % step == 1 and re % step == 1 else TILE

    return mirrored(R, C, cell)


def shape_heart(R, C, v):
    """The heart curve (x^2 + y^2 - 1)^3 <= x^2 y^3, notch up, tip down."""
    top = 1.24 + 0.03 * (v % 3)
    bottom = -1.05

    def cell(r, c):
        dx, _ = centre_distance(R, C, r, c)
        x = 1.25 * dx / (C / 2.0)
        y = bottom + (r + 0.5) / R * (top - bottom)
        q = x * x + y * y - 1.0
        return TILE if q * q * q - x * x * y * y * y <= 0.0 else EMPTY

    return mirrored(R, C, cell)


def shape_chevron(R, C, v):
    """Stacked arrows pointing up, two cells thick."""
    gap = 2 + v % 2

    def cell(r, c):
        dx, _ = centre_distance(R, C, r, c)
        return TILE if (r - int(dx + 0.5)) % (2 + gap) < 2 else EMPTY

    return mirrored(R, C, cell)


def shape_ripples(R, C, v):
    """Concentric diamond rings from the corners inwards."""
    period = 4 if v % 2 == 0 else 3

    def cell(r, c):
        ce, re = edge_distance(R, C, r, c)
        return TILE if (ce + re) % period < period - 1 else EMPTY

    return mirrored(R, C, cell)


def shape_quilt(R, C, v):
    """A checker of two-by-two patches, mirrored both ways."""
    size = 2 if v % 3 else 3

    def cell(r, c):
        ce, re = edge_distance(R, C, r, c)
        return TILE if (ce // size + re // size) % 2 == 0 else EMPTY

    return mirrored(R, C, cell)


def shape_stripes(R, C, v):
    """Open lanes across the board every few rows."""
    gap = 4 if v % 2 == 0 else 3

    def cell(r, c):
        _, re = edge_distance(R, C, r, c)
        return EMPTY if re % gap == gap - 1 else TILE

    return mirrored(R, C, cell)


def shape_columns(R, C, v):
    """Open lanes up the board; even variants cap them with blocks."""

    def cell(r, c):
        ce, re = edge_distance(R, C, r, c)
        if ce % 3 == 2:
            return BLOCK if v % 2 == 0 and re == 1 else EMPTY
        return TILE

    return mirrored(R, C, cell)


SHAPES = {
    "rect": shape_rect,
    "octagon": shape_octagon,
    "diamond": shape_diamond,
    "oval": shape_oval,
    "frame": shape_frame,
    "cross": shape_cross,
    "hourglass": shape_hourglass,
    "bowtie": shape_bowtie,
    "twins": shape_twins,
    "windows": shape_windows,
    "heart": shape_heart,
    "chevron": shape_chevron,
    "stripes": shape_stripes,
    "columns": shape_columns,
    "ripples": shape_ripples,
    "quilt": shape_quilt,
}

# Centred block patterns ("z" block, "." tile), top row first, even widths and
# mirror-symmetric, so the block count is even and the pattern sits centred.
BLOCK_PATTERNS = [
    "zz|zz",
    "zzzz",
    "z..z|....|z..z",
    "zz..zz",
    "..zz..|.z..z.|z....z",
    "z....z|.z..z.|..zz..",
    "z.zz.z",
    "zz....zz|........|zz....zz",
    "z......z|.z....z.|..z..z..",
    ".zz..zz.|........|.zz..zz.",
    "zz|..|zz",
    "z..z|.zz.|z..z",
]

# The band themes: the first bands introduce one theme each, later bands walk
# through them all again with the next variant.
INTRO_THEMES = [
    "rect", "rect", "octagon", "blocks", "diamond", "stripes", "oval", "frame", "cross",
    "windows", "hourglass", "twins", "columns", "heart", "bowtie", "chevron", "ripples", "quilt",
]
CYCLE_THEMES = [
    "frame", "blocks", "heart", "columns", "diamond", "windows", "chevron", "oval", "twins",
    "blocks", "hourglass", "stripes", "cross", "ripples", "octagon", "bowtie", "quilt", "blocks",
]


def band_theme(level):
    band = (level - 1) // 10
    if band < len(INTRO_THEMES):
        return INTRO_THEMES[band], band
    k = band - len(INTRO_THEMES)
    return CYCLE_THEMES[k % len(CYCLE_THEMES)], k // len(CYCLE_THEMES) + band


def pattern_fits(pattern, R, C):
    rows = pattern.split("|")
    return len(rows[0]) <= C - 2 and len(rows) <= R - 2


def centred_blocks(pattern, R, C):
    """The grid a centred block pattern gives (as the game reads it)."""
    grid = [[TILE] * C for _ in range(R)]
    rows = pattern.split("|")
    w, h = len(rows[0]), len(rows)
    top = (R - h) // 2 + h - 1
    left = (C - w) // 2
    for i, text in enumerate(rows):
        for j, ch in enumerate(text):
            if ch == BLOCK:
                grid[top - i][left + j] = BLOCK
    return grid


def is_open_to_ring(grid):
    """Every cell that is not a block reaches the ring around the board."""
    R, C = len(grid), len(grid[0])
    seen = [[False] * C for _ in range(R)]
    stack = []
    for r in range(R):
        for c in range(C):
            if (r in (0, R - 1) or c in (0, C - 1)) and grid[r][c] != BLOCK:
                seen[r][c] = True
                stack.append((r, c))
    while stack:
        r, c = stack.pop()
        for nr, nc in ((r + 1, c), (r - 1, c), (r, c + 1), (r, c - 1)):
            if 0 <= nr < R and 0 <= nc < C and not seen[nr][nc] and grid[nr][nc] != BLOCK:
                seen[nr][nc] = True
                stack.append((nr, nc))
    return all(seen[r][c] or grid[r][c] == BLOCK for r in range(R) for c in range(C))


def count(grid, ch):
    return sum(row.count(ch) for row in grid)


def shape_text(grid):
    return "|".join("".join(row) for row in reversed(grid))


def board_for(level, R, C, seed):
    """(grid, shape text, block text) of a level."""
    theme, variant = band_theme(level)
    position = band_position(level)
    variant += position
    if position == 1 or theme == "rect":
        if theme == "rect" and position == 10 and level > 10:
            pattern = BLOCK_PATTERNS[0]
            return centred_blocks(pattern, R, C), "", pattern
        return shape_rect(R, C, 0), "", ""
    if theme == "blocks":
        fitting = [p for p in BLOCK_PATTERNS if pattern_fits(p, R, C)]
        pattern = fitting[(variant + mix(seed, level, 7)) % len(fitting)]
        return centred_blocks(pattern, R, C), "", pattern
    grid = trimmed(SHAPES[theme](R, C, variant))
    if count(grid, TILE) < MIN_TILES or not is_open_to_ring(grid):
        grid = trimmed(SHAPES["octagon"](R, C, variant))
    return grid, shape_text(grid), ""


def trimmed(grid):
    """Drops rows without a tile from the top and bottom, and column pairs
    without a tile from both sides at once (the board stays centred)."""
    def open_row(row):
        return all(ch == EMPTY for ch in row)

    while len(grid) > 2 and open_row(grid[-1]):
        grid = grid[:-1]
    while len(grid) > 2 and open_row(grid[0]):
        grid = grid[1:]
    while len(grid[0]) > 2 and all(row[0] == EMPTY and row[-1] == EMPTY for row in grid):
        grid = [row[1:-1] for row in grid]
    return grid


# ---------------------------------------------------------------- level ----


def round_to(value, step):
    return int(step * math.floor(value / step + 0.5))


def make_level(level, screen, previous_rule, seed):
    position = band_position(level)
    is_breather = position == 1 and level > 10
    is_finale = position == 10 and level > 10

    # Board size: rows grow first quickly, then settle at the screen's largest board.
    R = 6 + round((screen.max_rows - 6) * ease_out_square((level - 1) / 260.0))
    if is_breather:
        R -= 2
    elif is_finale:
        R += 1
    R = max(6, min(screen.max_rows, R))
    C = screen.columns(level)
    grid, shape, block = board_for(level, R, C, seed)
    R, C = len(grid), len(grid[0])
    tiles = count(grid, TILE)
    pairs = tiles // 2

    rule = choose_rule(level, previous_rule, seed)

    # Pictures per pair: the fewer pairs share a picture, the harder a match is to find.
    variety = 0.40 + 0.50 * saturate(level, 250)
    if is_breather:
        variety -= 0.06
    elif is_finale:
        variety += 0.04
    num_type = max(1, min(round(pairs * variety), MAX_TYPE, pairs))

    lock1 = 0 if level < 15 else int(1 + 8 * saturate(level - 14, 400))
    lock2 = 0 if level < 60 else int(1 + 3 * saturate(level - 59, 300))
    if is_breather:
        lock1, lock2 = max(0, lock1 - 1), 0
    elif is_finale and lock1 > 0:
        lock1 += 1
    # Locked tiles stay a minority: at most a third of the board.
    while 2 * lock1 + lock2 > tiles // 3:
        if lock2 > 0:
            lock2 -= 1
        else:
            lock1 -= 1

    if level < 40:
        has_bomb = False
    elif level < 200:
        has_bomb = is_finale
    elif level < 500:
        has_bomb = position in (5, 10)
    else:
        has_bomb = position in (3, 7, 10)

    if level <= 10 or is_breather or (has_bomb and level < 300):
        second = 0
    else:
        per_tile = 2.4 + 2.6 * 150.0 / (150.0 + level - 11)
        second = round_to(tiles * per_tile + 4 * (2 * lock1 + lock2), 5)

    row = [
        str(level), rule, str(C), str(R), str(lock1), str(lock2), str(num_type),
        "True" if has_bomb else "False", str(second), shape, block,
    ]
    check_row(row, grid)
    return row, rule


def check_row(row, grid):
    level = row[0]
    R, C = int(row[3]), int(row[2])
    tiles = count(grid, TILE)
    problems = []
    if tiles < MIN_TILES or tiles % 2:
        problems.append("tile count %d" % tiles)
    if not 1 <= int(row[6]) <= min(MAX_TYPE, tiles // 2):
        problems.append("picture count " + row[6])
    if 2 * int(row[4]) + int(row[5]) > tiles // 3:
        problems.append("locks")
    if not is_open_to_ring(grid):
        problems.append("walled-in cells")
    if row[9] and len(row[9].replace("|", "")) != R * C:
        problems.append("shape length")
    if problems:
        raise SystemExit("level %s of %dx%d: %s" % (level, R, C, ", ".join(problems)))


def make_table(screen, seed):
    lines = [HEADER]
    previous = "None"
    for level in range(1, NUM_LEVELS + 1):
        row, previous = make_level(level, screen, previous, seed)
        lines.append(",".join(row))
    return "\n".join(lines) + "\n"


TABLES = {
    "challenge_tablet.csv": (TABLET, 0x7AB1E7),
    "challenge_phone.csv": (PHONE, 0x9409E5),
}


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "resources", "Configs"))
    parser = argparse.ArgumentParser(description="Author the Challenge level tables.")
    parser.add_argument("--out", default=default_out, help="folder to write the tables to")
    parser.add_argument("--check", metavar="DIR", help="compare the tables in DIR instead of writing")
    args = parser.parse_args(argv)

    stale = []
    for name, (screen, seed) in TABLES.items():
        text = make_table(screen, seed)
        if args.check:
            path = os.path.join(args.check, name)
            try:
                with open(path, "rb") as f:
                    current = f.read()
            except OSError:
                current = None
            if current != text.encode("ascii"):
                stale.append(path)
        else:
            os.makedirs(args.out, exist_ok=True)
            with open(os.path.join(args.out, name), "wb") as f:
                f.write(text.encode("ascii"))
    if stale:
        for path in stale:
            print("out of date: " + path, file=sys.stderr)
        print("regenerate with: /usr/bin/python3 tools/challenge/make_challenge_tables.py", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
