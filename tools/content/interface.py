"""The salon's interface: the canvas with every panel the interface controller shows."""

import math

from .blocks import animator, asset, button, call, clip, comp, image, key, rect, ref, state, text, track, ui
from .first_visit import first_visit_hand
from .sound_controls import mute_toggle
from .stage_coloring import bottle_panel
from .stage_shave import progress_bar
from .reward_ui import counter, reward_row
from .stage_topcut import choice_panel, slider_panel
from .writer import write_png

TRACK = (0.3, 0.2, 0.35, 0.15)  # the empty part of a score bar


def stage_hint(name, component, words, pos=(0, 110), extra=None, unless=()):
    """What to do in a stage, near the bottom of the screen while its game plays."""
    return ui(name, rect((0.5, 0), pivot=(0.5, 0), size=(960, 90), pos=pos),
              comps=[comp("StageHint", stage=ref("GameManager"), component=component,
                          unless=[ref("Canvas/Transition")] + list(unless), **(extra or {}))],
              children=[ui("Pill", rect((0, 0), (1, 1), size=(0, 0)), active=False, comps=[
                  image((1, 0.97, 0.98, 0.88)), text(words, (0.2, 0.12, 0.25, 1), 50)])])


DARK = (0.2, 0.12, 0.25, 1)
# The bubble popping in, slightly past its size and back.
BUBBLE_POP = clip("pop", 0.35, tracks=[track("", "localScale", [key(0, [0, 0, 0]), key(0.25, [1.08, 1.08, 1]), key(0.35, [1, 1, 1])])])

# The wish bubble's card (its child 2, "Frame"), in canvas units: a speech bubble whose tail points
# down and right, to the customer standing below it. The picture of the wanted cut fills the card
# under a band for the caption. The small bubble of the stages shrinks the card to half its size at
# (-362.5, 665) from the bubble's centre and grows the caption 1.3 times to (267, -50) from the
# card's top-left corner: 534 wide, so the grown caption is centred in the band it had.
BUBBLE = "Textures/UI/Bubble"
CARD = (534, 650)
CARD_BODY = 570            # the card's rounded body, from its top; the tail below it
CAPTION_Y = -55            # the caption's middle, from the card's top
PICTURE = 440              # the wanted cut's picture, square, under the caption band
PICTURE_TOP = -100
TAIL = ((330, 420), (470, 646))  # the tail's base (x from the card's left edge) and tip (x, y down)
# Where the card stands while the customer waits: above and left of the head, the tail's tip over it.
CARD_AT = (-243, 436)
# The whole bubble is moved this much from the canvas's centre: it puts the small card in the
# top-left corner under the shaving bar (its top 725 above the centre on a 1920-high canvas) and
# clear of every panel below it.
BUBBLE_SHIFT = (-34, -102.5)


def bubble_texture():
    """The card's picture: a white rounded body and a tail, a dark outline, clear around them."""
    w, h = CARD
    radius, line = 56, 7
    (b0, b1), (tx, ty) = TAIL

    def box(x, y):  # signed distance to the rounded body
        qx = abs(x - w / 2) - (w / 2 - 4 - radius)
        qy = abs(y - (4 + CARD_BODY - 8) / 2 - 2) - ((CARD_BODY - 8) / 2 - radius)
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius

    tri = [(b0, CARD_BODY - 40), (b1, CARD_BODY - 40), (tx, ty - 4)]

    def tail(x, y):  # signed distance to the tail's triangle
        d, inside = 1e9, True
        for i in range(3):
            (ax, ay), (bx, by) = tri[i], tri[(i + 1) % 3]
            ex, ey, px, py = bx - ax, by - ay, x - ax, y - ay
            t = max(0.0, min(1.0, (px * ex + py * ey) / (ex * ex + ey * ey)))
            d = min(d, math.hypot(px - ex * t, py - ey * t))
            inside = inside and (ex * py - ey * px) >= 0
        return -d if inside else d

    def px(x, y):
        d = min(box(x + 0.5, y + 0.5), tail(x + 0.5, y + 0.5))
        cover = max(0.0, min(1.0, 0.5 - d))
        if cover <= 0:
            return bytes([51, 31, 64, 0])
        ink = max(0.0, min(1.0, d + line + 0.5))  # 1 on the outline, 0 inside
        c = [round(255 + (v - 255) * ink) for v in (51, 31, 64)]
        return bytes(c + [round(255 * cover)])
    write_png(BUBBLE + ".png", w, h, px)
    return asset(BUBBLE)


