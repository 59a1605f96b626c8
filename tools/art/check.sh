#!/usr/bin/env bash
# Regenerates a sample of the pictures into a temporary folder and compares
# them byte for byte with the committed ones, then checks the manifest.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
/usr/bin/python3 "$here/make_art.py" --check
/usr/bin/python3 "$here/check_sprites.py"
