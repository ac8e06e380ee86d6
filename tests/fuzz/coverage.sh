#!/usr/bin/env bash
# Lines of each reader covered by its fuzz target's inputs, with clang's
# source coverage: builds the replay drivers with the fuzz-coverage preset,
# replays the seed corpus and the regression inputs (and the corpus a fuzz run
# grew in build/fuzz/fuzz-corpus, when there is one), and prints llvm-cov's
# report for the files each target reads through.
#
#   tests/fuzz/coverage.sh [TARGET...]
#
# FUZZ_CORPUS names another folder of grown corpora (one folder per target).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
build=build/fuzz-coverage
cmake --preset fuzz-coverage >/dev/null
cmake --build --preset fuzz-coverage >/dev/null

# The program's files each target reads through.
readers() {
  case $1 in
    world_file) echo src/shell/worldfile.cpp src/shell/worldselect.cpp src/mapstore/aerial.cpp ;;
    map_file) echo src/mapstore/mapfile.cpp src/mapstore/maplayout.cpp src/mapstore/aerial.cpp ;;
    config_file | position_file) echo src/shell/config.cpp ;;
    help_file) echo src/shell/help.cpp ;;
    clipboard) echo src/editor/paste.cpp src/blocks/clipboard.cpp src/editor/savechanges.cpp ;;
    key_decoder) echo src/platform/keydecoder.cpp ;;
    mouse_input) echo src/platform/keydecoder.cpp src/platform/mouse.cpp ;;
    item_file) echo src/items/itemfile.cpp src/items/itemmode.cpp src/items/itemeditor.cpp ;;
    igm_file) echo src/blocks/igm.cpp ;;
    recovery_file) echo src/editor/recovery.cpp ;;
    world_check) echo src/commands/check.cpp src/commands/repair.cpp src/commands/worldread.cpp \
      src/mapstore/maplayout.cpp src/items/itemfile.cpp ;;
    export) echo src/commands/export.cpp src/commands/worldread.cpp src/commands/ansiwriter.cpp \
      src/commands/htmlwriter.cpp src/commands/pngwriter.cpp src/commands/mappicture.cpp \
      src/commands/atlas.cpp src/commands/consolefont.cpp src/mapstore/maplayout.cpp ;;
    *) echo src ;;
  esac
}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in tests/fuzz/targets/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
for target in "${targets[@]}"; do
  profiles="$build/profiles/$target"
  rm -rf "$profiles"
  mkdir -p "$profiles"
  inputs=("$root/tests/fuzz/corpus/$target" "$root/tests/fuzz/regressions/$target")
  grown="${FUZZ_CORPUS:-build/fuzz/fuzz-corpus}/$target"
  [ -d "$grown" ] && inputs+=("$(cd "$grown" && pwd)")
  LLVM_PROFILE_FILE="$root/$profiles/%p.profraw" "$build/tests/fuzz/replay_$target" "${inputs[@]}" 2>/dev/null
  llvm-profdata merge -sparse "$profiles"/*.profraw -o "$profiles/merged.profdata"
  echo "== $target"
  # shellcheck disable=SC2046
  llvm-cov report "$build/tests/fuzz/replay_$target" -instr-profile="$profiles/merged.profdata" \
    $(readers "$target") | sed -n '1,2p;3,$p'
done
