"""Make a rigged, animated stylised figure as a binary glTF, with Blender's
Python in background mode (the output is committed, so building and playing
need no modelling tool):

    blender -b --factory-startup --python tools/art/make_figure.py -- content/Models/Figure.glb

The rig is "basic_rig" with the spine chain the game looks the head up by
(basic_rig Pelvis / Spine / Spine1 / Neck / Head) plus legs and arms; the body
is rounded shapes, each bound whole to one bone. Material slots: 0 skin,
1 face (the front of the head, a painted face texture projected from the
front), 2 clothes, 3 shoes. Clips: idle (breathing, 2 s loop), walk (1 s loop), sit (standing to
seated in 0.5 s, then held). The figure faces -y in Blender, +z in glTF.
"""
import math
import sys

import bpy
from mathutils import Vector

OUT = sys.argv[sys.argv.index("--") + 1] if "--" in sys.argv else "Figure.glb"
RIG = "basic_rig"
FPS = 24

bpy.ops.wm.read_factory_settings(use_empty=True)
scene = bpy.context.scene
scene.render.fps = FPS


def linear(c):
    """An sRGB colour as Blender's linear base colour (the texture's pixels stay sRGB)."""
    return tuple(x / 12.92 if x <= 0.04045 else ((x + 0.055) / 1.055) ** 2.4 for x in c[:3]) + (c[3],)


SKIN = (0.96, 0.78, 0.64, 1)


def material(name, rgba, image=None):
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = linear(rgba)
    bsdf.inputs["Metallic"].default_value = 0
    bsdf.inputs["Roughness"].default_value = 1
    if image:
        tex = m.node_tree.nodes.new("ShaderNodeTexImage")
        tex.image = image
        m.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    return m


def face_image(size=64):
    """Skin colour with two dark eyes, white highlights, pink cheeks and a smile."""
    img = bpy.data.images.new("FaceTex", size, size, alpha=False)
    skin = SKIN
    px = []
    for y in range(size):  # Blender images are bottom row first
        for x in range(size):
            u, v = (x + 0.5) / size, (y + 0.5) / size
            c = skin
            for ex in (0.32, 0.68):
                d = math.hypot(u - ex, (v - 0.58) * 0.8)
                if d < 0.085:
                    c = (0.12, 0.08, 0.07, 1)
                if math.hypot(u - ex + 0.025, v - 0.61) < 0.025:
                    c = (1, 1, 1, 1)
            for cx in (0.2, 0.8):
                if math.hypot(u - cx, v - 0.38) < 0.07:
                    c = (0.98, 0.6, 0.58, 1)
            r = math.hypot(u - 0.5, v - 0.42)
            if 0.13 < r < 0.165 and v < 0.36:
                c = (0.55, 0.18, 0.2, 1)
            px.extend(c)
    img.pixels = px
    img.pack()
    return img


MATS = [material("Skin", SKIN), material("Face", (1, 1, 1, 1), face_image()),
        material("Clothes", (0.25, 0.45, 0.85, 1)), material("Shoes", (0.3, 0.2, 0.15, 1))]

# ---- the rig ----------------------------------------------------------------------
# (name, parent, head, tail) in metres, the figure 1.6 m tall.
BONES = [
    ("Pelvis", None, (0, 0, 0.85), (0, 0, 0.98)),
    ("Spine", "Pelvis", (0, 0, 0.98), (0, 0, 1.12)),
    ("Spine1", "Spine", (0, 0, 1.12), (0, 0, 1.30)),
    ("Neck", "Spine1", (0, 0, 1.30), (0, 0, 1.38)),
    ("Head", "Neck", (0, 0, 1.38), (0, 0, 1.62)),
    ("L Thigh", "Pelvis", (0.1, 0, 0.85), (0.1, 0, 0.47)),
    ("L Calf", "L Thigh", (0.1, 0, 0.47), (0.1, 0, 0.08)),
    ("R Thigh", "Pelvis", (-0.1, 0, 0.85), (-0.1, 0, 0.47)),
    ("R Calf", "R Thigh", (-0.1, 0, 0.47), (-0.1, 0, 0.08)),
    ("L UpperArm", "Spine1", (0.2, 0, 1.27), (0.24, 0, 1.0)),
    ("L Forearm", "L UpperArm", (0.24, 0, 1.0), (0.26, 0, 0.75)),
    ("R UpperArm", "Spine1", (-0.2, 0, 1.27), (-0.24, 0, 1.0)),
    ("R Forearm", "R UpperArm", (-0.24, 0, 1.0), (-0.26, 0, 0.75)),
]

