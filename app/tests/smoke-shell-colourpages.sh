# Sourced by smoke-shell.sh: the colour box's gradient and texture pages,
# each shown once by its tab and shot against a baseline (the gradient
# preview blanked). On the gradient page the second direction button turns
# the preview round; the first turns it back. The box goes back to the tab
# it was found on, the tone view and the command panel to how they were.
# Needs what smoke-shell.sh sets; leaves the program running.

colourpages_click() {   # l t r b
    xdotool windowraise "$colourpages_panel"
    sleep 0.2
    xdotool mousemove $((($1 + $3) / 2)) $((($2 + $4) / 2)) click 1
    sleep 0.5
    xdotool mousemove 1000 740
    sleep 0.2
}

colourpages_tab() {   # tab index, a control of its page
    local rect
    rect=$(helper_read tab 1845 "$1") || fail "the colour box has no tab $1"
    colourpages_click $rect
    panel_rect "$2" >/dev/null || fail "the colour box's tab $1 did not show the control $2"
}

# Control $1 (or the whole box, 1845) as it shows, cut out as $2.
colourpages_cut() { panel_control_shot "$colourpages_panel" "$1" "$2"; }   # id, name

# A click on the control $1 ($2 fails the run without it), then the
# control $3 cut out as $4; the pixels by which it differs from the cut-out
# $5 in `differ`.
colourpages_press() {   # id failure id name earlier-name
    local rect
    rect=$(panel_rect "$1") || fail "$2"
    colourpages_click $rect
    colourpages_cut "$3" "$4"
    differ=$(compare -metric AE -fuzz 10% "$out/$5.png" "$out/$4.png" null: 2>&1)
}

colourpages_checks() {
    local was
    cmdpanel_find colourpages_panel "" was shown
    # The tab the box shows: the page whose control is shown (the swatches
    # have none of their own).
    local found=0 tab
    for tab in 1:1150 2:1852 3:1180 4:1203; do
        panel_rect "${tab#*:}" >/dev/null && found=${tab%%:*} && break
    done

    colourpages_cut 1132 colourpages-tone-before
    colourpages_tab 3 1180
    colourpages_cut 1845 colourpages-gradient
    # The preview runs between the panel's colours, which earlier parts set:
    # it is blanked for the comparison.
    local bl bt pl pt pr pb
    read -r bl bt _ _ <<<"$(panel_rect 1845)"
    read -r pl pt pr pb <<<"$(panel_rect 1180)"
    [ -n "$pb" ] || fail "no gradient preview"
    mogrify -fill black -draw "rectangle $((pl - bl)),$((pt - bt)) $((pr - bl - 1)),$((pb - bt - 1))" \
        "$out/colourpages-gradient.png" || fail "cannot blank the gradient preview"
    match_baseline "$out/colourpages-gradient.png" colourpages-gradient 60
    colourpages_cut 1180 colourpages-preview-first
    local differ
    colourpages_press 1182 "no second direction button" 1180 colourpages-preview-second colourpages-preview-first
    [ "${differ%% *}" -gt 100 ] 2>/dev/null || fail "the direction button did not change the preview ($differ)"
    echo "smoke-shell: a gradient direction changed the preview in $differ pixels"
    colourpages_press 1181 "no first direction button" 1180 colourpages-preview-back colourpages-preview-first
    [ "${differ%% *}" -le 20 ] 2>/dev/null || fail "the first direction did not bring the preview back ($differ)"

    colourpages_tab 4 1203
    colourpages_cut 1845 colourpages-texture
    match_baseline "$out/colourpages-texture.png" colourpages-texture 60

    case $found in
    1) colourpages_tab 1 1150 ;;
    2) colourpages_tab 2 1852 ;;
    *) colourpages_tab "$found" 1845 ;;
    esac
    # The tone the gradient page may have switched on goes off again.
    colourpages_cut 1132 colourpages-tone-end
    differ=$(compare -metric AE -fuzz 10% "$out/colourpages-tone-before.png" "$out/colourpages-tone-end.png" null: 2>&1)
    if [ "${differ%% *}" -gt 20 ] 2>/dev/null; then
        colourpages_press 1132 "no tone view" 1132 colourpages-tone-end colourpages-tone-before
        [ "${differ%% *}" -le 20 ] 2>/dev/null || fail "the tone view is not as it was ($differ)"
    fi
    cmdpanel_to "$colourpages_panel" "$was"
}
