// SPDX-License-Identifier: GPL-2.0-or-later
// The page around the module: storage before it starts, the picture's two scaling steps, the
// text screen, keys, touch buttons and full screen. Loaded before runvq.js, which reads Module.
'use strict';

var Module = (function () {
  const kDbName = 'runvq';
  const kStore = 'files';
  const kWidth = 320, kHeight = 200;
  const screen = document.getElementById('screen');
  const text = document.getElementById('text');
  const stage = document.getElementById('stage');
  const status = document.getElementById('status');
  const again = document.getElementById('again');
  let db = null;
  let stopped = false;
  const scripted = /(^|&)(frames|keys)=/.test(location.search.replace(/^\?/, ''));
  // Standard error: shown as text when the program ends with nothing on the text screen.
  const errors = [];

  // ---- Storage: one object store of whole files, one transaction per save.
  function openDb() {
    return new Promise((resolve) => {
      try {
        const request = indexedDB.open(kDbName, 1);
        request.onupgradeneeded = () => request.result.createObjectStore(kStore);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => resolve(null);
        request.onblocked = () => resolve(null);
      } catch (e) {
        resolve(null);  // no IndexedDB here (an opaque origin, some private modes)
      }
    });
  }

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
    return new Promise((resolve) => {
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
    });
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

  // ---- The picture: nearest-neighbour up to the whole multiple at or above the shown size, then
  // linear down, both on canvases (the browser's compositor does the work).
  const source = document.createElement('canvas');
  source.width = kWidth;
  source.height = kHeight;
  const sourceContext = source.getContext('2d');
  const frame = sourceContext.createImageData(kWidth, kHeight);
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
    if (screen.width !== deviceWidth || screen.height !== deviceHeight) {
      screen.width = deviceWidth;
      screen.height = deviceHeight;
      multiple.width = kWidth * Math.ceil(deviceWidth / kWidth);
      multiple.height = kHeight * Math.ceil(deviceHeight / kHeight);
    }
    draw();
  }

  function draw() {
    multipleContext.imageSmoothingEnabled = false;
    multipleContext.drawImage(source, 0, 0, multiple.width, multiple.height);
    screenContext.imageSmoothingEnabled = true;
    screenContext.imageSmoothingQuality = 'high';
    screenContext.drawImage(multiple, 0, 0, screen.width, screen.height);
  }

  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);

  // ---- Keys.
  function sendKey(code, key, ctrl, alt) {
    if (stopped || !module._runvq_key_down) return 0;
    const size = module.lengthBytesUTF8(code) + module.lengthBytesUTF8(key) + 2;
    const memory = module._malloc(size);
    const keyAt = memory + module.lengthBytesUTF8(code) + 1;
    module.stringToUTF8(code, memory, size);
    module.stringToUTF8(key, keyAt, size - (keyAt - memory));
    const result = module._runvq_key_down(memory, keyAt, ctrl ? 1 : 0, alt ? 1 : 0);
    module._free(memory);
    return result;
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }

  const modifiers = ['Shift', 'Control', 'Alt', 'Meta', 'AltGraph', 'CapsLock', 'NumLock'];
  window.addEventListener('keydown', (event) => {
    // After the end, a key is the prompt's "any key": the program starts again.
    if (stopped && !scripted && !modifiers.includes(event.key) && !event.repeat) {
      event.preventDefault();
      location.reload();
      return;
    }
    const result = sendKey(event.code, event.key, event.ctrlKey || event.metaKey, event.altKey);
    // The program's keys must not scroll the page or reach the browser's shortcuts.
    if (result !== 0) event.preventDefault();
    if (result === 2) toggleFullscreen();
  });

  for (const button of document.querySelectorAll('#touch button')) {
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      sendKey(button.dataset.code, button.dataset.key, false, false);
    });
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  document.getElementById('restore').addEventListener('click', async () => {
    await forget('vq.cfg');
    location.reload();
  });
  again.addEventListener('click', () => location.reload());

  const module = {
    arguments: [location.search.replace(/^\?/, '')],
    preRun: [function () {
      // The saved settings are in place before main, where the program reads them; the
      // bundled default fills in when there are none.
      module.addRunDependency('runvq-storage');
      openDb().then(async (opened) => {
        db = opened;
        const saved = db ? await readStored('vq.cfg') : null;
        FS.mkdir('/run');
        if (saved) FS.writeFile('/run/vq.cfg', saved);
        status.textContent = db ? '' : 'Settings cannot be saved in this browser.';
        module.removeRunDependency('runvq-storage');
      });
    }],
    // The picture at 1:1, before scaling: what tools and tests read.
    picture: source,
    // A browser without WebAssembly SIMD or a failed download: say so instead of "Loading".
    onAbort: (what) => {
      status.textContent = 'The page cannot run here: ' + what;
      document.title = 'runvq: stopped: cannot run';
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
    },
    runvqShowText(content) {
      text.textContent = content;
      text.hidden = false;
      screen.hidden = true;
    },
    runvqShowPicture() {
      text.hidden = true;
      screen.hidden = false;
      layout();
    },
    runvqStopped(how) {
      stopped = true;
      // Nothing on the text screen (a bad query): standard error says why.
      if (text.hidden && errors.length > 0) module.runvqShowText(errors.join('\n'));
      document.title = 'runvq: ' + how;
      again.hidden = false;
    },
    runvqStoreFile: storeFile,
  };
  layout();
  return module;
})();
