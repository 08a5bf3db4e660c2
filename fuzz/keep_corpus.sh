#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Minimises each target's kept corpus (fuzz/corpus/<target>/) together with
# what runs of a fuzz build found (BUILD_DIR/fuzz-corpus/<target>/), with
# libFuzzer's -merge=1: the smallest set of inputs that covers as much, and
# puts it back in fuzz/corpus/<target>/ to be committed.
#   fuzz/keep_corpus.sh BUILD_DIR [TARGET...]   (default: every target)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:?usage: fuzz/keep_corpus.sh BUILD_DIR [TARGET...]}" && pwd)"
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_settings fuzz_convert fuzz_module fuzz_design fuzz_texts fuzz_settings_large
    fuzz_editor fuzz_text_file fuzz_convert_options fuzz_in_place)
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$here/cmake/lsan.supp:print_suppressions=0}"
for target in "${targets[@]}"; do
    kept="$here/fuzz/corpus/$target"
    found="$build/fuzz-corpus/$target"
    merged="$(mktemp -d)"
    mkdir -p "$kept" "$found"
    "$build/bin/$target" -merge=1 -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        "$merged" "$kept" "$found" >"$build/fuzz-merge-$target.log" 2>&1
    rm -rf "$kept"
    mkdir -p "$kept"
    cp "$merged"/* "$kept"/ 2>/dev/null || true
    touch "$kept/.keep" # the folder stays in git when nothing is kept
    rm -rf "$merged"
    echo "$target: $(ls "$kept" | wc -l) inputs, $(du -sh "$kept" | cut -f1)"
done
