"""Hair and accessories: the boys' side and top cuts, the girls' long and finished hair, the
brushable hair and the accessories, each as a template of a resource folder."""

import math

from .blocks import asset, comp, mesh, obj, r3
from .writer import write_json

HAIR = "Resources/HairMaterial"
HEAD_R = 0.2  # the head sphere's radius (the head node's mesh is 0.4 across)


def on_head(theta, phi, r=HEAD_R):
    """A point on the head sphere: theta about y from +z, phi up from the equator."""
    return (r * math.cos(phi) * math.sin(theta), r * math.sin(phi), r * math.cos(phi) * math.cos(theta))


def hair_piece(name, pos, scale, kind="Cube", collider=True):
    extra = [comp("BoxCollider", isTrigger=True, size=[1, 1, 1])] if collider else []
    return obj(name, pos=pos, scale=scale, tag="Hair", comps=mesh(kind, HAIR) + extra)


def girl_hair(index, length, colour_mat=HAIR):
    """Long hair: the root carries its own renderer; strands hang behind."""
    # Each strand a full lock tapering to its tip, wide enough to overlap its neighbours.
    strands = [obj("Strand%d" % k, pos=(-0.12 + k * 0.08, -0.15 - length / 2, -0.12), scale=(0.11, length, 0.07),
                   tag="Hair", comps=[comp("MeshFilter", mesh=asset("Meshes/Lock")),
                                      comp("MeshRenderer", materials=[asset("Materials/HairDefault")])]) for k in range(4)]
    return obj("LongHair%d" % index, pos=(0, 0.05, -0.07), scale=(1, 1, 1),
               comps=mesh("Sphere", colour_mat), children=strands)


FINISHED_VOLUME = (0, 0.03, -0.06)  # where a finished hairstyle's volume sits on the head
FINISHED_SIZE = 0.46


def r3v(v):
    return round(v, 4)


def finished_hair(index, style):
    """A finished hairstyle as the preview shows it (the root's own renderer takes the colour there).
    Its own materials are a chestnut brown: the stage that puts it on the head applies no colour."""
    if style == 0:  # bob
        return obj("Bob", scale=(1, 1, 1), comps=mesh("Sphere", "Materials/HairDefault"), children=[
            obj("Fringe", pos=(0, 0.12, 0.1), scale=(0.38, 0.12, 0.2), comps=mesh("Sphere", "Materials/HairDefault"))])
    if style == 1:  # bun
        return obj("Bun", pos=(0, 0.02, 0), comps=mesh("Sphere", "Materials/HairDefault"), children=[
            obj("Knot", pos=(0, 0.26, -0.08), scale=(0.18, 0.18, 0.18), comps=mesh("Sphere", "Materials/HairDefault"))])
    return obj("Ponytail", pos=(0, 0.02, 0), comps=mesh("Sphere", "Materials/HairDefault"), children=[
        obj("Tail", pos=(0, -0.05, -0.28), rot=(30, 0, 0), scale=(0.17, 0.36, 0.15), comps=[
            comp("MeshFilter", mesh=asset("Meshes/Ponytail")), comp("MeshRenderer", materials=[asset("Materials/HairDefault")])])])


def hair_templates():
    from .stage_axe import cut_axe_target  # the axe stage's marks on each finished hairstyle
    # "HairBoy": first half side models, second half top models; top k belongs to side k.
    from .stage_shave import HAIR_PIECE, SIDE_HAIR, hair_piece, side_hair
    from .stage_topcut import hair_models, top_hair
    write_json(HAIR_PIECE + ".template.json", hair_piece())
    for i, (per_row, length) in enumerate(SIDE_HAIR):
        write_json("Resources/HairBoy/%d_Side%d.template.json" % (i, i + 1), side_hair(i + 1, per_row, length))
    for i in range(len(SIDE_HAIR)):
        # A skip run cuts a boy's hair on the plank too, towards his wanted top cut.
        top = top_hair(i)
        top["components"] = top.get("components", []) + [cut_axe_target(i)]
        write_json("Resources/HairBoy/%d_Top%d.template.json" % (i + 3, i + 1), top)
    hair_models(write_json)
    for i, length in enumerate([0.35, 0.5]):
        h = girl_hair(i + 1, length)
        h["scale"] = [0.44, 0.44, 0.44]
        # The root sphere is the scalp; scale its children back.
        for c in h["children"]:
            c["scale"] = [s / 0.44 for s in c["scale"]]
            c["position"] = [p / 0.44 for p in c["position"]]
        write_json("Resources/HairGirl/LongHair%d.template.json" % (i + 1), h)
    for i in range(3):
        h = finished_hair(i + 1, i)
        # The hair's volume sits back and up on the head so that it frames the face rather than
        # covering it; its parts keep their places on the head.
        was = h.get("position", [0, 0, 0])
        h["position"] = list(FINISHED_VOLUME)
        h["scale"] = [FINISHED_SIZE] * 3
        h["components"] = h.get("components", []) + [cut_axe_target(i)]
        for c in h.get("children", []):
            c["scale"] = [s / FINISHED_SIZE for s in c["scale"]]
            c["position"] = [r3v((p + w - v) / FINISHED_SIZE) for p, w, v in zip(c["position"], was, FINISHED_VOLUME)]
        write_json("Resources/HairGirlFinished/%d_%s.template.json" % (i + 1, h["name"]), h)

    # The brushable hair, named "Brush", is the brushing stage's (stage_brushing.py).

    # Each accessory keeps its root's scale (the slingshot grows it from that); its mesh is made
    # in real units and baked into that scale (tool_look.py), and its "Gem" is the bow's knot,
    # the flower's heart or the crown's jewel.
    from .tool_look import BOW_LIFT, BOW_SCALE, CROWN_SCALE, FLOWER_LIFT, FLOWER_SCALE, tool_mesh
    shapes = [("Bow", BOW_SCALE, "Accessory1", (0, BOW_LIFT / BOW_SCALE[1], 0.1), (0.26, 0.75, 1.4), "ToolRed"),
              ("Flower", FLOWER_SCALE, "ToolPetal", (0, FLOWER_LIFT / FLOWER_SCALE[1], 0.35), (0.42, 0.42, 1.0), "ToolGold"),
              ("Crown", CROWN_SCALE, "ToolGold", (0, -0.1, 0.46), (0.22, 0.6, 0.16), "ToolJewel")]
    for i, (n, s, m, gem_at, gem_size, gem) in enumerate(shapes):
        write_json("Resources/Accessories/%d_%s.template.json" % (i + 1, n),
                   obj(n, pos=(0, HEAD_R + 0.02, 0), comps=tool_mesh(n, m), children=[
                       obj("Gem", pos=gem_at, scale=gem_size, comps=tool_mesh("Ball", gem))]) | {"scale": r3(s)})
