# Sourced by smoke-shell.sh, late in the list (its commands change
# documents and windows): every item of the menu bar reached by the keyboard. Each top
# menu opens with Alt and its letter (a shot of it open,
# smoke-menukeys-menu-<n>.png); the arrows walk to each item (Right into a
# submenu) and Return chooses it; a dialog or box it opens is cancelled
# and the program must answer after each. A greyed item chosen so does
# nothing (Wine closes the menu on Return either way, so the run cannot
# tell it from an item without a window; the enable rules are the shell
# tests'). Items that would end the document, the program, the main
# window's normal view or open the About box (it ends on a click) are
# walked to only; the bar toggles are chosen twice.
# Needs what smoke-shell.sh sets; leaves the program running.

# The menu bar of the resource script: "T letter" for a top menu, then
# "I first second id text" for each item (positions among the entries that
# are no separators; second is - outside a submenu).
menukeys_menu() {
    awk '
        /^IDR_MAINFRAME MENU/ { on = 1; next }
        !on { next }
        /^END/ && depth == 1 { exit }
        /^ *BEGIN/ { depth++; next }
        /^ *END/ { depth--; next }
        /SEPARATOR/ { next }
        /POPUP/ {
            if (depth == 1) {
                match($0, /&./); print "T", tolower(substr($0, RSTART + 1, 1)); first = -1
            } else { first++; second = -1 }
            next
        }
        /MENUITEM/ {
            id = $0; sub(/.*", */, "", id); sub(/,.*/, "", id)
            text = $0; sub(/^[^"]*"/, "", text); sub(/".*/, "", text)
            if (depth == 2) { first++; print "I", first, "-", id, text }
            else { second++; print "I", first, second, id, text }
        }' "$here/../../resources/Tarvelin.rc"
}

# Resolves a symbolic id through the resource header (read once into
# menukeys_ids) into the variable named $1.
declare -A menukeys_ids=()
menukeys_id_to() {   # variable id
    local _name _value
    case $2 in
    [0-9]*) printf -v "$1" %s "$2" ;;
    *)
        if [ "${#menukeys_ids[@]}" = 0 ]; then
            while read -r _name _value; do
                menukeys_ids[$_name]=$_value
            done < <(awk '$1 == "#define" { print $2, $3 }' "$here/../../resources/TarvResource.h")
        fi
        printf -v "$1" %s "${menukeys_ids[$2]:-}"
        ;;
    esac
}

# Closes what the last choice opened, a box or a dialog; menukeys_kind
# becomes "dialog" or "ran". Whether a window comes is known from the
# program, not from a time: the menu is closed first (its command is then
# queued), and the program is asked to settle (framework/Wnd.h's queue
# mark): "settled" once the command's handler has returned and the queue is
# empty, so no window of it is to come; "modal" while a dialog or box of it
# holds the main window, which is closed once it is up, and asked again.
menukeys_settle() {
    local st active title kind=ran said end=$((SECONDS + 120))
    menu_closed "the menu item"
    while [ $SECONDS -lt $end ]; do
        said=settled
        program_settled_within 60 || said=$program_settle_said
        # The look is read in this shell: a process for each question took
        # minutes of a run's processor.
        end_program_state_to st
        st=$'\n'$st$'\n'
        [[ $st == *$'\n'answered$'\n'* ]] || fail "the program did not answer after a menu item"
        state_lines_to active active "$st"
        title=${active##* \"}
        title=${title%\"}
        if [[ $st == *$'\n'box:\ * ]]; then
            kind=dialog
            helper_run answer 2
            helper_run answer 7
            helper_run answer 1
        elif [[ $st == *$'\n'menu$'\n'* ]]; then
            xdotool key Escape Escape Escape
        elif [[ $active == "#32770 "* ]]; then
            kind=dialog
            # Cancel once its loop has handled its start.
            dialog_settled "$title"
            helper_run item "$title" 2 click ||
                xdotool key Escape
        elif [ -n "$active" ] && [[ $title != Tarvelin* ]]; then
            kind=dialog
            xdotool key Escape
        elif [ "$said" = settled ]; then
            menukeys_kind=$kind
            return 0
        else
            # A dialog or box on its way (the main window already disabled).
            sleep 0.1
        fi
    done
    fail "the menu item left \"$active\" open (the program said \"$said\")"
}

# Walks to item (first, second) of top menu $1 and chooses it when $4 is
# "run" (menukeys_kind as menukeys_settle sets it, else "walked"). A negative
# first counts from the end (Up from the first item wraps to the last).
menukeys_item() {
    local letter=$1 first=$2 second=$3 how=$4
    wait_menubar_enabled
    program_settled || fail "a window of the program holds the main window before Alt+$letter"
    xdotool key "alt+$letter"
    # The keys below go to the menu once it is open.
    menu_opened "Alt+$letter"
    # The walk and the choice in one xdotool: the menu's loop takes the
    # keys in order (Right shows the submenu before it reads the next).
    local keys=() i
    if [ "$first" -ne 0 ]; then
        keys+=(key --delay 20)
        for ((i = 0; i < ${first#-}; i++)); do
            [ "$first" -gt 0 ] && keys+=(Down) || keys+=(Up)
        done
    fi
    if [ "$second" != - ]; then
        keys+=(key Right)
        if [ "$second" -gt 0 ]; then
            keys+=(key --delay 20)
            for ((i = 0; i < second; i++)); do keys+=(Down); done
        fi
    fi
    if [ "$how" != run ]; then
        xdotool "${keys[@]}" key Escape Escape Escape
        menu_closed "Escape in a walked menu"
        menukeys_kind=walked
        return 0
    fi
    xdotool "${keys[@]}" key Return
    menukeys_settle
}

menukeys_checks() {
    local img="$out/menukeys.png" letter="" n=0 st first second id text ran=0 walked=0 dialogs=0
    convert -size 120x90 xc:white "$img" || fail "no image for the keyboard pass"
    open_document "$img"
    main_keys Escape
    local -a lines
    mapfile -t lines < <(menukeys_menu)
    [ "${#lines[@]}" -gt 150 ] || fail "the resource script gave ${#lines[@]} menu lines"
    # The last position of each top menu.
    local -A last=()
    local line mru=""
    for line in "${lines[@]}"; do
        [[ $line == T* ]] && letter=${line#T }
        [[ $line == I* ]] && read -r _ first _ <<<"$line" && last[$letter]=$first
    done
    for line in "${lines[@]}"; do
        if [[ $line == T* ]]; then
            letter=${line#T }
            n=$((n + 1))
            wait_menubar_enabled
            program_settled || fail "a window of the program holds the main window before Alt+$letter"
            xdotool key "alt+$letter"
            menu_opened "Alt+$letter"
            # A record for the eye, not compared: the menu is shown (its
            # first painting is the menu loop's own).
            shot "menukeys-menu-$n"
            xdotool key Escape Escape
            menu_closed "Escape in the menu of Alt+$letter"
            continue
        fi
        read -r _ first second id text <<<"$line"
        menukeys_id_to id "$id"
        # The recent files take the place of one item and may be up to
        # four: File's items below them are counted from the end.
        if [ "$id" = 57616 ]; then
            mru=$first
        elif [ "$letter" = f ] && [ -n "$mru" ]; then
            first=$((first - ${last[$letter]} - 1))
        fi
        case $id in
        # Close, close all, exit, print preview, print, printer setup, the
        # viewer's two modes, the recent files: walked to only.
        57602 | 34561 | 57665 | 57609 | 57607 | 57606 | 33537 | 33538 | 57616 | 57664)
            menukeys_item "$letter" "$first" "$second" walk
            walked=$((walked + 1))
            continue
            ;;
        esac
        menukeys_item "$letter" "$first" "$second" run
        ran=$((ran + 1))
        [ "$menukeys_kind" = dialog ] && dialogs=$((dialogs + 1))
        case $id in
        # The bars and view marks toggle: chosen again.
        33544 | 505 | 59393 | 33545 | 33543 | 33547) menukeys_item "$letter" "$first" "$second" run ;;
        esac
    done
    [ "$n" = 11 ] || fail "the keyboard opened $n top menus, not 11"
    echo "smoke-shell: the keyboard reached every menu item: $ran chosen ($dialogs with a dialog or box, cancelled), $walked walked to"
    main_keys Escape
}
