#!/bin/sh
# Runs one UI test program. Tests named ...OnDesktop open real windows: without a display they
# run under a virtual X server when xvfb-run is installed (and skip themselves otherwise).
case "$*" in
  *OnDesktop*)
    if [ -z "$DISPLAY" ] && command -v xvfb-run >/dev/null 2>&1; then
      exec xvfb-run -a "$@"
    fi ;;
esac
exec "$@"
