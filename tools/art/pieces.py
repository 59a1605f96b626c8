"""The three tile picture sets, rendered from Noto Color Emoji.

Each set lists 60 emoji, tile id 1 first. The lists are grouped by dominant
colour and within a colour keep to clearly different outlines, so that every
picture is told apart at a glance on the smallest board. Pictures that look
like the game's own symbols (star, heart, rocket, bomb, clock, magnifier,
padlock) are left out.
"""

import numpy as np
from PIL import Image, ImageDraw, ImageFont

import artlib

FONT_PATH = '/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf'
NATIVE_SIZE = 109  # the only size of the CBDT bitmap strikes
PIECE_SIZE = 160   # output picture, square
CONTENT = 138      # the emoji fits into this square

SETS = [
    ('Set1', 'Fruit and food', [
        '🍎', '🍊', '🍋', '🍌', '🍉', '🍇', '🍓', '🍒', '🍍', '🥝',
        '🥥', '🥑', '🍆', '🥕', '🌽', '🌶️', '🥦', '🍄', '🫐', '🍐',
        '🥭', '🍞', '🥐', '🥨', '🧀', '🍳', '🫒', '🍗', '🍔', '🍟',
        '🍕', '🌭', '🌮', '🍿', '🍩', '🧇', '🎂', '🧁', '🍦', '🍭',
        '🍬', '🍫', '🍯', '🥫', '☕', '🧃', '🍮', '🍙', '🍣', '🍤',
        '🍡', '🍧', '🧊', '🫖', '🍹', '🥒', '🍠', '🧈', '🍥', '🍱',
    ]),
    ('Set2', 'Animals', [
        '🐶', '🐱', '🦊', '🐻', '🐼', '🦁', '🐷', '🐸', '🐰', '🦝',
        '🐓', '🐧', '🐦', '🐤', '🦆', '🦉', '🦩', '🦚', '🦜', '🦧',
        '🐝', '🐛', '🦋', '🐌', '🐞', '🕷️', '🐢', '🦕', '🐊', '🐙',
        '🦑', '🦀', '🐠', '🐳', '🦈', '🐡', '🐲', '🪼', '🦓', '🦒',
        '🐘', '🦛', '🐪', '🦘', '🐿️', '🦔', '🦇', '🦦', '🦥', '🐑',
        '🦅', '🦄', '🐄', '🦍', '🦞', '🐅', '🦬', '🐎', '🦃', '🐬',
    ]),
    ('Set3', 'Toys, nature and things', [
        '🎈', '🧲', '🎸', '☎️', '🌹', '🚗', '🎃', '🍁', '⛺', '🔑',
        '👑', '🌻', '🌙', '⚡', '🏆', '🎁', '🎄', '🧩', '🍀', '🌵',
        '🚜', '💎', '💧', '❄️', '🧿', '👟', '👗', '🌍', '☂️', '🔮',
        '🧶', '🌷', '🪅', '🧸', '🎻', '🧺', '🏈', '🔨', '⚽', '🎩',
        '🎮', '📷', '🎧', '✂️', '⚓', '🪐', '⛄', '🎲', '🏰', '🌈',
        '🎯', '🎪', '🚂', '🎠', '🏠', '🎭', '📚', '🎨', '🎡', '🪁',
    ]),
]

_font = None


def font():
    global _font
    if _font is None:
        _font = ImageFont.truetype(FONT_PATH, NATIVE_SIZE)
    return _font


def render_emoji(text):
    """The emoji at its native size, cropped to its visible pixels."""
    im = Image.new('RGBA', (200, 200), (0, 0, 0, 0))
    ImageDraw.Draw(im).text((30, 30), text, font=font(), embedded_color=True)
    bbox = im.getbbox()
    if bbox is None:
        raise ValueError('emoji %r renders empty' % text)
    return im.crop(bbox)


def render_piece(text):
    """One tile picture: the emoji fitted into the frame with a soft shadow."""
    em = render_emoji(text)
    scale = min(CONTENT / em.width, CONTENT / em.height)
    w, h = max(1, round(em.width * scale)), max(1, round(em.height * scale))
    em = em.resize((w, h), Image.LANCZOS)
    x, y = (PIECE_SIZE - w) // 2, (PIECE_SIZE - h) // 2 - 2
    cv = artlib.Canvas(PIECE_SIZE, PIECE_SIZE)
    alpha = np.zeros((PIECE_SIZE, PIECE_SIZE))
    alpha[y:y + h, x:x + w] = np.asarray(em, dtype=np.float64)[..., 3] / 255.0
    # a thin dark contour and a soft drop shadow keep white and pale pictures
    # readable on the cream tile
    cv.fill(artlib.blur_mask(alpha, 1.2, 2), '#4a3a2a', 0.22)
    cv.shadow(alpha, 0, 4, 3.5, '#3a2a1a70')
    cv.paste(em, x, y)
    return cv.image()


def outputs():
    """(relative path, maker, role) for every tile picture."""
    out = []
    for set_name, _theme, items in SETS:
        assert len(items) == 60, (set_name, len(items))
        assert len(set(items)) == 60, set_name
        for i, text in enumerate(items):
            out.append(('Pieces/%s/piece_%02d.png' % (set_name, i + 1),
                        (lambda t=text: render_piece(t)),
                        {'role': 'piece', 'set': set_name, 'id': i + 1,
                         'emoji': ' '.join('U+%04X' % ord(c) for c in text)}))
    return out
