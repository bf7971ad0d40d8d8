#!/usr/bin/env bash
# The demo's steps on a display with real input (scripts/demo runs it in a
# network of its own): the installer's wizard, the front end making a
# pupil's site, a game; or, with --uninstall, the uninstall. Screenshots go
# to the output folder.
set -u
ip link set lo up
top=$1 out=$2 dist=$3 root=$4 target=$5 mode=$6
. "$top/scripts/lib/xdrive.sh"
shot() { sleep "${2:-0.5}"; import -window root "$out/$1.png"; }

if [ "$mode" = --uninstall ]; then
  "$target/uninstall" /uninstall > "$out/uninstall.log" 2>&1 &
  box=$(window "Απεγκατάσταση εφαρμογής") || fail "The uninstall question did not appear."
  shot u1-question
  xdotool windowfocus --sync "$box" key Return
  box=$(window Morvane 600) || fail "The uninstall did not finish."
  shot u2-done
  xdotool windowfocus --sync "$box" key Return
  wait
  [ -d "$target" ] && fail "The install folder is still there."
  echo "The demo installation is removed."
  exit 0
fi

# The wizard: page 1, the stand-alone installation, page 6 (the domain), page 7.
"$dist/Quintral" > "$out/quintral.log" 2>&1 &
wizard=$(window "Morvane Quintral Installer") || fail "The installer did not show its window (see $out/quintral.log)."
shot 1-wizard-folder
click_in "$wizard" 644 550
shot 2-wizard-installing 2
for _ in $(seq 1200); do
  [ -e "$target/uninstall" ] && break
  problem=$(xdotool search --onlyvisible --name "^(Σφάλμα|Σφάλμα εγκατάστασης)\$" 2>/dev/null | head -1)
  [ -n "$problem" ] && { shot 2-wizard-installing; fail "The installation reports a problem (see $out/2-wizard-installing.png)."; }
  sleep 0.1
done
[ -e "$target/uninstall" ] || fail "The installation did not finish in 2 minutes."
shot 3-wizard-domain 1
xdotool type --delay 40 "gymnasio-demo"
click_in "$wizard" 644 550
shot 4-wizard-done 1
click_in "$wizard" 742 550
parvik=$(window_of_class Parvik 600) || fail "The front end did not start."
eval "$(xdotool getwindowgeometry --shell "$parvik")"
wait_painted $((X + 20)) $((Y + 20))
xdotool mousemove --sync $((X + WIDTH - 4)) $((Y + HEIGHT - 4))
shot 5-parvik 1

# A pupil makes a site: the user name typed in, "create" clicked.
xdotool mousemove --sync $((X + 817)) $((Y + 205)) click 1
xdotool type --delay 30 "eleni"
xdotool mousemove --sync $((X + 817)) $((Y + 327)) click 1
box=$(window "Στοιχεία σύνδεσης" 1200) || { shot 6-site-created; fail "No box came after \"create\" (see $out/6-site-created.png)."; }
shot 6-site-created
xdotool windowfocus --sync "$box" key Return
shot 7-class-sites 1

# A game from its tile: the tutorial, then the game; Esc brings Parvik back.
click_tile "$out/7-class-sites.png" "#f28c28" || fail "The \"Απλό κλικ\" tile was not found."
if videos=$(window Videos); then
  shot 8-tutorial 2
  xdotool windowfocus --sync "$videos" key Escape
fi
game=$(window "Απλό κλικ") || fail "The game did not start."
shot 9-game 1
xdotool windowfocus --sync "$game" key Escape
in_state "$parvik" Normal || fail "Parvik did not come back after the game."
shot 10-back 1
xdotool windowfocus --sync "$parvik" key Escape
exit 0
