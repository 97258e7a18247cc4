#!/usr/bin/python3
"""Checks scripts/setup.sh's package lists against what a configured build found.

    check-install-list.py BUILD_FOLDER [setup.sh options, e.g. --tests]

Every file the configure found (programs, CMake package files, pkg-config modules and each
module they require, recursively, and the libraries they link) must come from a Debian
package that setup.sh installs with those options, or from one those depend on (Depends and
Pre-Depends; Recommends may be turned off). Every pkg-config lookup must have found its
module. A package that is only here by chance, left by earlier work, is missing on a fresh
machine: this names it. Exit status 1 when something is missing.
"""
import os
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PKG_CONFIG_KEYWORDS = {"REQUIRED", "QUIET", "IMPORTED_TARGET", "GLOBAL", "NO_CMAKE_PATH",
                       "NO_CMAKE_ENVIRONMENT_PATH"}


def run(*command):
    return subprocess.run(command, capture_output=True, text=True)


def read_cache(build):
    cache = {}
    for line in (build / "CMakeCache.txt").read_text().splitlines():
        match = re.match(r"([^#/][^:=]*):([A-Z]+)=(.*)", line)
        if match:
            cache[match[1]] = (match[2], match[3])
    return cache


def pkg_config_modules(cache):
    """(modules found, names of lookups that found nothing)."""
    found, failed = [], []
    for key in cache:
        prefix = key.removeprefix("__pkg_config_checked_")
        if prefix == key:
            continue
        if cache.get(f"{prefix}_FOUND", ("", ""))[1] not in ("1", "TRUE", "ON"):
            failed.append(prefix)
            continue
        arguments = cache.get(f"__pkg_config_arguments_{prefix}", ("", ""))[1].split(";")
        found += [re.split(r"[<>=]", a)[0].strip() for a in arguments if a and a not in PKG_CONFIG_KEYWORDS]
    return found, failed


def files_of_modules(modules):
    """{.pc file: why it is needed}, following Requires and Requires.private."""
    files, seen, queue = {}, set(), [(m, "the build") for m in modules]
    while queue:
        module, needed_by = queue.pop()
        if module in seen:
            continue
        seen.add(module)
        path = run("pkg-config", "--path", module).stdout.strip()
        if not path:
            files[f"<pkg-config module {module}>"] = f"required by {needed_by}, not found"
            continue
        files[path] = f"pkg-config module {module}, required by {needed_by}"
        requires = run("pkg-config", "--print-requires", "--print-requires-private", module).stdout
        queue += [(line.split()[0], module) for line in requires.splitlines() if line.strip()]
    return files


def files_found_by_cmake(cache):
    """{file: why it is needed} for programs, libraries and CMake package files."""
    files = {}
    for key, (kind, value) in cache.items():
        if kind == "FILEPATH" and os.path.isfile(value):
            files[value] = key
        elif kind == "PATH" and key.endswith("_DIR") and os.path.isdir(value):
            for config in Path(value).iterdir():
                if re.search(r"(Config|-config)\.cmake$", config.name):
                    files[str(config)] = f"find_package ({key})"
    return files


def owners(paths):
    """{path: package} for paths that a package ships (under the name given, or the file a
    link or an alternative resolves to)."""
    owned = {}
    for attempt in (lambda p: p, os.path.realpath):
        asked = {attempt(p): p for p in paths if p not in owned}
        if not asked:
            break
        for line in run("dpkg-query", "-S", *asked).stdout.splitlines():
            packages, _, path = line.partition(": ")
            if path in asked and not line.startswith("diversion"):
                owned[asked[path]] = packages.split(",")[0].split(":")[0].strip()
    return owned


def installed_packages():
    """{name: [dependency groups]} and {virtual name: [providers]} of installed packages."""
    fields = "${db:Status-Abbrev}\t${Package}\t${Pre-Depends}, ${Depends}\t${Provides}\n"
    depends, providers = {}, {}
    for line in run("dpkg-query", "-W", "-f", fields).stdout.splitlines():
        status, name, deps, provides = line.split("\t")
        if not status.startswith("ii"):
            continue
        groups = [[re.split(r"[\s(:]", alt.strip())[0] for alt in group.split("|")]
                  for group in deps.split(",") if group.strip()]
        depends.setdefault(name, []).extend(groups)
        for virtual in provides.split(","):
            if virtual.strip():
                providers.setdefault(re.split(r"[\s(:]", virtual.strip())[0], []).append(name)
    return depends, providers


def brought_in(listed):
    """The installed packages the listed ones are, or depend on; of alternatives, the first
    one installed, as apt would keep it."""
    depends, providers = installed_packages()

    def installed(name):
        return [name] if name in depends else providers.get(name, [])

    closure, queue = set(), list(listed)
    while queue:
        for package in installed(queue.pop()):
            if package in closure:
                continue
            closure.add(package)
            for group in depends[package]:
                choice = next((installed(alt) for alt in group if installed(alt)), [])
                queue += choice
    return closure


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build, options = Path(sys.argv[1]), sys.argv[2:]
    listed = run(str(ROOT / "scripts/setup.sh"), "--list", *options).stdout.split()
    cache = read_cache(build)
    modules, failed_lookups = pkg_config_modules(cache)
    needed = files_found_by_cmake(cache) | files_of_modules(modules)
    owned = owners([p for p in needed if not p.startswith("<")])
    closure = brought_in(listed)

    setup = " ".join(["scripts/setup.sh", *options])
    problems = [f"  pkg-config found nothing for {prefix}: the configure log in {build} says why"
                for prefix in failed_lookups]
    problems += [f"  {path} ({why})" for path, why in needed.items() if path.startswith("<")]
    problems += [f"  {path} ({why}) comes from {owned[path]}"
                 for path, why in sorted(needed.items()) if path in owned and owned[path] not in closure]
    unowned = sorted(p for p in needed if p not in owned and not p.startswith("<"))
    for path in unowned:
        print(f"note: {path} ({needed[path]}) is from no Debian package; not checked")
    if problems:
        print(f"A fresh machine set up by {setup} lacks what this build found "
              f"({len(problems)}): add each package to its list in scripts/setup.sh.")
        print("\n".join(problems))
        sys.exit(1)
    print(f"{len(needed) - len(unowned)} files the build in {build} found come from the packages "
          f"{setup} installs, or from what they depend on.")


if __name__ == "__main__":
    main()
