#!/usr/bin/env python3
"""Rewrites the game's art (and, through sound.py, its audio), the manifest and the contact
sheets from code.

    python3 tools/art/generate.py [--artlist PATH] [--only art|sound] [--check]

The names come from the game's own code: `artlist --json` (built with the tests) lists every
picture with its class, size and parameters. --check writes into a temporary folder and fails
when anything differs from the manifest or when a committed file was edited by hand.
"""

import argparse
import hashlib
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

try:
    from PIL import Image  # noqa: E402,F401
except ImportError:  # a python without the Debian packages on its path
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    sys.exit("generate.py needs Pillow (the python3-pil package)")

import chars  # noqa: E402
import ground  # noqa: E402
import items  # noqa: E402
import mine  # noqa: E402
import props  # noqa: E402
import sheets  # noqa: E402
import style  # noqa: E402
import title  # noqa: E402

MANIFEST = "assets/manifest.json"


def find_artlist(given):
    if given:
        return given
    for build in ("build/dev", "build/test", "build/release", "build"):
        path = os.path.join(ROOT, build, "artlist")
        if os.path.exists(path):
            return path
    sys.exit("generate.py: no artlist binary found; build the project or pass --artlist")


def load_entries(artlist):
    out = subprocess.run([artlist, "--json", ROOT], capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit("generate.py: artlist failed:\n" + out.stderr)
    return json.loads(out.stdout)


def paint(entry):
    for module in (ground, props, chars, items, mine, title):
        im = module.paint(entry)
        if im is not None:
            return im
    raise SystemExit("generate.py: no painter for %s (%s)" % (entry["path"], entry["class"]))


def png_bytes(im):
    buf = io.BytesIO()
    # No colour profile, no gamma chunk: the pixels are what the game shows.
    im.save(buf, format="PNG", optimize=False, compress_level=9)
    return buf.getvalue()


def pixel_hash(im):
    h = hashlib.sha256()
    h.update(("%dx%d:" % im.size).encode())
    h.update(im.convert("RGBA").tobytes())
    return h.hexdigest()


def byte_hash(data):
    return hashlib.sha256(data).hexdigest()


class Manifest:
    """path -> {"content": hash of the pixels or samples, "bytes": hash of the file}."""

    def __init__(self):
        self.files = {}

    def record(self, path, content_hash, data):
        self.files[path] = {"content": content_hash, "bytes": byte_hash(data)}

    def text(self):
        import paint

        palette = sorted("#%02x%02x%02x" % c for c in paint.ALLOWED)
        return json.dumps({"version": 1, "palette": palette, "files": dict(sorted(self.files.items()))},
                          indent=1) + "\n"


def write(out_root, path, data):
    full = os.path.join(out_root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)


def generate_art(entries, out_root, manifest, with_sheets=True):
    pictures = {}
    problems = []
    for e in entries:
        im = paint(e)
        if im.size != (e["w"], e["h"]):
            problems.append("%s: painted %dx%d, listed %dx%d" % (e["path"], im.size[0], im.size[1], e["w"], e["h"]))
        problems.extend(style.check(e, im))
        pictures[e["path"]] = im
        if e["path"].endswith(".jpg"):
            buf = io.BytesIO()
            im.convert("RGB").save(buf, format="JPEG", quality=100, subsampling=0, optimize=False, progressive=False)
            data = buf.getvalue()
            content = byte_hash(data)  # a JPEG's pixels depend on the decoder; its bytes are the truth
        else:
            data = png_bytes(im)
            content = pixel_hash(im)
        write(out_root, e["path"], data)
        manifest.record(e["path"], content, data)
    if with_sheets:
        for path, im in sheets.build(entries, pictures):
            data = png_bytes(im)
            write(out_root, path, data)
            manifest.record(path, pixel_hash(im), data)
    return problems


def generate_sound(out_root, manifest):
    """Runs tools/art/sound.py (its own manifest beside the sounds) and records its files here."""
    if not os.path.exists(os.path.join(HERE, "sound.py")):
        return
    import sound

    audio_dir = os.path.join(out_root, "assets", "audio")
    entries = sound.generate(audio_dir)
    with open(os.path.join(audio_dir, "manifest.json"), "w") as f:
        f.write(sound.manifest_text(entries))
    for name, entry in sorted(entries.items()):
        with open(os.path.join(audio_dir, name), "rb") as f:
            data = f.read()
        content = entry.get("samples") if isinstance(entry, dict) else None
        manifest.record("assets/audio/" + name, content or byte_hash(data), data)


def run(out_root, artlist, only):
    manifest = Manifest()
    old = read_manifest(os.path.join(ROOT, MANIFEST))
    problems = []
    if only in (None, "art"):
        problems = generate_art(load_entries(artlist), out_root, manifest)
    if only in (None, "sound"):
        generate_sound(out_root, manifest)
    # A partial run keeps the other half's entries.
    for path, value in old.items():
        is_sound = path.startswith("assets/audio/")
        if (only == "art" and is_sound) or (only == "sound" and not is_sound):
            manifest.files.setdefault(path, value)
    return manifest, problems


def read_manifest(path):
    try:
        with open(path) as f:
            return json.load(f).get("files", {})
    except (OSError, ValueError):
        return {}


def check(artlist, only):
    tmp = tempfile.mkdtemp(prefix="loamridge-art-")
    try:
        manifest, problems = run(tmp, artlist, only)
        committed = read_manifest(os.path.join(ROOT, MANIFEST))
        fails = list(problems)
        for path, want in sorted(manifest.files.items()):
            is_sound = path.startswith("assets/audio/")
            if (only == "art" and is_sound) or (only == "sound" and not is_sound):
                continue
            have = committed.get(path)
            if have is None:
                fails.append("%s: not in the manifest" % path)
            elif have["content"] != want["content"]:
                fails.append("%s: the generator now paints something else" % path)
            full = os.path.join(ROOT, path)
            if not os.path.exists(full):
                fails.append("%s: missing" % path)
            elif have is not None:
                with open(full, "rb") as f:
                    if byte_hash(f.read()) != have["bytes"]:
                        fails.append("%s: the committed file differs from the manifest (edited by hand?)" % path)
        for path in sorted(set(committed) - set(manifest.files)):
            fails.append("%s: in the manifest but no longer generated" % path)
        for f in fails:
            print(f, file=sys.stderr)
        return 1 if fails else 0
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--artlist")
    ap.add_argument("--only", choices=["art", "sound"])
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    artlist = find_artlist(args.artlist) if args.only != "sound" else None
    if args.check:
        sys.exit(check(artlist, args.only))
    start = time.time()
    if args.only in (None, "art"):
        for d in ("assets/art", "docs/art"):
            shutil.rmtree(os.path.join(ROOT, d), ignore_errors=True)
    manifest, problems = run(ROOT, artlist, args.only)
    with open(os.path.join(ROOT, MANIFEST), "w") as f:
        f.write(manifest.text())
    for p in problems:
        print(p, file=sys.stderr)
    print("generate.py: %d files in %.1f s" % (len(manifest.files), time.time() - start))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
