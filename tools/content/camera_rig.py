"""The camera rig: its poses, the intro move with its events and the camera states of the stages."""

from .blocks import animator, clip, comp, key, obj, ref, shape, state, track
from .stage_axe import plank_pose
from .stage_brushing import FOV as HAIRCUT_FOV, brushing_pose
from .stage_slingshot import accessory_pose

# Camera rig poses: (position, Euler angles).
POSE_OUTSIDE = ((0.5, 2.6, -3.0), (6, 180, 0))
POSE_INSIDE = ((0.5, 2.55, -10.6), (4, 180, 0))
# The girl brushes here (her head 7.6 units away, right of centre); the boy is shaved here too.
POSE_HAIRCUT = brushing_pose()
POSE_TOPHEAD = ((4.4, 4.0, -20.0), (54, 270, 0))
POSE_PLANCHE = plank_pose()
# The colouring chair stands at (-3.5, 0.5, -20), the head 2.245 above it; seen from its side
# at the boy's end framing (24.46, -90, 0.889), so the end menu frames the same view.
POSE_COLORING = ((-1.86, 3.49, -20.0), (24.46, 270, 0.889))
POSE_ACCESSORY = accessory_pose()


WIDE_FOV = 60  # the main camera's field of view everywhere else


def move_clip(name, a, b, length=1.2, events=(), zoom=None):
    """A move of the rig from pose a to pose b; `zoom`: the field of view the camera eases to meanwhile."""
    if zoom is not None:
        events = [{"time": 0, "function": "Zoom", "arg": zoom}] + list(events)
    return clip(name, length, tracks=[
        track("", "localPosition", [key(0, list(a[0])), key(length, list(b[0]))]),
        track("", "localEulerAngles", [key(0, list(a[1])), key(length, list(b[1]))])], events=events)


def camera_rig():
    clips = [
        clip("intro", 3.0, tracks=[
            track("", "localPosition", [key(0, list(POSE_OUTSIDE[0])), key(0.8, list(POSE_OUTSIDE[0])),
                                        key(3.0, list(POSE_INSIDE[0]))]),
            track("", "localEulerAngles", [key(0, list(POSE_OUTSIDE[1])), key(3.0, list(POSE_INSIDE[1]))])],
             events=[{"time": 0.4, "function": "OpenDoorAnim"}, {"time": 2.95, "function": "StartCameraEnd"}]),
        move_clip("tohaircut", POSE_INSIDE, POSE_HAIRCUT, 1.5, zoom=HAIRCUT_FOV),
        move_clip("skipbrushing", POSE_INSIDE, POSE_PLANCHE, 1.5),
        move_clip("totophead", POSE_HAIRCUT, POSE_TOPHEAD, zoom=WIDE_FOV),
        move_clip("toplanche", POSE_HAIRCUT, POSE_PLANCHE, zoom=WIDE_FOV),
        move_clip("tocoloring", POSE_TOPHEAD, POSE_COLORING),
        move_clip("toaccessory", POSE_PLANCHE, POSE_ACCESSORY),
    ]
    states = [state("Intro", "intro"), state("ToHairCut", "tohaircut"), state("SkipBrushing", "skipbrushing"),
              state("ToTopHeadHairCut", "totophead"), state("ToCutOnPlanche", "toplanche"),
              state("ToColoring", "tocoloring"), state("ToAccessory", "toaccessory")]
    return obj("CameraRig", pos=POSE_OUTSIDE[0], rot=POSE_OUTSIDE[1], comps=[
        comp("CamManager", door=ref("Salon/Door")), animator("Intro", states, clips)], children=[
        obj("Main Camera", tag="MainCamera", comps=[comp("Camera", fieldOfView=WIDE_FOV, nearClipPlane=0.1, farClipPlane=200,
                                                         backgroundColor=[0.98, 0.9, 0.93, 1])]),
        # The pink backdrop behind the plank of the axe stage; hidden until popped in.
        shape("texture fond", "Cube", "Materials/Pink", (0, 0, 11), (9, 14, 0.05), active=False),
    ])