def preview_bubble(anim, view, active=None):
    """The wish bubble of both salons: its shadow (child 0) and title (child 1), hidden in the small
    bubble, then the card (child 2, a speech bubble) with the caption (its child 0) in a band above
    the picture that the preview camera draws into `view`, the wanted cut turning. The picture is an
    image of its own, so the small bubble's see-through card never fades it."""
    card = bubble_texture()
    cx, cy = CARD_AT[0] - BUBBLE_SHIFT[0], CARD_AT[1] - BUBBLE_SHIFT[1]
    return ui("Bulle", rect((0, 0), (1, 1), size=(0, 0), pos=BUBBLE_SHIFT), active=active, comps=[anim], children=[
        ui("Shadow", rect(size=CARD, pos=(cx + 10, cy - 12)), comps=[image((0.2, 0.12, 0.25, 0.18), texture=card)]),
        # On a light band of its own: the room behind it (posters, shelves) is busy and dark.
        ui("Title", rect(size=(420, 80), pos=(cx, cy + CARD[1] / 2 + 48)),
           comps=[image((1, 0.97, 0.98, 0.9)), text("I would like...", DARK, 56)]),
        ui("Frame", rect(size=CARD, pos=(cx, cy)), comps=[image((1, 1, 1, 1), texture=card)], children=[
            ui("Label", rect((0, 1), pivot=(0.5, 0.5), size=(400, 70), pos=(CARD[0] / 2, CAPTION_Y)),
               comps=[text("this haircut!", DARK, 48)]),
            ui("Picture", rect((0.5, 1), pivot=(0.5, 1), size=(PICTURE, PICTURE), pos=(0, PICTURE_TOP)),
               comps=[image((1, 1, 1, 1), texture=asset(view))]),
        ]),
    ])


# The transition panel's control: size and place, under the plan.
CLOSE = ((520, 160), (0, -470))


def end_panel(children):
    """The end menu's card, low on the screen so the finished customer shows above it: heading and
    thanks (children 0 and 1), then the rows, then the buttons, 9 mm apart and 2 mm between edges."""
    return ui("Panel", rect((0.5, 0), pivot=(0.5, 0), size=(920, 960), pos=(0, 40)),
              comps=[image((1, 0.97, 0.98, 0.96))], children=children)


# The end menu's parts, in the card's units (its middle at 0): heading, thanks, the rows' middles,
# the reward row under them (70 high), and the two buttons (middle, height).
END_HEADING, END_STARS = 430, 340
END_ROWS = [210, 70, -70]
END_REWARD = -150
END_NEXT, END_OTHER = (-260, 140), (-410, 90)


