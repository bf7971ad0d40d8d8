# Shell functions that drive the kit's windows on a display with real input
# (xdotool), for the demos. Source it inside the display's shell.

# Prints the message and the end of the last log, then ends the script.
fail() {
  echo "$1" >&2
  exit 1
}

# Waits for a visible window of that exact name (tenths of a second, default
# 100); prints its id.
window() {
  for _ in $(seq "${2:-100}"); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# The same for a window class (a borderless window may have no caption).
window_of_class() {
  for _ in $(seq "${2:-100}"); do
    id=$(xdotool search --onlyvisible --class "$1" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits up to 10 s for the window to be in that state (Normal, Iconic).
in_state() {
  for _ in $(seq 100); do
    xprop -id "$1" WM_STATE 2>/dev/null | grep -q "window state: $2" && return 0
    sleep 0.1
  done
  return 1
}

# A left click at a place of a window, in its own pixels.
click_in() {
  xdotool mousemove --window "$1" "$2" "$3"
  xdotool click 1
}

# "#rrggbb" of a screen pixel.
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -1
}

# Waits up to 10 s until a screen pixel is no longer black (first paint).
wait_painted() {
  for _ in $(seq 100); do
    [ "$(pixel "$1" "$2")" != "#000000" ] && return 0
    sleep 0.1
  done
  return 1
}

# Clicks the middle of the largest area of that exact colour in a screenshot
# (a tile of the front end's page).
click_tile() {
  box=$(convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -trim -format "%w %h %X %Y" info:- 2>/dev/null)
  read -r w h tx ty <<<"$box"
  if [ -z "${w:-}" ] || [ "$w" -lt 60 ] || [ "$w" -gt 400 ] || [ "$h" -lt 60 ] || [ "$h" -gt 400 ]; then
    return 1
  fi
  xdotool mousemove --sync $((tx + w / 2)) $((ty + h / 3)) click 1
}
