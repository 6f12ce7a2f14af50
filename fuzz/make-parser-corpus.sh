#!/usr/bin/env bash
# Writes the seed corpus of the parser fuzz targets (fuzz/corpus/<target>/): small valid files of
# each kind the program reads back. Run once after changing it; the files are committed so that
# fuzz runs start from the same seeds. The MP3 start target also starts from the mp3 seeds.
set -euo pipefail
cd "$(dirname "$0")"
targets=(settings database session_state gesture_overrides kopf lcsession mp3_start)
for t in "${targets[@]}"; do rm -rf "corpus/$t"; mkdir -p "corpus/$t"; done

# settings.json: a fresh file as the program writes it, a hand-edited one, the parser's other string form.
printf '{\r\n  "uiScaleFactor": 1.0,\r\n  "previewVolumeDb": 0.0,\r\n  "clickEnabled": false,\r\n  "audioDeviceState": "",\r\n  "windowState": "",\r\n  "uiLanguage": "auto",\r\n  "sectionVocabulary": "electronic",\r\n  "arrangementTemplate": "techno",\r\n  "templateNumbersShown": true,\r\n  "tooltipsEnabled": true,\r\n  "reopenLastSession": true,\r\n  "trackSortOrder": "name",\r\n  "trackHeadWidth": 312,\r\n  "sideDockWidth": 356,\r\n  "sideDockCollapsed": false,\r\n  "energyStripCollapsed": false,\r\n  "findingsStripCollapsed": false,\r\n  "trackCacheEnabled": true,\r\n  "trackCacheLimitGb": 8,\r\n  "tourSeen": false\r\n}' > corpus/settings/fresh.json
printf '{"uiScaleFactor": 1.5, "uiLanguage": "de", "trackHeadWidth": "400", "unknown": [1, {"a": null}]}' > corpus/settings/edited.json
printf "{\"windowState\": 'x \\\\' y', \"previewVolumeDb\": -6.5e0, \"trackCacheLimitGb\": 16}" > corpus/settings/single-quoted.json

# The session state of one folder as the window stores it, and one with its three JSON values.
printf '{"path": "/music/song", "sourceKind": "stems", "loopcloudSession": "", "soundFolder": "", "vocabulary": "electronic", "templateId": "techno", "templateChosenByHand": false, "targetBars": 128, "variableLengths": false, "rebuildFully": false, "thinBreakdowns": 0, "thinSections": 0, "material": "move", "transitionFx": null, "gestureOverrides": null, "fillsBeforeDrops": true, "selectedRecipe": null, "screen": "arrange", "selectedIndex": 0, "firstBar": 1, "visibleBars": 32}' > corpus/session_state/defaults.json
printf '{"path": "/music/b", "sourceKind": "loopcloud", "vocabulary": "genre:3", "templateId": "user:2", "targetBars": 96, "transitionFx": {"risers": true, "levels": [0.5, 1]}, "gestureOverrides": {"active": 1, "versions": [[{"drop": 17, "track": "Kick.wav", "kind": "roll"}]]}, "selectedRecipe": {"kind": "drop-first", "seed": 7}, "screen": "assistant", "selectedIndex": 2}' > corpus/session_state/loopcloud.json

# Gesture overrides: an empty list and one of each kind.
printf '[]' > corpus/gesture_overrides/empty.json
printf '[{"drop": 17, "track": "Kick.wav", "kind": "filter", "on": true, "peak": 0.4, "depth": 0.8}, {"drop": 33, "track": "Bass.wav", "kind": "roll", "on": false}, {"drop": 49, "track": "Pad.aif", "kind": "swell", "on": true}]' > corpus/gesture_overrides/three.json

# The track cache header of the target's two-track entry (8 and 4 samples).
printf '{\r\n  "fassung": 3,\r\n  "abdruck": "0123456789abcdef",\r\n  "spuren": [\r\n    { "datei": "01.f32", "path": "/fuzz/song/Kick.wav", "sampleRate": 4.4100000000000000e+04, "channels": 2, "seconds": 1.0000000000000000e+00, "peak": 2.5000000000000000e-01, "samples": 8 },\r\n    { "datei": "02.f32", "path": "/fuzz/song/Bass.wav", "sampleRate": 4.8000000000000000e+04, "channels": 1, "seconds": 5.0000000000000000e-01, "peak": 2.5000000000000000e-01, "samples": 4 }\r\n  ]\r\n}\r\n' > corpus/kopf/two-tracks.json