arm_data = bpy.data.armatures.new(RIG)
rig = bpy.data.objects.new(RIG, arm_data)
scene.collection.objects.link(rig)
bpy.context.view_layer.objects.active = rig
bpy.ops.object.mode_set(mode="EDIT")
for name, parent, head, tail in BONES:
    b = arm_data.edit_bones.new(RIG + " " + name)
    b.head, b.tail = head, tail
    b.roll = 0
    if parent:
        b.parent = arm_data.edit_bones[RIG + " " + parent]
        b.use_connect = False
bpy.ops.object.mode_set(mode="OBJECT")

# ---- the body: rounded parts, each bound to one bone -------------------------------
parts = []


def part(kind, bone, slot, location, scale, rotation=(0, 0, 0), **kw):
    if kind == "sphere":
        bpy.ops.mesh.primitive_uv_sphere_add(segments=20, ring_count=12, location=location, rotation=rotation)
    elif kind == "cylinder":
        bpy.ops.mesh.primitive_cylinder_add(vertices=16, location=location, rotation=rotation)
    elif kind == "plane":
        bpy.ops.mesh.primitive_plane_add(location=location, rotation=rotation)
    o = bpy.context.active_object
    o.scale = scale
    bpy.ops.object.transform_apply(location=False, rotation=True, scale=True)
    bpy.ops.object.shade_smooth()
    for m in MATS:
        o.data.materials.append(m)
    for poly in o.data.polygons:
        poly.material_index = slot
    g = o.vertex_groups.new(name=RIG + " " + bone)
    g.add(list(range(len(o.data.vertices))), 1.0, "REPLACE")
    parts.append(o)
    return o


head = part("sphere", "Head", 0, (0, 0, 1.5), (0.16, 0.15, 0.17))
# The face: the front of the head in slot 1, its texture projected from the front.
uv = head.data.uv_layers.active.data
for poly in head.data.polygons:
    if poly.center.y < -0.03:
        poly.material_index = 1
    for li in poly.loop_indices:
        v = head.data.vertices[head.data.loops[li].vertex_index].co
        uv[li].uv = (0.5 + v.x / 0.32, 0.5 + v.z / 0.34)  # vertices about the head's centre
part("sphere", "Head", 0, (0.16, 0, 1.5), (0.03, 0.02, 0.04))   # ears
part("sphere", "Head", 0, (-0.16, 0, 1.5), (0.03, 0.02, 0.04))
part("cylinder", "Neck", 0, (0, 0, 1.34), (0.05, 0.05, 0.05))
part("sphere", "Spine1", 2, (0, 0, 1.2), (0.19, 0.13, 0.14))
part("sphere", "Spine", 2, (0, 0, 1.04), (0.17, 0.12, 0.12))
part("sphere", "Pelvis", 2, (0, 0, 0.9), (0.17, 0.12, 0.09))
for side, x in (("L", 1), ("R", -1)):
    part("cylinder", side + " Thigh", 2, (0.1 * x, 0, 0.66), (0.065, 0.065, 0.2))
    part("cylinder", side + " Calf", 2, (0.1 * x, 0, 0.28), (0.055, 0.055, 0.2))
    part("sphere", side + " Calf", 3, (0.1 * x, -0.04, 0.05), (0.06, 0.1, 0.045))
    part("cylinder", side + " UpperArm", 2, (0.22 * x, 0, 1.13), (0.045, 0.045, 0.14), rotation=(0, 0.15 * x, 0))
    part("cylinder", side + " Forearm", 0, (0.25 * x, 0, 0.87), (0.038, 0.038, 0.13), rotation=(0, 0.08 * x, 0))
    part("sphere", side + " Forearm", 0, (0.265 * x, 0, 0.72), (0.045, 0.04, 0.05))

