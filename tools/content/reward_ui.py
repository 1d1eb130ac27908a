"""The reward loop's interface, in both salons: the counter in the top-left corner (coins, stars,
level, customers served) and the end menu's reward row (stars, tip, the perfect badge) under the
stage bars, and the star picture they share."""

import math

from .blocks import asset, comp, image, rect, ref, text, ui
from .writer import write_png

STAR = "Textures/UI/Star"
ROUND = "Textures/UI/Round"
GOLD = (1, 0.78, 0.2, 1)
WHITE = (1, 1, 1, 1)
DARK = (0.2, 0.12, 0.25, 1)


def star_texture():
    """A five-pointed star, white on clear, smooth-edged (4 x 4 samples a pixel)."""
    size = 96
    outer, inner = 46, 19

    def inside(x, y):
        a = math.atan2(x - size / 2, size / 2 - y)  # 0 straight up
        r = math.hypot(x - size / 2, y - size / 2)
        seg = (a % (2 * math.pi / 5)) / (2 * math.pi / 5)
        t = abs(seg - 0.5) * 2  # 1 at a point, 0 between two
        # The edge between a point and the next notch is a straight line in the plane.
        reach = 1 / ((1 - t) / inner + t / outer) if t > 0 else inner
        return r <= reach

    def px(x, y):
        hits = sum(inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4))
        return bytes([255, 255, 255, hits * 255 // 16])
    write_png(STAR + ".png", size, size, px)
    return asset(STAR)


def icon(name, texture, pos, colour=GOLD, size=60, children=None, active=None):
    return ui(name, rect((0, 0.5), size=(size, size), pos=pos), active=active,
              comps=[image(colour, texture=texture, raycastTarget=False)], children=children)


def counter(canvas="Canvas"):
    """The salon's totals in the top-left corner, beside the mute toggle; the end menu's coins fly
    into its coin (a hidden copy of which is each flying coin)."""
    star = star_texture()
    path = canvas + "/Counter"
    label = lambda name, x, w, s, size=46: ui(name, rect((0, 0.5), pivot=(0, 0.5), size=(w, 70), pos=(x, 0)),
                                             comps=[text(s, WHITE, size, "MiddleLeft")])
    return ui("Counter", rect((0, 1), pivot=(0, 1), size=(700, 84), pos=(20, -16)), comps=[
        image((0.2, 0.12, 0.25, 0.55), raycastTarget=False),
        comp("RewardCounter", coinsText=ref(path + "/Coins"), starsText=ref(path + "/Stars"),
             levelText=ref(path + "/Level"), servedText=ref(path + "/Served"),
             coinIcon=ref(path + "/Coin"), flyingCoin=ref(path + "/Coin/Flying")),
    ], children=[
        icon("Coin", asset(ROUND), (44, 0), children=[
            ui("Flying", rect(size=(60, 60)), active=False, comps=[image(GOLD, texture=asset(ROUND), raycastTarget=False)])]),
        label("Coins", 82, 130, "0"),
        icon("StarIcon", star, (246, 0)),
        label("Stars", 282, 90, "0"),
        label("Level", 380, 110, "Lv 1"),
        label("Served", 492, 200, "0 served", 36),
    ])


def reward_row(panel, y):
    """The end menu's reward row at `y` in the card (its middle at 0), hidden until the bars are
    filled: three stars, their count, the tip, and the badge of a perfect visit."""
    star = star_texture()
    path = panel + "/Reward"
    return ui("Reward", rect(size=(880, 70), pos=(0, y)), active=False, comps=[
        image((1, 1, 1, 0), raycastTarget=False),
        comp("VisitRewards", row=ref(path), stars=[ref("%s/Star%d" % (path, k)) for k in (1, 2, 3)],
             starsText=ref(path + "/Count"), tipText=ref(path + "/Tip"), perfectBadge=ref(path + "/Perfect")),
    ], children=[
        ui("Star%d" % k, rect(size=(64, 64), pos=(-395 + 70 * (k - 1), 0)),
           comps=[image(GOLD, texture=star, raycastTarget=False)]) for k in (1, 2, 3)] + [
        ui("Count", rect(size=(150, 60), pos=(-150, 0)), comps=[text("", DARK, 40, "MiddleLeft")]),
        ui("Tip", rect(size=(290, 64), pos=(75, 0)), comps=[text("", (0.75, 0.45, 0.05, 1), 46)]),
        ui("Perfect", rect(size=(200, 60), pos=(335, 0)), active=False, comps=[image(GOLD, raycastTarget=False)], children=[
            ui("Text", rect(size=(200, 60)), comps=[text("Perfect!", WHITE, 42)])]),
    ])
