#!/usr/bin/env bash
# Starts the viewer on a file; without a display it runs on a virtual one.
set -euo pipefail
build=$1; shift
exe="$build/viewer/tavrix"
if [ ! -x "$exe" ]; then
  echo "The viewer is not built yet; the libraries and tests are ($build)."
  exit 0
fi
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting the viewer on a virtual X server (xvfb-run)."
  exec xvfb-run -a "$exe" "$@"
fi
exec "$exe" "$@"
