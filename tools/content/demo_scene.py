"""The all-in-one salon "Demo": one single controller (GameManager) on the camera rig runs a boy's
visit on its own objects: customer, preview, chairs, clipper, helmet, bottles, the interface and an
end stage where the end animation brings the customer."""

import copy
import math

from .blocks import animator, asset, clip, comp, key, obj, ref, shape, state, track
from .demo_figure import demo_customer
from .demo_interface import demo_interface
from .hair import HAIR, HEAD_R, on_head
from .props import CHAIR_REST, FLOOR_Y, MIRROR_BEHIND, chair, salon_room
from .stage_coloring import helmet
from .stage_shave import HAIR_PIECE, clipper as salon_clipper
from .stage_topcut import top_hair
from .writer import write_json

RIG = "CameraRig"
# The waiting spot (customers wait facing -x: the controller turns each one there) and the camera's
# poses; the waiting pose looks from -x, at the customer's face.
WAIT = (1.5, 1.45, -17.0)
POSE_OUTSIDE = ((0.5, 2.6, -3.0), (6, 180, 0))
POSE_DOOR = ((0.5, 2.55, -11.0), (6, 180, 0))
POSE_WAIT = ((-3.5, 2.6, -17.0), (4, 90, 0))
# Before the seated boy, a little to his side, so the clipper beside his head (+z) stays in sight.
POSE_HAIRCUT = ((6.3, 3.0, -19.72), (12, 270, 0))
# The top cut turns the chair a quarter: the boy then faces -z, his head at about (3.8, 2.345, -19.81).
# Seen from before him and above, so the top of his head shows and he sits upright on the screen.
POSE_TOPHEAD = ((3.5, 3.76, -21.49), (40, 360, 0))
CHAIR2 = (8.0, 0.0, -23.0)             # the second chair; the turning chair takes its place less 3 in x
# The seating puts the boy's root at 1.6: the chairs stand 0.4 lower than the salon's (their foot
# under the floor), so he sits on the cushion with his legs before it.
SEAT_DROP = 0.4
# The end: the camera settles at (-8.28, 10.58, -24.95) looking along -x, 17.87 degrees down; the
# victory puts the customer on the podium before it, his head at the top of the screen over the
# end menu, facing the camera.
VICTORY_SPOT = (-12.28, 10.33, -24.95)
VICTORY_TURN = (0, 90, 0)
POSE_COLORING = ((5.0, 2.75, -20.2), (10, 180, 0))
SHELF = (4.87, -0.05, -33.95)              # puts a bottle copy's slide end (0.13, 0.73, 10.95) over the head
CLIPPER_REST = ((3.61, 2.25, -19.38), (0, 180, 270))  # beside the seated head; local +z in, local -x up
MATERIALS = ["a_blond", "b_brun", "c_noir", "d_roux"]
CASQUE_Y = 0.12                        # the helmet's place over the head bone
# The salon's clipper at the Demo clipper's size, turned a quarter about z so that its blade lies
# across local x, the long side of the Demo clipper's trigger.
CLIPPER_LOOK = 0.2


def pose_clip(name, a, b, length, events=()):
    return clip(name, length, tracks=[
        track("", "localPosition", [key(0, list(a[0])), key(length, list(b[0]))]),
        track("", "localEulerAngles", [key(0, list(a[1])), key(length, list(b[1]))])], events=events)


def strip(o):
    """A hair model that the clipper leaves alone: no tag, no collider."""
    o = copy.deepcopy(o)
    o.pop("tag", None)
    o["components"] = [c for c in o.get("components", []) if c["type"] != "BoxCollider"]
    o["children"] = [strip(c) for c in o.get("children", [])]
    if not o["children"]:
        del o["children"]
    return o


# The Demo's side hair: where its clipper's climbs pass. The clipper comes in at the head's lower
# half and each climb ends about level with the ears, so the hair is the back and the sides of the
# head from the nape up to the ears, where a pass can reach it. Four rows of 16 tufts: the score
# bars count the strands left (fewer than 10 for the best bar, 50 for the next), so a careful
# shave clears them all, one that leaves strips between its passes keeps a few tens, and one that
# misses passes keeps more.
DEMO_SIDE_ROWS = (-27, -18, -9, 0)   # degrees up from the head's equator
DEMO_SIDE_THETAS = range(85, 236, 10)  # degrees round the head from the face, which stays free
DEMO_SIDE_LENGTHS = (1.3, 1.1, 1.5)  # each cut's tufts, in row spacings


