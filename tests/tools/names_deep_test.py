#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""quilmo-convert --names -r on a chain of 20 000 folders, deeper than any
path the system can name: every level is renamed with a small, bounded
number of descriptors open (the walk runs under a limit of 64), and the
peak memory stays small (it grows with the depth, not with its square: at
this depth a few MB over what the program takes to start, against 800 MB
when each level kept its whole path).
Ends with "N passed, N failed".

    names_deep_test.py QUILMO_CONVERT
"""
import os
import resource
import subprocess
import sys
import tempfile

DEPTH = 20000
DESCRIPTOR_LIMIT = 64
# Over what the same program takes for an empty folder.
PEAK_GROWTH_LIMIT_KB = 64 * 1024
DIRECTORY = os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW


def build_chain(parent, name, depth):
    """`depth` folders called `name`, one inside the other, and a file `čaj` in the last."""
    fd = os.open(parent, DIRECTORY)
    for _ in range(depth):
        os.mkdir(name, dir_fd=fd)
        child = os.open(name, DIRECTORY, dir_fd=fd)
        os.close(fd)
        fd = child
    os.close(os.open("čaj", os.O_WRONLY | os.O_CREAT, dir_fd=fd))
    os.close(fd)


def chain_names(parent):
    """The names met going down the chain: each level's only entry."""
    names = []
    fd = os.open(parent, DIRECTORY)
    while True:
        entries = os.listdir(fd)
        if len(entries) != 1:
            os.close(fd)
            return names + [f"{len(entries)} entries"]
        names.append(entries[0])
        try:
            child = os.open(entries[0], DIRECTORY, dir_fd=fd)
        except NotADirectoryError:
            os.close(fd)
            return names
        os.close(fd)
        fd = child


def remove_tree(path):
    """shutil.rmtree recurses once per level: too deep for Python here."""
    parent = os.open(os.path.dirname(path), DIRECTORY)
    names = [os.path.basename(path)]
    fd = os.open(names[0], DIRECTORY, dir_fd=parent)
    while True:
        folders = []
        for entry in os.scandir(fd):
            if entry.is_dir(follow_symlinks=False):
                folders.append(entry.name)
            else:
                os.unlink(entry.name, dir_fd=fd)
        if folders:
            child = os.open(folders[0], DIRECTORY, dir_fd=fd)
            os.close(fd)
            fd = child
            names.append(folders[0])
            continue
        up = parent if len(names) == 1 else os.open("..", DIRECTORY, dir_fd=fd)
        os.close(fd)
        os.rmdir(names.pop(), dir_fd=up)
        if not names:
            os.close(parent)
            return
        fd = up


def run_measured(arguments, descriptor_limit):
    """Runs quilmo-convert under /usr/bin/time; its status, its standard
    output's line count, its errors and its peak memory in KB."""
    def limit():
        resource.setrlimit(resource.RLIMIT_NOFILE, (descriptor_limit, descriptor_limit))

    # A sanitized build keeps what was freed in quarantine, so its peak
    # would show all that was ever allocated instead of what was held.
    environment = dict(os.environ)
    environment["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "quarantine_size_mb=0"]))
    with tempfile.TemporaryFile() as report:
        process = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", f"/dev/fd/{report.fileno()}"] + arguments,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, preexec_fn=limit,
                                   pass_fds=[report.fileno()], env=environment)
        # The lines of -n name every level's whole path: hundreds of MB, counted, not kept.
        lines = 0
        while chunk := process.stdout.read(1 << 20):
            lines += chunk.count(b"\n")
        errors = process.stderr.read().decode(errors="replace")
        status = process.wait()
        report.seek(0)
        return status, lines, errors, int(report.read().split()[-1])


def main():
    convert = os.path.abspath(sys.argv[1])
    checks = {"passed": 0, "failed": 0}

    def check(what, condition, detail=""):
        if condition:
            checks["passed"] += 1
        else:
            checks["failed"] += 1
            print(f"FAIL: {what} {detail}")

    work = tempfile.mkdtemp()
    try:
        empty = os.path.join(work, "empty")
        os.mkdir(empty)
        _, _, _, start = run_measured([convert, "--names", "-r", empty], 1024)
        limit = start + PEAK_GROWTH_LIMIT_KB
        tree = os.path.join(work, "tree")
        os.mkdir(tree)
        build_chain(tree, "ž", DEPTH)

        # As many descriptors as may be had: the memory is then measured as
        # deep as a walk holding one per level gets.
        hard = resource.getrlimit(resource.RLIMIT_NOFILE)[1]
        plenty = 1 << 16 if hard == resource.RLIM_INFINITY else min(hard, 1 << 16)
        status, lines, errors, peak = run_measured([convert, "--names", "-r", "-n", tree], plenty)
        print(f"-n at {DEPTH} levels: peak {peak} KB ({start} KB for an empty folder)")
        check("-n at depth exits 0", status == 0, errors[:500])
        check("-n shows every level and the file", lines == DEPTH + 1, f"{lines} lines")
        check("-n at depth keeps its memory small", peak < limit, f"{peak} KB")
        check("-n renames nothing", chain_names(tree) == ["ž"] * DEPTH + ["čaj"])

        status, lines, errors, peak = run_measured([convert, "--names", "-r", tree], DESCRIPTOR_LIMIT)
        print(f"-r at {DEPTH} levels under {DESCRIPTOR_LIMIT} descriptors: peak {peak} KB")
        check("-r at depth exits 0 without a word", status == 0 and errors == "", f"{status}: {errors[:500]}")
        names = chain_names(tree)
        renamed = sum(1 for name in names[:DEPTH] if name == "z")
        check("-r renames every level and the file", names == ["z"] * DEPTH + ["caj"],
              f"{renamed} of {DEPTH} levels")
        check("-r at depth keeps its memory small", peak < limit, f"{peak} KB")
    finally:
        for entry in os.listdir(work):
            remove_tree(os.path.join(work, entry))
        os.rmdir(work)

    print(f"{checks['passed']} passed, {checks['failed']} failed")
    return 0 if checks["failed"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
