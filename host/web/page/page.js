// SPDX-License-Identifier: GPL-2.0-or-later
// The page around the module: storage before it starts, the picture's two scaling steps, the
// text screen, the key legend and the words read aloud, keys, touch buttons, full screen, the
// offline cache, and the game's files with New player's hand-over to the DOS PC emulator (whose
// scripts, game.js and the packages', load only then). Loaded before runvq.js, which reads Module.
'use strict';

var Module = (function () {
  const kDbName = 'runvq';
  const kStore = 'files';
  // The game's files keep to a database of their own: whatever happens to them, the menu's
  // settings are untouched. One store of whole files by path, one record listing them and their
  // sizes, so that the page shows the size without reading the files.
  const kGameDbName = 'runvq-game';
  let pictureWidth = 320, pictureHeight = 200;
  const byId = (id) => document.getElementById(id);
  const app = byId('app');
  const screen = byId('screen');
  const text = byId('text');
  const stage = byId('stage');
  const status = byId('status');
  const again = byId('again');
  const advice = byId('advice');
  const confirm = byId('confirm');
  let db = null;
  let stopped = false;
  let savedSettings = false;  // vq.cfg came from the browser's storage
  let screenName = '';
  let game = null;  // the emulator's interface while the game runs
  let gameIndex = [];  // [{path, size}] of the stored game's files
  const oneFile = typeof runvqInline === 'object';
  const scripted = /(^|&)(frames|keys)=/.test(location.search.replace(/^\?/, ''));
  // Standard error: shown as text when the program ends with nothing on the text screen.
  const errors = [];

  // ---- Storage: one object store of whole files, one transaction per save.
  // A database is opened at whatever version it has, so that one left at a higher version (by a
  // newer build, then an older copy of the page opened) still opens; a store that is missing (a
  // database made by hand, or cut short) is added by one more version. Resolves with the
  // database, or null when the browser keeps none for the page.
  function openWithStores(name, stores) {
    const open = (version) => new Promise((resolve) => {
      try {
        const request = version === undefined ? indexedDB.open(name) : indexedDB.open(name, version);
        request.onupgradeneeded = () => {
          for (const store of stores) {
            if (!request.result.objectStoreNames.contains(store)) {
              request.result.createObjectStore(store);
            }
          }
        };
        request.onsuccess = () => {
          // Another tab that must upgrade it is not kept waiting by this one.
          request.result.onversionchange = () => request.result.close();
          resolve(request.result);
        };
        request.onerror = () => resolve(null);
        request.onblocked = () => resolve(null);
      } catch (e) {
        resolve(null);  // no IndexedDB here (an opaque origin, some private modes)
      }
    });
    return open(undefined).then((opened) => {
      if (!opened || stores.every((store) => opened.objectStoreNames.contains(store))) return opened;
      const next = opened.version + 1;
      opened.close();
      return open(next);
    });
  }

  function openDb() {
    return openWithStores(kDbName, [kStore]);
  }

  // Opened now, while the module is still being fetched and compiled, rather than once it runs.
  // The names of the databases the page has made before come first and cheaply (opening one that
  // is not there makes it, a slow first write; index.html asks for them): when neither is there,
  // nothing saved can be, and the program's start need not wait for them (see preRun). Null: the
  // browser cannot say.
  const madeBefore = typeof runvqMadeBefore === 'object' ? runvqMadeBefore : Promise.resolve(null);
  const storageOpened = Promise.all([openDb(), openGameDb()]);

  function readStored(name) {
    return new Promise((resolve) => {
      try {
        const request = db.transaction(kStore, 'readonly').objectStore(kStore).get(name);
        request.onsuccess = () => resolve(request.result instanceof Uint8Array ? request.result : null);
        request.onerror = () => resolve(null);
      } catch (e) {
        resolve(null);
      }
    });
  }

  // 0 stored, 1 full (quota), 2 refused: what WebHost turns into "Disk full" or "Permission
  // denied". Only a completed transaction counts as stored.
  function storeFile(bytes, name) {
    return storageRead.then(() => new Promise((resolve) => {
      if (!db) return resolve(2);
      const failure = (error) => resolve(error && error.name === 'QuotaExceededError' ? 1 : 2);
      try {
        const transaction = db.transaction(kStore, 'readwrite');
        transaction.oncomplete = () => resolve(0);
        transaction.onabort = () => failure(transaction.error);
        transaction.onerror = (event) => event.preventDefault();
        transaction.objectStore(kStore).put(new Uint8Array(bytes), name);
      } catch (e) {
        failure(e);
      }
    }));
  }

  function forget(name) {
    return new Promise((resolve) => {
      if (!db) return resolve();
      try {
        const transaction = db.transaction(kStore, 'readwrite');
        transaction.oncomplete = transaction.onabort = () => resolve();
        transaction.objectStore(kStore).delete(name);
      } catch (e) {
        resolve();
      }
    });
  }

  // ---- The game's files.
  function openGameDb() {
    return openWithStores(kGameDbName, ['files', 'index']);
  }

  function gameRequest(gameDb, store, key) {
    return new Promise((resolve) => {
      try {
        const request = gameDb.transaction(store, 'readonly').objectStore(store).get(key);
        request.onsuccess = () => resolve(request.result === undefined ? null : request.result);
        request.onerror = () => resolve(null);
      } catch (e) {
        resolve(null);
      }
    });
  }

  // Writes in one transaction: the files to put (all of them when replacing), the names to take
  // away (as they are stored) and the new index. Resolves with null when stored, or with the
  // words that say why not.
  function writeGame(files, index, replacing, removed = []) {
    return openGameDb().then((gameDb) => new Promise((resolve) => {
      if (!gameDb) {
        return resolve('This browser keeps no files for this page (a private window, or ' +
                       'storage turned off), so the game\'s files cannot be added.');
      }
      const refused = (error) => {
        gameDb.close();
        resolve(error && error.name === 'QuotaExceededError'
          ? 'The browser\'s storage has no room for the game\'s files. Nothing was added.'
          : 'The browser refused to keep the game\'s files' +
            (error && error.message ? ' (' + error.message + ')' : '') + '. Nothing was added.');
      };
      try {
        const transaction = gameDb.transaction(['files', 'index'], 'readwrite');
        transaction.oncomplete = () => {
          gameDb.close();
          resolve(null);
        };
        transaction.onabort = () => refused(transaction.error);
        transaction.onerror = (event) => event.preventDefault();
        const store = transaction.objectStore('files');
        if (replacing) store.clear();
        for (const path of removed) store.delete(path);
        for (const f of files) store.put(f.bytes, f.path);
        const list = transaction.objectStore('index');
        if (index.length === 0) list.delete('files');
        else list.put(index, 'files');
      } catch (e) {
        refused(e);
      }
    }));
  }

  async function readGameFiles() {
    const gameDb = await openGameDb();
    if (!gameDb) return null;
    const files = [];
    for (const entry of gameIndex) {
      const bytes = await gameRequest(gameDb, 'files', entry.path);
      if (!(bytes instanceof Uint8Array)) {
        gameDb.close();
        return null;
      }
      files.push({ path: entry.path, bytes });
    }
    gameDb.close();
    return files;
  }

  const loaded = {};
  function loadScript(name) {
    if (!loaded[name]) {
      loaded[name] = new Promise((resolve, reject) => {
        const script = document.createElement('script');
        // The one-file page holds the script as text (see make_page.py); it runs as it is added.
        const inline = oneFile && byId('inline-' + name);
        if (inline) {
          script.textContent = inline.textContent;
          document.head.append(script);
          return resolve();
        }
        script.src = name;
        script.onload = resolve;
        script.onerror = () => reject(new Error(name + ' could not be loaded'));
        document.head.append(script);
      });
    }
    return loaded[name];
  }

  const gameSize = byId('game-size');
  const gameSaid = byId('game-said');
  function showGameFiles() {
    const total = gameIndex.reduce((sum, f) => sum + f.size, 0);
    const shown = gameIndex.length > 0;
    byId('remove-game').hidden = !shown;
    // Shown before game.js is loaded: the same rounding as its megabytes().
    gameSize.textContent = shown ? 'The game\'s files: ' + gameIndex.length + ' (' +
      (total < 1048576 ? Math.ceil(total / 1024) + ' KB' : (total / 1048576).toFixed(1) + ' MB') +
      ')' : '';
  }
  function sayAboutGame(words) {
    gameSaid.textContent = words;
  }

  // The game's program beside the menu, where New player looks for it, or none: at the start,
  // and at once when the player adds or removes the game's files. Before the module has made its
  // folder there is nothing to change: the start reads the storage as it then stands.
  function placeProgram(program) {
    if (typeof FS === 'undefined' || !FS.analyzePath('/run').exists) return;
    if (program) FS.writeFile('/run/vq.EXE', program);
    else if (FS.analyzePath('/run/vq.EXE').exists) FS.unlink('/run/vq.EXE');
  }

  // [{path, bytes}] from what the player gave: a zip, files, or a folder's files.
  async function addGame(given) {
    if (stopped === 'game') return;
    sayAboutGame('Reading the game\'s files\u2026');
    try {
      await loadScript('game.js');
      let entries = [];
      for (const item of given) {
        const bytes = new Uint8Array(await item.file.arrayBuffer());
        if (given.length === 1 && /\.zip$/i.test(item.path)) {
          await loadScript('fflate.js');
          entries = runvqGame.unzip(fflate, bytes);
        } else {
          entries.push({ path: item.path, bytes });
        }
      }
      const folder = runvqGame.gameFolder(entries);
      const index = folder.files.map((f) => ({ path: f.path, size: f.bytes.length }));
      const refused = await writeGame(folder.files, index, true);
      if (refused) return sayAboutGame(refused);
      gameIndex = index;
      placeProgram(folder.files.find((f) => f.path.toLowerCase() === 'vq.exe').bytes);
      showGameFiles();
      sayAboutGame('The game\'s files are added (' + runvqGame.megabytes(folder.total) +
                   '): New player starts the game.' + (stopped ? ' Start again to play.' : ''));
    } catch (e) {
      sayAboutGame(e instanceof runvqGame.Refusal ? e.message
        : 'The game\'s files could not be read: ' + (e && e.message ? e.message : e));
    }
  }

  function fromInput(input) {
    const given = Array.from(input.files, (file) => ({ path: file.webkitRelativePath || file.name, file }));
    input.value = '';
    if (given.length > 0) addGame(given);
  }

  // A dropped folder is read through its entries, down every folder in it.
  async function fromDrop(items) {
    const given = [];
    const walk = async (entry, path) => {
      if (entry.isFile) {
        const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
        given.push({ path: path + entry.name, file });
      } else if (entry.isDirectory) {
        const reader = entry.createReader();
        for (;;) {
          const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
          if (batch.length === 0) break;
          for (const child of batch) await walk(child, path + entry.name + '/');
        }
      }
    };
    const entries = Array.from(items, (item) => item.webkitGetAsEntry && item.webkitGetAsEntry())
      .filter(Boolean);
    for (const entry of entries) await walk(entry, '');
    if (given.length > 0) addGame(given);
  }

  // Small choices of the page itself (the folded legend); some origins have no storage at all.
  function remembered(name) {
    try {
      return localStorage.getItem('runvq.' + name);
    } catch (e) {
      return null;
    }
  }
  function remember(name, value) {
    try {
      localStorage.setItem('runvq.' + name, value);
    } catch (e) {
      // Not remembered: the page works as before.
    }
  }

  // ---- The picture: nearest-neighbour up to the whole multiple at or above the shown size, then
  // linear down, both on canvases (the browser's compositor does the work).
  const source = document.createElement('canvas');
  source.width = pictureWidth;
  source.height = pictureHeight;
  const sourceContext = source.getContext('2d');
  let frame = sourceContext.createImageData(pictureWidth, pictureHeight);
  const multiple = document.createElement('canvas');
  const multipleContext = multiple.getContext('2d');
  const screenContext = screen.getContext('2d');

  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.min(stage.clientWidth, stage.clientHeight * 4 / 3));
    const height = width * 3 / 4;
    screen.style.width = width + 'px';
    screen.style.height = height + 'px';
    const deviceWidth = Math.max(1, Math.round(width * ratio));
    const deviceHeight = Math.max(1, Math.round(height * ratio));
    const multipleWidth = pictureWidth * Math.ceil(deviceWidth / pictureWidth);
    const multipleHeight = pictureHeight * Math.ceil(deviceHeight / pictureHeight);
    if (screen.width !== deviceWidth || screen.height !== deviceHeight ||
        multiple.width !== multipleWidth || multiple.height !== multipleHeight) {
      screen.width = deviceWidth;
      screen.height = deviceHeight;
      multiple.width = multipleWidth;
      multiple.height = multipleHeight;
    }
    // Before the first picture there is nothing to scale: drawing the blank one would only hold
    // up the start.
    if (shownOnce) draw();
  }

  function draw() {
    multipleContext.imageSmoothingEnabled = false;
    multipleContext.drawImage(source, 0, 0, multiple.width, multiple.height);
    screenContext.imageSmoothingEnabled = true;
    screenContext.imageSmoothingQuality = 'low';
    screenContext.drawImage(multiple, 0, 0, screen.width, screen.height);
  }

  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  // The legend folds and unfolds the side: the picture takes the room it leaves.
  new ResizeObserver(layout).observe(stage);

  // ---- The screen in words: the legend of its keys, and a live region for screen readers.
  const kKeyCaps = { Up: '\u2191', Down: '\u2193', Left: '\u2190', Right: '\u2192' };
  const legend = byId('legend');
  const legendKeys = byId('legend-keys');
  const said = byId('said');

  function showScreenWords(lines) {
    const [name, item, ...keys] = lines.split('\n');
    screenName = name;
    byId('legend-screen').textContent = name;
    legendKeys.replaceChildren(...keys.map((line) => {
      const [names, action] = line.split('\t');
      const entry = document.createElement('li');
      for (const key of names.split(' ')) {
        const cap = document.createElement('kbd');
        cap.textContent = kKeyCaps[key] || key;
        if (kKeyCaps[key]) cap.setAttribute('aria-label', key);
        entry.append(cap);
      }
      entry.append(' ' + action);
      return entry;
    }));
    said.textContent = item ? name + ': ' + item : name;
  }

  function showAdvice(words, offerRestore) {
    byId('advice-text').textContent = words;
    byId('restore-here').hidden = !offerRestore;
    advice.hidden = false;
  }

  // ---- Keys.
  function sendKey(code, key, modifiers) {
    if (stopped || !module._runvq_key_down) return 0;
    const size = module.lengthBytesUTF8(code) + module.lengthBytesUTF8(key) + 2;
    const memory = module._malloc(size);
    const keyAt = memory + module.lengthBytesUTF8(code) + 1;
    module.stringToUTF8(code, memory, size);
    module.stringToUTF8(key, keyAt, size - (keyAt - memory));
    const result = module._runvq_key_down(memory, keyAt, modifiers);
    module._free(memory);
    return result;
  }

  // The picture and its keys go full screen together, so that a phone keeps its buttons.
  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (app.requestFullscreen) {
      app.requestFullscreen().catch(() => {});
    }
  }

  // Keyboard users reach the page's own controls: Tab moves between them (the menu reads no
  // Tab), and a focused button or the legend's fold takes Enter and Space.
  function forPageControl(event) {
    if (event.key === 'Tab') return true;
    const control = event.target instanceof Element ? event.target.closest('button, summary') : null;
    return control !== null && (event.key === 'Enter' || event.key === ' ');
  }
  // After a click or tap on a control (not one from the keyboard) the keys go back to the picture.
  function backToPicture(event) {
    if (event.detail > 0) screen.focus({ preventScroll: true });
  }

  const modifiers = ['Shift', 'Control', 'Alt', 'Meta', 'AltGraph', 'CapsLock', 'NumLock'];
  // The game's keys go down and up as the player's do.
  function gameKey(code, down) {
    const key = game && runvqGame.emulatorKey(code);
    if (key === null || key === undefined || !game) return false;
    game.sendKeyEvent(key, down);
    return true;
  }
  window.addEventListener('keyup', (event) => {
    if (game && gameKey(event.code, false)) event.preventDefault();
  });

  window.addEventListener('keydown', (event) => {
    if (confirm.open || confirmGame.open || forPageControl(event)) return;
    if (stopped === 'game') {
      if (event.altKey && event.key === 'Enter') {
        event.preventDefault();
        toggleFullscreen();
      } else if (!event.repeat && gameKey(event.code, true)) {
        event.preventDefault();
      }
      return;
    }
    // After the end, a key is the prompt's "any key": the program starts again. Damaged
    // settings would only stop it again: the page's buttons say what to do instead.
    if (stopped && !scripted && !modifiers.includes(event.key) && !event.repeat) {
      event.preventDefault();
      if (byId('restore-here').hidden) location.reload();
      return;
    }
    const result = sendKey(event.code, event.key,
                           (event.ctrlKey || event.metaKey ? 1 : 0) | (event.altKey ? 2 : 0) |
                           (event.shiftKey ? 4 : 0) |
                           (event.getModifierState('CapsLock') ? 8 : 0));
    // The program's keys must not scroll the page or reach the browser's shortcuts.
    if (result !== 0) event.preventDefault();
    if (result === 2) toggleFullscreen();
  });

  for (const button of document.querySelectorAll('#touch button')) {
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      if (stopped === 'game') gameKey(button.dataset.code, true);
      else sendKey(button.dataset.code, button.dataset.key, 0);
    });
    for (const up of ['pointerup', 'pointercancel', 'pointerleave']) {
      button.addEventListener(up, () => {
        if (stopped === 'game') gameKey(button.dataset.code, false);
      });
    }
  }
  // A click or tap on the picture gives the page the keyboard (a framed page too), away from
  // any button that had it.
  stage.addEventListener('pointerdown', () => {
    window.focus();
    screen.focus({ preventScroll: true });
  });
  byId('fullscreen').addEventListener('click', (event) => {
    toggleFullscreen();
    backToPicture(event);
  });
  legend.querySelector('summary').addEventListener('click', backToPicture);

  async function restoreDefaults() {
    await storageRead;
    if (db) {
      await forget('vq.cfg');
    } else {
      // Storage that would not open holds nothing the page can read: it starts again empty.
      await new Promise((resolve) => {
        try {
          const request = indexedDB.deleteDatabase(kDbName);
          request.onsuccess = request.onerror = request.onblocked = () => resolve();
        } catch (e) {
          resolve();
        }
      });
    }
    location.reload();
  }
  byId('restore').addEventListener('click', () => confirm.showModal());
  confirm.addEventListener('close', () => {
    if (confirm.returnValue === 'restore') restoreDefaults();
  });
  byId('restore-here').addEventListener('click', restoreDefaults);
  again.addEventListener('click', () => location.reload());

  const confirmGame = byId('confirm-game');
  const gameInput = byId('game-files');
  const folderInput = byId('game-folder');
  byId('add-game').addEventListener('click', () => gameInput.click());
  byId('add-folder').addEventListener('click', () => folderInput.click());
  gameInput.addEventListener('change', () => fromInput(gameInput));
  folderInput.addEventListener('change', () => fromInput(folderInput));
  byId('remove-game').addEventListener('click', () => confirmGame.showModal());
  confirmGame.addEventListener('close', async () => {
    if (confirmGame.returnValue !== 'remove') return;
    const refused = await writeGame([], [], true);
    if (refused) return sayAboutGame(refused);
    gameIndex = [];
    placeProgram(null);
    showGameFiles();
    sayAboutGame('The game\'s files are removed from this browser.');
  });
  window.addEventListener('dragover', (event) => {
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  });
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    fromDrop(event.dataTransfer.items);
  });

  // ---- New player: the menu has ended, and the game takes its place.
  function showFrame(pixels, width, height, step) {
    if (width !== pictureWidth || height !== pictureHeight) {
      pictureWidth = source.width = width;
      pictureHeight = source.height = height;
      frame = sourceContext.createImageData(width, height);
      layout();
    }
    const rgba = frame.data;
    for (let i = 0, j = 0; i < rgba.length; i += 4, j += step) {
      rgba[i] = pixels[j];
      rgba[i + 1] = pixels[j + 1];
      rgba[i + 2] = pixels[j + 2];
      rgba[i + 3] = 255;
    }
    sourceContext.putImageData(frame, 0, 0);
    draw();
  }

  function gameStopped(words, how) {
    game = null;
    stopped = true;
    text.textContent = words;
    text.hidden = false;
    screen.hidden = true;
    said.textContent = words;
    document.title = 'runvq: ' + how;
    again.hidden = false;
  }

  // A page from a file can fetch nothing beside it: the emulator comes from the page itself. The
  // package (at the version package-lock.json locks) asks for two things: the compiled module,
  // from its cache of modules by name, and the worker's script, which it fetches and starts
  // from a blob. Both are given from the page's own copies.
  function inlineEmulator() {
    const wasm = Uint8Array.from(atob(byId('inline-wdosbox.wasm').textContent.trim()),
                                 (c) => c.charCodeAt(0));
    window.compiled = window.compiled || {};
    window.compiled.WDOSBOX = WebAssembly.compile(wasm).then((compiled) => ({ wasmModule: compiled }));
    const worker = new Blob([byId('inline-wdosbox.js').textContent], { type: 'text/javascript' });
    const fetchFromNetwork = window.fetch;
    window.fetch = (resource, options) => (String(resource).endsWith('/wdosbox.js')
      ? Promise.resolve(new Response(worker, { status: 200 }))
      : fetchFromNetwork(resource, options));
  }

  async function runGame() {
    stopped = 'game';
    document.title = 'runvq: the game';
    said.textContent = 'The game';
    // The menu's keys are not the game's: the legend says only whose screen it is.
    legendKeys.replaceChildren();
    byId('legend-screen').textContent = 'the game';
    text.hidden = true;
    screen.hidden = false;
    layout();
    try {
      // The emulator's script leaves `module` and `exports` behind as globals, which the other
      // two would take for a module system and hide in: it runs after them.
      await Promise.all([loadScript('game.js'), loadScript('fflate.js')]);
      await loadScript('emulators.js');
      const files = await readGameFiles();
      if (!files) throw new Error('the game\'s files cannot be read from the browser\'s storage');
      let settings = null;
      try {
        settings = FS.readFile('/run/vq.cfg');
      } catch (e) {
        settings = null;
      }
      emulators.pathPrefix = './';
      if (oneFile) inlineEmulator();
      const folder = { files };
      // What the game writes is kept as it goes (every few seconds, and when the page is
      // hidden, as before a reload or a closed tab), not only at its end.
      let kept = null;
      const keep = async (written, removed) => {
        const names = new Set(written.map((w) => w.path.toUpperCase())
          .concat(removed.map((path) => path.toUpperCase())));
        const gone = gameIndex.filter((f) => removed.some((path) => path.toUpperCase() === f.path.toUpperCase()));
        const index = gameIndex.filter((f) => !names.has(f.path.toUpperCase()))
          .concat(written.map((w) => ({ path: w.path, size: w.bytes.length })));
        kept = await writeGame(written, index, false, gone.map((f) => f.path));
        if (!kept) gameIndex = index;
      };
      let timer = null;
      let saveNow = null;
      const onHidden = () => {
        if (document.visibilityState === 'hidden' && saveNow) saveNow();
      };
      document.addEventListener('visibilitychange', onHidden);
      try {
        await runvqGame.play(
          emulators, fflate, (init) => emulators.dosboxWorker(init), folder, settings, showFrame,
          (ci, save) => {
            game = ci;
            saveNow = save;
            timer = setInterval(save, 5000);
            document.title = 'runvq: the game runs';
            screen.focus({ preventScroll: true });
          }, keep);
      } finally {
        clearInterval(timer);
        document.removeEventListener('visibilitychange', onHidden);
      }
      game = null;
      showGameFiles();
      gameStopped('The game has ended.' +
                  (kept ? ' What it wrote last could not be kept: ' + kept : '') +
                  ' Start again to return to the title and menu.', 'stopped: the game ended');
    } catch (e) {
      gameStopped('The game could not be started: ' + (e && e.message ? e.message : e) + '.',
                  'stopped: error');
    }
  }

  // ---- Offline: the service worker keeps this build's files once the page has been seen.
  // A framed page of an opaque origin may not even look at the worker.
  // Registered once the page has loaded and shown its first picture (or text), so that the
  // copies it makes, the emulator's among them, never hold up the menu's start.
  let workerWaits = 2;
  function workerDue() {
    if (--workerWaits !== 0) return;
    try {
      if (/^https?:$/.test(location.protocol) && navigator.serviceWorker) {
        navigator.serviceWorker.register('sw.js').catch(() => {});
      }
    } catch (e) {
      // No offline copy: the page runs from the network as before.
    }
  }
  window.addEventListener('load', workerDue, { once: true });

  // ---- The side (legend, keys, buttons, status) is laid out once the first picture is on the
  // screen: the first text a page lays out makes the browser set up its fonts, milliseconds that
  // would otherwise come before the picture. A start that shows nothing for a while (a slow
  // network) shows the side, with its "Loading", after a moment instead; so does a page whose
  // frames the browser does not draw (hidden, or a headless one after a change of its size).
  const side = byId('side');
  function showSide() {
    if (!side.hidden) return;
    // The legend's fold is read from the browser's storage only now, off the start's path, and
    // kept from here on: the toggle of its parsed open attribute, which comes before, is not the
    // player's.
    legend.open = remembered('legend') !== 'folded';
    legend.addEventListener('toggle', () => remember('legend', legend.open ? 'open' : 'folded'));
    side.hidden = false;
  }
  setTimeout(showSide, 250);
  let shownOnce = false;
  function firstShown() {
    if (shownOnce) return;
    shownOnce = true;
    // The callback runs before the picture is painted; the timer it sets, after.
    requestAnimationFrame(() => setTimeout(showSide));
    workerDue();
  }

  // What the storage holds for the start: the saved settings, and the game's program beside the
  // menu, where New player looks for it (its other files wait in the storage until the hand-over).
  const storageRead = storageOpened.then(async ([opened, gameDb]) => {
    db = opened;
    const saved = db ? await readStored('vq.cfg') : null;
    let program = null;
    if (gameDb) {
      const index = await gameRequest(gameDb, 'index', 'files');
      gameIndex = Array.isArray(index) ? index : [];
      const entry = gameIndex.find((f) => f.path.toLowerCase() === 'vq.exe');
      program = entry ? await gameRequest(gameDb, 'files', entry.path) : null;
      gameDb.close();
      showGameFiles();
    }
    if (!db) {
      status.textContent = 'Settings cannot be saved in this browser: it keeps no storage ' +
        'for this page (a private window, or site data turned off). The menu runs, and ' +
        'forgets its settings when the page closes.';
    }
    return { saved, program: program instanceof Uint8Array ? program : null };
  });
  const nothingStored = { saved: null, program: null };

  const module = {
    arguments: [location.search.replace(/^\?/, '')],
    thisProgram: 'runvq',  // the name the program's messages begin with
    preRun: [function () {
      // The saved settings are in place before main, where the program reads them; the
      // bundled default fills in when there are none.
      module.addRunDependency('runvq-storage');
      madeBefore.then((names) => (names && !names.includes(kDbName) && !names.includes(kGameDbName)
        ? nothingStored : storageRead)).then(({ saved, program }) => {
        if (saved) FS.writeFile('/run/vq.cfg', saved);
        placeProgram(program);
        savedSettings = saved !== null;
        module.removeRunDependency('runvq-storage');
      });
    }],
    // The picture at 1:1, before scaling: what tools and tests read.
    picture: source,
    // A browser without WebAssembly SIMD or a failed download: say so instead of "Loading".
    onAbort: (what) => {
      showSide();
      status.textContent = 'The page cannot run here: ' + what;
      document.title = 'runvq: stopped: cannot run';
    },
    onRuntimeInitialized: () => {
      if (status.textContent === 'Loading\u2026') status.textContent = '';
    },
    print: (line) => console.log(line),
    printErr: (line) => {
      errors.push(line);
      console.warn(line);
    },
    runvqPresent(pixels) {
      frame.data.set(pixels);
      sourceContext.putImageData(frame, 0, 0);
      draw();
      firstShown();
    },
    runvqShowText(content) {
      firstShown();
      text.textContent = content;
      text.hidden = false;
      screen.hidden = true;
    },
    runvqShowPicture() {
      text.hidden = true;
      screen.hidden = false;
      layout();
    },
    runvqScreenWords: showScreenWords,
    runvqNotice(line) {
      status.textContent = line;
    },
    runvqStopped(how) {
      stopped = true;
      firstShown();
      // Nothing on the text screen (a bad query): standard error says why.
      if (text.hidden && errors.length > 0) module.runvqShowText(errors.join('\n'));
      // The program names the start-up file a stop came from; a stored vq.cfg it refused is
      // damaged, and starting again would read it again.
      if (savedSettings && errors.some((line) => /^[^:]*: vq\.cfg in /.test(line))) {
        showAdvice('The saved settings are damaged. Restore the default settings to play again.',
                   true);
      }
      // New player without the game: say which file is missing and how to add it.
      if (errors.some((line) => /\bvq\.EXE\b/.test(line))) {
        showAdvice(gameIndex.length > 0
          ? 'The game\'s vq.EXE cannot run here. Add the game\'s own files (its folder, or a zip ' +
            'of it) with "Add the game\'s files\u2026", then Start again.'
          : 'The file vq.EXE is missing: the page holds only the title and menu, not the game. ' +
              'Add the game\'s files (its folder, or a zip of it) with "Add the game\'s ' +
              'files\u2026", then Start again.');
      }
      legendKeys.replaceChildren();
      byId('legend-screen').textContent = '';
      said.textContent = (text.hidden ? 'Stopped' : text.textContent.trim()) +
        (advice.hidden ? '' : '\n' + byId('advice-text').textContent);
      document.title = 'runvq: ' + how;
      again.hidden = false;
    },
    runvqStoreFile: storeFile,
    runvqRunGame: runGame,
  };
  // The one-file page carries the module's binary in itself (see make_page.py); index.html has
  // been compiling it since its first lines.
  if (oneFile) {
    module.wasmBinary = Uint8Array.from(atob(runvqInline.wasm), (c) => c.charCodeAt(0));
  } else if (typeof runvqWasm === 'object' && runvqWasm) {
    module.instantiateWasm = (imports, receive) => {
      runvqWasm.then((compiled) => WebAssembly.instantiate(compiled, imports)
        .then((instance) => ({ instance, compiled })))
        .then(({ instance, compiled }) => receive(instance, compiled),
              (e) => module.onAbort(String(e && e.message ? e.message : e)));
      return {};
    };
  }
  layout();
  return module;
})();