def demo_side_hair(index, length):
    """Rows of tufts lying on the head like the salon's, each a little wider than its step so that
    neighbours overlap."""
    pieces = []
    for phi in DEMO_SIDE_ROWS:
        width = 1.3 * 2 * math.pi * HEAD_R * math.cos(math.radians(phi)) * 10 / 360
        for theta in DEMO_SIDE_THETAS:
            p = on_head(math.radians(theta), math.radians(phi), HEAD_R + 0.008)
            piece = obj("Piece%03d" % len(pieces), pos=p, rot=(-phi, theta, 0),
                        scale=(width, length * 2 * math.pi * HEAD_R * 9 / 360, 0.018))
            piece["template"] = HAIR_PIECE
            pieces.append(piece)
    return obj("Side%d" % index, children=pieces)


def hair_folders():
    """"Hairs": three side cuts, then their three top cuts; "MaterialsHairs"; the finished and
    spoiled top cuts, ordered by button (buttons 1, 2, 3 stand for cuts 3, 1, 2)."""
    for i, length in enumerate(DEMO_SIDE_LENGTHS):
        write_json("Resources/Hairs/%d_Side%d.template.json" % (i, i + 1), demo_side_hair(i + 1, length))
    tops = [strip(top_hair(i)) for i in range(3)]
    # Child 0 dresses the cut-hair particles (their size is its depth scale x 7): a snip of hair.
    for t in tops:
        snip = copy.deepcopy(t["children"][0])
        snip.update(name="Snip", position=[0, 0.2, 0], scale=[0.012, 0.012, 0.008])
        t["children"].insert(0, snip)
    for i, t in enumerate(tops):
        write_json("Resources/Hairs/%d_Top%d.template.json" % (i + 3, i + 1), t)
    colours = {"a_blond": ("blond", (0.93, 0.8, 0.45)), "b_brun": ("brun", (0.42, 0.25, 0.12)),
               "c_noir": ("noir", (0.1, 0.08, 0.07)), "d_roux": ("roux", (0.8, 0.33, 0.12))}
    for f, (name, c) in colours.items():
        write_json("Resources/MaterialsHairs/%s.material.json" % f,
                   {"name": name, "color": list(c) + [1], "textures": {"_MainTex": asset("Textures/HairStrands")}})
    write_json("Materials/DemoViolet.material.json",
               {"name": "violet", "color": [0.55, 0.3, 0.85, 1], "textures": {"_MainTex": asset("Textures/HairStrands")}})
    finished, spoiled = [], []
    for button, cut in enumerate([3, 1, 2]):
        good = copy.deepcopy(tops[cut - 1])
        good["name"] = "Finished%d" % cut
        for c in good.get("children", []):
            c["scale"] = [c["scale"][0], round(c["scale"][1] * 0.8, 4), c["scale"][2]]
        bad = copy.deepcopy(tops[cut - 1])
        bad["name"] = "Spoiled%d" % cut
        for k, c in enumerate(bad.get("children", [])):
            c["rotation"] = [(-1) ** k * 25, k * 40 % 360, (-1) ** (k + 1) * 20]
            c["scale"] = [c["scale"][0], round(c["scale"][1] * (0.5 + 0.35 * (k % 3)), 4), c["scale"][2]]
        write_json("Templates/DemoHair/%d_Finished%d.template.json" % (button + 1, cut), good)
        write_json("Templates/DemoHair/%d_Spoiled%d.template.json" % (button + 1, cut), bad)
        finished.append(asset("Templates/DemoHair/%d_Finished%d" % (button + 1, cut)))
        spoiled.append(asset("Templates/DemoHair/%d_Spoiled%d" % (button + 1, cut)))
    return finished, spoiled


def clipper_look():
    """The salon clipper's drawn parts in the Demo clipper's units: "Body" and "Blade" first (the
    Demo clipper's own two), then the others."""
    k = CLIPPER_LOOK
    parts = [c for c in salon_clipper()["children"] if any(m["type"] == "MeshFilter" for m in c["components"])]
    parts.sort(key=lambda c: c["name"] not in ("Body", "Blade"))
    for c in parts:
        x, y, z = c.get("position", [0, 0, 0])
        c["position"] = [round(-k * y, 4) + 0.0, round(k * x, 4), round(k * z, 4)]
        c["rotation"] = [0, 0, 90]
        c["scale"] = [round(k * s, 4) for s in c.get("scale", [1, 1, 1])]
    return parts


def casque():
    """The salon's hood dryer over the Demo's colour drip (child 0); its shell keeps the name "Dome"."""
    hood = helmet()["children"][1:]
    for part in hood:
        part["position"][1] = round(part["position"][1] - CASQUE_Y, 4)
    hood[0]["name"] = "Dome"
    return obj("Casque", pos=(0, CASQUE_Y, 0), children=[
        obj("Colour", active=False, children=[shape("Drip", "Sphere", "Materials/Particle", (0, 0.05, 0), (0.3, 0.08, 0.3))]),
        *hood])


