"""The girl's last stage, the slingshot: the slingshot at the scene root with its animation
states "extend" and "shoot" and its pouch at child 0, the camera pose of the stage
("ToAccessory", facing her once the chair has turned) and the LancePierre component."""

from .blocks import animator, clip, comp, key, obj, ref, state, track
from .figures import figure
from .props import CHAIR_REST
from .rotation import q_euler, q_inverse, q_mul, q_rotate
from .seated import camera_point, camera_pose, head_node
from .stage_coloring import CHAIR_PIVOT
from .tool_look import tool_mesh

CHAIR_WORKING = (-90, 180, 0)  # where the chair turns for the accessory
FOV = 74                       # the main camera's field of view from the end of the axe stage on
POUCH_REST = (0, 0.3, 0)
POUCH_PULLED = (0, 0.18, -0.4)


def turned_head():
    """The head node's world position once the chair (its pivot under the head) has turned the seated girl."""
    hp, _ = head_node(figure("Customer", True))
    turn = q_mul(q_euler(CHAIR_WORKING), q_inverse(q_euler(CHAIR_REST)))
    return tuple(c + v for c, v in zip(CHAIR_PIVOT, q_rotate(turn, tuple(a - b for a, b in zip(hp, CHAIR_PIVOT)))))


# The girl's end framing turns the rig to these angles where the stage left it. The stage looks
# at her nearly level from the same side, so the end's turn, looking down 31.6 degrees more,
# lifts her head to the top of the screen, over the end menu.
END_FRAMING = (33.637, 90, 0.932)
STAGE_PITCH = 2
HEAD_DEPTH = 3.0


def accessory_pose():
    _, yaw, roll = END_FRAMING
    return camera_pose(turned_head(), HEAD_DEPTH, (270, 480), yaw=yaw, pitch=STAGE_PITCH, roll=roll, fov=FOV)


def slingshot():
    """Hidden until the stage; it rises 2 units into place, below the customer's face, far
    enough from the camera that the accessory in its pouch (grown 2.5 times) stays in sight."""
    at = camera_point(accessory_pose(), 1.5, (270, 250), fov=FOV)
    clips = [
        clip("rest", 0.1, tracks=[track("Pouch", "localPosition", [key(0, list(POUCH_REST))])]),
        clip("extend", 0.7, tracks=[track("Pouch", "localPosition", [key(0, list(POUCH_REST)), key(0.7, list(POUCH_PULLED))])]),
        clip("shoot", 0.3, tracks=[track("Pouch", "localPosition", [
            key(0, list(POUCH_PULLED)), key(0.08, [0, 0.32, 0.15]), key(0.3, list(POUCH_REST))])]),
    ]
    anim = animator("Rest", [state("Rest", "rest"), state("extend", "extend"), state("shoot", "shoot")], clips)
    anim["enabled"] = False
    # A honey wood fork with a red grip, red rubber bands and a leather pouch.
    prong = lambda n, x: obj(n, pos=(x, 0.15, 0), rot=(0, 0, -12 if x > 0 else 12), scale=(0.05, 0.15, 0.05),
                             comps=tool_mesh("Prong", "ToolHoney"))
    band = lambda n, x: obj(n, pos=(x, 0.3, -0.01), rot=(0, 0, 90), scale=(0.022, 0.065, 0.022),
                            comps=tool_mesh("Handle", "ToolRed"))
    # Upright, facing along the camera's view, so the pouch is pulled back towards the player.
    return obj("LancePierre", pos=at, rot=(0, accessory_pose()[1][1], 0), active=False, comps=[anim], children=[
        obj("Pouch", pos=POUCH_REST, scale=(0.12, 0.06, 0.07), comps=tool_mesh("Pillow", "ToolBrown")),
        obj("Handle", pos=(0, -0.2, 0), rot=(0, 0, 180), scale=(0.06, 0.2, 0.06), comps=tool_mesh("Handle", "ToolHoney")),
        prong("ProngL", -0.09), prong("ProngR", 0.09),
        band("BandL", -0.065), band("BandR", 0.065),
        obj("Fork", pos=(0, 0.0, 0), scale=(0.2, 0.09, 0.075), comps=tool_mesh("Pillow", "ToolHoney")),
        obj("Grip", pos=(0, -0.22, 0), scale=(0.075, 0.12, 0.075), comps=tool_mesh("Pillow", "ToolRed")),
    ])


def lance_pierre_component():
    c = comp("LancePierre", lancePierre=ref("LancePierre"), speedAccessory=1)
    c["enabled"] = False
    return c