def transition_panel(titles, close, open_clears=False):
    """Today's plan, shown between the stages: the stage titles (child 1's "Text_objectif1..3",
    `titles` at first), a tick per finished stage ("Checked1..3" tick that many) and the control
    `close` that goes on. `open_clears`: opening it with "ChangeGame" alone also clears the ticks."""
    checks = lambda on: [track("Objectifs/Check%d" % (i + 1), "active", [key(0, i < on)]) for i in range(3)]
    pop = [track("Objectifs", "localScale", [key(0, [0.6, 0.6, 1]), key(0.2, [1.05, 1.05, 1]), key(0.3, [1, 1, 1])])]
    return ui("Transition", rect((0, 0), (1, 1), size=(0, 0)), active=False, comps=[animator(
        "Closed", [state("Closed"), state("Open", "open"), state("Tick1", "tick1"), state("Tick2", "tick2"), state("Tick3", "tick3")],
        [clip("open", 0.3, tracks=pop + (checks(0) if open_clears else [])), clip("tick1", 0.3, tracks=pop + checks(1)),
         clip("tick2", 0.3, tracks=pop + checks(2)), clip("tick3", 0.3, tracks=pop + checks(3))],
        ["ChangeGame", "Checked1", "Checked2", "Checked3"],
        [{"from": "*", "trigger": "ChangeGame", "to": "Open"}] +
        [{"from": "*", "trigger": "Checked%d" % i, "to": "Tick%d" % i} for i in (1, 2, 3)])],
        children=[
            ui("Shade", rect((0, 0), (1, 1), size=(0, 0)), comps=[image((0.1, 0.05, 0.15, 0.45))]),
            # Under the small bubble of a boy's stages, the control below it.
            ui("Objectifs", rect(size=(860, 720), pos=(0, 0)), comps=[image((1, 0.97, 0.98, 1))], children=
               [ui("Heading", rect(size=(800, 120), pos=(0, 265)), comps=[text("Today's plan", DARK, 72)])] +
               [ui("Text_objectif%d" % (i + 1), rect(size=(560, 120), pos=(-60, 90 - i * 160)), comps=[text(titles[i], DARK, 60, "MiddleLeft")]) for i in range(3)] +
               [ui("Check%d" % (i + 1), rect(size=(110, 110), pos=(320, 90 - i * 160)), active=False,
                   comps=[image((0.35, 0.78, 0.45, 1), texture=asset("Textures/UI/Round"))]) for i in range(3)]),
            close,
        ])


def popping(panel):
    """The panel pops in each time it is shown."""
    panel.setdefault("components", []).append(comp("PopIn", duration=0.28))
    return panel


