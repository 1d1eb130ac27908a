"""The girl's second stage, the axe cut on the plank: the axe at the scene root, the long hair
laid over the plank, the plank and its stand, the line values of each finished hairstyle, the
camera pose of the stage ("ToCutOnPlanche", also "SkipBrushing") and the CutAxe component.

The axe sweeps in world x between -9.7 and -5 at y 12.7, starting at z -22.74 and 1.3 further
along z for each strand; the plank scene is laid out in the world to lie under that sweep and
then turned into the head node's local space, since the visit places it under the head."""

import math

from .blocks import asset, comp, mesh, obj, ref
from .figures import figure
from .hair import HAIR
from .seated import camera_pose, head_node, to_head_local
from .tool_look import tool_mesh
from .writer import write_json

AXE_START = (-6.0, 12.7, -22.74)
STRANDS, SEGMENTS = 4, 6
LINE_STEP = 0.0843           # a marker's move along its parent's z per line value
SEGMENT_LENGTH = 0.8          # in the world: six segments cover the sweep
SCALE = SEGMENT_LENGTH / LINE_STEP  # the long hair's scale, so one line value is one segment
# What is drawn is what is judged. The axe lands on the tip-side end of the segment its volume
# finds, so each marker lies across that end of its segment (where the cut will be seen), and the
# volume reaches half a segment from the blade's edge towards the root: the segment found is the
# one whose end lies under the drawn edge, within half a segment either way. The strands lie just
# under the edge, so that seen from the camera's slant the edge covers the point below it; and
# they lie centred on the stretch that the volume, ahead of the edge, sweeps, so that it always
# finds a segment. Seen from the camera the blade's head covers the strand from its
# edge to BLADE_COVER towards the root: the volume leads the edge by VOLUME_LEAD, so that the
# marked segment is the one found whenever the drawn blade covers the mark, with margin both ways.
SEGMENT_Y = 12.6              # just under the axe's edge (12.72 while it sweeps)
PLANK_PITCH = 75              # the camera's look down on the plank
BLADE_THICK = 0.1             # the blade's head along the sweep
BLADE_COVER = 0.25            # about BLADE_THICK + the head's height (0.42) seen at PLANK_PITCH
VOLUME_LEAD = 0.4 - BLADE_COVER / 2
SWEEP_X = (-9.7, -5.0)        # the axe's sweep, in world x
ROOT_X = round(sum(SWEEP_X) / 2 + VOLUME_LEAD + SEGMENTS * SEGMENT_LENGTH / 2, 4)  # the root end; tips point to -x
STRAND_Z0 = AXE_START[2] + 0.8  # the blade sits 0.8 along z from the axe's origin
STRAND_GAP = 1.3
SEGMENT_WIDTH, SEGMENT_THICK = 0.3, 0.12
CENTRE = (ROOT_X - SEGMENTS * SEGMENT_LENGTH / 2, SEGMENT_Y, STRAND_Z0 + STRAND_GAP * (STRANDS - 1) / 2)
# The marked segment (1 to 6) of each strand, by finished hairstyle (file order of "HairGirlFinished").
LINES = [(2, 3, 3, 2), (4, 5, 5, 4), (6, 5, 5, 6)]


def plank_pose(fov=60):
    """Looking down on the plank with the strands upright on the portrait screen (tips at the top).
    Steep, so that the blade seen from above covers little more than the strip under its edge, and
    far enough that the axe's handle stays in sight at either end of its sweep over the outer
    strands, at the stage's field of view of 60 (or, a skip run's, `fov`)."""
    depth = 10.6 * math.tan(math.radians(30)) / math.tan(math.radians(fov / 2))
    return camera_pose(CENTRE, depth, (318, 470), yaw=270, pitch=PLANK_PITCH, fov=fov)


def _under_head(o, world_pos, world_rot=(0, 0, 0)):
    pos, rot = to_head_local(head_node(figure("Customer", True)), world_pos, world_rot)
    o["position"], o["rotation"] = pos, rot
    return o


