#!/usr/bin/env bash
# Fails when a source file includes a header from a folder that its own folder
# may not use: the floors of src/ only point down (see README, "Layout").
# Usage: tools/check-includes.sh [ROOT]   (ROOT defaults to the repository)
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"

# Folders each folder may include besides itself: the same table as the
# koldran_floor() lines of CMakeLists.txt, which hold the link to it.
# "resources" is the string and command tables (included as "Strings.h" and
# "CommandTable.h").
declare -A allowed=(
  [text]=""
  [resources]="text"
  [data]="text"
  [calc]="data text"
  [files]="calc data text resources"
  [ui]="text resources"
  [dialogs]="ui files calc data text resources"
  [document]="ui files calc data text resources"
  [table]="document dialogs ui files calc data text resources"
  [plots]="document dialogs ui files calc data text resources"
  [shell]="document table plots dialogs ui files calc data text resources"
)
# The core is standard C++ only: no Qt header.
core="text resources data calc files"

status=0
while IFS= read -r file; do
  rel="${file#"$root"/}"
  case "$rel" in
    resources/*) folder=resources ;;
    src/*) folder="${rel#src/}"; folder="${folder%%/*}" ;;
  esac
  if [[ -z "${allowed[$folder]+x}" ]]; then
    echo "$rel: folder '$folder' has no rule in tools/check-includes.sh"; status=1; continue
  fi
  while IFS= read -r line; do
    n="${line%%:*}"; inc="${line#*:}"
    if [[ "$inc" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      target="${BASH_REMATCH[1]}"
      case "$target" in
        Strings.h|CommandTable.h) to=resources ;;
        */*) to="${target%%/*}" ;;
        *) to="$folder" ;;  # a header beside the file
      esac
      if [[ "$to" != "$folder" && " ${allowed[$folder]} " != *" $to "* ]]; then
        echo "$rel:$n: $folder may not include $target"; status=1
      fi
    elif [[ " $core " == *" $folder "* && "$inc" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<Q ]]; then
      echo "$rel:$n: the core ($folder) may not include Qt: ${inc#*<}"; status=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find "$root/src" $([[ -d "$root/resources" ]] && echo "$root/resources") \( -name '*.h' -o -name '*.cpp' \) | sort)
exit $status
