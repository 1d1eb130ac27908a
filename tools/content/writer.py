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
        json.dump(data, f, indent=1)
        f.write("\n")
    written.append(rel)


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
