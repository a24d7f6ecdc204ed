#!/bin/sh
# Runs one test command in a folder of its own, made afresh under $TMPDIR (or
# /tmp) and removed when the command ends: HOME, TMPDIR and the XDG folders
# point into it, so no test sees what another test, an earlier run or the
# user's own programs left in /tmp or in HOME.
#   sh tests/run_isolated.sh COMMAND [ARGUMENTS...]
# The folder is NIVAREL_TEST_ROOT; HOME is its home/, TMPDIR its tmp/.
root=$(mktemp -d "${TMPDIR:-/tmp}/nivarel-test.XXXXXX") || exit 1
trap 'rm -rf "$root"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
mkdir -m 0700 "$root/home" "$root/tmp" "$root/runtime" || exit 1
export NIVAREL_TEST_ROOT="$root" HOME="$root/home" TMPDIR="$root/tmp" XDG_RUNTIME_DIR="$root/runtime" \
  XDG_CONFIG_HOME="$root/home/.config" XDG_DATA_HOME="$root/home/.local/share" \
  XDG_CACHE_HOME="$root/home/.cache" XDG_STATE_HOME="$root/home/.local/state"
"$@"
status=$?
exit $status
