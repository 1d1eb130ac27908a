"""The salon's sound controls: the mute toggle in the canvas's top-right corner (a
speaker, crossed out while muted), which also carries the salon's music, and its
two speaker pictures."""

import math

from .blocks import asset, button, call, comp, image, rect, ref, ui
from .writer import write_png

ICON = 64


def _speaker(crossed):
    """Coverage (0 to 1) of the speaker shape at a point, 4 x 4 samples a pixel."""
    def inside(x, y):
        if 10 <= x <= 22 and 24 <= y <= 40:  # the box
            return True
        if 22 <= x <= 36 and abs(y - 32) <= 8 + (x - 22) * 12 / 14:  # the cone
            return True
        if crossed:  # an X beside the cone
            for sx in (1, -1):
                d = abs((x - 49) * sx - (y - 32)) / math.sqrt(2)
                if d <= 2.4 and abs(x - 49) <= 9 and abs(y - 32) <= 9:
                    return True
            return False
        r, a = math.hypot(x - 34, y - 32), math.atan2(y - 32, x - 34)
        return abs(a) <= 0.8 and (abs(r - 13) <= 2 or abs(r - 22) <= 2)  # two waves

    def px(x, y):
        hits = sum(inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4))
        return bytes([255, 255, 255, hits * 255 // 16])
    return px


def mute_toggle(canvas="Canvas"):
    """The toggle as the canvas's last child: drawn over every panel, so it is always reachable."""
    write_png("Textures/UI/SoundOn.png", ICON, ICON, _speaker(False))
    write_png("Textures/UI/SoundOff.png", ICON, ICON, _speaker(True))
    path = canvas + "/Mute"
    return ui("Mute", rect((1, 1), pivot=(1, 1), size=(100, 100), pos=(-16, -16)), comps=[
        image((0.2, 0.12, 0.25, 0.55), texture=asset("Textures/UI/Round")),
        button([call(path, "MuteToggle", "Toggle")]),
        comp("MuteToggle", soundOn=ref(path + "/On"), soundOff=ref(path + "/Off")),
        comp("Music", cue="music"),
    ], children=[
        ui("On", rect(size=(72, 72)), comps=[image((1, 1, 1, 1), texture=asset("Textures/UI/SoundOn"))]),
        ui("Off", rect(size=(72, 72)), active=False, comps=[image((1, 1, 1, 1), texture=asset("Textures/UI/SoundOff"))]),
    ])
