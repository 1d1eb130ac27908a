"""The salon's interface: the canvas with every panel the interface controller shows."""

from .blocks import animator, asset, button, call, clip, comp, image, key, rect, ref, state, text, track, ui
from .sound_controls import mute_toggle
from .stage_coloring import bottle_panel
from .stage_shave import progress_bar
from .stage_topcut import choice_panel, slider_panel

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


def preview_bubble(anim, view, active=None):
    """The wish bubble of both salons: its dots (child 0) and title (child 1), then the frame
    (child 2) showing the preview camera's picture `view`, the wanted cut turning. The label hangs
    from the frame's bottom edge: in the small bubble of the stages (the frame moved and its child
    grown by the controller) it reads as a caption under the card."""
    return ui("Bulle", rect((0, 0), (1, 1), size=(0, 0)), active=active, comps=[anim], children=[
        ui("Dots", rect(size=(70, 70), pos=(90, 170)), comps=[image((1, 1, 1, 0.9), texture=asset("Textures/UI/Round"))]),
        ui("Title", rect(size=(600, 90), pos=(-150, 860)), comps=[text("I would like...", DARK, 56)]),
        ui("Frame", rect(size=(720, 720), pos=(-150, 450)), comps=[image((1, 1, 1, 1), texture=asset(view))], children=[
            ui("Label", rect((0.5, 0), pivot=(0.5, 1), size=(600, 80), pos=(0, 120)), comps=[text("this haircut!", DARK, 48)])]),
    ])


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
            ui("Objectifs", rect(size=(860, 900), pos=(0, 120)), comps=[image((1, 0.97, 0.98, 1))], children=
               [ui("Heading", rect(size=(800, 120), pos=(0, 350)), comps=[text("Today's plan", DARK, 72)])] +
               [ui("Text_objectif%d" % (i + 1), rect(size=(560, 120), pos=(-60, 160 - i * 190)), comps=[text(titles[i], DARK, 60, "MiddleLeft")]) for i in range(3)] +
               [ui("Check%d" % (i + 1), rect(size=(110, 110), pos=(320, 160 - i * 190)), active=False,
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
    close = ui("Close", rect(size=(520, 180), pos=(0, -520)), comps=[image((0.98, 0.55, 0.7, 1)), button([call(canvas_ref, "UI_Manager", "CloseTransitionPanel")])],
               children=[ui("Text", rect(size=(520, 180)), comps=[text("Let's go!", (1, 1, 1, 1), 64)])])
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
        rows.append(ui("Row%d" % (i + 1), rect(size=(520, 70), pos=(120, 220 - i * 210)), comps=[image(TRACK)], children=[
            ui("Bar", rect(size=(520, 70)), comps=[image((0.45, 0.85, 0.5, 1), filled=True, fillAmount=0)]),
            ui("Percent", rect(size=(200, 80), pos=(-440, 0)), children=[
                ui("Value", rect(size=(200, 80)), comps=[text("0%", dark, 56)])]),
            ui("Title", rect(size=(520, 60), pos=(0, 65)), comps=[text("", dark, 48, "MiddleLeft")]),
        ]))
    menu = ui("Menu Fin", rect((0, 0), (1, 1), size=(0, 0)), active=False, comps=[animator(
        "OpenMenu", [state("OpenMenu", "open")],
        [clip("open", 0.4, tracks=[track("Panel", "localScale", [key(0, [0.5, 0.5, 1]), key(0.3, [1.05, 1.05, 1]), key(0.4, [1, 1, 1])])])])],
        children=[ui("Panel", rect(size=(920, 1220)), comps=[image((1, 0.97, 0.98, 0.96))], children=[
            ui("Heading", rect(size=(860, 120), pos=(0, 505)), comps=[text("All done!", dark, 80)]),
            ui("Stars", rect(size=(860, 80), pos=(0, 415)), comps=[text("Thank you!", (0.9, 0.45, 0.6, 1), 52)]),
        ] + rows + [
            ui("Next", rect(size=(560, 160), pos=(0, -370)), comps=[image((0.98, 0.55, 0.7, 1)), button([call("Canvas", "VisitEnd", "NextCustomer")])],
               children=[ui("Text", rect(size=(560, 160)), comps=[text("Next customer", (1, 1, 1, 1), 56)])]),
            # The other way to play: the all-in-one salon.
            ui("Demo", rect(size=(560, 110), pos=(0, -520)), comps=[image((0.55, 0.45, 0.75, 1)), button([call(canvas_ref, "Transition", "LoadScene")])],
               children=[ui("Text", rect(size=(560, 110)), comps=[text("Try the demo salon", (1, 1, 1, 1), 44)])])])])
    for panel in (answer, progress, cuts, colours, gauge):
        popping(panel)
    hints = [stage_hint("Hint " + component, component, words) for component, words in (
        ("Brush", "Drag the brush through the hair!"),
        ("ShaveTopDown", "Hold on his head, let go at the top!"),
        ("CutAxe", "Tap when the axe hits the mark!"))]
    # Under the slingshot's gauge until the shot's verdict shows.
    hints.append(stage_hint("Hint LancePierre", "LancePierre", "Shoot in the green!",
                            unless=[ref("Canvas/Jauge LancePierre/Verdict")]))
    # Over the cut choices while all three are offered.
    choices = [ref("Canvas/SelectHairCut/Cut%d" % k) for k in (1, 2, 3)]
    hints.append(stage_hint("Hint Choice", "ChooseGoodTopCut", "Which cut is in the bubble?", pos=(0, 420), extra={"with": choices}))
    return {"name": "Canvas", "rect": rect(size=(1080, 1920)),
            "components": [comp("Canvas"), comp("UI_Manager", speedJaugeLancePierre=0.5), comp("VisitEnd"), comp("Transition")],
            "children": [bubble, answer, transition, progress, cuts, slider_panel(), colours, gauge, menu,
                         mute_toggle(canvas_ref)] + hints}
