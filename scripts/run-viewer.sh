#!/usr/bin/env bash
# Starts the viewer on a file. With a display it just opens the window. Without one the
# viewer runs on a virtual X server: once its window shows the page, a picture of the
# screen goes to <build>/tavrix-window.png and the viewer is ended with SIGTERM (which
# it answers like a closed window: its temporary files go).
set -euo pipefail
build=$1; shift
exe="$build/viewer/tavrix"
if [ ! -x "$exe" ]; then
  echo "The viewer is not built ($exe is missing)." >&2
  exit 1
fi
if [ "$(id -u)" -eq 0 ]; then
  # The browser engine's sandbox cannot run as root.
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi

if [ "${1:-}" != "--on-virtual-display" ]; then
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$exe" "$@"
  fi
  echo "No display: the viewer runs on a virtual X server."
  # -noreset: the server would reset whenever its last client leaves (a look for the
  # window before the viewer has connected) and turn the viewer away meanwhile.
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$build" --on-virtual-display "$@"
fi
shift

shot="$build/tavrix-window.png"
"$exe" "$@" &
viewer=$!
stop() { kill -TERM "$viewer" 2>/dev/null || true; }
trap stop EXIT

# The page is shown once the window is there and the screen stops changing.
previous=""
stable=0
for _ in $(seq 1 120); do
  sleep 0.5
  if ! kill -0 "$viewer" 2>/dev/null; then
    echo "The viewer ended before its window showed the page." >&2
    exit 1
  fi
  windows=$(xwininfo -root -tree 2>/dev/null || true)
  [[ $windows == *'"Tavrix ver.'* ]] || continue
  import -window root "png:$shot.new" 2>/dev/null || continue
  if [ -n "$previous" ] && cmp -s "$shot.new" "$previous"; then
    stable=$((stable + 1))
    [ $stable -ge 4 ] && break
  else
    stable=0
  fi
  mv -f "$shot.new" "$shot"
  previous="$shot"
done
rm -f "$shot.new"
trap - EXIT
kill -TERM "$viewer"
status=0
wait "$viewer" || status=$?
if [ ! -s "$shot" ]; then
  echo "No picture of the window could be taken." >&2
  exit 1
fi
echo "The window as it showed the page: $shot"
echo "The viewer ended on SIGTERM with exit code $status."
exit $status
