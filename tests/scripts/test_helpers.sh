# shellcheck shell=bash
# Sourced by the shell tests that run runvq. The test sets test_name (the prefix of its messages)
# and work (its folder, where the program's out.txt and err.txt are kept) before using these.

# Ends the test with a failure, showing what the program wrote so the reason is in the log.
fail() {
  local f
  echo "$test_name: FAIL: $*" >&2
  for f in "$work"/out.txt "$work"/err.txt; do
    [ -s "$f" ] && { echo "--- $(basename "$f"):" >&2; cat "$f" >&2; }
  done
  exit 1
}