def long_hair():
    """24 segments (strand j, segment k at child j + 4k), then the markers "Line0".."Line3".
    The root's local z runs along the strands towards their tips (world -x), its local x across
    them (world +z); one local unit of z is SCALE world units."""
    seg = (SEGMENT_WIDTH / SCALE, SEGMENT_THICK / SCALE, SEGMENT_LENGTH * 1.02 / SCALE)
    children = []
    for k in range(SEGMENTS):
        for j in range(STRANDS):
            children.append(obj("Strand%dSegment%d" % (j, k), pos=(STRAND_GAP * j / SCALE, 0, LINE_STEP * (k + 0.5)),
                                scale=seg, comps=mesh("Sphere", HAIR) + [comp("BoxCollider", size=[1, 1, 1])]))
    for j in range(STRANDS):
        # At value v the marker lies across the tip-side end of segment v, where that cut lands.
        children.append(obj("Line%d" % j, pos=(STRAND_GAP * j / SCALE, SEGMENT_THICK * 0.6 / SCALE, 0),
                            scale=(SEGMENT_WIDTH * 1.5 / SCALE, 0.02 / SCALE, 0.06 / SCALE),
                            comps=mesh("Cube", "Materials/Marker")))
    o = obj("LongHairPlank", scale=(SCALE, SCALE, SCALE), children=children)
    return _under_head(o, (ROOT_X, SEGMENT_Y, STRAND_Z0), (0, -90, 0))


def plank():
    length = SEGMENTS * SEGMENT_LENGTH + 0.8
    width = STRAND_GAP * (STRANDS - 1) + 1.0
    # A pale grained board with a darker cleat across each end.
    cleat = lambda n, x: obj(n, pos=(x, 0, 0), scale=(0.28, 0.22, width + 0.04), comps=tool_mesh("RoundedBox", "ToolBrown"))
    o = obj("Planche", children=[
        obj("Board", scale=(length, 0.2, width), comps=[comp("MeshFilter", mesh=asset("Builtin/Cube")),
                                                        comp("MeshRenderer", materials=[asset("Materials/ToolPlank")])]),
        cleat("CleatL", -length / 2 + 0.35), cleat("CleatR", length / 2 - 0.35)] + verdicts())
    return _under_head(o, (CENTRE[0], SEGMENT_Y - SEGMENT_THICK / 2 - 0.1, CENTRE[2]))


def verdicts():
    """The cut mark of each strand, "Verdict0".."Verdict3", hidden until the axe strikes that strand:
    the game puts it on the cut point and shows its child 0 "Hit" (green: cut at the marker) or
    child 1 "Miss" (red). A bar across the strand, just over it."""
    bar = lambda n, m: obj(n, pos=(0, SEGMENT_THICK / 2 + 0.05, 0), scale=(0.09, 0.05, SEGMENT_WIDTH * 2.2), active=False,
                           comps=mesh("Cube", m))
    return [obj("Verdict%d" % j, active=False, children=[bar("Hit", "Materials/CutHit"), bar("Miss", "Materials/CutMiss")])
            for j in range(STRANDS)]


def stand():
    # Two trestles: a beam under the plank on two pairs of splayed legs.
    depth = STRAND_GAP * (STRANDS - 1) + 0.6
    legs, extra = [], []
    for n, dx in (("TrestleL", -2.2), ("TrestleR", 2.2)):
        legs.append(obj(n, pos=(dx, -0.1, 0), scale=(0.34, 0.2, depth), comps=tool_mesh("RoundedBox", "ToolHoney")))
        for side in (-1, 1):
            for lean in (-1, 1):
                extra.append(obj("Leg%s%d%d" % (n[-1], side + 1, lean + 1), pos=(dx + 0.14 * lean, -0.6, side * (depth / 2 - 0.2)),
                                 rot=(0, 0, -14 * lean), scale=(0.12, 1.0, 0.12), comps=tool_mesh("RoundedBox", "ToolBrown")))
    legs += extra
    o = obj("Pied", children=legs)
    return _under_head(o, (CENTRE[0], SEGMENT_Y - SEGMENT_THICK / 2 - 0.2, CENTRE[2]))


