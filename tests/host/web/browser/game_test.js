// SPDX-License-Identifier: GPL-2.0-or-later
// The page's hand-over code (game.js, as the page serves it) under Node, through the same
// emulator package: the tests' DOS program shows its picture, takes a key, writes its save, and
// finds the save in a second run; and the checks of what a player gives.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const test = require('node:test');

const page = process.env.RUNVQ_PAGE;
const packages = process.env.RUNVQ_PAGE_PACKAGES;
const game = require(path.join(page, 'game.js'));
const fflate = require(path.join(page, 'fflate.js'));
require(path.join(packages, 'emulators'));
const emulators = globalThis.emulators;
emulators.pathPrefix = path.join(packages, 'emulators', 'dist') + '/';

// A fresh copy: readFileSync's Buffer may be a view into a larger pool.
const program = new Uint8Array(fs.readFileSync(process.env.RUNVQ_DOS_PROGRAM));

// The picture the program draws: 16 stripes of 20 columns, colour i red 4i, green 63 - 4i, blue
// 0 (63 once it has found its save), each 6-bit level widened to 8 bits.
function expectedPixel(x, blue) {
  const wide = (v) => (v << 2) | (v >> 4);
  const i = Math.floor(x / 20);
  return [wide(4 * i), wide(63 - 4 * i), wide(blue)];
}

function pictureDiffers(rgb, step, blue) {
  let differing = 0;
  for (let y = 0; y < 200; ++y) {
    for (let x = 0; x < 320; ++x) {
      const at = (y * 320 + x) * step;
      const want = expectedPixel(x, blue);
      if (rgb[at] !== want[0] || rgb[at + 1] !== want[1] || rgb[at + 2] !== want[2]) ++differing;
    }
  }
  return differing;
}