def small_templates():
    # The plank objects the seating puts on the head: markers only, nothing to see on a boy.
    for name in ("DemoPlanche", "DemoPiedPlanche", "DemoCurved"):
        write_json("Templates/%s.template.json" % name, obj(name))
    write_json("Templates/DemoCasque.template.json", casque())


def low_chair(name, pos, rest):
    """A salon chair with a low back, so the head stays in sight while the chair turns."""
    c = chair(name, pos, rest)
    for part in c["children"][0]["children"]:
        if part["name"] == "Back":
            part["position"][1] -= 0.45
            part["scale"][1] = 0.45
    return c


def camera_rig():
    clips = [
        clip("intro", 3.0, tracks=[
            track("", "localPosition", [key(0, list(POSE_OUTSIDE[0])), key(0.8, list(POSE_OUTSIDE[0])),
                                        key(1.8, list(POSE_DOOR[0])), key(3.0, list(POSE_WAIT[0]))]),
            track("", "localEulerAngles", [key(0, list(POSE_OUTSIDE[1])), key(1.8, list(POSE_DOOR[1])),
                                           key(3.0, list(POSE_WAIT[1]))])],
             events=[{"time": 0.4, "function": "OpenDoor"}, {"time": 2.95, "function": "StartCamFinished"}]),
        # The customer is seated as the camera leaves for the chair.
        pose_clip("tohaircut", POSE_WAIT, POSE_HAIRCUT, 1.2, [{"time": 0.05, "function": "MoveToHairCut"}]),
        pose_clip("totophead", POSE_HAIRCUT, POSE_TOPHEAD, 1.0),
        # No event: the bottles come with the third close of the panel (`CloseTransition`).
        pose_clip("tocoloring", POSE_TOPHEAD, POSE_COLORING, 1.0),
    ]
    states = [state("Intro", "intro"), state("ToHairCut", "tohaircut"), state("ToTopHeadHairCut", "totophead"),
              state("ToColoring", "tocoloring")]
    gm = comp("GameManager",
              bullePreview=ref("Canvas/Bulle"), acceptButtons=ref("Canvas/AcceptCustomer"),
              cutterTop=ref("Canvas/CutterTop"), selectHairCut=ref("Canvas/SelectHairCut"),
              colorBottles=ref("Canvas/SelectHairColor"), menuFin=ref("Canvas/Menu Fin"),
              customer=asset("Templates/DemoCustomer"), movingChair=ref("ChairBase/MovingChair"),
              chairToDestroy=ref("Chair2"), door=ref("Salon/Door"), cameraPreviewPoint=ref("PreviewPoint"),
              transitionCam=ref("Canvas/Transition"), tondeuse=ref("ClipperRest/Tondeuse"),
              casque=asset("Templates/DemoCasque"), progressBar=ref("Canvas/Progress bar"),
              HairFinish=FINISHED, HairFinishBad=SPOILED,
              bottlesColoring=[ref("BottleShelf/Bottle%d" % i) for i in range(3)],
              materialsColoring=[asset("Resources/MaterialsHairs/a_blond"), asset("Resources/MaterialsHairs/d_roux"),
                                 asset("Materials/DemoViolet")],
              tondeuseParticle=ref("ClipperRest/Tondeuse/Hair Particles"), pourcentage=ref("Canvas/Menu Fin"),
              Trans=ref("Canvas/Trans"), planche=asset("Templates/DemoPlanche"), curved=asset("Templates/DemoCurved"),
              piedPlanche=asset("Templates/DemoPiedPlanche"))
    return obj(RIG, pos=POSE_OUTSIDE[0], rot=POSE_OUTSIDE[1], comps=[
        animator("Intro", states, clips, ["ToHairCut"], [{"from": "*", "trigger": "ToHairCut", "to": "ToHairCut"}]),
        gm], children=[
        obj("Main Camera", tag="MainCamera", comps=[comp("Camera", fieldOfView=60, nearClipPlane=0.1, farClipPlane=200,
                                                         backgroundColor=[0.98, 0.9, 0.93, 1])]),
        shape("texture fond", "Cube", "Materials/Pink", (0, 0, 6), (9, 14, 0.05), active=False),
    ])


def room():
    """The salon's room with a doorway at the back where declined customers leave, the turning
    chair on its base, the second chair and the end stage."""
    salon = salon_room(MIRROR_BEHIND)
    keep = [c for c in salon["children"] if c["name"] not in ("WallBack", "Chair", "Planche")]
    y = FLOOR_Y
    keep += [shape("WallBackL", "Cube", "Materials/WallFront", (-1.8, y + 2.5, -28), (5.4, 5, 0.2)),
             shape("WallBackR", "Cube", "Materials/WallFront", (6.4, y + 2.5, -28), (8.2, 5, 0.2)),
             shape("BackLintel", "Cube", "Materials/WallFront", (1.5, y + 4.2, -28), (3.0, 1.6, 0.2))]
    salon["children"] = keep
    return salon


