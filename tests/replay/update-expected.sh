#!/usr/bin/env bash
# Records what the stage-1 replay is expected to do. Run it only after a
# deliberate change of the game's behaviour, and review the difference.
#   tests/replay/update-expected.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$work" && "$build/vexo2-sim" --seed 1 --input "$here/stage1.input" --trace trace.jsonl)
python3 - "$work/trace.jsonl" > "$here/stage1.expected" <<'PY'
import json, sys
print("# frame checksum, every 300 frames of the stage-1 replay (update-expected.sh)")
for line in open(sys.argv[1]):
    d = json.loads(line)
    if d["frame"] % 300 == 0:
        print(d["frame"], d["checksum"])
PY
echo "wrote $here/stage1.expected"
