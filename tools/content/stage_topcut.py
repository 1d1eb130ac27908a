"""The top-cut stage of a boy: the boys' top cuts of "HairBoy", their finished ("HairFinish")
and spoiled ("HairsBad") models in cut order, the choice panel and the timing slider panel."""

import math

from .blocks import asset, button, call, comp, image, mesh, obj, rect, ref, text, ui
from .hair import HAIR, HEAD_R, on_head
from .writer import write_png

DARK = (0.2, 0.12, 0.25, 1)
# The cuts, numbered from 1 in the customer's numbering (goodCut): crew cut, spikes, mohawk.
CUT_NAMES = ["Crew cut", "Spikes", "Mohawk"]


def piece(name, pos, scale, kind="Cube", rot=None):
    """A top-hair piece: no collider (the clipper only ever takes side hair). `kind` is a built-in
    primitive or a generated mesh ("Meshes/...")."""
    if kind.startswith("Meshes/"):
        comps = [comp("MeshFilter", mesh=asset(kind)), comp("MeshRenderer", materials=[asset(HAIR)])]
    else:
        comps = mesh(kind, HAIR)
    return obj(name, pos=pos, rot=rot, scale=scale, tag="Hair", comps=comps)


def lock():
    """Child 0 of every top cut: a thin lock over the forehead. Its mesh and material dress the
    flying hair of the stages, its depth scale (times 7) their size."""
    return piece("Lock", on_head(0, math.radians(58), HEAD_R + 0.012), (0.1, 0.035, 0.006), rot=(-58, 0, 0))


def crew(length=1.0, messy=False):
    pieces = [lock(), piece("Crown", (0, HEAD_R - 0.01, 0), (0.34, 0.11 * length, 0.34), "Sphere")]
    for k in range(9):
        t = k * 40 + (17 * (k % 3) if messy else 0)
        h = (0.03 + 0.05 * ((k * 7) % 3)) if messy else 0.04
        # Each tuft lies on the scalp (turned 90 - 52 degrees to it), a little ruffled when messy.
        pieces.append(piece("Tuft%d" % k, on_head(math.radians(t), math.radians(52), HEAD_R + 0.01),
                            (0.11, h * length, 0.12), "Meshes/Tuft", rot=(38, t, 25 * (k % 2) if messy else 0)))
    return pieces


def spikes(length=1.0, messy=False):
    pieces = [lock(), piece("Crown", (0, HEAD_R - 0.035, 0), (0.37, 0.17, 0.37), "Sphere")]
    for k in range(8):
        # Two rings of spikes of a few lengths, the outer one leaning out further: one ring of
        # equal spikes would read as a crown.
        inner = k % 2 == 1
        t = k * 45
        lean = (35 if k % 2 else -25) if messy else (20 if inner else 50)
        h = (0.05 + 0.1 * (k % 3) / 2) if messy else (0.13 if inner else 0.08) + 0.025 * ((k * 5) % 3)
        p = on_head(math.radians(t + (0 if messy else 10 * (k % 3))), math.radians(76 if inner and not messy else 58),
                    HEAD_R + 0.03)
        pieces.append(piece("Spike%d" % k, p, (0.06, 2 * h * length, 0.06), "Meshes/Spike",
                            rot=(lean * math.cos(math.radians(t)), 0, -lean * math.sin(math.radians(t)))))
    return pieces


def mohawk(length=1.0, messy=False):
    pieces = [lock(), piece("Base", (0, HEAD_R + 0.005, 0), (0.1, 0.07, 0.38), "Sphere")]
    for k in range(6):
        z = -0.15 + k * 0.06
        # A crest tallest in the middle.
        h = (0.05 + 0.06 * ((k * 5) % 3)) if messy else 0.1 + 0.06 * math.sin(math.pi * (k + 0.5) / 6)
        x = (0.03 * (1 if k % 2 else -1)) if messy else 0
        pieces.append(piece("Crest%d" % k, (x, HEAD_R + 0.06, z), (0.05, h * length, 0.07), "Meshes/Spike",
                            rot=((25 if messy and k % 2 else 0), 0, (20 if messy and k % 3 == 0 else 0))))
    return pieces


