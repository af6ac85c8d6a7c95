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

# Ends the accessibility bus launcher and the menu commands still waiting for
# their answer; fine when they have ended already (the scripts' exit traps
# call it under set -e).
A11Y_CALLS=()
a11y_stop() {
  local pid
  for pid in "${A11Y_CALLS[@]}"; do kill "$pid" 2>/dev/null || true; done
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

# The first child of BUS PATH (to DEPTH levels down) with the role ROLE whose
# name, without its shortcut (after a tab), is NAME (any name when empty):
# prints "bus path".
_a11y_find() {
  local bus=$1 path=$2 role=$3 name=$4 depth=$5 cbus cpath found
  while read -r cbus cpath; do
    [ -n "$cbus" ] || continue
    if [ "$(a11y_role "$cbus" "$cpath")" = "$role" ]; then
      found=$(a11y_prop "$cbus" "$cpath" Name)
      if [ -z "$name" ] || [ "${found%%\\t*}" = "$name" ]; then
        echo "$cbus $cpath"
        return 0
      fi
    fi
    if [ "$depth" -gt 1 ] && _a11y_find "$cbus" "$cpath" "$role" "$name" $((depth - 1)); then return 0; fi
  done < <(a11y_children "$bus" "$path")
  return 1
}

# The item ITEM of the frame's menu MENU (names as shown, without "&" and
# shortcut): prints "bus path", or fails.
a11y_menu_item() {
  local bar menu popup
  bar=$(_a11y_find org.a11y.atspi.Registry /org/a11y/atspi/accessible/root "menu bar" "" 4) || return 1
  # shellcheck disable=SC2086
  menu=$(_a11y_find $bar "menu item" "$1" 1) || return 1
  # shellcheck disable=SC2086
  popup=$(_a11y_find $menu "popup menu" "" 1) || return 1
  # shellcheck disable=SC2086
  _a11y_find $popup "menu item" "$2" 1
}

# a11y_menu MENU ITEM: chooses the menu item by its name, as a screen reader
# does (its action). The call is not waited for: a command that opens a modal
# dialog answers only once the dialog has closed.
a11y_menu() {
  local item
  item=$(a11y_menu_item "$1" "$2") || { echo "no menu item \"$2\" in \"$1\"" >&2; return 1; }
  # shellcheck disable=SC2086
  set -- $item
  gdbus call --address "$A11Y_ADDRESS" -d "$1" -o "$2" -m org.a11y.atspi.Action.DoAction 0 \
    </dev/null >/dev/null 2>&1 &
  A11Y_CALLS+=($!)
}
