"""The hand of a first visit: its picture, the touch ring and the interface object that the
FirstVisitHand component drives (docs/first-visit.md)."""

import math

from .blocks import asset, comp, image, rect, ref, ui
from .writer import write_png

HAND = "Textures/UI/Hand"
RING = "Textures/UI/TouchRing"
# The picture, in pixels, and where its fingertip is: the image's pivot, so the component
# places the fingertip itself.
HAND_PX = (240, 312)
TIP_PX = (78, 4)
# Its size on the canvas (reference units).
HAND_SIZE = (130, 169)
PINK = (0.98, 0.45, 0.65, 0.9)
INK = (51, 31, 64)
SKIN = (255, 222, 196)
SLEEVE = (120, 190, 235)


def capsule(ax, ay, bx, by, r):
    def d(x, y):
        ex, ey, px, py = bx - ax, by - ay, x - ax, y - ay
        t = max(0.0, min(1.0, (px * ex + py * ey) / (ex * ex + ey * ey)))
        return math.hypot(px - ex * t, py - ey * t) - r
    return d


def box(x0, y0, x1, y1, r):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def union(*ds):
    return lambda x, y: min(d(x, y) for d in ds)


def hand_texture():
    """A pointing hand, the index finger up: painted in layers, back to front, each with its
    own dark outline, so the finger reads in front of the folded ones."""
    w, h = HAND_PX
    line = 6
    tx, ty = TIP_PX
    r = 26
    layers = [
        (box(84, 278, 196, 330, 6), SLEEVE),
        (union(box(58, 150, 204, 292, 42), capsule(118, 168, 118, 190, 26), capsule(154, 176, 154, 196, 25),
               capsule(184, 188, 184, 206, 22)), SKIN),
        (capsule(62, 240, 24, 176, 22), SKIN),
        (capsule(tx, ty + r, tx, 176, r), SKIN),
    ]

    def px(x, y):
        out = [0.0, 0.0, 0.0, 0.0]
        for d, fill in layers:
            dist = d(x + 0.5, y + 0.5)
            cover = max(0.0, min(1.0, 0.5 - dist))
            if cover <= 0:
                continue
            ink = max(0.0, min(1.0, dist + line + 0.5))
            c = [f + (i - f) * ink for f, i in zip(fill, INK)]
            a = cover
            out = [c[k] * a + out[k] * (1 - a) for k in range(3)] + [a + out[3] * (1 - a)]
        if out[3] <= 0:
            return bytes([INK[0], INK[1], INK[2], 0])
        return bytes([round(min(255, v)) for v in out[:3]] + [round(255 * out[3])])
    write_png(HAND + ".png", w, h, px)
    return asset(HAND)


def ring_texture():
    """A white ring on clear: where the finger touches (tinted pink, where the brush is)."""
    n, radius, width = 128, 50, 10

    def px(x, y):
        d = abs(math.hypot(x + 0.5 - n / 2, y + 0.5 - n / 2) - radius) - width / 2
        a = max(0.0, min(1.0, 0.5 - d))
        return bytes([255, 255, 255, round(255 * a)])
    write_png(RING + ".png", n, n, px)
    return asset(RING)


def first_visit_hand():
    """The hand over the whole canvas, last of its children so it is drawn over the panels; it takes
    no taps. Children in draw order: the line to the brush's point, the brush's point, the touch
    ring, the hand (its pivot at the fingertip). The component hides it all on later visits."""
    hand, ring = hand_texture(), ring_texture()
    pivot = (TIP_PX[0] / HAND_PX[0], 1 - TIP_PX[1] / HAND_PX[1])
    # The brush's point is 400 reference units right of the finger; the line runs to the ring's edge.
    return ui("First Visit Hand", rect((0, 0), (1, 1), size=(0, 0)), comps=[
        comp("FirstVisitHand", stages=ref("GameManager"), unless=[ref("Canvas/Transition"), ref("Canvas/Menu Fin")])],
        children=[
            ui("Offset", rect((0, 0), pivot=(0, 0.5), size=(350, 8)), active=False, comps=[image(PINK, raycastTarget=False)]),
            ui("Brush Point", rect((0, 0), size=(100, 100)), active=False, comps=[image(PINK, texture=ring, raycastTarget=False)]),
            ui("Touch", rect((0, 0), size=(110, 110)), active=False, comps=[image((1, 1, 1, 0.9), texture=ring, raycastTarget=False)]),
            ui("Hand", rect((0, 0), pivot=pivot, size=HAND_SIZE), active=False, comps=[image((1, 1, 1, 1), texture=hand, raycastTarget=False)]),
        ])
