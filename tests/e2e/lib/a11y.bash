# The accessibility tree of the running program, read over AT-SPI with gdbus
# (no Python needed), for end-to-end scripts that already have a display and a
# private session bus (tests/e2e/e2e-lib.bash). Sourced, not a test of its own.

# Starts the accessibility bus; sets A11Y_ADDRESS. Qt programs started after
# this with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 publish their widgets on it.
a11y_start() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  A11Y_LAUNCHER=$!
  local i
  for i in $(seq 100); do
    A11Y_ADDRESS=$(gdbus call --session -d org.a11y.Bus -o /org/a11y/bus -m org.a11y.Bus.GetAddress 2>/dev/null |
      sed -nE "s/^\('(.*)',\)$/\1/p")
    [ -n "$A11Y_ADDRESS" ] && return 0
    sleep 0.05
  done
  return 1
}

# Ends the accessibility bus launcher; fine when it has ended already (the
# scripts' exit traps call it under set -e).
a11y_stop() {
  if [ -n "${A11Y_LAUNCHER:-}" ]; then kill "$A11Y_LAUNCHER" 2>/dev/null || true; fi
}

a11y_call() { gdbus call --address "$A11Y_ADDRESS" -d "$1" -o "$2" -m "$3" "${@:4}" </dev/null 2>/dev/null; }
a11y_children() {
  # gdbus names the type of the first path only: (':1.0', objectpath '/a'), (':1.0', '/b')
  a11y_call "$1" "$2" org.a11y.atspi.Accessible.GetChildren | grep -oE "\('[^']*', (objectpath )?'[^']*'\)" |
    sed -E "s/^\('([^']*)', (objectpath )?'([^']*)'\)$/\1 \3/"
}
a11y_prop() {
  a11y_call "$1" "$2" org.freedesktop.DBus.Properties.Get org.a11y.atspi.Accessible "$3" |
    sed -E "s/^\(<'(.*)'>,\)$/\1/; s/^\(<\"(.*)\">,\)$/\1/"
}
a11y_role() { a11y_call "$1" "$2" org.a11y.atspi.Accessible.GetRoleName | sed -E "s/^\('(.*)',\)$/\1/"; }

# Prints one line per accessible object, depth first:
# depth<TAB>role<TAB>name<TAB>description<TAB>bus<TAB>path
a11y_dump() {
  _a11y_walk org.a11y.atspi.Registry /org/a11y/atspi/accessible/root 0 "${1:-14}"
}
_a11y_walk() {
  local bus=$1 path=$2 depth=$3 max=$4 role
  role=$(a11y_role "$bus" "$path")
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$depth" "$role" "$(a11y_prop "$bus" "$path" Name)" \
    "$(a11y_prop "$bus" "$path" Description)" "$bus" "$path"
  [ "$depth" -ge "$max" ] && return
  # The menus are many objects and say nothing about the windows: not walked.
  [ "$role" = "menu bar" ] && return
  local cbus cpath
  while read -r cbus cpath; do
    [ -n "$cbus" ] || continue
    _a11y_walk "$cbus" "$cpath" $((depth + 1)) "$max"
  done < <(a11y_children "$bus" "$path")
}

# a11y_wait SECONDS PATTERN...: dumps the tree until every extended regular
# expression matches some line, or the time runs out (status 1). The last
# dump is left in A11Y_DUMP.
a11y_wait() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds)) pattern missing
  while :; do
    A11Y_DUMP=$(a11y_dump)
    missing=""
    for pattern in "$@"; do
      grep -qE -- "$pattern" <<<"$A11Y_DUMP" || missing="$pattern"
    done
    [ -z "$missing" ] && return 0
    [ "$SECONDS" -ge "$deadline" ] && { echo "not found: $missing" >&2; return 1; }
    sleep 0.3
  done
}