STYLES = [crew, spikes, mohawk]


def top_hair(index):
    """The top cut a boy comes in with (and wants), number index + 1."""
    return obj("Top%d" % (index + 1), children=STYLES[index](1.15))


def hair_models(write_json):
    """Three finished and three spoiled models, in cut order (index k is cut k + 1)."""
    for k, style in enumerate(STYLES):
        write_json("Resources/HairFinish/%d_%s.template.json" % (k, CUT_NAMES[k].replace(" ", "")),
                   obj("Finish%d" % (k + 1), children=style(0.8)))
        write_json("Resources/HairsBad/%d_%s.template.json" % (k, CUT_NAMES[k].replace(" ", "")),
                   obj("Bad%d" % (k + 1), children=style(1.0, messy=True)))


# ---- the cut pictures of the choice buttons ---------------------------------------

ICON = 128
ICON_SKIN = (0.87, 0.66, 0.5)
ICON_HAIR = (0.22, 0.14, 0.3)


def _icon_hair(cut, x, y):
    """Whether a point of the picture (0 to ICON, y down) is hair, for cut 1 (crew cut), 2
    (spikes) or 3 (mohawk), on a head centred at (64, 74) of radius 40."""
    cx, cy, r = 64, 74, 40
    d = math.hypot(x - cx, y - cy)
    if cut == 1:  # a short even cap over the top of the head
        return r - 2 <= d <= r + 9 and y <= cy - 8 or (d < r and y <= cy - 26)
    if cut == 2:  # a band with seven spikes standing out round the top
        if d < r and y <= cy - 24:
            return True
        a = math.atan2(cy - y, x - cx)
        for k in range(7):
            ak = math.radians(25 + k * 130 / 6)
            # Each spike: a narrow triangle from the scalp out along its angle.
            along = (x - cx) * math.cos(ak) + (cy - y) * math.sin(ak)
            across = abs(-(x - cx) * math.sin(ak) + (cy - y) * math.cos(ak))
            if r - 4 <= along <= r + 20 and across <= 7 * (1 - (along - r + 4) / 24):
                return True
        return False
    # A tall crest along the middle; the sides shaved.
    return abs(x - cx) <= 9 - max(0, (y - (cy - r)) / 12) and cy - r - 26 <= y <= cy - r + 18 or (
        abs(x - cx) <= 9 and d < r and y <= cy - r + 18)


