#!/usr/bin/env bash
# test.sh: builds Quovel and runs every test, from a fresh Debian 12 machine on.
#   1. installs the Debian packages that are missing (tools/deps.sh test)
#   2. the lint gate (tools/lint.sh)
#   3. configure and build with warnings as errors; check the desktop entry and the
#      AppStream metainfo with their validators
#   4. every test: unit, X11 back end and the end-to-end tests of the real keyboard under
#      Xvfb + openbox, among them the installed program, its man page (man --warnings)
#      and its Debian package (built as a packager builds it, twice in different folders
#      to compare, and checked with lintian)
#   5. a Release build with warnings as errors (the optimiser warns of more) and its tests
#      that need no display
#   6. an AddressSanitizer + UndefinedBehaviorSanitizer build and its unit, Qt and X11
#      back-end tests
# BUILD_DIR (default: build), RELEASE_BUILD_DIR (default: BUILD_DIR-release) and
# SANITIZE_BUILD_DIR (default: BUILD_DIR-sanitize) choose the build trees; JOBS (default:
# the number of processors) how many build and test jobs run at once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build_dir=${BUILD_DIR:-$root/build}
sanitize_dir=${SANITIZE_BUILD_DIR:-$build_dir-sanitize}
release_dir=${RELEASE_BUILD_DIR:-$build_dir-release}
jobs=${JOBS:-$(nproc)}

step() { printf '\n==== %s\n' "$*"; }

step "packages"
"$root/tools/deps.sh" test

step "lint"
"$root/tools/lint.sh"

step "build ($build_dir)"
# Tests and benchmarks on explicitly: tools/run.sh builds the same tree without them.
cmake -S "$root" -B "$build_dir" -DQUOVEL_WERROR=ON -DQUOVEL_TESTS=ON -DQUOVEL_BENCHMARKS=ON
cmake --build "$build_dir" -j"$jobs"

step "desktop entry and metainfo"
# The metainfo as the build configured it; the end-to-end tests check the installed tree.
desktop-file-validate "$root"/data/*.desktop
appstreamcli validate --no-net --strict "$build_dir"/data/*.metainfo.xml

step "tests"
# Tests that need no display run in parallel; those with their own X server run one after
# another, so that the timing of a loaded machine does not decide them.
ctest --test-dir "$build_dir" --output-on-failure -j"$jobs" -LE 'x11|integration'
ctest --test-dir "$build_dir" --output-on-failure -L 'x11|integration'

step "release build ($release_dir)"
# The fuzzer's bounded run is the default tree's; it builds with its own compiler flags.
cmake -S "$root" -B "$release_dir" -DQUOVEL_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
    -DQUOVEL_TESTS=ON -DQUOVEL_BENCHMARKS=ON -DQUOVEL_FUZZ=OFF
cmake --build "$release_dir" -j"$jobs"

step "release tests"
# The suites with an X server of their own ran above against the default build; here the
# optimised code runs the tests that need no display.
ctest --test-dir "$release_dir" --output-on-failure -j"$jobs" -LE 'x11|integration'

step "sanitizer build ($sanitize_dir)"
cmake -S "$root" -B "$sanitize_dir" -DQUOVEL_WERROR=ON -DQUOVEL_SANITIZE=ON \
    -DQUOVEL_TESTS=ON -DQUOVEL_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug
cmake --build "$sanitize_dir" -j"$jobs"

step "sanitizer tests"
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir "$sanitize_dir" --output-on-failure -j"$jobs" -L 'unit|qt'
ctest --test-dir "$sanitize_dir" --output-on-failure -L x11

step "all tests passed"