def axe():
    """The axe at the scene root, hidden until the stage. Its origin is the blade's edge point
    0.8 behind the blade along z (the cut point is 0.8 before the hit segment's z); its trigger
    reaches down to the strand VOLUME_LEAD ahead of the edge (VOLUME_X), and 0.6 further for a
    boy (a skip run), who sits that much lower with the plank under his head. Child 2 is the chop
    effect; "Blade" and "Edge" are what the player sees strike."""
    blade_z = 0.8
    return obj("Axe", pos=(AXE_START[0], AXE_START[1] + 2, AXE_START[2]), rot=(0, 0, -15), active=False,
               comps=[comp("Axe"), comp("BoxCollider", isTrigger=True, center=[VOLUME_X, VOLUME_Y, blade_z],
                                        size=[VOLUME_WIDTH, 1.1, 0.4])],
               children=[
                   # A red head with a bright steel edge on a honey handle, its end bound in leather.
                   obj("Blade", pos=(0, 0.2, blade_z), scale=(BLADE_THICK, 0.42, 0.6), comps=tool_mesh("AxeHead", "ToolRed")),
                   obj("Handle", pos=(0, 0.18, blade_z - 0.85), rot=(-100, 0, 0), scale=(0.09, 0.9, 0.09),
                       comps=tool_mesh("Handle", "ToolHoney")),
                   obj("Effect", pos=(0, 0.05, blade_z), active=False, children=[
                       obj("Chip%d" % i, pos=(0.12 * (i - 1.5), 0.08 * (i % 2), 0.15 * ((i * 7) % 3 - 1)),
                           scale=(0.05, 0.05, 0.05), comps=mesh("Sphere", "Materials/Particle")) for i in range(4)]),
                   obj("Edge", pos=(0, 0.02, blade_z), scale=(0.05, 0.06, 0.6), comps=tool_mesh("Wedge", "ToolSteel")),
                   obj("Wrap", pos=(0, 0.04, blade_z - 1.55), rot=(-100, 0, 0), scale=(0.11, 0.2, 0.11),
                       comps=tool_mesh("Pillow", "ToolBrown")),
               ])


# The volume's centre in the axe's space. While the axe sweeps (turned -15 degrees about z) the
# volume's slanted middle line crosses the strands' height (STRAND_DROP under the axe's origin, as
# laid under the seated girl's head) VOLUME_LEAD towards +x from the edge (edge at local
# (0, 0.02)). A thin volume keeps the stretch where it touches two segments at once short.
SWEEP_TILT = math.radians(15)
STRAND_DROP = 0.16
VOLUME_Y = -0.55
VOLUME_WIDTH = 0.12
VOLUME_X = round(math.cos(SWEEP_TILT) * (VOLUME_LEAD + 0.02 * math.sin(SWEEP_TILT) + STRAND_DROP * math.tan(SWEEP_TILT)), 4)


def cut_axe_target(index):
    l1, l2, l3, l4 = LINES[index]
    return comp("CutAxeTarget", line1=l1, line2=l2, line3=l3, line4=l4)


def cut_axe_component():
    c = comp("CutAxe", axe=ref("Axe"), longHairTemplate=asset("Templates/LongHairPlank"),
             plancheTemplate=asset("Templates/Planche"), piedTemplate=asset("Templates/Pied"))
    c["enabled"] = False
    return c


def write_axe():
    write_json("Materials/Marker.material.json", {"name": "Marker", "color": [1, 1, 1, 1]})
    write_json("Materials/CutHit.material.json", {"name": "CutHit", "color": [0.2, 0.85, 0.3, 1]})
    write_json("Materials/CutMiss.material.json", {"name": "CutMiss", "color": [0.95, 0.2, 0.2, 1]})
    write_json("Templates/LongHairPlank.template.json", long_hair())
    write_json("Templates/Planche.template.json", plank())
    write_json("Templates/Pied.template.json", stand())