// One run: waits for the program's picture, presses the key, returns the picture's difference
// from the expected one (null when it never came) and what the game wrote.
async function playOnce(files, keyCode, blue) {
  let ci = null;
  let differing = null;
  let shownNow = null;
  const shown = new Promise((resolve) => {
    shownNow = resolve;
  });
  const onFrame = (pixels, width, height, step) => {
    if (differing !== null || ci === null || width !== 320 || height !== 200) return;
    const d = pictureDiffers(pixels, step, blue);
    if (d === 0 || Date.now() > deadline) {
      differing = d;
      shownNow();
    }
  };
  const deadline = Date.now() + 20000;
  const timer = setTimeout(shownNow, 30000);
  let save = null;
  const kept = [];
  const removed = [];
  const playing = game.play(emulators, fflate, (init) => emulators.dosboxNode(init),
                            game.gameFolder(files), new TextEncoder().encode(' 100 \r\n'), onFrame,
                            (started, saveNow) => {
                              ci = started;
                              save = saveNow;
                            }, async (written, gone) => {
                              kept.push(...written);
                              removed.push(...gone);
                            });
  await shown;
  clearTimeout(timer);
  assert.notStrictEqual(differing, null, 'the program\'s picture never came');
  // The program writes RUNS.DAT just after its picture: save until it is there.
  for (let tries = 0; tries < 100 && !kept.some((f) => f.path === 'RUNS.DAT'); ++tries) {
    await save();
    if (files.some((f) => f.path === 'RUNS.DAT')) break;  // there from the start: not written again
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const keptWhileRunning = kept.slice();
  ci.simulateKeyPress(keyCode);
  const written = await playing;
  return { differing, written, keptWhileRunning, removed };
}

test('the DOS program runs through the hand-over, and finds its save the next time', async () => {
  const first = await playOnce([{ path: 'GAME/vq.EXE', bytes: program },
                                { path: 'GAME/DATA/LEVEL.DAT', bytes: new Uint8Array([1, 2, 3]) }],
                               game.emulatorKey('KeyY'), 0);
  assert.strictEqual(first.differing, 0, 'pixels that differ from the expected picture');
  // Only what the game wrote comes back: not its program, its data or the emulator's own files.
  const text = (files) => files.map((f) => [f.path, new TextDecoder().decode(f.bytes)]).sort();
  assert.deepStrictEqual(text(first.written), [['RUNS.DAT', 'runs\r\n'], ['SAVE.DAT', 'key=y\r\n']]);
  // What was saved while the game ran, then at its end: each file as it last stood.
  assert.deepStrictEqual(text(first.keptWhileRunning), [['RUNS.DAT', 'runs\r\n']]);
  const second = await playOnce([{ path: 'vq.EXE', bytes: program }, ...first.written],
                                game.emulatorKey('Enter'), 63);
  assert.strictEqual(second.differing, 0, 'the picture with the save found');
  // A file written again with the same bytes is not written again.
  assert.deepStrictEqual(text(second.written), [['SAVE.DAT', 'key=\r\r\n']]);
  assert.deepStrictEqual(second.removed, []);
  // A file the game takes away is named to keep, and is not among what it wrote.
  const third = await playOnce([{ path: 'vq.EXE', bytes: program }, ...first.written],
                               game.emulatorKey('KeyD'), 63);
  assert.deepStrictEqual(third.removed, ['RUNS.DAT']);
  assert.deepStrictEqual(text(third.written), [['SAVE.DAT', 'key=d\r\n']]);
});

test('what the game took away is read from the drive\'s tree, in any case', () => {
  const tree = { name: '.', size: null, nodes: [
    { name: 'VQ.EXE', size: 236, nodes: null },
    { name: 'DATA', size: null, nodes: [{ name: 'Level1.dat', size: 5, nodes: null }] },
    { name: '.jsdos', size: null, nodes: [] },
  ] };
  const given = ['vq.EXE', 'DATA/LEVEL1.DAT', 'DATA/LEVEL2.DAT', 'SAVE.DAT', '.jsdos/dosbox.conf']
    .map((path) => ({ path, contents: new Uint8Array(0) }));
  assert.deepStrictEqual(game.removedFiles(tree, given), ['DATA/LEVEL2.DAT', 'SAVE.DAT']);
  assert.deepStrictEqual(game.removedFiles({ name: '.', nodes: [] }, given.slice(0, 1)), ['vq.EXE']);
});

test('what a player gives is refused with a reason, and nothing else', () => {
  const zip = (entries) => fflate.zipSync(entries);
  const notDos = new TextEncoder().encode('#!/bin/sh\necho not a DOS program\n');
  const windows = new Uint8Array(128);
  windows.set([0x4D, 0x5A]);
  windows.set([64], 60);
  windows.set([0x50, 0x45, 0, 0], 64);
  const cases = [
    ['no files', () => game.gameFolder([]), /no files/],
    ['an empty zip', () => game.gameFolder(game.unzip(fflate, zip({}))), /no files/],
    ['a damaged zip', () => game.unzip(fflate, zip({ 'vq.EXE': program }).slice(0, 60)),
     /cannot be read: it is damaged or not a zip/],
    ['not a zip', () => game.unzip(fflate, new TextEncoder().encode('hello')), /damaged or not a zip/],
    ['a folder without vq.EXE', () => game.gameFolder([{ path: 'G/A.DAT', bytes: program }]),
     /no vq\.EXE among these files/],
    ['a vq.EXE in a folder beside others', () => game.gameFolder([{ path: 'A/GAME/vq.EXE', bytes: program },
                                                                   { path: 'A/README.TXT', bytes: program }]),
     /The vq\.EXE is in the folder GAME, beside other files: add that folder/],
    ['a vq.EXE that is a script', () => game.gameFolder([{ path: 'vq.EXE', bytes: notDos }]),
     /not a DOS program/],
    ['a vq.EXE for Windows', () => game.gameFolder([{ path: 'vq.EXE', bytes: windows }]),
     /not a DOS program/],
    ['a name that is not ASCII', () => game.gameFolder([{ path: 'vq.EXE', bytes: program },
                                                         { path: 'SPI\u00c9L.DAT', bytes: program }]),
     /"SPI\u00c9L\.DAT" \(the character "\u00c9" \(not ASCII\)\)/],
    ['a name DOS cannot hold', () => game.gameFolder([{ path: 'vq.EXE', bytes: program },
                                                       { path: 'A?B.DAT', bytes: program }]),
     /"A\?B\.DAT" \(the character "\?"\)/],
    ['two names DOS takes for one', () => game.gameFolder([{ path: 'vq.EXE', bytes: program },
                                                           { path: 'VQ.exe', bytes: program }]),
     /the same name as "vq\.EXE" on DOS/],
  ];
  for (const [what, given, message] of cases) {
    assert.throws(given, (e) => e instanceof game.Refusal && message.test(e.message), what);
  }
  // A zip that says it unpacks to more than the page keeps is refused before it is unpacked.
  const huge = zip({ 'vq.EXE': program, 'BIG.DAT': new Uint8Array(1024) });
  const view = new DataView(huge.buffer);
  for (let at = 0; at + 4 <= huge.length; ++at) {
    if (view.getUint32(at, true) === 0x02014b50) view.setUint32(at + 24, 0x7fffffff, true);
  }
  assert.throws(() => game.unzip(fflate, huge), (e) => e instanceof game.Refusal &&
                /unpacks to more than/.test(e.message));
  // One folder around everything is taken off; names keep their case.
  const folder = game.gameFolder(game.unzip(fflate, zip({ 'Game/vq.EXE': program, 'Game/Sub/x.dat': program })));
  assert.deepStrictEqual(folder.files.map((f) => f.path).sort(), ['Sub/x.dat', 'vq.EXE']);
});
