#!/usr/bin/env python3
"""Generate the game's content tree (content/): project settings, the boot and
salon scenes, the figure templates, the resource folders and small textures.

Run from anywhere: python3 tools/gen_content.py [--out DIR]. The output is
committed, so the data stays visible; edit the modules under tools/content/
(one per content area) and re-run this script to change the salon.
tools/check_content.py regenerates into a temporary folder and compares.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from content import writer  # noqa: E402
from content.demo_scene import demo  # noqa: E402
from content.figures import write_faces  # noqa: E402
from content.hair import hair_templates  # noqa: E402
from content.meshes import write_meshes  # noqa: E402
from content.room_look import room_materials  # noqa: E402
from content.scenes import project  # noqa: E402
from content.stage_axe import write_axe  # noqa: E402
from content.stage_brushing import write_brushing  # noqa: E402
from content.textures import materials, textures  # noqa: E402
from content.tool_look import write_tool_look  # noqa: E402


def generate():
    materials()
    room_materials()
    write_meshes()
    write_tool_look()
    textures()
    write_faces()
    hair_templates()
    write_brushing()
    write_axe()
    project()
    demo()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", help="write the tree here instead of content/")
    args = parser.parse_args()
    if args.out:
        writer.set_root(args.out)
    generate()
    print("wrote %d files under %s" % (len(writer.written), os.path.normpath(writer.ROOT)))


if __name__ == "__main__":
    main()
