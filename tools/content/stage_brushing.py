"""The girl's first stage, brushing: the messy tufts on her head (the "Brush" resource folder's
template), the brush with its trigger volume, the camera pose of the stage ("ToHairCut") and
the Brush component of the visit controller.

The brush works on a plane 7.48 units in front of the main camera, 400 pixels right of the
finger: pixels of the reference resolution (1080 x 1920, content/project.json), scaled to the
screen as the interface is, so 200 on the 540 x 960 window. The camera pose puts the head at that
depth, right of the middle, where every tuft is under the brush's head while the finger rests on
the end of the brush's handle, 400 reference pixels long."""

import math

from .blocks import asset, comp, mesh, obj
from .figures import figure
from .hair import HAIR, HEAD_R
from .rotation import euler_of, q_axis, q_inverse, q_mul, q_rotate
from .seated import SALON_FOV, camera_point, camera_pose, head_node
from .tool_look import tool_mesh
from .writer import write_json

GOAL_DEPTH = 7.48
GOAL_OFFSET_PX = 400  # reference pixels (the screen's 1080 x 1920 reference)
REFERENCE_HEIGHT = 1920
HEAD_PIXEL = (447, 660)  # the head's centre on the 540 x 960 screen during brushing (the boy's shaved head sits lower)
HEAD_DEPTH = 7.6
FOV = SALON_FOV
WORKING_POSE = (0, 90, -90)  # the brush's working rotation (Brush.targetRot)
SPIRAL = 300  # points of the spiral the tufts are picked from


def brushing_pose():
    head = head_node(figure("Customer", True))
    # From behind the working chair, a little above its low back: the boy is shaved from here too,
    # his head turning in place with the chair, the clipper at its left on screen climbing to the top.
    return camera_pose(head[0], HEAD_DEPTH, HEAD_PIXEL, yaw=100, pitch=15, fov=FOV)


def _q_from_to(a, b):
    """The shortest turn taking unit vector a onto unit vector b."""
    d = sum(x * y for x, y in zip(a, b))
    axis = (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])
    n = math.sqrt(sum(x * x for x in axis))
    if n < 1e-9:
        return (1, 0, 0, 0)
    return q_axis(tuple(x / n for x in axis), math.degrees(math.atan2(n, d)))


def tufts():
    """Tufts sticking out of the half of the head that faces the camera, around the crown and the
    temples, leaving the face free. Each is an elongated capsule pointing outwards, tagged "Hair",
    with a solid box that the brush's trigger meets."""
    head_pos, head_rot = head_node(figure("Customer", True))
    cam_pos, _ = brushing_pose()
    to_cam = q_rotate(q_inverse(head_rot), tuple(c - h for c, h in zip(cam_pos, head_pos)))
    n = math.sqrt(sum(v * v for v in to_cam))
    to_cam = tuple(v / n for v in to_cam)
    out = []
    golden = math.pi * (3 - math.sqrt(5))
    for i in range(SPIRAL):
        # Points spread evenly over the sphere (golden spiral), kept where they face the camera.
        y = 1 - (i + 0.5) / SPIRAL * 2
        r = math.sqrt(max(0.0, 1 - y * y))
        a = golden * i
        d = (r * math.sin(a), y, r * math.cos(a))
        facing = sum(p * q for p, q in zip(d, to_cam))
        face = d[2] > 0.5 and d[1] < 0.5  # the face: front, below the hairline
        if facing < 0.6 or face or y < -0.2:
            continue
        k = len(out)
        wobble = 0.5 + 0.5 * math.sin(k * 2.3)
        length = 0.12 + 0.06 * wobble
        centre = tuple(v * (HEAD_R + length * 0.3) for v in d)
        # A little twist so the tufts do not all point straight out.
        tilt = q_axis((0, 1, 0), 40 * math.sin(k * 1.7))
        rot = euler_of(q_mul(_q_from_to((0, 1, 0), d), tilt))
        out.append(obj("Tuft%02d" % k, pos=centre, rot=rot, scale=(0.055, length / 2, 0.05), tag="Hair",
                       comps=mesh("Capsule", HAIR) + [comp("BoxCollider", size=[1, 2, 1])]))
    assert 30 <= len(out) <= 80, len(out)
    return out


def brush_template():
    """The brush: its head (with the trigger volume) at the object's origin, its handle along local
    +y, which the working pose turns towards the left of the screen, as long as the goal point's
    offset (400 reference pixels), so the finger holds the handle's end."""
    pose = brushing_pose()
    per_reference_px = GOAL_DEPTH * math.tan(math.radians(FOV / 2)) / (REFERENCE_HEIGHT / 2)
    handle = GOAL_OFFSET_PX * per_reference_px
    rest = camera_point(pose, GOAL_DEPTH, (HEAD_PIXEL[0], 250), fov=FOV)
    return obj("Brosse", pos=rest, rot=(0, 90, -70), comps=[
        comp("Brosse"),
        # Deep along the view (local z in the working pose) so the tufts all round the head are reached.
        comp("BoxCollider", isTrigger=True, size=[0.26, 0.3, 1.3])], children=[
        # A coral paddle brush: an oval pad on a turned handle, a dark cushion of ball-tipped pins.
        obj("Pad", pos=(0, 0, 0.02), scale=(0.28, 0.36, 0.08), comps=tool_mesh("Pillow", "ToolCoral")),
        obj("Bristles", pos=(0, 0, -0.025), scale=(0.22, 0.3, 0.03), comps=tool_mesh("Pillow", "ToolRubber")),
        obj("Handle", pos=(0, 0.17 + (handle - 0.17) / 2, 0.03), scale=(0.07, (handle - 0.17) / 2, 0.05),
            comps=tool_mesh("Handle", "ToolCoral")),
        obj("Pins", pos=(0, 0, -0.03), scale=(0.24, 0.32, 0.06), comps=tool_mesh("Pins", "ToolBristle")),
        obj("Collar", pos=(0, 0.19, 0.03), scale=(0.09, 0.1, 0.07), comps=tool_mesh("Ring", "ToolCream")),
    ])


def brush_component():
    c = comp("Brush", brosseTemplate=asset("Templates/Brosse"), speedTurn=500)
    c["enabled"] = False
    return c


def write_brushing():
    write_json("Templates/Brosse.template.json", brush_template())
    write_json("Resources/Brush/Brush.template.json", obj("Brush", children=tufts()))
