"""The salon room's look: its warm palette, the materials of walls, floor, mirror, upholstery and
plants, and the small pictures they wear (wallpaper with a wainscot, floor boards, the mirror's
sheen, the barber pole's stripes, the rug).

The viewer lights every scene with one fixed white light from above and in front plus ambient, so
a face turned away from it shows about a third of its colour. Each room surface is meant to be
seen from one side, so its material is lifted by the light that side gets: the colour named here
is the colour on screen. Lifted channels above 1 are what make a shaded wall still read warm."""

from .blocks import asset
from .writer import write_json, write_png

# The viewer's light (the way it travels) and its strengths.
LIGHT = (-0.4, -1.0, -0.6)
LIGHT_COLOUR, AMBIENT = 0.75, 0.35


def light_on(normal):
    n = sum(c * c for c in LIGHT) ** 0.5
    d = max(0.0, -sum(a * b for a, b in zip(normal, LIGHT)) / n)
    return AMBIENT + LIGHT_COLOUR * d


def lifted(colour, normal):
    k = light_on(normal)
    return [round(c / k, 3) for c in colour]


UP, DOWN, FRONT, LEFT_WALL, RIGHT_WALL = (0, 1, 0), (0, -1, 0), (0, 0, 1), (1, 0, 0), (-1, 0, 0)
# The mirror station's mirror turns its face from +x towards the door by this much (about y).
MIRROR_TURN = 30
MIRROR_NORMAL = (0.866, 0, 0.5)

# Shown colour, the side it is seen from (None: not lifted), texture.
ROOM = {
    "Wall": ((0.98, 0.88, 0.76), None, None),
    "WallAccent": ((0.93, 0.58, 0.45), None, None),
    "WallFront": ((1, 1, 1), FRONT, "Textures/Room/WallPaper"),
    "WallSide": ((1, 1, 1), LEFT_WALL, "Textures/Room/WallPaperSide"),
    "WallShade": ((1, 1, 1), RIGHT_WALL, "Textures/Room/WallPaperSide"),
    "Ceiling": ((0.99, 0.93, 0.84), DOWN, None),
    "Lintel": ((0.99, 0.9, 0.77), FRONT, None),
    "Facade": ((0.27, 0.52, 0.5), FRONT, "Textures/Room/Boards"),
    "Awning": ((1, 1, 1), UP, "Textures/Room/Awning"),
    "Floor": ((1, 1, 1), UP, "Textures/Room/FloorBoards"),
    "Rug": ((1, 1, 1), UP, "Textures/Room/Rug"),
    "Mirror": ((1, 1, 1), MIRROR_NORMAL, "Textures/Room/MirrorSheen"),
    "MirrorSide": ((0.9, 0.95, 1.0), LEFT_WALL, "Textures/Room/MirrorSheen"),
    "Upholstery": ((0.78, 0.2, 0.2), None, None),
    "Door": ((0.62, 0.36, 0.22), FRONT, None),
    "DoorInset": ((0.72, 0.45, 0.28), FRONT, None),
    "DoorGlass": ((0.75, 0.88, 0.92), FRONT, None),
    "Plant": ((0.32, 0.64, 0.3), None, None),
    "LeafDark": ((0.18, 0.46, 0.24), None, None),
    "Terracotta": ((0.82, 0.44, 0.28), None, None),
    "Lamp": ((1.0, 0.93, 0.7), DOWN, None),
    "LampShade": ((1.0, 0.85, 0.55), FRONT, None),
    "BarberPole": ((1, 1, 1), FRONT, "Textures/Room/BarberStripes"),
    "Skirting": ((0.55, 0.32, 0.2), FRONT, None),
    "Towel": ((0.98, 0.96, 0.9), None, None),
    "PosterA": ((1, 1, 1), FRONT, "Textures/Room/PosterA"),
    "PosterB": ((1, 1, 1), FRONT, "Textures/Room/PosterB"),
    # The demo's end stage: a wall facing +x behind the podium.
    "Backdrop": ((1.0, 0.74, 0.68), LEFT_WALL, None),
    "Glass1": ((0.3, 0.7, 0.75), None, None),
    "Glass2": ((0.96, 0.62, 0.3), None, None),
    "Glass3": ((0.85, 0.45, 0.6), None, None),
}


def room_materials():
    for name, (colour, side, texture) in ROOM.items():
        m = {"name": name, "color": (lifted(colour, side) if side else list(colour)) + [1]}
        if texture:
            m["textures"] = {"_MainTex": asset(texture)}
        write_json("Materials/%s.material.json" % name, m)
    room_textures()


def rgb(c):
    return bytes([max(0, min(255, int(round(v * 255)))) for v in c] + [255])


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