bpy.ops.object.select_all(action="DESELECT")
for o in parts:
    o.select_set(True)
bpy.context.view_layer.objects.active = parts[0]
bpy.ops.object.join()
body = bpy.context.active_object
body.name = "Body"
body.data.name = "BodyMesh"
body.parent = rig
mod = body.modifiers.new("Rig", "ARMATURE")
mod.object = rig

# ---- clips ----------------------------------------------------------------------------


def pose(bone):
    p = rig.pose.bones[RIG + " " + bone]
    p.rotation_mode = "XYZ"
    return p


def key(frame, bone, rot=None, loc=None):
    p = pose(bone)
    if rot is not None:
        p.rotation_euler = [math.radians(a) for a in rot]
        p.keyframe_insert("rotation_euler", frame=frame)
    if loc is not None:
        p.location = loc
        p.keyframe_insert("location", frame=frame)


def clip(name, frames, keys):
    rig.animation_data_create()
    action = bpy.data.actions.new(name)
    rig.animation_data.action = action
    for b in rig.pose.bones:  # every clip starts from the rest pose
        b.rotation_mode = "XYZ"
        b.rotation_euler = (0, 0, 0)
        b.location = (0, 0, 0)
    keys()
    for fc in action.fcurves:
        for kp in fc.keyframe_points:
            kp.interpolation = "BEZIER"
    track = rig.animation_data.nla_tracks.new()
    track.name = name
    track.strips.new(name, 1, action)
    rig.animation_data.action = None
    return action


def idle():
    for f, s in ((1, 0), (25, 1), (49, 0)):
        key(f, "Spine1", rot=(-3 * s, 0, 0))
        key(f, "Head", rot=(4 * s, 0, 2 * s))
        key(f, "L UpperArm", rot=(0, 0, 0))
        key(f, "R UpperArm", rot=(0, 0, 0))


def walk():
    # Bones along -z (legs, arms): a turn about x swings them forward (-y) for negative angles.
    for f, s in ((1, 1), (7, 0), (13, -1), (19, 0), (25, 1)):
        key(f, "L Thigh", rot=(-25 * s, 0, 0))
        key(f, "R Thigh", rot=(25 * s, 0, 0))
        key(f, "L Calf", rot=(20 * max(0, -s) + 5, 0, 0))
        key(f, "R Calf", rot=(20 * max(0, s) + 5, 0, 0))
        key(f, "L UpperArm", rot=(20 * s, 0, 0))
        key(f, "R UpperArm", rot=(-20 * s, 0, 0))
        key(f, "Pelvis", loc=(0, 0.03 * (1 - abs(s)), 0))
        key(f, "Head", rot=(0, 0, 0))


def sit():
    for f, t in ((1, 0), (13, 1), (24, 1)):
        key(f, "Pelvis", loc=(0, -0.4 * t, -0.2 * t))   # bone space: y is up the bone, z is back
        key(f, "L Thigh", rot=(-90 * t, 0, 0))
        key(f, "R Thigh", rot=(-90 * t, 0, 0))
        key(f, "L Calf", rot=(90 * t, 0, 0))
        key(f, "R Calf", rot=(90 * t, 0, 0))
        key(f, "L Forearm", rot=(-40 * t, 0, 0))
        key(f, "R Forearm", rot=(-40 * t, 0, 0))


clip("idle", 49, idle)
clip("walk", 25, walk)
clip("sit", 24, sit)

bpy.ops.object.select_all(action="DESELECT")
bpy.ops.export_scene.gltf(
    filepath=OUT,
    export_format="GLB",
    export_yup=True,
    export_apply=False,
    export_animations=True,
    export_nla_strips=True,
    export_force_sampling=True,
    export_frame_step=2,
    export_def_bones=False,
    export_skins=True,
    export_all_influences=False,
    export_morph=False,
    export_lights=False,
    export_cameras=False,
    export_extras=False,
)
print("make_figure: wrote", OUT)
