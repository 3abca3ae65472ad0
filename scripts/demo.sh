#!/usr/bin/env bash
# Builds the tools, lays a demo game folder in demo/ (the program beside a set of sample
# game files) and starts the properties editor there. The dungeon editor reads the dungeon
# files of the folder it is started in: cd demo && ./dungeon-editor
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
rm -rf demo
mkdir -p demo
cp -a scripts/demo-data/. demo/
cp build/apps/Kelvarn build/apps/dungeon-editor demo/
cd demo
exec ./Kelvarn
