#!/usr/bin/env python3
"""Runs clang-tidy (the checks of .clang-tidy) over every source file under src that a build
compiles, in parallel, and exits non-zero on any finding.

A file whose text, whose project headers (as the build recorded them), whose
compile command and whose .clang-tidy are all as they were when it last passed is not checked
again, so a run after a small change checks only what the change can affect.

    tools/tidy.py build/ci
"""
import hashlib
import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


def ninja_deps(build):
    """Every object's dependencies as the build recorded them (ninja -t deps)."""
    out = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True,
                         check=False).stdout
    deps, current = {}, None
    for line in out.splitlines():
        if line and not line[0].isspace():
            current = line.split(":", 1)[0]
            deps[current] = []
        elif line.strip() and current is not None:
            deps[current].append(line.strip())
    return deps


def project_headers(entry, root, deps):
    """The project files a translation unit includes, or None when the build has no record."""
    args = shlex.split(entry["command"]) if "command" in entry else entry["arguments"]
    if "-o" not in args:
        return None
    recorded = deps.get(args[args.index("-o") + 1])
    if recorded is None:
        return None
    paths = (os.path.realpath(os.path.join(entry["directory"], d)) for d in recorded)
    return sorted(p for p in paths if p.startswith(root))


def key_of(entry, root, config, deps):
    headers = project_headers(entry, root, deps)
    if headers is None:
        return None
    h = hashlib.sha256(config)
    h.update(json.dumps(entry, sort_keys=True).encode())
    for path in [entry["file"]] + headers:
        try:
            with open(path, "rb") as f:
                h.update(path.encode() + b"\0" + f.read())
        except OSError:
            return None
    return h.hexdigest()


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/ci"
    root = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
    src = os.path.join(root, "src") + os.sep
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = [e for e in json.load(f)
                   if os.path.realpath(e["file"]).startswith(src) and e["file"].endswith(".cpp")]
    with open(os.path.join(root, ".clang-tidy"), "rb") as f:
        config = f.read()
    cache_path = os.path.join(build, "tidy-passed.txt")
    try:
        with open(cache_path, encoding="utf-8") as f:
            passed = set(f.read().split())
    except OSError:
        passed = set()

    deps = ninja_deps(build)
    keys = {e["file"]: key_of(e, root, config, deps) for e in entries}
    todo = [e for e in entries if keys[e["file"]] is None or keys[e["file"]] not in passed]

    def check(entry):
        r = subprocess.run(["clang-tidy", "--quiet", "-p", build, entry["file"]],
                           capture_output=True, text=True)
        return entry, r.returncode, r.stdout + r.stderr

    failed = 0
    jobs = int(os.environ.get("TIDY_JOBS", os.cpu_count() or 4))
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for entry, code, out in pool.map(check, todo):
            if code != 0 or "warning:" in out or "error:" in out:
                failed += 1
                sys.stdout.write(out)
            elif keys[entry["file"]]:
                passed.add(keys[entry["file"]])
    with open(cache_path, "w", encoding="utf-8") as f:
        f.write("\n".join(sorted(passed)) + "\n")
    print(f"clang-tidy: {len(todo)} of {len(entries)} files checked, {failed} with findings")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
