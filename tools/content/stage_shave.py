"""The clipper shaving stage of a boy: the clipper on its rig with its trigger volume and hair
particles, the no-hair and end-of-head zones on its path, the side-hair templates of "HairBoy"
and the progress bar panel."""

import math

from .blocks import asset, comp, image, obj, rect, ref, text, ui
from .hair import HAIR, HEAD_R, on_head
from .tool_look import tool_mesh

# Where a seated customer's head is: the seat places the figure at (3.8, 2.0, -20) turned
# (-165.5, -90, 180), and the head node sits 0.77 above the figure's root, so its centre is here.
SEATED_HEAD = (3.607, 2.745, -20.0)

# The clipper's rig: its own moves are (0.45, 0, 1.5) in and (-0.5, 0, 0) up in the rig's
# space, so the rig turns its +z towards the head (the clipper hangs on the head's +z side,
# which the shaving view shows left of the head, towards the middle of the picture, so that it
# stays in view on tall screens too) and its -x upwards. Its scale makes those moves the size of the
# head: in about 6 frames, up over the side hair in about half a second.
RIG_SCALE = 0.04
SIDE = 1  # the head's side the clipper hangs on, along world z
RIG_POS = (SEATED_HEAD[0], SEATED_HEAD[1], SEATED_HEAD[2] + SIDE * 0.5)
RIG_ROT = (0, 180, -90) if SIDE > 0 else (0, 0, -90)
CLIPPER_SCALE = 1.75  # grows 1.4 times when the stage starts


# The blade's width across the head's turn, in the clipper's units: the trigger is as wide as the
# drawn blade. A pass shaves a strip this wide; a person lets go at the top and presses again a
# reaction later (some 0.2 s each), while the chair turns on, and this width covers that gap.
BLADE_WIDTH = 2.0


def clipper():
    """The clipper in its own units (about 0.1 scene units once grown): body, blade, trigger at the
    blade. The blade is wide across the head's turn, so that each climb overlaps the last one."""
    hair_spray = obj("Hair Spray", pos=(0, 0, 0.7), rot=(0, 180, 0), comps=[comp(
        "ParticleSystem", playOnAwake=False, rate=60, lifetime=0.6, startSpeed=0.8, gravity=0.6, spread=50,
        startSize=0.03, mesh=asset("Builtin/Cube"), material=asset(HAIR))])
    return obj("Tondeuse", scale=(CLIPPER_SCALE,) * 3, active=False, comps=[
        comp("tondeuse"), comp("BoxCollider", isTrigger=True, center=[0, 0, 0.55], size=[1.0, BLADE_WIDTH, 0.5])], children=[
        # A teal body as wide as its head, a cream grip band and badge, a polished head and a row of teeth.
        obj("Body", pos=(0, 0, -0.35), scale=(0.8, 1.3, 1.4), comps=tool_mesh("Pillow", "ToolTeal")),
        obj("Grip", pos=(0, 0, -0.66), scale=(0.86, 1.36, 0.3), comps=tool_mesh("RoundedBox", "ToolCream")),
        obj("Blade", pos=(0, 0, 0.42), scale=(0.62, BLADE_WIDTH - 0.1, 0.14), comps=tool_mesh("RoundedBox", "ToolSteel")),
        hair_spray,
        obj("Teeth", pos=(0, 0, 0.5), scale=(1, round((BLADE_WIDTH - 0.1) / 1.6, 4), 1), comps=tool_mesh("ClipperTeeth", "ToolSteel")),
        obj("Switch", pos=(-0.4, 0, -0.25), scale=(0.1, 0.3, 0.34), comps=tool_mesh("Pillow", "ToolCream")),
        # The badge on its back end, the face the player mostly sees.
        obj("Badge", pos=(0, 0, -1.04), scale=(0.4, 0.6, 0.06), comps=tool_mesh("Ball", "ToolCream")),
        obj("Light", pos=(-0.35, 0, 0.1), scale=(0.08, 0.1, 0.1), comps=tool_mesh("Ball", "ToolGreen")),
    ])


