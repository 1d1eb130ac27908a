"""The camera rig: its poses, the intro move with its events and the camera states of the stages."""

import math

from .blocks import animator, clip, comp, key, obj, ref, shape, state, track
from .props import CUSTOMER_START
from .rotation import q_euler, q_rotate
from .seated import SALON_FOV
from .stage_axe import plank_pose
from .stage_brushing import brushing_pose
from .stage_shave import SEATED_HEAD
from .stage_slingshot import accessory_pose


def framed(target, offset, fov, euler):
    """A pose turned `euler` that frames `target` as a camera `offset` from it would at a field of
    view of 60: the same view direction, the distance grown for the narrower angle."""
    k = math.tan(math.radians(30)) / math.tan(math.radians(fov / 2))
    return tuple(round(t + o * k, 4) for t, o in zip(target, offset)), euler


# Camera rig poses: (position, Euler angles). The door and the customer coming in, seen from the street.
POSE_OUTSIDE = framed((0.5, 2.4, -8.0), (0, 0.2, 5.0), SALON_FOV, (6, 180, 0))
# Inside, before the customer; the bubble over them.
POSE_INSIDE = framed((CUSTOMER_START[0], 2.31, CUSTOMER_START[2]), (0, 0.24, 3.4), SALON_FOV, (4, 180, 0))
# The girl brushes here (her head 7.6 units away, right of centre); the boy is shaved here too.
POSE_HAIRCUT = brushing_pose()
# Over the boy's head for the top cut, before him: the cut's quarter turn of the chair has him face
# -z, so he sits upright on the screen with the top of his head in sight.
POSE_TOPHEAD = framed(SEATED_HEAD, (0, 1.1, -1.0), SALON_FOV, (47.7, 360, 0))
POSE_PLANCHE = plank_pose()
POSE_SKIP = plank_pose(SALON_FOV)
# The colouring chair stands at (-3.5, 0.5, -20), the head 2.245 above it; seen from its side,
# from where the boy's end framing (24.46, -90, 0.889), looking down 12.5 degrees more, lifts
# his head to the top of the screen, over the end menu.
COLORING_HEAD = (-3.5, SEATED_HEAD[1], -20.0)
COLORING_PITCH = 12


def coloring_pose(depth=6.5):
    p = math.radians(COLORING_PITCH)
    return (tuple(round(h + o, 4) for h, o in zip(COLORING_HEAD, (depth * math.cos(p), depth * math.sin(p), 0))),
            (COLORING_PITCH, 270, 0.889))


POSE_COLORING = coloring_pose()
POSE_ACCESSORY = accessory_pose()


def move_clip(name, a, b, length=1.2, events=()):
    """A move of the rig from pose a to pose b (the field of view stays as it is: the visit controller alone sets it)."""
    return clip(name, length, tracks=[
        track("", "localPosition", [key(0, list(a[0])), key(length, list(b[0]))]),
        track("", "localEulerAngles", [key(0, list(a[1])), key(length, list(b[1]))])], events=events)


def behind(pose, d):
    """The pose moved `d` back along its view direction."""
    pos, euler = pose
    f = q_rotate(q_euler(euler), (0, 0, 1))
    return tuple(round(p - d * v, 4) for p, v in zip(pos, f)), euler


def above(pose):
    """The pose 1.5 higher, still over the salon's ceiling (a move from the room would pass through it)."""
    pos, euler = pose
    return (pos[0], pos[1] + 1.5, pos[2]), euler


def camera_rig():
    clips = [
        clip("intro", 3.0, tracks=[
            track("", "localPosition", [key(0, list(POSE_OUTSIDE[0])), key(0.8, list(POSE_OUTSIDE[0])),
                                        key(3.0, list(POSE_INSIDE[0]))]),
            track("", "localEulerAngles", [key(0, list(POSE_OUTSIDE[1])), key(3.0, list(POSE_INSIDE[1]))])],
             events=[{"time": 0.4, "function": "OpenDoorAnim"}, {"time": 2.95, "function": "StartCameraEnd"}]),
        # Quick: the stage may begin as soon as the panel that opens with the move is closed.
        move_clip("tohaircut", POSE_INSIDE, POSE_HAIRCUT, 1.0),
        # A skip run keeps the salon's field of view on the plank: seen from further off.
        move_clip("skipbrushing", above(POSE_SKIP), POSE_SKIP, 1.5),
        move_clip("totophead", POSE_HAIRCUT, POSE_TOPHEAD),
        # The plank is above the ceiling: a cut to just over it, then in.
        move_clip("toplanche", above(POSE_PLANCHE), POSE_PLANCHE),
        move_clip("tocoloring", POSE_TOPHEAD, POSE_COLORING),
        # Back under the ceiling: a cut to just behind the stage's pose, then in.
        move_clip("toaccessory", behind(POSE_ACCESSORY, 0.8), POSE_ACCESSORY),
    ]
    states = [state("Intro", "intro"), state("ToHairCut", "tohaircut"), state("SkipBrushing", "skipbrushing"),
              state("ToTopHeadHairCut", "totophead"), state("ToCutOnPlanche", "toplanche"),
              state("ToColoring", "tocoloring"), state("ToAccessory", "toaccessory")]
    return obj("CameraRig", pos=POSE_OUTSIDE[0], rot=POSE_OUTSIDE[1], comps=[
        comp("CamManager", door=ref("Salon/Door")), animator("Intro", states, clips)], children=[
        obj("Main Camera", tag="MainCamera", comps=[comp("Camera", fieldOfView=SALON_FOV, nearClipPlane=0.1, farClipPlane=200,
                                                         backgroundColor=[0.98, 0.9, 0.93, 1])]),
        # The pink backdrop behind the plank of the axe stage; hidden until popped in.
        # Far enough that the whole plank, seen steeply from its pose, stands in front of it.
        shape("texture fond", "Cube", "Materials/Pink", (0, 0, 14), (14, 28, 0.05), active=False),
    ])
