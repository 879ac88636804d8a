# The shell run's save-a-copy part, after the parts that build on the
# document the one before left active: a copy of an unchanged document through
# File > 複製を保存, natively and as PNG; the document keeps its name and,
# unchanged, closes without a question.
# Needs what smoke-shell.sh sets; leaves the program running.

# File > 複製を保存 by keys, the name typed; waits for the copy's file.
savecopy_by_keys() {   # windows-path
    local file
    file=$(unix_path "$1")
    rm -f "$file"
    file_save_by_keys y 複製を保存 "$1" 30
    for _ in {1..100}; do [ -s "$file" ] && break; sleep 0.1; done
    [ -s "$file" ] || fail "複製を保存 wrote no $1"
    window_gone '複製を保存' || fail "the save-a-copy dialog stayed open"
}

savecopy_checks() {
    local copy st t
    for copy in copy.qvf copy.png; do
        open_fixture_document "$out/savecopy.qvf" 160 120 "the save-a-copy part"
        savecopy_by_keys "$(winpath "$out")\\$copy"
        # The save's command handled, its title (if any) set.
        program_settled || fail "the program did not settle after 複製を保存 as $copy"
        t=$(helper_ask titles | tr -d '\r')
        grep -qF 'savecopy.qvf (' <<<"$t" || fail "after 複製を保存 as $copy the document is not savecopy.qvf: \"$t\""
        grep -q "^${copy//./\\.} (" <<<"$t" && fail "after 複製を保存 the document took the copy's name: \"$t\""
        # Unchanged, it closes without asking.
        main_keys ctrl+w
        for _ in {1..30}; do
            end_program_state_to st
            [[ $st == *'box: '* ]] && break
            t=$(helper_ask titles | tr -d '\r')
            grep -qF 'savecopy.qvf (' <<<"$t" || break
            sleep 0.1
        done
        if [[ $st == *'box: '* ]]; then
            helper_run answer 7
            fail "closing asked about the unchanged document after 複製を保存 as $copy: $(sed -n 's/^box: //p' <<<"$st")"
        fi
        t=$(helper_ask titles | tr -d '\r')
        grep -qF 'savecopy.qvf (' <<<"$t" && fail "Ctrl+W left the document open after 複製を保存 as $copy"
    done
    echo "smoke: 複製を保存 kept the document unchanged under its own name"
}