CREAM, STRIPE = (0.99, 0.9, 0.77), (0.96, 0.84, 0.7)
RAIL, PANEL, PANEL_LINE, SKIRT = (1.0, 0.97, 0.9), (0.86, 0.5, 0.38), (0.74, 0.41, 0.31), (0.55, 0.32, 0.2)


def wall_colour(h, a):
    """The wallpaper at height fraction h (0 floor, 1 ceiling) and across fraction a: cream with
    soft stripes above, a white rail, a terracotta wainscot of boards, a wooden skirting."""
    if h < 0.05:
        return SKIRT
    if h < 0.33:
        return PANEL_LINE if (a * 16) % 1 < 0.12 else PANEL
    if h < 0.36:
        return RAIL
    return STRIPE if (a * 12) % 1 < 0.5 else CREAM


def room_textures():
    w, h = 48, 64
    write_png("Textures/Room/WallPaper.png", w, h, lambda x, y: rgb(wall_colour(1 - (y + 0.5) / h, (x + 0.5) / w)))
    # The same paper for walls facing along x, whose faces run their first texture axis up the wall.
    write_png("Textures/Room/WallPaperSide.png", h, w, lambda x, y: rgb(wall_colour((x + 0.5) / h, (y + 0.5) / w)))

    def boards(x, y):
        # Boards run along the image's width (the room's length); rows are boards side by side.
        row, across = y // 6, y % 6
        seam = (x + row * 29) % 64
        shade = 1 + 0.06 * (((row * 7919) % 5) - 2) / 2
        base = (0.8 * shade, 0.58 * shade, 0.37 * shade)
        if across == 5 or seam == 0:
            return rgb(mix(base, (0.45, 0.3, 0.2), 0.6))
        grain = 0.03 * (((x * 3 + row * 11) % 7) - 3) / 3
        return rgb(tuple(c + grain for c in base))
    write_png("Textures/Room/FloorBoards.png", 128, 256, boards)

    # Painted boards: vertical boards with dark seams (tinted by their material).
    write_png("Textures/Room/Boards.png", 64, 8, lambda x, y: rgb((0.72,) * 3 if x % 8 == 0 else (1.0 - 0.04 * ((x // 8) % 2),) * 3))
    write_png("Textures/Room/Awning.png", 64, 8, lambda x, y: rgb((0.85, 0.2, 0.2) if (x // 8) % 2 else (0.99, 0.95, 0.88)))

    def sheen(x, y):
        # A silvered glass: cool at the bottom, light at the top, two bright streaks across.
        t = 1 - y / 63
        base = mix((0.62, 0.74, 0.8), (0.9, 0.95, 0.98), t)
        d = (x + y) % 64
        if 10 <= d < 16 or 22 <= d < 25:
            base = mix(base, (1, 1, 1), 0.65)
        return rgb(base)
    write_png("Textures/Room/MirrorSheen.png", 64, 64, sheen)

    def stripes(x, y):
        # Diagonal bands wrap round the pole as a spiral (twice round over its height).
        d = (x + y) % 64
        return rgb((0.85, 0.16, 0.16) if d < 22 else (0.2, 0.3, 0.7) if d < 32 else (0.98, 0.97, 0.95))
    write_png("Textures/Room/BarberStripes.png", 64, 128, stripes)

    def rug(x, y):
        # A round-cornered rug: a mustard field, a red border, a cream line between.
        e = min(x, y, 63 - x, 63 - y)
        if e < 5:
            return rgb((0.72, 0.22, 0.2))
        if e < 7:
            return rgb((0.98, 0.9, 0.75))
        check = ((x // 8) + (y // 8)) % 2
        return rgb((0.93, 0.7, 0.3) if check else (0.88, 0.62, 0.26))
    write_png("Textures/Room/Rug.png", 64, 64, rug)

    def poster(back, hair, bob):
        """A hairstyle poster: a head and shoulders on a pastel ground, a bob or a quiff."""
        def px(x, y):
            cx, cy = 24, 28
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if x < 3 or x > 44 or y < 3 or y > 60:
                return rgb((0.99, 0.96, 0.9))
            if bob and d < 15 and y < 36 and not (d < 11 and y > 24):
                return rgb(hair)
            if not bob and ((d < 12.5 and y < 24) or (abs(x - 20) < 8 and 10 < y < 18)):
                return rgb(hair)
            if d < 11:
                return rgb((0.95, 0.76, 0.62))
            if y > 44 and abs(x - 24) < 18 - (60 - y) * 0.3:
                return rgb(mix(back, (0.3, 0.3, 0.4), 0.45))
            return rgb(back)
        return px
    write_png("Textures/Room/PosterA.png", 48, 64, poster((0.98, 0.78, 0.6), (0.45, 0.24, 0.12), True))
    write_png("Textures/Room/PosterB.png", 48, 64, poster((0.62, 0.82, 0.78), (0.2, 0.14, 0.1), False))
