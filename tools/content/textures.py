"""Materials and the small generated pictures: faces, shirts, hair strands, interface shapes."""

from .blocks import asset
from .writer import write_json, write_png

MATERIALS = {
    # The room's own materials (walls, floor, mirror, upholstery...) are made in room_look.py.
    "Wood": (0.6, 0.38, 0.22), "Chrome": (0.82, 0.84, 0.88), "Leather": (0.2, 0.18, 0.24),
    # The backdrops popped in behind a stage: a warm peach, lifted for the light they face.
    "Pink": (1.25, 0.88, 0.78), "Gold": (0.95, 0.78, 0.3), "Eye": (0.1, 0.1, 0.12),
    "Accessory1": (0.95, 0.3, 0.45), "Accessory2": (0.98, 0.85, 0.2), "Accessory3": (0.55, 0.4, 0.95),
    "Particle": (1.0, 1.0, 0.7), "HairDefault": (0.36, 0.22, 0.12), "Smoke": (0.85, 0.85, 0.9), "Steel": (0.6, 0.62, 0.66),
}


def materials():
    for name, c in MATERIALS.items():
        write_json("Materials/%s.material.json" % name, {"name": name, "color": list(c) + [1]})
    # The figures' shared materials: ChangeClothes sets their main textures.
    write_json("Materials/Body.material.json", {"name": "Body", "color": [1, 1, 1, 1]})
    write_json("Materials/Head.material.json", {"name": "Head", "color": [1, 1, 1, 1]})
    # One hair material for every placed hair piece; each piece gets its own coloured copy.
    write_json("Resources/HairMaterial.material.json",
               {"name": "HairMaterial", "color": [1, 1, 1, 1], "textures": {"_MainTex": asset("Textures/HairStrands")}})
    write_png("Textures/HairStrands.png", 16, 16,
              lambda x, y: bytes([235 - (x * 37 % 5) * 12, 235 - (x * 37 % 5) * 12, 235 - (x * 37 % 5) * 12, 255]))


SKINS = [(241, 200, 165), (198, 140, 96), (120, 80, 55)]
SHIRTS_BOY = [(70, 120, 200), (60, 160, 110), (200, 90, 60)]
SHIRTS_GIRL = [(230, 110, 160), (150, 110, 220), (250, 190, 70)]


def face(skin, lashes):
    def px(x, y):
        if y in (12, 13) and x in (9, 10, 21, 22):
            return bytes([30, 30, 40, 255])
        if lashes and y == 11 and x in (8, 9, 10, 11, 20, 21, 22, 23):
            return bytes([30, 30, 40, 255])
        if y == 22 and 12 <= x <= 19:
            return bytes([190, 70, 80, 255])
        return bytes(list(skin) + [255])
    return px


def shirt(c, stripes):
    def px(x, y):
        k = 0.8 if (stripes and (y // 4) % 2) else 1.0
        return bytes([int(c[0] * k), int(c[1] * k), int(c[2] * k), 255])
    return px


def textures():
    for i, s in enumerate(SKINS):
        write_png("Resources/MaleTextureHead/head_%d.png" % (i + 1), 32, 32, face(s, False))
        write_png("Resources/FemaleTextureHead/head_%d.png" % (i + 1), 32, 32, face(s, True))
    for i, c in enumerate(SHIRTS_BOY):
        write_png("Resources/MaleTextureBody/body_%d.png" % (i + 1), 32, 32, shirt(c, i % 2 == 0))
    for i, c in enumerate(SHIRTS_GIRL):
        write_png("Resources/FemaleTextureBody/body_%d.png" % (i + 1), 32, 32, shirt(c, i % 2 == 1))
    # Interface pictures.
    write_png("Textures/UI/Round.png", 64, 64, lambda x, y: bytes(
        [255, 255, 255, 255 if (x - 31.5) ** 2 + (y - 31.5) ** 2 < 31 ** 2 else 0]))
