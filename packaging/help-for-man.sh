#!/bin/sh
# Stands in for the program when help2man writes the man page: runs $KOLDRAN
# with the same arguments and hands on its output, except that the usage block
# of --help ("Использование:" and the "  koldran …" lines under it) is put in
# the "Usage: …" / "  or: …" form from which help2man builds the SYNOPSIS.
if [ "$1" != "--help" ]; then
  exec "$KOLDRAN" "$@"
fi
"$KOLDRAN" --help | awk '
  /^Использование:$/ { usage = 1; first = 1; next }
  usage && /^  koldran / {
    sub(/^  /, "")
    print (first ? "Usage: " : "  or: ") $0
    first = 0
    next
  }
  { usage = 0; print }
'
