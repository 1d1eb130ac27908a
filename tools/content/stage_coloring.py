"""The colouring stage of a boy: the helmet template, the bottle panel and the working chair's
stand, which the stage moves next to the other chair."""

from .blocks import asset, button, call, comp, image, obj, rect, ref, shape, text, ui
from .hair import HEAD_R
from .props import CHAIR_REST, FLOOR_Y, WORKING_BACK, chair
from .stage_shave import SEATED_HEAD
from .tool_look import tool_mesh

DARK = (0.2, 0.12, 0.25, 1)
# The turning chair's pivot stands under the seated customer's head, so every turn of the
# chair (the shaving turn, the top cut's turn) keeps the head in place. The seat itself
# stays under the customer, 0.193 further along +x.
CHAIR_PIVOT = (SEATED_HEAD[0], FLOOR_Y, SEATED_HEAD[2])
SEAT_OFFSET = (3.8 - SEATED_HEAD[0], 0, 0)
# The other chair of the salon ("Salon/Chair"): the stage moves the stand to its position
# minus (3, 0, 0), turned (0, 180, 0), and hides it.
OTHER_CHAIR = "Salon/Chair"


def chair_stand():
    """The working chair ("MovingChair") on the stand that the colouring stage places."""
    return obj("ChairStand", pos=CHAIR_PIVOT, children=[chair("MovingChair", (0, 0, 0), CHAIR_REST, SEAT_OFFSET, WORKING_BACK)])


from .tool_look import HOOD_H, HOOD_R, HOOD_Y


def helmet():
    """The colouring helmet, placed on the head node; child 0 is the colour foam shown while the colour sets."""
    foam = obj("Foam", active=False, children=[
        shape("Drop%d" % k, "Sphere", "Materials/Smoke", (x, HEAD_R * 0.55, z), (0.09, 0.06, 0.09))
        for k, (x, z) in enumerate([(-0.12, 0.05), (0.1, 0.08), (0.0, -0.12), (0.13, -0.06), (-0.08, -0.1)])])
    return obj("Casque", children=[
        foam,
        # A hood dryer: a peach shell with a cream rim, a row of coral vents, a gold knob.
        obj("Shell", pos=(0, HOOD_Y, -0.01), scale=(2 * HOOD_R, HOOD_H, 2 * HOOD_R), comps=tool_mesh("Hood", "ToolHood")),
        obj("Rim", pos=(0, HOOD_Y + 0.02, -0.01), scale=(0.6, 0.15, 0.6), comps=tool_mesh("Ring", "ToolCream")),
        obj("Knob", pos=(0, HOOD_Y + 0.97 * HOOD_H, -0.01), scale=(0.08, 0.05, 0.08), comps=tool_mesh("Ball", "ToolGold")),
        obj("Vents", pos=(0, HOOD_Y, -0.01), scale=(2 * HOOD_R, HOOD_H, 2 * HOOD_R), comps=tool_mesh("HoodVents", "ToolCoral")),
    ])


def bottle_panel():
    """Three bottles, bound to Coloring.Clic with 0, 1 and 2; bottle i's swatch is at child i / 0 / 0.
    The button is the glass itself and the cap on it is part of the button, so a tap meets a bottle
    exactly where one is drawn."""
    bottles = []
    for i in range(3):
        bottles.append(ui("Bottle%d" % (i + 1), rect(size=(200, 300), pos=(-340 + i * 340, 150)),
                          comps=[button([call("GameManager", "Coloring", "Clic", i)])], children=[
            ui("Glass", rect((0, 0), (1, 1), size=(0, 0)), comps=[image((1, 1, 1, 0.85))], children=[
                ui("Swatch", rect(size=(160, 200), pos=(0, -30)), comps=[image((1, 1, 1, 1))])]),
            ui("Cap", rect(size=(90, 50), pos=(0, 175)), comps=[image((0.3, 0.2, 0.35, 1))])]))
    hint = ui("Hint", rect(size=(900, 80), pos=(0, 410)), comps=[image((1, 0.97, 0.98, 0.85)), text("Tap the bottle of the bubble's colour!", DARK, 48)])
    return ui("SelectHairColor", rect((0.5, 0), pivot=(0.5, 0), size=(1080, 360), pos=(0, 80)), active=False,
              children=bottles + [hint])


def coloring_component(chair_ref):
    """The stage's mini-game, disabled on the visit controller's object until the third close."""
    return {"type": "Coloring", "enabled": False, "fields": {
        "movingChair": ref(chair_ref), "chairToDestroy": ref(OTHER_CHAIR), "casque": asset("Templates/Casque")}}
