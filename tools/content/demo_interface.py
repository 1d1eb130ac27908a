"""The all-in-one salon's interface: bubble, answer buttons, shaving bar, cut choice, timing slider,
bottles, transition panel, end menu with the score bars, and the closing transition."""

from .blocks import animator, asset, button, call, clip, comp, image, key, rect, state, text, track, ui
from .interface import (BUBBLE_POP, CLOSE, DARK, END_HEADING, END_NEXT, END_OTHER, END_REWARD, END_ROWS, END_STARS, TRACK,
                        end_panel, preview_bubble, transition_panel)
from .reward_ui import counter, reward_row
from .unlocks import TABLE
from .sound_controls import mute_toggle
from .stage_shave import BAR_LABEL
from .stage_topcut import CHOICE_BOTTOM, CHOICE_CUT, CHOICE_HEIGHT, cut_choice

WHITE = (1, 1, 1, 1)
PINK = (0.98, 0.55, 0.7, 1)
STAGES = ["Shaving", "Cutting", "Coloring"]


def big_button(name, rt, calls, label, colour=PINK, size=64):
    return ui(name, rt, comps=[image(colour), button(calls)],
              children=[ui("Text", rect(size=rt["sizeDelta"]), comps=[text(label, WHITE, size)])])


def demo_interface(rig):
    gm = lambda op, arg=None: call(rig, "GameManager", op, arg)
    bubble = preview_bubble(animator("Idle", [state("Idle"), state("PreviewBulle", "pop")], [BUBBLE_POP]),
                            "Textures/DemoPreviewView", active=False)
    answer = ui("AcceptCustomer", rect(size=(1080, 260), pos=(0, -700)), active=False, children=[
        big_button("Yes", rect(size=(400, 200), pos=(-240, 0)), [gm("AcceptCustomer")], "Yes!", (0.35, 0.78, 0.45, 1), 72),
        big_button("No", rect(size=(400, 200), pos=(240, 0)), [gm("DeclineCustomer")], "No", (0.92, 0.36, 0.4, 1), 72),
    ])
    progress = ui("Progress bar", rect((0.5, 1), pivot=(0.5, 1), size=(900, 90), pos=(0, -120)), active=False,
                  comps=[image((0.3, 0.2, 0.35, 0.6))], children=[
                      ui("Fill", rect((0, 0), (1, 1), size=(-16, -16)), comps=[image((0.45, 0.85, 0.5, 1), filled=True, fillAmount=0)]),
                      ui("Text", rect(size=(280, 90), pos=(305, 0)), comps=[text("0%", WHITE, 56, "MiddleLeft")]),
                      ui("Label", rect(size=(420, 90), pos=(-65, 0)), comps=[text(BAR_LABEL, WHITE, 48, "MiddleRight")])])
    # The salon's cut buttons (picture over name); the timing slider sits above them.
    cuts = ui("SelectHairCut", rect((0.5, 0), pivot=(0.5, 0), size=(1080, CHOICE_HEIGHT), pos=(0, CHOICE_BOTTOM)), active=False,
              children=[cut_choice("Cut%d" % b, CHOICE_CUT[b], [gm("ReadyCutTop", b)]) for b in (1, 2, 3)])
    for b, c in enumerate(cuts["children"]):
        c["rect"]["anchoredPosition"] = [-340 + b * 340, 0]
    # The timing slider: bar (child 0) with the arrow and the good zone (its child 0 the perfect
    # zone, the good zone three perfect widths wide, pivot at its left edge); result text (child 1).
    path = "Canvas/CutterTop"
    # Without a top-cut stage the slider reports its grade to the controller ("SliderStopped").
    slider = ui("CutterTop", rect((0.5, 0), pivot=(0.5, 0), size=(1080, 420), pos=(0, CHOICE_BOTTOM + CHOICE_HEIGHT + 40)), active=False,
                comps=[image((1, 1, 1, 0.01)),
                       comp("SliderCutTop", velocity=0.7, goodPart={"ref": path + "/Bar/Good"}, stopReceiver={"ref": rig},
                            colors=[[0.2, 0.75, 0.3, 1], [0.95, 0.6, 0.1, 1], [0.9, 0.2, 0.25, 1]]),
                       button([call(path, "SliderCutTop", "StopArrow")])], children=[
        ui("Bar", rect(size=(900, 90), pos=(0, 0)), comps=[image((0.3, 0.2, 0.35, 0.7), raycastTarget=False)], children=[
            ui("Good", rect((0, 0.5), pivot=(0, 0.5), size=(180, 90), pos=(300, 0)),
               comps=[image((0.95, 0.8, 0.3, 1), raycastTarget=False)], children=[
                   ui("Perfect", rect((0, 0.5), pivot=(0, 0.5), size=(60, 90), pos=(60, 0)),
                      comps=[image((0.4, 0.85, 0.45, 1), raycastTarget=False)])]),
            ui("Arrow", rect((0, 0.5), size=(16, 130), pos=(0, 0)), comps=[image(WHITE, raycastTarget=False)])]),
        ui("Result", rect(size=(900, 140), pos=(0, 200)), active=False, comps=[text("", DARK, 80)]),
        ui("Hint", rect(size=(900, 70), pos=(0, -100)), comps=[image((1, 0.97, 0.98, 0.85), raycastTarget=False),
                                                            text("Tap to stop the arrow!", DARK, 44)]),
    ])
    bottle_colours = [(0.93, 0.8, 0.45, 1), (0.8, 0.33, 0.12, 1), (0.55, 0.3, 0.85, 1)]
    # Low on the screen: the bottles come out while the plan may still be shown, under its control.
    colours = ui("SelectHairColor", rect((0.5, 0), pivot=(0.5, 0), size=(1080, 360), pos=(0, 25)), active=False, children=[
        ui("Bottle%d" % (i + 1), rect(size=(260, 340), pos=(-340 + i * 340, 0)), comps=[image((1, 1, 1, 0.85)), button([gm("Coloring", i)])],
           children=[ui("Swatch", rect(size=(160, 200), pos=(0, -30)), comps=[image(bottle_colours[i], raycastTarget=False)])])
        for i in range(3)])
    transition = transition_panel(STAGES, big_button("Close", rect(size=CLOSE[0], pos=CLOSE[1]), [gm("CloseTransition")], "Let's go!"),
                                  open_clears=True)
    rows = []
    for i in range(3):
        # The row is the bar's empty track; the bar fills over it.
        rows.append(ui("Row%d" % (i + 1), rect(size=(520, 70), pos=(120, END_ROWS[i])), comps=[image(TRACK)], children=[
            ui("Bar", rect(size=(520, 70)), comps=[image((0.45, 0.85, 0.5, 1), filled=True, fillAmount=0)]),
            ui("Percent", rect(size=(200, 80), pos=(-440, 0)), comps=[text("0%", DARK, 56)]),
            ui("Title", rect(size=(520, 60), pos=(0, 65)), comps=[text(STAGES[i], DARK, 48, "MiddleLeft")]),
        ]))
    row = lambda i, part: "Canvas/Menu Fin/Panel/Row%d/%s" % (i + 1, part)
    # Opening the menu empties the bars, then counts them up one after another.
    fills = [{"time": 0.05, "function": "Restart"}] + [{"time": 0.45 + k * 1.0, "function": "StartFill%d" % (k + 1)} for k in range(3)]
    menu = ui("Menu Fin", rect((0, 0), (1, 1), size=(0, 0)), active=False, comps=[
        animator("Shut", [state("Shut"), state("OpenMenu", "open")],
                 [clip("open", 3.5, tracks=[track("Panel", "localScale", [key(0, [0.5, 0.5, 1]), key(0.3, [1.05, 1.05, 1]), key(0.4, [1, 1, 1])])],
                       events=fills)]),
        comp("fill_pourcent", pourcentage=[{"ref": row(i, "Percent")} for i in range(3)],
             remplissage=[{"ref": row(i, "Bar")} for i in range(3)])],
        children=[end_panel([
            ui("Heading", rect(size=(860, 100), pos=(0, END_HEADING)), comps=[text("All done!", DARK, 80)]),
            ui("Stars", rect(size=(860, 60), pos=(0, END_STARS)), comps=[text("Thank you!", (0.9, 0.45, 0.6, 1), 52)]),
        ] + rows + [
            reward_row("Canvas/Menu Fin/Panel", END_REWARD),
            big_button("Next", rect(size=(560, END_NEXT[1]), pos=(0, END_NEXT[0])), [gm("Next")], "Next customer", size=56),
            big_button("Salon", rect(size=(560, END_OTHER[1]), pos=(0, END_OTHER[0])), [call("Canvas", "Transition", "LoadSalon")],
                       "Back to the salon", (0.55, 0.45, 0.75, 1), 44),
        ])])
    # The closing transition: a curtain grows over the screen, then the next visit loads.
    trans = ui("Trans", rect((0, 0), (1, 1), size=(0, 0)), comps=[comp("VisitEnd"), animator(
        "Idle", [state("Idle", "idle"), state("TransiEnd", "close")],
        [clip("idle", 0.1, tracks=[track("Curtain", "active", [key(0, False)])]),
         clip("close", 0.6, tracks=[track("Curtain", "active", [key(0, True)]),
                                    track("Curtain", "localScale", [key(0, [1, 0, 1]), key(0.5, [1, 1, 1])])],
              events=[{"time": 0.6, "function": "NextCustomer"}])])],
        children=[ui("Curtain", rect((0, 0), (1, 1), size=(0, 0)), active=False, comps=[image(PINK)])])
    return {"name": "Canvas", "rect": rect(size=(1080, 1920)), "components": [comp("Canvas"), comp("Transition")],
            # The salon's level table, for the level the stars reach (this salon shows no decor).
            "children": [bubble, answer, progress, cuts, slider, colours, transition, menu, trans, counter(), mute_toggle(),
                         {"template": TABLE}]}
