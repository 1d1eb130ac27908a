"""The project settings, the boot and salon scenes and the figure templates."""

from .blocks import asset, comp, obj, ref
from .camera_rig import camera_rig
from .figures import figure
from .interface import interface
from .props import CUSTOMER_START, FLOOR_Y, PREVIEW_PIVOT, salon_room
from .stage_axe import axe, cut_axe_component
from .stage_brushing import brush_component
from .stage_coloring import chair_stand, coloring_component, helmet
from .stage_shave import shave_component, shave_objects
from .stage_slingshot import lance_pierre_component, slingshot
from .stage_topcut import topcut_component
from .unlocks import TABLE, unlocked_decor, write_unlocks
from .writer import write_json

MOVING_CHAIR = "ChairStand/MovingChair"


def salon_scene():
    palette = [[0.12, 0.08, 0.05, 1], [0.45, 0.27, 0.12, 1], [0.93, 0.8, 0.45, 1], [0.65, 0.16, 0.1, 1],
               [0.95, 0.45, 0.7, 1], [0.35, 0.55, 0.95, 1], [0.55, 0.3, 0.85, 1]]
    return {"objects": [
        salon_room(),
        camera_rig(),
        chair_stand(),
        preview_pivot(),
        obj("GameManager", comps=[comp("Manager", templateCustomer=asset("Templates/Customer"),
                                       templatePreview=asset("Templates/Preview"),
                                       RotatorPreview=ref("RotatorPreview"), MovingChair=ref(MOVING_CHAIR),
                                       haircolor=palette,
                                       # On: the visit begins with the axe stage (a short run to the slingshot).
                                       skipBrushing=False),
                                  # The mini-games, disabled until the visit controller starts their stage.
                                  shave_component(MOVING_CHAIR), topcut_component(MOVING_CHAIR),
                                  coloring_component(MOVING_CHAIR),
                                  brush_component(), cut_axe_component(), lance_pierre_component()]),
        axe(),
        slingshot(),
        interface(),
        # What each level of the salon unlocks, and the room's decor that comes with the levels.
        {"template": TABLE},
        obj("UnlockedDecor", children=unlocked_decor(FLOOR_Y, [MOVING_CHAIR, "Salon/Chair"])),
    ] + shave_objects(),
        # What the visit loads by folder on its first frames, read while the scene loads.
        "preload": SALON_PRELOAD}


# The resource folders a visit draws from as it starts (the customer, the hair, the accessories)
# and as the top cut begins (the finished and spoiled cuts).
SALON_PRELOAD = ["Resources/" + f for f in [
    "MaleTextureHead", "MaleTextureBody", "FemaleTextureHead", "FemaleTextureBody", "Accessories", "Brush",
    "HairBoy", "HairGirl", "HairGirlFinished", "HairFinish", "HairsBad"]]


PREVIEW_VIEW = "Textures/PreviewView"


def preview_pivot():
    """The preview pivot: it turns, and carries the camera that draws the preview figure into the bubble.
    It starts turned as the figure stands (120 about y), so the camera first sees the figure's face."""
    camera = obj("PreviewCamera", pos=(0, 0.5, 1.2), rot=(0, 180, 0), comps=[comp(
        "Camera", fieldOfView=30, nearClipPlane=0.1, farClipPlane=10, backgroundColor=[1, 0.95, 0.97, 1],
        targetTexture=asset(PREVIEW_VIEW))])
    return obj("RotatorPreview", pos=PREVIEW_PIVOT, rot=(0, 120, 0),
               comps=[comp("CameraOrbitPreview", speed=40, activeRotation=False)], children=[camera])


def project():
    write_json("project.json", {
        "layers": {"8": "People"},
        "tags": ["Hair", "Player", "StopParticle", "EndShave", "MainCamera"],
        "fixedStep": 0.02,
        "referenceResolution": [1080, 1920],
        "screenSize": [540, 960],
        "scenes": [{"index": 0, "name": "Boot", "file": "Scenes/Boot.scene.json"},
                   {"index": 1, "name": "Salon", "file": "Scenes/Salon.scene.json"},
                   {"index": 2, "name": "Demo", "file": "Scenes/Demo.scene.json"}],
    })
    # While the salon reads its content (a few frames), the screen shows the salon's warm cream, not a dark void.
    write_json("Scenes/Boot.scene.json", {"objects": [
        obj("Boot", comps=[comp("LoadScene")]),
        obj("Boot Camera", tag="MainCamera", comps=[comp("Camera", backgroundColor=[0.98, 0.9, 0.93, 1])])]})
    write_unlocks()
    write_json("Scenes/Salon.scene.json", salon_scene())
    customer = figure("Customer", True)
    customer["position"] = list(CUSTOMER_START)
    write_json("Templates/Customer.template.json", customer)
    preview = figure("Preview", False)
    preview["scale"] = [0.65, 0.65, 0.65]
    write_json("Templates/Preview.template.json", preview)
    write_json("Templates/Casque.template.json", helmet())
    write_json(PREVIEW_VIEW + ".rendertarget.json", {"width": 512, "height": 512})