def shave_objects():
    """The root objects of the salon scene for this stage: the clipper rig and the two zones."""
    hx, hy, hz = SEATED_HEAD
    # Zones above the side hair on the clipper's way up, wide enough for the climb from rest too:
    # first no hair is removed (the top hair is spared), then the way over the head ends.
    zone = lambda name, tag, y: obj(name, pos=(hx, hy + y, hz + SIDE * 0.3), scale=(0.3, 0.04, 0.55), tag=tag,
                                    comps=[comp("BoxCollider", size=[1, 1, 1])])
    return [
        obj("ClipperRig", pos=RIG_POS, rot=RIG_ROT, scale=(RIG_SCALE,) * 3, children=[clipper()]),
        zone("No Hair Zone", "StopParticle", 0.23),
        zone("End Of Head", "EndShave", 0.28),
    ]


# The chair's turning speed while the finger is held (the component's own default is 20): a full
# turn takes 7.7 s held, 1.9 s untouched. At 20 the two reactions of each pass let the chair turn
# past more hair than the blade covers, and an attentive player left a third of it.
CHAIR_SPEED = 14


def shave_component(chair_ref):
    """The stage's mini-game, disabled on the visit controller's object until the first close."""
    return {"type": "ShaveTopDown", "enabled": False, "fields": {
        "tondeuse": ref("ClipperRig/Tondeuse"), "movingChair": ref(chair_ref),
        "speedTurnShaving": CHAIR_SPEED, "speedStartClipper": 30, "speedUpClipper": 20}}


# The template every side-hair piece is an instance of: a few hundred pieces a
# model, so each is written as its name and placement only, and loading copies
# the piece rather than reading its components field by field.
HAIR_PIECE = "Templates/HairPiece"


def hair_piece():
    """One side-hair piece: a flat tuft whose collider is a little smaller than the piece."""
    return obj("HairPiece", tag="Hair", comps=[
        comp("MeshFilter", mesh=asset("Meshes/Tuft")), comp("MeshRenderer", materials=[asset(HAIR)]),
        comp("BoxCollider", size=[0.8, 0.4, 0.8])])


def side_hair(index, per_row, length):
    """Side and back hair: rows of small flat tufts lying on the head from the ears up to the
    crown, the face left free; each row overlaps the one below like shingles, and the tufts of a
    row overlap their neighbours. Each piece's collider is a little smaller than the piece, so
    neighbours never touch."""
    pieces = []
    rows = [-14 + 10 * r for r in range(6)]
    for row, phi in enumerate(rows):
        # The width that closes a row at this height, with some overlap.
        width = 1.4 * 2 * math.pi * HEAD_R * math.cos(math.radians(phi)) * (236 / 360) / per_row
        for k in range(per_row):
            # Every other row is shifted half a step, like real hair.
            theta = 62 + (k + 0.5 * (row % 2)) * (236 / per_row)
            p = on_head(math.radians(theta), math.radians(phi), HEAD_R + 0.008)
            piece = obj("Piece%03d" % len(pieces), pos=p, rot=(-phi, theta, 0), scale=(width, length * 1.3, 0.018))
            piece["template"] = HAIR_PIECE
            pieces.append(piece)
    return obj("Side%d" % index, children=pieces)


# The boys' side hair, one per top cut (pairs by order in "HairBoy"): pieces per row and length.
SIDE_HAIR = [(30, 0.05), (34, 0.04), (28, 0.065)]


# What the shaving bar measures: the chair's turn (the stage ends at a full turn), not the hair
# removed. The small reminder bubble covers the bar's left end, so the words sit right of it.
BAR_LABEL = "Chair turned"


def progress_bar():
    """The shaving progress bar: child 0 the fill image, child 1 the percentage text, child 2 the
    words that say what it counts."""
    dark = (0.2, 0.12, 0.25, 1)
    return ui("Progress bar", rect((0.5, 1), pivot=(0.5, 1), size=(900, 90), pos=(0, -120)), active=False,
              comps=[image((0.3, 0.2, 0.35, 0.6))], children=[
                  ui("Fill", rect((0, 0), (1, 1), size=(-16, -16)), comps=[image((0.45, 0.85, 0.5, 1), filled=True, fillAmount=0)]),
                  ui("Percent", rect(size=(280, 90), pos=(305, 0)), comps=[text("0%", dark, 56, "MiddleLeft")]),
                  ui("Label", rect(size=(420, 90), pos=(-65, 0)), comps=[text(BAR_LABEL, dark, 48, "MiddleRight")])])