def _icon(cut):
    """A face seen from the front wearing the cut: skin disc, two eyes, the hair over them."""
    def colour(x, y):
        if _icon_hair(cut, x, y):
            return ICON_HAIR
        cx, cy = 64, 74
        if any(math.hypot(x - ex, y - (cy + 2)) <= 4.5 for ex in (cx - 14, cx + 14)):
            return ICON_HAIR
        if math.hypot(x - cx, y - cy) <= 40 or (abs(y - (cy + 4)) <= 8 and 20 <= abs(x - cx) <= 45):  # head, ears
            return ICON_SKIN
        return None

    def px(x, y):
        samples = [colour(x + (i + 0.5) / 3, y + (j + 0.5) / 3) for i in range(3) for j in range(3)]
        inked = [c for c in samples if c]
        if not inked:
            return bytes([0, 0, 0, 0])
        rgb = [sum(c[k] for c in inked) / len(inked) for k in range(3)]
        return bytes([round(v * 255) for v in rgb] + [len(inked) * 255 // len(samples)])
    return px


def icon_asset(cut):
    """The picture of cut 1, 2 or 3 (the customer's numbering)."""
    return "Textures/UI/Cut%d_%s" % (cut, CUT_NAMES[cut - 1].replace(" ", ""))


def write_cut_icons():
    for cut in (1, 2, 3):
        write_png(icon_asset(cut) + ".png", ICON, ICON, _icon(cut))


# Choice k (1 to 3) of the panel is the cut the top-cut game gives it: choice 1 is cut 3,
# choice 2 cut 1, choice 3 cut 2 (model index chooseHairCut = k + 1 mod 3).
CHOICE_CUT = {1: 3, 2: 1, 3: 2}


# The choice buttons: under the stage prompt (its bottom at 420) and, the chosen one left alone,
# under the timing slider's panel (its bottom at 420 too).
CHOICE_BOTTOM, CHOICE_HEIGHT = 60, 340


def cut_choice(name, cut, calls, label_colour=DARK):
    """A cut button: the cut's picture ("Icon") over its name ("Text", child 0 as the buttons had it)."""
    return ui(name, rect(size=(300, CHOICE_HEIGHT - 10)), comps=[image((1, 1, 1, 0.9)), button(calls)], children=[
        ui("Text", rect(size=(300, 80), pos=(0, -115)), comps=[text(CUT_NAMES[cut - 1], label_colour, 50)]),
        ui("Icon", rect(size=(210, 210), pos=(0, 45)), comps=[image((1, 1, 1, 1), texture=asset(icon_asset(cut)), raycastTarget=False)])])


def choice_panel():
    """The three cut choices, each bound to ReadyCutTop with its number and showing its cut's picture and name."""
    write_cut_icons()
    choices = []
    for k in (1, 2, 3):
        b = cut_choice("Cut%d" % k, CHOICE_CUT[k], [call("GameManager", "ChooseGoodTopCut", "ReadyCutTop", k)])
        b["rect"]["anchoredPosition"] = [-340 + (k - 1) * 340, 0]
        choices.append(b)
    return ui("SelectHairCut", rect((0.5, 0), pivot=(0.5, 0), size=(1080, CHOICE_HEIGHT), pos=(0, CHOICE_BOTTOM)), active=False,
              children=choices)


BAR_WIDTH = 800
PERFECT_WIDTH = 60  # the good zone is three perfect widths wide


def slider_panel():
    """The timing slider: child 0 the bar (with "Arrow" and the good zone, whose child 0 is the
    perfect zone in its middle third; its pivot at its left edge), child 1 the result text. A tap
    anywhere on the panel stops the arrow."""
    path = "Canvas/Slider Cut Top"
    good = ui("Good", rect((0, 0.5), pivot=(0, 0.5), size=(3 * PERFECT_WIDTH, 80)), comps=[image((0.98, 0.8, 0.3, 1))],
              children=[ui("Perfect", rect((0, 0.5), pivot=(0, 0.5), size=(PERFECT_WIDTH, 80), pos=(PERFECT_WIDTH, 0)),
                           comps=[image((0.35, 0.78, 0.45, 1))])])
    bar = ui("Bar", rect(size=(BAR_WIDTH, 80), pos=(0, -40)), comps=[image((0.3, 0.2, 0.35, 0.7))], children=[
        good,
        ui("Arrow", rect((0, 0.5), size=(16, 120)), comps=[image((1, 1, 1, 1))]),
    ])
    result = ui("Result", rect(size=(800, 120), pos=(0, 110)), active=False, comps=[text("", DARK, 96)])
    hint = ui("Hint", rect(size=(800, 60), pos=(0, -120)), comps=[image((1, 0.97, 0.98, 0.85)), text("Tap when the arrow is in the green!", DARK, 44)])
    return ui("Slider Cut Top", rect((0.5, 0), pivot=(0.5, 0), size=(1000, 340), pos=(0, 440)), active=False, comps=[
        image((1, 0.97, 0.98, 0.6)),
        comp("SliderCutTop", velocity=0.7, goodPart=ref(path + "/Bar/Good"),
             colors=[[0.2, 0.75, 0.3, 1], [0.95, 0.6, 0.1, 1], [0.9, 0.2, 0.25, 1]]),
        button([call(path, "SliderCutTop", "StopArrow")]),
    ], children=[bar, result, hint])


def topcut_component(chair_ref):
    """The stage's mini-game, disabled on the visit controller's object until the second close."""
    return {"type": "ChooseGoodTopCut", "enabled": False, "fields": {
        "movingChair": ref(chair_ref), "cutterTop": ref("Canvas/Slider Cut Top")}}
