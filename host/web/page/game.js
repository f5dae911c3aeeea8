// SPDX-License-Identifier: GPL-2.0-or-later
// The game's files and the hand-over to the DOS PC emulator: what the player gives (a zip or
// files) made into the folder the game sees as drive C:, checked before anything is stored; the
// emulator's start with that folder and the menu's settings; its keys; and the files the game
// wrote, to be kept. No DOM here: the page and the Node test share it.
'use strict';

(function (root) {
  const kProgram = 'vq.EXE';
  // Larger than any game of its kind, and below what a browser lets one page keep.
  const kMostBytes = 256 * 1024 * 1024;
  // The end of the game, as the emulator's shell says it after the program returns.
  const kEndMark = 'runvq:game-ended';

  class Refusal extends Error {}

  // Characters a DOS name cannot hold (nor a Windows one), beside control and non-ASCII ones.
  const kIllegal = /["*+,/:;<=>?[\\\]|]/;

  function badName(part) {
    if (part === '' || part === '.' || part === '..') return 'an empty name';
    for (const c of part) {
      const code = c.codePointAt(0);
      if (code < 32 || code === 127) return 'a control character';
      if (code > 126) return 'the character ' + JSON.stringify(c) + ' (not ASCII)';
    }
    if (kIllegal.test(part)) return 'the character ' + JSON.stringify(part.match(kIllegal)[0]);
    if (/[. ]$/.test(part)) return 'a dot or space at its end';
    return null;
  }

  function isProgramName(path) {
    return path.toLowerCase() === kProgram.toLowerCase();
  }

  // What an MZ program begins with, and not a Windows one (whose header names a PE part).
  function isDosProgram(bytes) {
    if (bytes.length < 28) return false;
    const mz = (bytes[0] === 0x4D && bytes[1] === 0x5A) || (bytes[0] === 0x5A && bytes[1] === 0x4D);
    if (!mz) return false;
    if (bytes.length >= 64) {
      const at = bytes[60] | bytes[61] << 8 | bytes[62] << 16 | (bytes[63] << 24 >>> 0);
      if (at > 0 && at + 4 <= bytes.length && bytes[at] === 0x50 && bytes[at + 1] === 0x45 &&
          bytes[at + 2] === 0 && bytes[at + 3] === 0) {
        return false;
      }
    }
    return true;
  }

  function megabytes(bytes) {
    if (bytes < 1024 * 1024) return Math.ceil(bytes / 1024) + ' KB';
    return (bytes / (1024 * 1024)).toFixed(bytes < 10 * 1024 * 1024 ? 1 : 0) + ' MB';
  }

  // The folder the game sees, from [{path, bytes}] as given: folders' own entries dropped, one
  // folder around everything (a zip of the folder, a picked folder) taken off, every name checked.
  // Throws a Refusal that says what is wrong; nothing is stored then.
  function gameFolder(given) {
    let files = given.filter((f) => !f.path.endsWith('/'))
      .map((f) => ({ path: f.path.replace(/^\/+/, ''), bytes: f.bytes }));
    if (files.length === 0) throw new Refusal('There are no files in what was given.');
    for (;;) {
      const first = files[0].path.split('/')[0];
      if (!files.every((f) => f.path.startsWith(first + '/'))) break;
      files = files.map((f) => ({ path: f.path.slice(first.length + 1), bytes: f.bytes }));
    }
    const bad = [];
    const seen = new Map();
    let total = 0;
    for (const f of files) {
      const why = f.path.split('/').map(badName).find((w) => w !== null);
      if (why) bad.push('"' + f.path + '" (' + why + ')');
      const folded = f.path.toUpperCase();
      if (seen.has(folded)) bad.push('"' + f.path + '" (the same name as "' + seen.get(folded) + '" on DOS)');
      seen.set(folded, f.path);
      total += f.bytes.length;
    }
    if (bad.length > 0) {
      throw new Refusal('These names cannot be used on a DOS drive: ' + bad.slice(0, 3).join(', ') +
                        (bad.length > 3 ? ' and ' + (bad.length - 3) + ' more' : '') +
                        '. Rename them and add the files again.');
    }
    if (total > kMostBytes) {
      throw new Refusal('The game\'s files are ' + megabytes(total) + ', more than the ' +
                        megabytes(kMostBytes) + ' the page keeps.');
    }
    const program = files.find((f) => isProgramName(f.path));
    if (!program) {
      const deeper = files.find((f) => isProgramName(f.path.split('/').pop()));
      if (deeper) {
        throw new Refusal('The ' + kProgram + ' is in the folder ' +
                          deeper.path.slice(0, deeper.path.lastIndexOf('/')) + ', beside other ' +
                          'files: add that folder (or a zip of it), which the game sees as C:.');
      }
      throw new Refusal('There is no ' + kProgram + ' among these files: add the game\'s folder ' +
                        '(or a zip of it) with the ' + kProgram + ' in it.');
    }
    if (!isDosProgram(program.bytes)) {
      throw new Refusal('The ' + program.path + ' among these files is not a DOS program.');
    }
    return { files, total };
  }

  // A zip's files, through the zip library; its declared sizes are checked before anything is
  // unpacked, so that a small zip cannot fill the memory.
  function unzip(fflate, bytes) {
    let declared = 0;
    let entries;
    try {
      entries = fflate.unzipSync(bytes, {
        filter(file) {
          declared += file.originalSize;
          if (declared > kMostBytes) {
            throw new Refusal('The zip unpacks to more than the ' + megabytes(kMostBytes) +
                              ' the page keeps.');
          }
          return true;
        },
      });
    } catch (e) {
      if (e instanceof Refusal) throw e;
      throw new Refusal('The zip cannot be read: it is damaged or not a zip (' +
                        (e && e.message ? e.message : String(e)) + ').');
    }
    return Object.keys(entries).map((path) => ({ path, bytes: entries[path] }));
  }

  function dosboxConf(program) {
    // No banner and no prompt in sight: the shell's echo is off and its output is not shown
    // (the page shows only the picture). The mark after the program says that it returned.
    return ['[sdl]', 'autolock=false', '', '[dosbox]', 'machine=svga_s3', '', '[cpu]',
            'core=auto', 'cycles=auto', '', '[autoexec]', '@echo off', 'mount c . >NUL', 'c:', 'cls',
            program, 'echo ' + kEndMark, ''].join('\r\n');
  }

  // The emulator's files: the game's folder, then the menu's settings over the game's own copy
  // (the game reads what the menu saved), then the emulator's configuration. Each file is a copy
  // of its own: the emulator takes over the buffer it is given.
  function emulatorFiles(folder, settings) {
    const files = folder.files.filter((f) => !(settings && f.path.toLowerCase() === 'vq.cfg'))
      .map((f) => ({ path: f.path, contents: new Uint8Array(f.bytes) }));
    if (settings) files.push({ path: 'vq.cfg', contents: new Uint8Array(settings) });
    const program = folder.files.find((f) => isProgramName(f.path)).path;
    files.push({ path: '.jsdos/dosbox.conf', contents: new TextEncoder().encode(dosboxConf(program)) });
    return files;
  }

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) {
      if (a[i] !== b[i]) return false;
    }
    return true;
  }

  // What the game wrote on C:, from the emulator's zip of its changes: the files that are new or
  // differ from what it was given, without the emulator's own folder.
  function writtenFiles(fflate, changes, given) {
    if (!changes) return [];
    const before = new Map(given.map((f) => [f.path.toUpperCase(), f.contents]));
    const entries = fflate.unzipSync(changes);
    const written = [];
    for (const path of Object.keys(entries)) {
      if (path.endsWith('/') || path.startsWith('.jsdos/')) continue;
      const was = before.get(path.toUpperCase());
      if (!was || !sameBytes(was, entries[path])) written.push({ path, bytes: entries[path] });
    }
    return written;
  }

  // What the game took away on C:: the files it was given or wrote that the emulator's tree of
  // the drive no longer holds, the emulator's own folder aside. DOS names are the same in any
  // case.
  function removedFiles(tree, given) {
    const present = new Set();
    const walk = (nodes, prefix) => {
      for (const node of nodes || []) {
        const path = prefix + node.name;
        if (node.nodes) walk(node.nodes, path + '/');
        else present.add(path.toUpperCase());
      }
    };
    walk(tree && tree.nodes, '');
    return given.filter((f) => !f.path.startsWith('.jsdos/') && !present.has(f.path.toUpperCase()))
      .map((f) => f.path);
  }

  // The emulator's keys (its numbering follows GLFW's) for the page's KeyboardEvent.code.
  const kKeys = (() => {
    const keys = {
      Space: 32, Quote: 39, Comma: 44, Minus: 45, Period: 46, Slash: 47, Semicolon: 59, Equal: 61,
      BracketLeft: 91, Backslash: 92, BracketRight: 93, Backquote: 96, Escape: 256, Enter: 257,
      Tab: 258, Backspace: 259, Insert: 260, Delete: 261, ArrowRight: 262, ArrowLeft: 263,
      ArrowDown: 264, ArrowUp: 265, PageUp: 266, PageDown: 267, Home: 268, End: 269,
      CapsLock: 280, ScrollLock: 281, NumLock: 282, Pause: 284, NumpadDecimal: 330,
      NumpadDivide: 331, NumpadMultiply: 332, NumpadSubtract: 333, NumpadAdd: 334,
      NumpadEnter: 335, ShiftLeft: 340, ControlLeft: 341, AltLeft: 342, ShiftRight: 344,
      ControlRight: 345, AltRight: 346,
    };
    for (let i = 0; i < 26; ++i) keys['Key' + String.fromCharCode(65 + i)] = 65 + i;
    for (let i = 0; i < 10; ++i) {
      keys['Digit' + i] = 48 + i;
      keys['Numpad' + i] = 320 + i;
    }
    for (let i = 1; i <= 12; ++i) keys['F' + i] = 289 + i;
    return keys;
  })();

  function emulatorKey(code) {
    return Object.prototype.hasOwnProperty.call(kKeys, code) ? kKeys[code] : null;
  }

  // The game in the emulator: start(backend) is the package's dosboxWorker in the page, its
  // dosboxNode under Node. Calls onFrame(rgb, width, height) for each picture, and onStarted with
  // the emulator's interface and a save() that hands what the game has written and the names it
  // has taken away since the last one to keep(files, removed) (the page calls it now and then
  // while the game runs, and when the page is hidden). Resolves, once the game has returned and
  // its last writes are kept, with every file it wrote and left.
  async function play(emulators, fflate, start, folder, settings, onFrame, onStarted, keep) {
    const given = emulatorFiles(folder, settings);
    // The emulator takes over the buffers it is given: keep copies to compare with.
    const kept = given.map((f) => ({ path: f.path, contents: new Uint8Array(f.contents) }));
    const ci = await start(given);
    let width = ci.width(), height = ci.height();
    let running = true;
    const ended = new Promise((resolve) => {
      ci.events().onStdout((line) => {
        if (line.includes(kEndMark)) resolve();
      });
    });
    ci.events().onFrameSize((w, h) => {
      width = w;
      height = h;
    });
    ci.events().onFrame((rgb, rgba) => {
      if (rgb) onFrame(rgb, width, height, 3);
      else if (rgba) onFrame(rgba, width, height, 4);
    });
    // One save at a time, each from what the one before it left.
    const all = new Map();
    let saving = Promise.resolve();
    const save = () => {
      saving = saving.then(async () => {
        if (!running) return;
        // Both asked before anything is marked as kept: a question that fails leaves the next
        // save to find the same changes.
        const changes = await ci.persist(true);
        const tree = await ci.fsTree();
        const written = writtenFiles(fflate, changes, kept);
        for (const f of written) {
          const was = kept.find((k) => k.path.toUpperCase() === f.path.toUpperCase());
          if (was) was.contents = f.bytes;
          else kept.push({ path: f.path, contents: f.bytes });
          all.set(f.path.toUpperCase(), f);
        }
        const removed = removedFiles(tree, kept);
        const gone = new Set(removed.map((path) => path.toUpperCase()));
        for (const path of removed) {
          kept.splice(kept.findIndex((k) => k.path === path), 1);
          all.delete(path.toUpperCase());
        }
        // A file written and taken away again between the two questions is only taken away.
        const stored = written.filter((f) => !gone.has(f.path.toUpperCase()));
        if (stored.length === 0 && removed.length === 0) return;
        if (keep) await keep(stored, removed);
      }).catch(() => {});
      return saving;
    };
    if (onStarted) onStarted(ci, save);
    await ended;
    await save();
    running = false;
    await ci.exit();
    return Array.from(all.values());
  }

  const api = { Refusal, gameFolder, unzip, isDosProgram, dosboxConf, emulatorFiles, writtenFiles,
                removedFiles, emulatorKey, play, megabytes, kProgram, kEndMark };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.runvqGame = api;
})(this);
