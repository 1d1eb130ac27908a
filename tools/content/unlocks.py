"""What the salon unlocks as it grows: the stars each level begins at, and what comes with each
level: accessories in the slingshot's draw, girls' hair colours, and decor in the room (a plant, a
poster, a floor lamp, a new colour for the chairs). Edit the tables below and re-run
tools/gen_content.py; the game reads them from Templates/SalonLevels (the table) and from the salon
scene (the decor, each piece with its UnlockAt level). docs/rewards.md explains the loop."""

from .blocks import asset, comp, obj, ref, shape
from .writer import write_json, write_png

TABLE = "Templates/SalonLevels"
# Total stars from which levels 2, 3, 4 and 5 begin (a visit earns 1 to 3, so level 2 comes
# with the fourth visit at the soonest).
STARS_FOR_LEVEL = [10, 20, 32, 45]

# Accessories that join the "Accessories" folder's in the draw: name, level, body, gem.
ACCESSORIES = [("BlueBow", 3, "ToolTeal", "ToolGold"),
               ("CoralFlower", 4, "ToolCoral", "ToolTeal"),
               ("SilverCrown", 5, "ToolSteel", "ToolRed")]
# Girls' hair colours that join the palette: colour, level.
HAIR_COLOURS = [((0.3, 0.8, 0.65, 1), 2),   # mint
                ((0.8, 0.78, 0.97, 1), 4),  # lilac silver
                ((0.98, 0.58, 0.18, 1), 5)]  # copper
# Decor, by level.
PLANT_LEVEL, POSTER_LEVEL, LAMP_LEVEL, CHAIR_LEVEL = 2, 3, 4, 5

ACCESSORY_DIR = "Templates/UnlockedAccessories"
CHAIR_MATERIAL = "Materials/UpholsteryMint"
POSTER_MATERIAL = "Materials/PosterC"
POSTER_TEXTURE = "Textures/Room/PosterC"


def accessory_templates():
    """The unlocked accessories: the bow, the flower and the crown of the first draw, in new colours."""
    from .hair import HEAD_R
    from .tool_look import BOW_LIFT, BOW_SCALE, CROWN_SCALE, FLOWER_LIFT, FLOWER_SCALE, tool_mesh
    shapes = {"Bow": (BOW_SCALE, (0, BOW_LIFT / BOW_SCALE[1], 0.1), (0.26, 0.75, 1.4)),
              "Flower": (FLOWER_SCALE, (0, FLOWER_LIFT / FLOWER_SCALE[1], 0.35), (0.42, 0.42, 1.0)),
              "Crown": (CROWN_SCALE, (0, -0.1, 0.46), (0.22, 0.6, 0.16))}
    paths = []
    for name, _, body, gem in ACCESSORIES:
        kind = next(k for k in shapes if name.endswith(k))
        s, gem_at, gem_size = shapes[kind]
        write_json("%s/%s.template.json" % (ACCESSORY_DIR, name),
                   obj(name, pos=(0, HEAD_R + 0.02, 0), comps=tool_mesh(kind, body), children=[
                       obj("Gem", pos=gem_at, scale=gem_size, comps=tool_mesh("Ball", gem))]) | {"scale": [round(x, 4) for x in s]})
        paths.append(asset("%s/%s" % (ACCESSORY_DIR, name)))
    return paths


def write_unlocks():
    """The level table (Templates/SalonLevels) with its accessories, and the decor's own look."""
    accessories = accessory_templates()
    write_json(TABLE + ".template.json", obj("SalonLevels", comps=[comp(
        "Unlocks", starsForLevel=STARS_FOR_LEVEL,
        accessories=accessories, accessoryLevels=[a[1] for a in ACCESSORIES],
        hairColours=[list(c) for c, _ in HAIR_COLOURS], hairColourLevels=[lv for _, lv in HAIR_COLOURS])]))
    write_json(CHAIR_MATERIAL + ".material.json", {"name": "UpholsteryMint", "color": [0.25, 0.72, 0.62, 1]})
    write_json(POSTER_MATERIAL + ".material.json", {"name": "PosterC", "color": [1.399, 1.399, 1.399, 1],
                                                     "textures": {"_MainTex": asset(POSTER_TEXTURE)}})
    write_png(POSTER_TEXTURE + ".png", 48, 64, poster_pixels)


def poster_pixels(x, y):
    """A poster of the salon's own: a pair of open scissors over a gold star on lilac."""
    if x < 3 or x > 44 or y < 3 or y > 60:
        return bytes([252, 245, 230, 255])
    import math
    cx, cy = 24, 30
    a, r = math.atan2(y - cy, x - cx), math.hypot(x - cx, y - cy)
    star = r < 9 + 8 * (0.5 + 0.5 * math.cos(5 * (a + math.pi / 2)))
    blade = any(abs((x - cx) * math.sin(t) - (y - cy) * math.cos(t)) < 1.6 and 0 < (x - cx) * math.cos(t) + (y - cy) * math.sin(t) < 22
                for t in (-2.2, -0.94))
    ring = any(abs(math.hypot(x - (cx + 14 * math.cos(t)), y - (cy + 14 * math.sin(t))) - 4) < 1.3 for t in (2.2, 0.94))
    if blade or ring:
        return bytes([70, 60, 90, 255])
    if star:
        return bytes([246, 196, 70, 255])
    return bytes([196, 170, 230, 255])


def unlocked_decor(floor_y, chairs):
    """The decor pieces of the room, each hidden until its level: `chairs` are the scene paths of
    the chairs whose upholstery takes the new colour."""
    from .props import part, potted_plant
    y, z = floor_y, -27.85
    plant = potted_plant("UnlockedPlant", 1.45, -27.2, 1.0)
    plant["components"] = [comp("UnlockAt", level=PLANT_LEVEL)]
    # Between the two posters, above the plant: all three in view as the customer comes in.
    poster = obj("UnlockedPoster", comps=[comp("UnlockAt", level=POSTER_LEVEL)], children=[
        part("Frame", "Meshes/RoundedBox", "Materials/Gold", (1.45, y + 3.4, z), (0.9, 1.2, 0.06)),
        shape("Picture", "Cube", POSTER_MATERIAL, (1.45, y + 3.4, z + 0.03), (0.78, 1.06, 0.02))])
    # By the back wall behind the other chair, under the sconce.
    lamp_x, lamp_z = -1.25, -27.0
    lamp = obj("UnlockedLamp", comps=[comp("UnlockAt", level=LAMP_LEVEL)], children=[
        shape("Foot", "Cylinder", "Materials/Gold", (lamp_x, y + 0.03, lamp_z), (0.5, 0.03, 0.5)),
        shape("Pole", "Cylinder", "Materials/Chrome", (lamp_x, y + 1.2, lamp_z), (0.06, 1.2, 0.06)),
        shape("Bulb", "Sphere", "Materials/Lamp", (lamp_x, y + 2.35, lamp_z), (0.3, 0.3, 0.3)),
        part("Shade", "Meshes/Pot", "Materials/LampShade", (lamp_x, y + 2.75, lamp_z), (0.75, 0.55, 0.75), rot=(180, 0, 0))])
    colour = obj("UnlockedChairColour", comps=[comp("UnlockAt", level=CHAIR_LEVEL, restyle=[ref(c) for c in chairs],
                                                   **{"from": asset("Materials/Upholstery"), "to": asset(CHAIR_MATERIAL)})])
    return [plant, poster, lamp, colour]
