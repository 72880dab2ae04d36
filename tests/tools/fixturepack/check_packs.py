#!/usr/bin/env python3
"""Checks every generated PK3 under the given folders with unzip, zipfile,
file, sox and identify (MP3s with file only: Debian's sox reads no MP3).
Fault packs (folders named fault-*) are skipped: they are meant to be refused."""
import pathlib
import subprocess
import sys
import tempfile
import zipfile


def run(cmd):
    return subprocess.run(cmd, capture_output=True, text=True)


def check_archive(path, scratch):
    problems = []
    r = run(["unzip", "-tq", str(path)])
    if r.returncode != 0:
        problems.append(f"unzip -t: {r.stdout}{r.stderr}")
    with zipfile.ZipFile(path) as z:
        bad = z.testzip()
        if bad is not None:
            problems.append(f"zipfile: bad entry {bad}")
        for info in z.infolist():
            if info.filename.endswith("/"):
                continue
            name = info.filename.replace("\\", "/")
            suffix = pathlib.PurePosixPath(name).suffix.lower()
            if suffix not in (".wav", ".mp3", ".tga", ".png", ".jpg", ".bsp"):
                continue
            target = scratch / f"{len(list(scratch.iterdir()))}{suffix}"
            target.write_bytes(z.read(info))
            if suffix == ".wav":
                f = run(["file", "-b", str(target)])
                if "WAVE audio" not in f.stdout:
                    problems.append(f"file {name}: {f.stdout.strip()}")
                s = run(["sox", "--i", str(target)])
                if s.returncode != 0:
                    problems.append(f"sox --i {name}: {s.stderr.strip()}")
            elif suffix == ".mp3":
                f = run(["file", "-b", str(target)])
                if "MPEG ADTS, layer III" not in f.stdout:
                    problems.append(f"file {name}: {f.stdout.strip()}")
            elif suffix == ".bsp":
                head = target.read_bytes()[:8]
                if head[:4] != b"FAKK" or int.from_bytes(head[4:8], "little") != 42:
                    problems.append(f"{name}: not a FAKK 42 map")
            else:
                i = run(["identify", str(target)])
                if i.returncode != 0:
                    problems.append(f"identify {name}: {i.stderr.strip()}")
    return problems


def main():
    archives = []
    for folder in sys.argv[1:]:
        for p in sorted(pathlib.Path(folder).rglob("*")):
            if p.suffix.lower() == ".pk3" and not any(part.startswith("fault-") for part in p.parts):
                archives.append(p)
    if not archives:
        print("no generated archives found", file=sys.stderr)
        return 1
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for i, path in enumerate(archives):
            scratch = pathlib.Path(tmp) / str(i)
            scratch.mkdir()
            problems = check_archive(path, scratch)
            for p in problems:
                print(f"{path}: {p}", file=sys.stderr)
            failed += bool(problems)
            print(f"{'FAIL' if problems else 'ok  '} {path}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