# Loopcloud sessions: the session inside a project with its library, and as the document element.
cat > corpus/lcsession/project.lcsession <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<project><library><folder><CloudItemLite uuid="11111111-aaaa-4000-8000-000000000001" name="Kick 01.wav" bpm="124" hash="abababababababababababababababababababababababababababababababab"/><CloudItemLite uuid="22222222-bbbb-4000-8000-000000000002" name="loops/Bass.aif" bpm="124"/></folder></library>
<editorSession tempo="124" key="A minor"><tracks>
<editorTrack><loopMarkers start="0" end="16" offset="0"/><transpose value="-3"/><volume value="0.8"/><tempo multiplier="1"/><sequence><region sourceUuid="11111111-aaaa-4000-8000-000000000001" length="4" startOffset="0" playbackPosition="8" volume="0.5" fadeInSeconds="0.01"/></sequence></editorTrack>
<editorTrack mute="false"><loopMarkers start="4" end="12"/><effects><fx _muted="1"/></effects><sequence><region sourceUuid="22222222-bbbb-4000-8000-000000000002" length="8" muted="0"/></sequence></editorTrack>
</tracks></editorSession></project>
XML
cat > corpus/lcsession/session-only.lcsession <<'XML'
<editorSession tempo='40'><!-- a comment --><CloudItemLite uuid='u' name='Loop.flac'/><editorTrack><loopMarkers start='0' end='4'/><sequence><region sourceUuid='u' length='4'/></sequence></editorTrack></editorSession>
XML

