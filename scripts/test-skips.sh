#!/usr/bin/env bash
# After a CTest run: prints how many test functions were skipped and why,
# and fails when a test program was skipped as a whole, which it is only
# when a tool is missing that scripts/test.sh installs (see tests/TestMain.h).
#   test-skips.sh <LastTest.log> <ctest's own output>
set -euo pipefail
log="$1"
summary="$2"
# QtTest writes "SKIP   : Class::function(data tag) reason".
skips=$(grep -a '^SKIP   : ' "$log" | sed -e 's/^SKIP   : [A-Za-z0-9_:]*([^)]*) *//' || true)
if [ -n "$skips" ]; then
  echo "Skipped test functions: $(printf '%s\n' "$skips" | wc -l), by reason:"
  printf '%s\n' "$skips" | sort | uniq -c | sort -rn
else
  echo "Skipped test functions: 0"
fi
skipped=$(grep -a -E '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$summary" | sed -E 's/^[[:space:]]*[0-9]+ - (.*) \(Skipped\)$/\1/' || true)
if [ -n "$skipped" ]; then
  echo "error: skipped for a missing tool that this command installs (see the \"missing tool\" reasons above):" >&2
  printf '  %s\n' $skipped >&2
  exit 1
fi
