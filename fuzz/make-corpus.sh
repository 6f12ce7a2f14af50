#!/usr/bin/env bash
# Writes the seed corpus of the fuzz targets (fuzz/corpus/<format>/): tiny valid files of each
# kind the loader reads, from Debian's encoders. Run once after changing it; the files are
# committed so that fuzz runs start from the same seeds.
set -euo pipefail
cd "$(dirname "$0")"
out=corpus
rm -rf "$out" && mkdir -p "$out"/{wav,aiff,flac,mp3,ogg}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A short two-tone signal at the given rate and channel count.
tone() { sox -n -r "$1" -c "$2" -b 16 "$tmp/tone-$1-$2.wav" synth "$3" sine 440 sine 1250 gain -6; echo "$tmp/tone-$1-$2.wav"; }

t8=$(tone 8000 1 0.02)
t8s=$(tone 8000 2 0.01)
t22=$(tone 22050 1 0.06)
t44=$(tone 44100 2 0.06)

sox "$t8" "$out/wav/pcm16-mono.wav"
sox "$t8s" -b 24 "$out/wav/pcm24-stereo.wav"
sox "$t8" -e floating-point -b 32 "$out/wav/float32.wav"
sox "$t8" -e unsigned-integer -b 8 "$out/wav/u8.wav"
sox "$t8" -e ima-adpcm "$out/wav/ima-adpcm.wav"
sox "$t8" -b 24 -c 4 "$out/wav/extensible-4ch.wav"
# The chunks readers have failed on: cue points, sampler loops and cue labels.
python3 - "$out/wav/pcm16-mono.wav" "$out/wav/cue-smpl-list.wav" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
body = data[12:]
cue = struct.pack('<I', 1) + struct.pack('<II4sIII', 1, 0, b'data', 0, 0, 40)
smpl = struct.pack('<9I', 0, 0, 125000, 60, 0, 0, 0, 1, 0) + struct.pack('<6I', 1, 0, 10, 100, 0, 0)
label = struct.pack('<I', 1) + b'Hit\0'
adtl = b'adtl' + b'labl' + struct.pack('<I', len(label)) + label
chunks = b''.join(tag + struct.pack('<I', len(c)) + c for tag, c in ((b'cue ', cue), (b'smpl', smpl), (b'LIST', adtl)))
riff = b'WAVE' + body + chunks
open(sys.argv[2], 'wb').write(b'RIFF' + struct.pack('<I', len(riff)) + riff)
PY

sox "$t8" "$out/aiff/pcm16-mono.aiff"
sox "$t8s" -b 24 "$out/aiff/pcm24-stereo.aiff"
sox "$t8" -t aifc -e floating-point -b 32 "$out/aiff/aifc-float32.aiff"

flac --silent --no-padding --no-seektable -o "$out/flac/mono16.flac" "$t8"
sox "$t8s" -b 24 "$tmp/s24.wav" && flac --silent --no-padding --no-seektable -o "$out/flac/stereo24.flac" "$tmp/s24.wav"

lame --quiet -b 32 "$t22" "$out/mp3/mpeg2-info.mp3"
lame --quiet -t -b 8 "$t8" "$out/mp3/mpeg25-noinfo.mp3"
lame --quiet -b 64 --tt Seed --id3v2-only "$t44" "$out/mp3/mpeg1-id3.mp3"

oggenc --quiet -q 0 -o "$out/ogg/mono8k.ogg" "$t8"
oggenc --quiet -q 0 -o "$out/ogg/stereo44k.ogg" "$t44"

ls -l "$out"/*
