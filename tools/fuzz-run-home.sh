# Sourced by the fuzz scripts. fuzz_run_home <fuzz build folder>: the run keeps
# whatever it might write for a user in a folder of its own under the build,
# and shows its windows on no display.
fuzz_run_home() {
  local home="$1/run-home"
  mkdir -p "$home/runtime"
  chmod 700 "$home/runtime"
  export QT_QPA_PLATFORM=offscreen HOME="$home" XDG_RUNTIME_DIR="$home/runtime"
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
}
