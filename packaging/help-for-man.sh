#!/bin/sh
# Stands in for the program when help2man writes a man page: runs $KOLDRAN in
# the language $KOLDRAN_LANG (ru or en; help2man clears the locale variables,
# so the language is given as --lang) with the same arguments and hands on its
# output, except that the usage block of --help ("Использование:" or "Usage:"
# and the "  koldran …" lines under it) is put in the "Usage: …" / "  or: …"
# form from which help2man builds the SYNOPSIS.
lang=${KOLDRAN_LANG:?KOLDRAN_LANG must be ru or en}
if [ "$1" != "--help" ]; then
  exec "$KOLDRAN" --lang "$lang" "$@"
fi
"$KOLDRAN" --lang "$lang" --help | awk '
  /^(Использование|Usage):$/ { usage = 1; first = 1; next }
  usage && /^  koldran / {
    sub(/^  /, "")
    print (first ? "Usage: " : "  or: ") $0
    first = 0
    next
  }
  { usage = 0; print }
'
