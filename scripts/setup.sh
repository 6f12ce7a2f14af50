#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need. A producer's desktop is
# part of that: a sound server reached through ALSA's pulse plugin and a window manager, which the
# tests start privately (their own server socket, their own X server) to play and click as users do.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config git
    juce-modules-source
    libflac-dev libvorbis-dev libogg-dev libmpg123-dev libsndfile1-dev
    libsqlite3-dev librubberband-dev libexpat1-dev
    libgtest-dev libgmock-dev
    xvfb xauth fonts-dejavu-core
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev libxrender-dev
    libfreetype-dev libfontconfig1-dev libpng-dev libjpeg-dev zlib1g-dev libasound2-dev libcurl4-openssl-dev
    clang libclang-rt-14-dev
    lame flac vorbis-tools sox
    libxml2-utils imagemagick xdotool
    locales
    pulseaudio pulseaudio-utils libasound2-plugins openbox
    pipewire pipewire-pulse wireplumber dbus-daemon
)

# PipeWire's packages enable their user services for every user (pipewire, pipewire-pulse, their
# sockets and wireplumber, linked under /etc/systemd/user), and pipewire-pulse's socket conflicts with
# PulseAudio's: on a machine that ran PulseAudio, installing them would change the sound server its
# users get at login. The tests start their own private PipeWire, so what this script installs is
# disabled again; a machine that already had PipeWire keeps its set-up.
pipewire_units=(pipewire.socket pipewire.service pipewire-pulse.socket pipewire-pulse.service wireplumber.service)
had_pipewire=yes
for p in pipewire pipewire-pulse wireplumber; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        had_pipewire=no
    fi
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ "$(id -u)" -ne 0 ]; then
    SUDO=sudo
else
    SUDO=
fi

if [ ${#missing[@]} -ne 0 ]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
    if [ "$had_pipewire" = no ] && command -v systemctl >/dev/null; then
        echo "setup: leaving PipeWire's user services off at login (${pipewire_units[*]})"
        $SUDO systemctl --global disable "${pipewire_units[@]}" >/dev/null 2>&1 || true
    fi
fi

# The writer tests run a second time under a decimal-comma locale, and the interface-language tests
# read what the system reports for German, French and Spanish users: those locales must exist.
test_locales=(de_DE.UTF-8 fr_FR.UTF-8 es_ES.UTF-8)
absent=()
for l in "${test_locales[@]}"; do
    if ! locale -a 2>/dev/null | grep -qix "${l/UTF-8/utf8}"; then
        absent+=("$l")
    fi
done
if [ ${#absent[@]} -ne 0 ]; then
    echo "setup: generating locales ${absent[*]}"
    for l in "${absent[@]}"; do
        $SUDO sed -i "s/^# *\(${l} UTF-8\)\$/\1/" /etc/locale.gen
        grep -qx "${l} UTF-8" /etc/locale.gen || echo "${l} UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    done
    $SUDO locale-gen >/dev/null
fi