# The MP3 start reader sees the leading bytes of MP3 files.
cp corpus/mp3/*.mp3 corpus/mp3_start/

# Library files with 512-byte pages (small enough to mutate): empty, version 3 with sections,
# version 6 with an orphaned genre word the next step removes, version 11 with a row in each table
# (in rollback-journal and in write-ahead-log mode).
python3 - corpus/database <<'PY'
import os, sqlite3, sys
out = sys.argv[1]
deltas = [
    ["CREATE TABLE stem_folders (id INTEGER PRIMARY KEY AUTOINCREMENT, folder_path TEXT UNIQUE NOT NULL, display_name TEXT NOT NULL, date_added INTEGER NOT NULL, last_opened INTEGER, track_count INTEGER DEFAULT 0, bars INTEGER DEFAULT 0, bpm REAL DEFAULT 0, daw_export_path TEXT)",
     "CREATE TABLE analyses (id INTEGER PRIMARY KEY AUTOINCREMENT, folder_id INTEGER UNIQUE NOT NULL REFERENCES stem_folders(id) ON DELETE CASCADE, made_at INTEGER NOT NULL, bpm REAL, bars INTEGER, offset_seconds REAL, section_count INTEGER, finding_count INTEGER, report_json TEXT)",
     "CREATE TABLE app_config (key TEXT PRIMARY KEY, value TEXT)",
     "CREATE INDEX idx_stem_folders_last_opened ON stem_folders(last_opened)"],
    ["CREATE TABLE templates (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, bpm REAL DEFAULT 0, bars_total INTEGER DEFAULT 0, source_path TEXT, source_name TEXT, made_at INTEGER NOT NULL, last_used INTEGER, energy_measured INTEGER DEFAULT 0)",
     "CREATE TABLE template_sections (id INTEGER PRIMARY KEY AUTOINCREMENT, template_id INTEGER NOT NULL REFERENCES templates(id) ON DELETE CASCADE, position INTEGER NOT NULL, name TEXT NOT NULL, bars INTEGER NOT NULL, energy REAL DEFAULT 0)",
     "CREATE INDEX idx_template_sections_template ON template_sections(template_id, position)"],
    ["ALTER TABLE templates ADD COLUMN genre TEXT DEFAULT ''"],
    [],
    ["ALTER TABLE template_sections ADD COLUMN shape TEXT DEFAULT 'flat'",
     "ALTER TABLE template_sections ADD COLUMN shape_measured INTEGER DEFAULT 0"],
    ["CREATE TABLE custom_genres (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, borrowed TEXT NOT NULL, made_at INTEGER NOT NULL)",
     "CREATE TABLE custom_genre_words (genre_id INTEGER NOT NULL REFERENCES custom_genres(id) ON DELETE CASCADE, position INTEGER NOT NULL, key TEXT NOT NULL, word TEXT NOT NULL)",
     "CREATE INDEX idx_custom_genre_words ON custom_genre_words(genre_id)"],
    ["CREATE TABLE custom_genre_words_neu (genre_id INTEGER NOT NULL REFERENCES custom_genres(id) ON DELETE CASCADE, position INTEGER NOT NULL, key TEXT NOT NULL, word TEXT NOT NULL, PRIMARY KEY (genre_id, position), UNIQUE (genre_id, word))",
     "INSERT INTO custom_genre_words_neu SELECT * FROM custom_genre_words", "DROP TABLE custom_genre_words",
     "ALTER TABLE custom_genre_words_neu RENAME TO custom_genre_words", "CREATE INDEX idx_custom_genre_words ON custom_genre_words(genre_id)"],
    ["CREATE TABLE template_sections_neu (id INTEGER PRIMARY KEY AUTOINCREMENT, template_id INTEGER NOT NULL REFERENCES templates(id) ON DELETE CASCADE, position INTEGER NOT NULL, name TEXT NOT NULL, bars INTEGER NOT NULL, energy REAL DEFAULT 0, shape TEXT DEFAULT 'flat', shape_measured INTEGER DEFAULT 0, UNIQUE (template_id, position))",
     "INSERT INTO template_sections_neu SELECT * FROM template_sections", "DROP TABLE template_sections",
     "ALTER TABLE template_sections_neu RENAME TO template_sections", "CREATE INDEX idx_template_sections_template ON template_sections(template_id, position)"],
    [],
    ["CREATE TABLE track_cache (id INTEGER PRIMARY KEY AUTOINCREMENT, fingerprint TEXT UNIQUE NOT NULL, folder_path TEXT NOT NULL, bytes INTEGER NOT NULL, last_used INTEGER NOT NULL)",
     "CREATE INDEX idx_track_cache_last_used ON track_cache(last_used)"],
    ["ALTER TABLE stem_folders ADD COLUMN session_state TEXT DEFAULT ''"],
]
rows = {
    3: ["INSERT INTO templates (id, name, made_at) VALUES (1, 't', 1700000000)",
        "INSERT INTO template_sections (template_id, position, name, bars) VALUES (1, 0, 'Intro', 8), (1, 1, 'Drop', 16)"],
    6: ["INSERT INTO custom_genres (id, name, borrowed, made_at) VALUES (1, 'g', 'pop', 1700000000)",
        "INSERT INTO custom_genre_words VALUES (1, 2, 'intro', 'Boom'), (1, 5, 'drop', 'Boom'), (7, 1, 'intro', 'Lost')"],
    11: ["INSERT INTO stem_folders (folder_path, display_name, date_added, last_opened, session_state) VALUES ('/music/a', 'a', 5, 6, '{\"path\": \"/music/a\"}')",
         "INSERT INTO analyses (folder_id, made_at, report_json) VALUES (1, 7, '{}')",
         "INSERT INTO app_config VALUES ('windowState', 'x')",
         "INSERT INTO templates (name, made_at, genre) VALUES ('mine', 1700000000000, 'pop')",
         "INSERT INTO template_sections (template_id, position, name, bars, shape) VALUES (1, 0, 'drop', 16, 'rising')",
         "INSERT INTO custom_genres (name, borrowed, made_at) VALUES ('g', 'pop', 1700000000000)",
         "INSERT INTO custom_genre_words VALUES (1, 0, 'drop', 'Boom')",
         "INSERT INTO track_cache (fingerprint, folder_path, bytes, last_used) VALUES ('abc', '/c/abc', 10, 11)"],
}
for version, name in ((0, "empty.db"), (3, "version-3.db"), (6, "version-6-orphan.db"), (11, "version-11.db")):
    path = os.path.join(out, name)
    db = sqlite3.connect(path, isolation_level=None)
    db.execute("PRAGMA page_size = 512")
    for i in range(version):
        for sql in deltas[i]:
            db.execute(sql)
    for sql in rows.get(version, []):
        db.execute(sql)
    db.execute("PRAGMA user_version = %d" % version)
    db.execute("VACUUM")
    if version == 11:
        db.close()
        # The same file as the program leaves it: in write-ahead-log mode, folded in on close.
        import shutil
        shutil.copy(path, os.path.join(out, "version-11-wal.db"))
        db = sqlite3.connect(os.path.join(out, "version-11-wal.db"), isolation_level=None)
        db.execute("PRAGMA journal_mode = WAL")
    db.close()
PY
ls -l corpus/{settings,database,session_state,gesture_overrides,kopf,lcsession,mp3_start}