def end_stage():
    """Where the end animation brings the rig and the customer: a podium before a pink wall."""
    feet = VICTORY_SPOT[1] - 0.95
    return obj("EndStage", children=[
        shape("Podium", "Cylinder", "Materials/Gold", (VICTORY_SPOT[0], feet - 0.08, VICTORY_SPOT[2]), (1.6, 0.15, 1.6)),
        shape("Backdrop", "Cube", "Materials/Backdrop", (-15.5, 12.5, -21.0), (0.2, 14, 24)),
        shape("Floor", "Cube", "Materials/WallAccent", (-11.0, feet - 0.2, -21.0), (10, 0.1, 24)),
    ])


PREVIEW_POINT = (0.0, 0.0, -400.0)  # off-stage: only the preview camera sees the preview figure
PREVIEW_VIEW = "Textures/DemoPreviewView"


def preview_point():
    """The turning preview point, far from the room, with the camera that draws the preview figure
    into the bubble; it keeps the figure (which stands off the point's centre) in the middle."""
    camera = obj("PreviewCamera", pos=(0, 0.75, 2.6), comps=[
        comp("Camera", fieldOfView=35, nearClipPlane=0.1, farClipPlane=10, backgroundColor=[1, 0.95, 0.97, 1],
             targetTexture=asset(PREVIEW_VIEW)),
        comp("LookAt", target=ref("PreviewAim"))])
    write_json(PREVIEW_VIEW + ".rendertarget.json", {"width": 512, "height": 512})
    return obj("PreviewPoint", pos=PREVIEW_POINT, rot=(0, 120, 0),
               comps=[comp("CameraOrbitPreview", speed=40, activeRotation=False)], children=[camera])


def demo_scene():
    bottles = [obj("Bottle%d" % i, active=False, pos=(0.13 + 0.28 * (i - 1), 0.73, 10.95 + 0.25), scale=(0.5, 0.5, 0.5),
                   children=[shape("Glass", "Cylinder", m, (0, 0, 0), (0.16, 0.22, 0.16))])
               for i, m in enumerate(["Resources/MaterialsHairs/a_blond", "Resources/MaterialsHairs/d_roux",
                                      "Materials/DemoViolet"])]
    clipper = obj("ClipperRest", pos=CLIPPER_REST[0], rot=CLIPPER_REST[1], children=[
        obj("Tondeuse", comps=[comp("BoxCollider", isTrigger=True, size=[0.35, 0.3, 0.2]),
                               comp("ClipperTouch", gameManager=ref(RIG))], children=[
            obj("Hair Particles", comps=[comp("ParticleSystem", playOnAwake=False, rate=40, lifetime=0.8, startSpeed=0.8,
                                              gravity=0.6, startSize=0.03, mesh=asset("Builtin/Cube"), material=asset(HAIR))]),
            *clipper_look()]),
        # The end of the clipper's climb over the head.
        obj("EndShave", pos=(-0.32, 0, 0.55), tag="EndShave", comps=[comp("BoxCollider", isTrigger=True, size=[0.06, 0.5, 0.5])]),
    ])
    return {"objects": [
        room(),
        camera_rig(),
        obj("ChairBase", pos=(3.8, 0.0, -20.0), children=[low_chair("MovingChair", (0, FLOOR_Y - SEAT_DROP, 0), CHAIR_REST)]),
        low_chair("Chair2", CHAIR2, CHAIR_REST),
        preview_point(),
        # Where the preview camera looks: the head and shoulders of the preview figure, which stands 0.4 off the point.
        obj("PreviewAim", pos=(PREVIEW_POINT[0], PREVIEW_POINT[1] + 0.55, PREVIEW_POINT[2] + 0.4)),
        clipper,
        obj("BottleShelf", pos=SHELF, children=bottles),
        end_stage(),
        demo_interface(RIG),
    ],
        # What the first customer loads by folder, read while the scene loads.
        "preload": ["Resources/Hairs", "Resources/MaterialsHairs", "Resources/MaleTextureHead", "Resources/MaleTextureBody",
                    "Resources/FemaleTextureHead", "Resources/FemaleTextureBody"]}


FINISHED, SPOILED = None, None


def demo():
    """Write the Demo scene and everything only it uses."""
    global FINISHED, SPOILED
    FINISHED, SPOILED = hair_folders()
    small_templates()
    demo_customer(WAIT, (0, 270, 0), (VICTORY_SPOT, VICTORY_TURN))
    write_json("Scenes/Demo.scene.json", demo_scene())
