"""Writing the content tree: JSON files and PNG pictures under one root."""

import json
import os
import struct
import zlib

# The content root; gen_content.py may point it elsewhere (the regeneration check does).
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
written = []


def set_root(path):
    global ROOT
    ROOT = path


def write_json(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        if rel.endswith(".mesh.json") and isinstance(data, dict):
            f.write(_mesh_text(data))
        else:
            json.dump(data, f, indent=1)
            f.write("\n")
    written.append(rel)


def _short(x):
    """A vertex number to a tenth of a millimetre (a mesh's data needs no more)."""
    if isinstance(x, float):
        x = round(x, 4)
        return 0.0 if x == 0 else x
    return x


def _mesh_text(data):
    """A mesh file with one vertex (or triangle) to a line: a third of the indented text, as
    readable in a diff."""
    parts = []
    for key, value in data.items():
        if isinstance(value, list) and value and isinstance(value[0], list):
            rows = ",\n  ".join(json.dumps([_short(x) for x in v], separators=(", ", ": ")) for v in value)
            parts.append(" %s: [\n  %s\n ]" % (json.dumps(key), rows))
        elif key == "triangles" and isinstance(value, list):
            rows = ",\n  ".join(", ".join(str(i) for i in value[k:k + 3]) for k in range(0, len(value), 3))
            parts.append(" %s: [\n  %s\n ]" % (json.dumps(key), rows))
        else:
            parts.append(" %s: %s" % (json.dumps(key), json.dumps(value)))
    return "{\n" + ",\n".join(parts) + "\n}\n"


def write_png(rel, w, h, pixel):
    """pixel(x, y) -> (r, g, b, a) bytes; rows written top first, as PNG wants."""
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw.extend(pixel(x, y))
    def chunk(kind, body):
        c = struct.pack(">I", len(body)) + kind + body
        return c + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)
    written.append(rel)
