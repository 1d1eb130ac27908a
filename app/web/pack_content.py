#!/usr/bin/env python3
"""Pack the content folder for the page: content.pack (a JSON index line, then every file's bytes)
and content.pack.gz, which the page unpacks (app/web/page-pre.js). The index's root is where the
game looks for its content (SALON_CONTENT_DIR), so the page reads the same paths as the desktop."""
import argparse
import gzip
import json
import os


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--content", required=True, help="the content folder")
    ap.add_argument("--root", required=True, help="where the page's game reads it (SALON_CONTENT_DIR)")
    ap.add_argument("--out", required=True, help="the pack file to write (and OUT.gz)")
    a = ap.parse_args()
    files = []
    for dirpath, dirnames, filenames in os.walk(a.content):
        dirnames.sort()
        for name in sorted(filenames):
            path = os.path.join(dirpath, name)
            files.append((os.path.relpath(path, a.content).replace(os.sep, "/"), path))
    index = {"root": a.root, "files": [[rel, os.path.getsize(path)] for rel, path in files]}
    data = json.dumps(index, separators=(",", ":")).encode() + b"\n"
    data += b"".join(open(path, "rb").read() for _, path in files)
    with open(a.out, "wb") as f:
        f.write(data)
    # mtime 0: the same content gives the same bytes.
    with open(a.out + ".gz", "wb") as f:
        with gzip.GzipFile(fileobj=f, mode="wb", compresslevel=9, mtime=0) as g:
            g.write(data)


if __name__ == "__main__":
    main()