def interface():
    dark = DARK
    canvas_ref = "Canvas"
    bubble = preview_bubble(animator(
        "Hidden", [state("Hidden", "hidden"), state("PreviewBulle", "pop")],
        [clip("hidden", 0.1, tracks=[track("", "localScale", [key(0, [0, 0, 0])])]), BUBBLE_POP]), "Textures/PreviewView")
    answer = ui("AcceptCustomer", rect(size=(1080, 260), pos=(0, -700)), active=False, children=[
        ui("Yes", rect(size=(400, 200), pos=(-240, 0)), comps=[image((0.35, 0.78, 0.45, 1)), button([call(canvas_ref, "UI_Manager", "AnswerButton", True)])],
           children=[ui("Text", rect(size=(400, 200)), comps=[text("Yes!", (1, 1, 1, 1), 72)])]),
        ui("No", rect(size=(400, 200), pos=(240, 0)), comps=[image((0.92, 0.36, 0.4, 1)), button([call(canvas_ref, "UI_Manager", "AnswerButton", False)])],
           children=[ui("Text", rect(size=(400, 200)), comps=[text("No", (1, 1, 1, 1), 72)])]),
    ])
    close = ui("Close", rect(size=CLOSE[0], pos=CLOSE[1]), comps=[image((0.98, 0.55, 0.7, 1)), button([call(canvas_ref, "UI_Manager", "CloseTransitionPanel")])],
               children=[ui("Text", rect(size=CLOSE[0]), comps=[text("Let's go!", (1, 1, 1, 1), 64)])])
    transition = transition_panel(["", "", ""], close)
    progress = progress_bar()
    cuts = choice_panel()
    colours = bottle_panel()
    # Its zones stand clear above the stage's hint (its top at 200).
    gauge = ui("Jauge LancePierre", rect((0.5, 0), pivot=(0.5, 0), size=(900, 220), pos=(0, 210)), active=False, children=[
        ui("Gauge", rect(size=(900, 80)), comps=[image((0.3, 0.2, 0.35, 0.6))], children=[
            ui("Slider", rect((0, 0), (1, 1), size=(0, 0)), comps=[comp("Slider", minValue=0, maxValue=1, value=0, fillRect=ref("Canvas/Jauge LancePierre/Gauge/Slider/Fill"))], children=[
                ui("Fill", rect((0, 0), (1, 1), size=(0, 0)), comps=[image((1, 0.62, 0.78, 1))])]),
            # Where a shot lands well: half marks in yellow, the best in green, under the bar.
            ui("Zones", rect((0, 0), (1, 0), pivot=(0.5, 1), size=(0, 30), pos=(0, -6)), children=[
                ui("Fair", rect((0.2, 0), (0.8, 1), size=(0, 0)), comps=[image((0.98, 0.8, 0.3, 1))]),
                ui("Best", rect((0.4, 0), (0.6, 1), size=(0, 0)), comps=[image((0.35, 0.78, 0.45, 1))])])]),
        ui("Verdict", rect(size=(900, 100), pos=(0, 110)), active=False, comps=[text("", dark, 64)]),
    ])
    rows = []
    for i in range(3):
        # The row is the bar's empty track; the bar fills over it.
        rows.append(ui("Row%d" % (i + 1), rect(size=(520, 70), pos=(120, END_ROWS[i])), comps=[image(TRACK)], children=[
            ui("Bar", rect(size=(520, 70)), comps=[image((0.45, 0.85, 0.5, 1), filled=True, fillAmount=0)]),
            ui("Percent", rect(size=(200, 80), pos=(-440, 0)), children=[
                ui("Value", rect(size=(200, 80)), comps=[text("0%", dark, 56)])]),
            ui("Title", rect(size=(520, 60), pos=(0, 65)), comps=[text("", dark, 48, "MiddleLeft")]),
        ]))
    menu = ui("Menu Fin", rect((0, 0), (1, 1), size=(0, 0)), active=False, comps=[animator(
        "OpenMenu", [state("OpenMenu", "open")],
        [clip("open", 0.4, tracks=[track("Panel", "localScale", [key(0, [0.5, 0.5, 1]), key(0.3, [1.05, 1.05, 1]), key(0.4, [1, 1, 1])])])])],
        children=[end_panel([
            ui("Heading", rect(size=(860, 100), pos=(0, END_HEADING)), comps=[text("All done!", dark, 80)]),
            ui("Stars", rect(size=(860, 60), pos=(0, END_STARS)), comps=[text("Thank you!", (0.9, 0.45, 0.6, 1), 52)]),
        ] + rows + [
            reward_row("Canvas/Menu Fin/Panel", END_REWARD),
            ui("Next", rect(size=(560, END_NEXT[1]), pos=(0, END_NEXT[0])), comps=[image((0.98, 0.55, 0.7, 1)), button([call("Canvas", "VisitEnd", "NextCustomer")])],
               children=[ui("Text", rect(size=(560, END_NEXT[1])), comps=[text("Next customer", (1, 1, 1, 1), 56)])]),
            # The other way to play: the all-in-one salon.
            ui("Demo", rect(size=(560, END_OTHER[1]), pos=(0, END_OTHER[0])), comps=[image((0.55, 0.45, 0.75, 1)), button([call(canvas_ref, "Transition", "LoadScene")])],
               children=[ui("Text", rect(size=(560, END_OTHER[1])), comps=[text("Try the demo salon", (1, 1, 1, 1), 44)])])])])
    for panel in (answer, progress, cuts, colours, gauge):
        popping(panel)
    hints = [stage_hint("Hint " + component, component, words) for component, words in (
        ("Brush", "Drag left of the hair to brush it away!"),
        ("ShaveTopDown", "Hold on his head, let go at the top!"),
        ("CutAxe", "Tap when the blade is over the mark!"))]
    # Under the slingshot's gauge until the shot's verdict shows.
    hints.append(stage_hint("Hint LancePierre", "LancePierre", "Tap when the gauge is in the green!",
                            unless=[ref("Canvas/Jauge LancePierre/Verdict")]))
    # Above the cut choices while all three are offered.
    choices = [ref("Canvas/SelectHairCut/Cut%d" % k) for k in (1, 2, 3)]
    hints.append(stage_hint("Hint Choice", "ChooseGoodTopCut", "Tap the cut in the bubble!", pos=(0, 520), extra={"with": choices}))
    return {"name": "Canvas", "rect": rect(size=(1080, 1920)),
            "components": [comp("Canvas"), comp("UI_Manager", speedJaugeLancePierre=0.5), comp("VisitEnd"), comp("Transition")],
            "children": [bubble, answer, transition, progress, cuts, slider_panel(), colours, gauge, menu,
                         counter(canvas_ref), mute_toggle(canvas_ref)] + hints + [first_visit_hand()]}
