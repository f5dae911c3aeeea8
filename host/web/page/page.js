// SPDX-License-Identifier: GPL-2.0-or-later
// The page around the module: storage before it starts, the picture's two scaling steps, the
// text screen, the key legend and the words read aloud, keys, touch buttons, full screen and the
// offline cache. Loaded before runvq.js, which reads Module.
'use strict';

var Module = (function () {
  const kDbName = 'runvq';
  const kStore = 'files';
  const kWidth = 320, kHeight = 200;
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
  legend.open = remembered('legend') !== 'folded';
  legend.addEventListener('toggle', () => remember('legend', legend.open ? 'open' : 'folded'));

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
    if (name === 'New player') {
      showAdvice('New player starts the game itself, and the game is not part of this page: ' +
                 'the page holds only its title and menu.');
    }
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
  window.addEventListener('keydown', (event) => {
    if (confirm.open || forPageControl(event)) return;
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
      sendKey(button.dataset.code, button.dataset.key, 0);
    });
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
    await forget('vq.cfg');
    location.reload();
  }
  byId('restore').addEventListener('click', () => confirm.showModal());
  confirm.addEventListener('close', () => {
    if (confirm.returnValue === 'restore') restoreDefaults();
  });
  byId('restore-here').addEventListener('click', restoreDefaults);
  again.addEventListener('click', () => location.reload());

  // ---- Offline: the service worker keeps this build's files once the page has been seen.
  // A framed page of an opaque origin may not even look at the worker.
  try {
    if (/^https?:$/.test(location.protocol) && navigator.serviceWorker) {
      navigator.serviceWorker.register('sw.js').catch(() => {});
    }
  } catch (e) {
    // No offline copy: the page runs from the network as before.
  }

  const module = {
    arguments: [location.search.replace(/^\?/, '')],
    thisProgram: 'runvq',  // the name the program's messages begin with
    preRun: [function () {
      // The saved settings are in place before main, where the program reads them; the
      // bundled default fills in when there are none.
      module.addRunDependency('runvq-storage');
      openDb().then(async (opened) => {
        db = opened;
        const saved = db ? await readStored('vq.cfg') : null;
        FS.mkdir('/run');
        if (saved) FS.writeFile('/run/vq.cfg', saved);
        savedSettings = saved !== null;
        if (!db) status.textContent = 'Settings cannot be saved in this browser.';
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
    runvqScreenWords: showScreenWords,
    runvqNotice(line) {
      status.textContent = line;
    },
    runvqStopped(how) {
      stopped = true;
      // Nothing on the text screen (a bad query): standard error says why.
      if (text.hidden && errors.length > 0) module.runvqShowText(errors.join('\n'));
      // The program names the start-up file a stop came from; a stored vq.cfg it refused is
      // damaged, and starting again would read it again.
      if (savedSettings && errors.some((line) => /^[^:]*: vq\.cfg in /.test(line))) {
        showAdvice('The saved settings are damaged. Restore the default settings to play again.',
                   true);
      }
      legendKeys.replaceChildren();
      byId('legend-screen').textContent = '';
      said.textContent = text.hidden ? 'Stopped' : text.textContent.trim();
      document.title = 'runvq: ' + how;
      again.hidden = false;
    },
    runvqStoreFile: storeFile,
  };
  // The one-file page carries the module's binary and data in itself (see make_page.py).
  if (typeof runvqInline === 'object') {
    const bytes = (base64) => Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    module.wasmBinary = bytes(runvqInline.wasm);
    module.getPreloadedPackage = () => bytes(runvqInline.data).buffer;
  }
  layout();
  return module;
})();
