#!/bin/bash
# SPDX-FileCopyrightText: 2026 The tarnvod authors
# SPDX-License-Identifier: MIT
#
# check_publisher.sh PUBLISHER FOLDER OUTCOME: checks one outcome of tarnvod-publish. In FOLDER, stand-ins for the programs that it
# runs write down how they were called and what they were given.
set -euo pipefail
publisher=$1
folder=$2

rm -rf "$folder"
mkdir -p "$folder/bin" "$folder/settings"
cd "$folder"
export FOLDER=$folder PATH=$folder/bin:$PATH
export TARNVOD_SITE=north TARNVOD_DEVICE=gate TARNVOD_PUBLISH_SETTINGS=$folder/settings
camera=tarnvod/north/gate/camera/2

# stand_in NAME: a program whose text is standard input.
stand_in() {
  { echo '#!/bin/bash'; cat; } >"bin/$1"
  chmod +x "bin/$1"
}

# Named after the last part of the topic, which follows --topic.
stand_in mosquitto_pub <<'END'
name=${4##*/}
echo "$@" >"$FOLDER/$name.options"
echo "$PWD $XDG_CONFIG_HOME" >"$FOLDER/$name.folders"
echo $$ >"$FOLDER/$name.process"
while IFS= read -r line; do echo "$line" >>"$FOLDER/$name.messages"; done
END

# Ends after two frames, and once the status has been said.
stand_in tarnvod <<'END'
echo "$@" >"$FOLDER/watch.options"
echo frame-1
echo frame-2
until [[ -s $FOLDER/status.messages ]]; do sleep 0.05; done
END

expect() {
  [[ $2 == "$3" ]] || { echo "$1: '$2' in place of '$3'" >&2; exit 1; }
}

expect_code() {
  local code=0
  "$publisher" "${@:2}" >output 2>&1 || code=$?
  expect "exit code" "$code" "$1"
}

# expect_refusal BROKER OPTIONS: that the client's refusal is reported with the broker's name, with these options for the client.
expect_refusal() {
  printf '%s' "$2" >settings/mosquitto_pub
  stand_in mosquitto_pub <<<'echo "Error: Connection refused" >&2; exit 1'
  stand_in tarnvod <<<'while echo frame; do sleep 0.05; done 2>/dev/null; exit 0'
  expect_code 1 2
  expect complaint "$(sort --unique output)" "tarnvod-publish: $1: Connection refused"
}

case $3 in
  EachFrameBecomesAMessage)
    expect_code 0 2
    expect messages "$(<frames.messages)" $'frame-1\nframe-2'
    expect options "$(<frames.options)" "--id $camera/frames --topic $camera/frames --stdin-line" ;;
  TheStatusIsOnlineAndTheBrokerSaysOfflineAfterwards)
    expect_code 0 2
    expect messages "$(<status.messages)" online
    expect options "$(<status.options)" "--id $camera/status --topic $camera/status --stdin-line --qos 0 --retain \
--will-topic $camera/status --will-payload offline --will-retain --will-qos 1" ;;
  TheOptionsAreReadInTheFolderOfTheSettings)
    expect_code 0 2
    expect folders "$(<frames.folders)" "$folder/settings $folder/settings"
    expect folders "$(<status.folders)" "$folder/settings $folder/settings" ;;
  OptionsGoToTheWatch)
    expect_code 0 2 --class human
    expect options "$(<watch.options)" "watch --camera 2 --json --class human" ;;
  AFailedWatchFailsThePublisher)
    stand_in tarnvod <<<'exit 1'
    expect_code 1 2 ;;
  APublisherThatCannotConnectFails)
    stand_in mosquitto_pub <<<'exit 1'
    stand_in tarnvod <<<'while echo frame; do sleep 0.05; done 2>/dev/null; exit 0'
    expect_code 1 2 ;;
  ASignalEndsEverything)
    stand_in tarnvod <<<'echo $$ >"$FOLDER/watch.process"; exec sleep 50'
    "$publisher" 2 >output 2>&1 &
    until [[ -s watch.process && -s frames.process && -s status.messages ]]; do sleep 0.05; done
    kill -TERM $!
    code=0
    wait $! || code=$?
    expect "exit code" "$code" 143
    for process in watch frames status; do
      ! kill -0 "$(<$process.process)" 2>/dev/null || { echo "$process goes on" >&2; exit 1; }
    done ;;
  ACameraThatIsNoNumberIsRefused)
    expect_code 2 street
    expect complaint "$(head -n 1 output)" "tarnvod-publish: 'street' is not a camera number"
    grep --quiet "^usage: tarnvod-publish CAMERA" output ;;
  HelpIsNotAnError)
    for option in --help -h; do
      "$publisher" "$option" >output 2>errors
      grep --quiet "^usage: tarnvod-publish CAMERA" output
      expect errors "$(<errors)" ""
    done ;;
  AMissingSiteIsRefused)
    unset TARNVOD_SITE
    expect_code 1 2
    expect complaint "$(<output)" "tarnvod-publish: TARNVOD_SITE is not set; it names the site of this device" ;;
  AMissingSettingsFolderIsRefused)
    rmdir settings
    expect_code 1 2
    expect complaint "$(<output)" "tarnvod-publish: cannot enter the settings folder $folder/settings" ;;
  AMissingClientIsRefused)
    rm bin/mosquitto_pub
    ln -s "$(command -v bash)" "$(command -v uname)" bin/
    PATH=$folder/bin expect_code 1 2
    expect complaint "$(<output)" \
      "tarnvod-publish: mosquitto_pub is not installed (on Debian: mosquitto-clients), or not in PATH" ;;
  ABrokerThatRefusesIsNamed)
    expect_refusal "broker localhost" ""
    expect_refusal "broker broker.example:8883" $'--host broker.example\n-p 8883\n--qos 1'
    expect_refusal "broker broker.example:1884" "-L mqtts://gate:secret@broker.example:1884/topic" ;;
  *) echo "unknown outcome: $3" >&2; exit 2 ;;
esac
