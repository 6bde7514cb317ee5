// The page around the editor: the canvas, the keys, the beep, the files the user opens and the
// saves handed back, and the session each tab keeps so that a reload loses nothing. The program
// (tarn.js) calls the methods of `tarnPage`.
//
// Each tab has a session of its own: its id lives in the tab's sessionStorage (so it outlives
// the tab's reloads) and a Web Lock of that name is held while the tab lives, so that no other
// tab opens into it or drops it. A new tab takes back a session no tab holds (the one left when
// a tab or the browser was closed). The session's log and the keys not yet handled are kept in
// localStorage, written before the browser can handle anything else (a reload included); the
// opened files' bytes in the origin's private file system (OPFS) before the program is told of
// them; the handles that write files in place in IndexedDB, which can hold them.
'use strict';

// The folder of the in-memory file system where opened files go; the program works in it, so a
// file's path is its own name. The demo lies where the README's example types it.
const FILES = '/files';
const DEMO_PATH = 'samples/demo.st1';
const TAB_ID = 'tarn-tab';
const SESSION_PREFIX = 'tarn-session:';  // localStorage keys and lock names of the sessions
const sessionFolder = (id) => `tarn-${id}`;  // the OPFS folder of a session's files
const sessionFile = (index) => `file-${index}`;
const HANDLES_DB = 'tarn-handles';  // IndexedDB: handles keyed "id/index"
const HANDLES_LOCK = 'tarn-handles';
// The program's status after the error stop or a break (the status of "(4) Quit" is 0).
const STOPPED = 255;

// Runs `action` on the handles' object store; resolves with what its last request gave.
function withHandles(mode, action) {
  return new Promise((resolve, reject) => {
    const opening = indexedDB.open(HANDLES_DB, 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore('handles');
    opening.onerror = () => reject(opening.error);
    opening.onsuccess = () => {
      const database = opening.result;
      const transaction = database.transaction('handles', mode);
      const request = action(transaction.objectStore('handles'));
      transaction.oncomplete = () => {
        database.close();
        resolve(request && request.result);
      };
      transaction.onerror = () => reject(transaction.error);
    };
  });
}

// Every [key, handle] kept, of every session.
function allHandles() {
  return new Promise((resolve, reject) => {
    const found = [];
    withHandles('readonly', (store) => {
      const cursor = store.openCursor();
      cursor.onsuccess = () => {
        if (cursor.result) {
          found.push([cursor.result.key, cursor.result.value]);
          cursor.result.continue();
        }
      };
      return null;
    }).then(() => resolve(found), reject);
  });
}

const mib = (bytes) => `${Math.round(bytes / (1 << 20))} MiB`;

const tarnPage = (() => {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const status = document.getElementById('status');
  const problem = document.getElementById('problem');
  const screenRows = [...document.querySelectorAll('#screen-text div')];
  const storage = navigator.storage && navigator.storage.getDirectory ? navigator.storage : null;

  let tabId = null;
  const keys = [];          // [length, code] pairs typed and handed on, not yet taken
  const held = [];          // typed, waiting behind an open or a look at the files on disk
  // Opens and keys in the order the user gave them, from the program's start on.
  let markReady = null;
  let gate = new Promise((resolve) => { markReady = resolve; });
  let turns = 1;  // steps of the gate not yet done
  let openedName = null;    // {name, index}: a file opened and not yet taken
  let openNoticed = false;  // a wait has returned for it: the program has had its chance
  let wake = null;          // resolves the program's wait
  let idleWaiters = [];     // tests and scripts waiting for the program to wait
  let waiting = false;
  let unsaved = false;
  let ended = false;
  let audio = null;
  // File name -> {handle, lastModified, size, unreadable}, where the browser gave a handle.
  const handles = new Map();

  // The session: every answer the program got, in order, so that a reload gives the same run.
  // An entry is a number n (n answers of "nothing"), an array of [length, code] pairs (keys), or
  // {open: k} (the k-th opened file).
  const session = { files: [], log: [] };
  let replay = null;        // {log, at, kept}: the kept session being played back
  let sessionChanged = false;

  const trace = { firstFrame: null, keys: [], presents: [] };

  function note(text, isProblem = false) {
    status.textContent = text;
    status.classList.toggle('problem', isProblem);
  }

  // What stops the page from working at all, in words, with what to do.
  function fail(text) {
    problem.textContent = text;
    problem.hidden = false;
  }

  // The largest file the program may be given: larger ones are refused from their size alone.
  function largestFile() {
    return typeof Module._tarnWebLargestFile === 'function' ? Module._tarnWebLargestFile() : 0;
  }

  // The kept session is written whenever the program waits (so that a burst of keys writes it
  // once) and when the page is left or hidden: a reload, a closed tab or a phone that puts the
  // browser away finds it written.
  function persist() {
    sessionChanged = true;
  }

  function flushSession() {
    if (!sessionChanged || tabId === null || ended) {
      return;  // what is kept after the end was written at the end
    }
    sessionChanged = false;
    writeSession(replay !== null ? replay.kept : session.log, [...keys, ...held],
                 openedName && openedName.index);
  }
  window.addEventListener('pagehide', flushSession);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') {
      flushSession();
    }
  });

  function writeSession(log, typed, opened) {
    try {
      localStorage.setItem(SESSION_PREFIX + tabId, JSON.stringify({
        files: session.files.map((file) => file.name), log, typed, opened, time: Date.now(),
      }));
    } catch (error) {
      note('This browser keeps nothing of this session: a reload would lose it.', true);
    }
  }

  function record(answer) {
    const log = session.log;
    if (answer === 0) {
      if (typeof log[log.length - 1] === 'number') {
        log[log.length - 1] += 1;
      } else {
        log.push(1);
      }
    } else {
      log.push(answer);
    }
    persist();
  }

  // The next kept answer, or undefined once the playback is over. A kept answer of another kind
  // than the program asks for means the program took another path: the playback ends there.
  function replayed(kind) {
    if (replay === null) {
      return undefined;
    }
    while (replay.at < replay.log.length) {
      const entry = replay.log[replay.at];
      if (typeof entry === 'number') {
        if (entry === 0) {
          replay.at += 1;
          continue;
        }
        replay.log[replay.at] -= 1;
        return 0;
      }
      replay.at += 1;
      if ((kind === 'keys') === Array.isArray(entry)) {
        return entry;
      }
      note('The kept session could not be played back whole.', true);
      break;
    }
    replay = null;
    persist();
    return undefined;
  }

  function wakeProgram() {
    if (wake !== null) {
      const resolve = wake;
      wake = null;
      resolve();
    }
  }

  // Runs `step` after every open and key given before; a failed step stops none after it.
  function inTurn(step) {
    turns += 1;
    const turn = gate.then(step).finally(() => { turns -= 1; });
    gate = turn.catch((error) => note(`Something went wrong: ${error.message}`, true));
    return turn;
  }

  // Hands the keys typed on to the program, after the files on disk were looked at.
  function release() {
    inTurn(async () => {
      if (handles.size > 0) {
        await lookAtFilesOnDisk();
      }
      keys.push(...held.splice(0));
      wakeProgram();
    });
  }

  function typeKey(press) {
    if (ended || press === null) {
      return;
    }
    held.push(press);
    trace.keys.push(performance.now());
    persist();
    if (turns === 0 && handles.size === 0) {
      keys.push(...held.splice(0));  // nothing before them, nothing on disk to look at
      wakeProgram();
    } else {
      release();
    }
  }

  // The files opened with a handle, read again where they changed on disk since tarn last saw
  // them, so that the program judges a save against the file as it is now, as on any other
  // host: unchanged, changed (its question and its merge) or gone. Before each key, since any
  // key may be the one that saves.
  async function lookAtFilesOnDisk() {
    for (const [name, entry] of handles) {
      if (entry.unreadable) {
        continue;
      }
      const path = `${FILES}/${name}`;
      let file;
      try {
        // A handle kept over a reload may need the user's leave again; the key gives it.
        if (entry.handle.queryPermission &&
            await entry.handle.queryPermission({ mode: 'readwrite' }) !== 'granted' &&
            await entry.handle.requestPermission({ mode: 'readwrite' }) !== 'granted') {
          throw new DOMException('refused', 'NotAllowedError');
        }
        file = await entry.handle.getFile();
      } catch (error) {
        if (error.name === 'NotFoundError') {
          if (Module.FS.analyzePath(path).exists) {
            Module.FS.unlink(path);  // gone from disk: gone for the program too
          }
          entry.lastModified = null;
        } else {
          entry.unreadable = true;
          note(`tarn may not read ${name} again, so its save will be a download.`, true);
        }
        continue;
      }
      if (file.lastModified === entry.lastModified && file.size === entry.size) {
        continue;
      }
      const largest = largestFile();
      const bytes = new Uint8Array(await file.slice(0, Math.min(file.size, largest + 1)).arrayBuffer());
      Module.FS.writeFile(path, bytes);
      entry.lastModified = file.lastModified;
      entry.size = file.size;
    }
  }

  // A keydown's KeyPress through the program's own translation, or null: not the editor's.
  let keyText = 0;
  function translate(key, ctrl, alt) {
    if (!keyText) {
      keyText = Module._malloc(64);
    }
    Module.stringToUTF8(key, keyText, 64);
    const press = Module._tarnWebKey(keyText, ctrl ? 1 : 0, alt ? 1 : 0);
    return press < 0 ? null : [press >> 8, press & 0xFF];
  }

  async function sessionDirectory(create) {
    const root = await storage.getDirectory();
    return root.getDirectoryHandle(sessionFolder(tabId), { create });
  }

  // This tab's session: its own across reloads; a new tab takes the newest one no tab holds.
  async function claimSession() {
    if (!navigator.locks) {
      return sessionStorage.getItem(TAB_ID) || crypto.randomUUID();
    }
    const holds = (id, wait) => new Promise((resolve) => {
      const options = wait ? { signal: AbortSignal.timeout(1000) } : { ifAvailable: true };
      navigator.locks.request(SESSION_PREFIX + id, options, (lock) => {
        resolve(lock !== null);
        return lock ? new Promise(() => {}) : undefined;  // held while the tab lives
      }).catch(() => resolve(false));
    });
    const own = sessionStorage.getItem(TAB_ID);
    if (own) {
      // The tab's document before a reload may still be letting the lock go; a copy of the
      // tab (which copies sessionStorage) never does, and starts a session of its own.
      if (await holds(own, false) || await holds(own, true)) {
        return own;
      }
    } else {
      const left = [];
      for (let index = 0; index < localStorage.length; ++index) {
        const key = localStorage.key(index);
        if (key.startsWith(SESSION_PREFIX)) {
          try {
            left.push({ id: key.slice(SESSION_PREFIX.length), time: JSON.parse(localStorage.getItem(key)).time });
          } catch (error) {
            // not one of ours after all
          }
        }
      }
      left.sort((a, b) => b.time - a.time);
      for (const { id } of left) {
        if (await holds(id, false)) {
          return id;
        }
      }
    }
    const id = crypto.randomUUID();
    await holds(id, false);
    return id;
  }

  // True when a live tab other than this one has the file of `handle` open.
  async function heldElsewhere(handle) {
    const live = new Set((await navigator.locks.query()).held.map((lock) => lock.name));
    for (const [key, other] of await allHandles()) {
      const id = key.slice(0, key.lastIndexOf('/'));
      if (id !== tabId && live.has(SESSION_PREFIX + id) && await other.isSameEntry(handle)) {
        return true;
      }
    }
    return false;
  }

  // Keeps `handle` as this tab's file `index`, unless another tab has the file open; one tab at
  // a time looks and keeps, so that two tabs opening one file at once cannot both have it.
  async function claimHandle(index, handle) {
    const claim = async () => {
      if (await heldElsewhere(handle)) {
        return false;
      }
      await withHandles('readwrite', (store) => store.put(handle, `${tabId}/${index}`));
      return true;
    };
    return navigator.locks ? navigator.locks.request(HANDLES_LOCK, claim) : claim();
  }

  async function forgetSession() {
    localStorage.removeItem(SESSION_PREFIX + tabId);
    if (storage) {
      await (await storage.getDirectory()).removeEntry(sessionFolder(tabId), { recursive: true })
        .catch(() => {});
    }
    const range = IDBKeyRange.bound(`${tabId}/`, `${tabId}/\uffff`);
    await withHandles('readwrite', (store) => store.delete(range)).catch(() => {});
  }

  async function loadSession() {
    tabId = await claimSession();
    sessionStorage.setItem(TAB_ID, tabId);
    const text = localStorage.getItem(SESSION_PREFIX + tabId);
    if (text === null) {
      return;
    }
    try {
      const kept = JSON.parse(text);
      const folder = kept.files.length > 0 ? await sessionDirectory(false) : null;
      const files = [];
      for (let index = 0; index < kept.files.length; ++index) {
        const file = await (await folder.getFileHandle(sessionFile(index))).getFile();
        files.push({ name: kept.files[index], bytes: new Uint8Array(await file.arrayBuffer()) });
      }
      for (let index = 0; index < kept.files.length; ++index) {
        const handle = await withHandles('readonly', (store) => store.get(`${tabId}/${index}`))
          .catch(() => null);
        if (!handle) {
          handles.delete(kept.files[index]);
        } else if (navigator.locks && await heldElsewhere(handle)) {
          handles.delete(kept.files[index]);
          note(`${kept.files[index]} is open in another tab now: its save here will be a download.`, true);
        } else {
          handles.set(kept.files[index], { handle, lastModified: null, size: null });
        }
      }
      session.files = files;
      replay = { log: structuredClone(kept.log), at: 0, kept: kept.log };
      held.push(...kept.typed);
      if (kept.opened !== null && kept.opened !== undefined) {
        openedName = { name: kept.files[kept.opened], index: kept.opened };
      }
      if (!status.textContent) {
        note('Your last file and edits are back.');
      }
    } catch (error) {
      // What was kept is unreadable (its files gone): a fresh start.
      note('The session kept in this browser could not be read back: a fresh start.', true);
      await forgetSession();
    }
  }

  // Puts an opened file into the in-memory file system, once it is kept; the program takes it
  // at its next chance. A file larger than any save state is refused from its size.
  function open(file, handle) {
    if (ended) {
      return Promise.resolve();
    }
    return inTurn(async () => {
      const largest = largestFile();
      if (file.size > largest) {
        note(`${file.name} was not opened: at ${mib(file.size)} it is larger than any save state ` +
             `(${mib(largest)} at most).`, true);
        return;
      }
      const index = session.files.length;
      if (handle && !await claimHandle(index, handle)) {
        note(`${file.name} is open in another tab of tarn: edit it there, or close that tab first.`, true);
        return;
      }
      const bytes = new Uint8Array(await file.arrayBuffer());
      let kept = storage !== null;
      if (kept) {
        try {
          const folder = await sessionDirectory(true);
          const writable = await (await folder.getFileHandle(sessionFile(index), { create: true }))
            .createWritable();
          await writable.write(bytes);
          await writable.close();
        } catch (error) {
          kept = false;
        }
      }
      session.files.push({ name: file.name, bytes });
      if (handle) {
        handles.set(file.name, { handle, lastModified: file.lastModified, size: file.size });
      } else {
        handles.delete(file.name);
      }
      Module.FS.writeFile(`${FILES}/${file.name}`, bytes);
      openedName = { name: file.name, index };
      openNoticed = false;
      persist();
      note(kept ? `${file.name} opened`
                : `${file.name} opened; the browser would not keep it, so a reload loses it.`, !kept);
      wakeProgram();
    });
  }

  function download(bytes, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // Hands a saved file back: in place where the browser gave a handle, otherwise as a download
  // under the file's own name; resolves once it is written. The backup and the journal stay in
  // the page's memory.
  async function handBack(path) {
    const bytes = Module.FS.readFile(`${FILES}/${path}`);
    const name = path.split('/').pop();
    const entry = handles.get(name);
    if (!entry || entry.unreadable) {
      download(bytes, name);
      note(`${name} downloaded (the browser may not write it in place)`);
      return;
    }
    try {
      await entry.handle.getFile();
    } catch (error) {
      download(bytes, name);
      note(error.name === 'NotFoundError'
        ? `${name} is no longer where it was opened from, so it was downloaded instead.`
        : `${name} could not be written in place (${error.message}), so it was downloaded instead.`,
           true);
      return;
    }
    try {
      const writable = await entry.handle.createWritable();
      await writable.write(bytes);
      await writable.close();
      const written = await entry.handle.getFile();
      entry.lastModified = written.lastModified;
      entry.size = written.size;
      note(`${name} saved`);
    } catch (error) {
      download(bytes, name);
      note(`${name} could not be written in place (${error.message}), so it was downloaded instead.`, true);
    }
  }

  // After the program's end the session is kept where edits would be lost, as it was before the
  // key that stopped the program (Ctrl+C or Ctrl+Break, or the last key), so that the next
  // visit offers it back; "Start over" drops it.
  function keepBeforeTheEnd() {
    const log = session.log;
    const isBreak = ([length, code]) => (length === 1 && code === 3) || (length === 2 && code === 0);
    let cut = null;
    for (let at = log.length - 1; at >= 0 && cut === null; --at) {
      if (Array.isArray(log[at]) && log[at].some(isBreak)) {
        cut = [at, log[at].findIndex(isBreak)];
      }
    }
    if (cut === null) {
      const at = log.findLastIndex((entry) => Array.isArray(entry));
      cut = [Math.max(at, 0), 0];
    }
    const [at, within] = cut;
    const kept = log.slice(0, at);
    if (within > 0) {
      kept.push(log[at].slice(0, within));
    }
    writeSession(kept, [], null);
  }

  const api = {
    trace,
    start: loadSession,
    open,
    typeKey,
    translate,
    fail,
    // The program's runtime is there: opens and keys may go on.
    ready() {
      turns -= 1;
      markReady();
    },
    async startOver() {
      if (unsaved && !window.confirm('Drop the file and the edits not saved, and start over?')) {
        return;
      }
      ended = true;  // nothing more is kept
      tabId = tabId || sessionStorage.getItem(TAB_ID);
      await forgetSession();
      location.reload();
    },

    present(rgba, width, height, firstRow, lastRow) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        firstRow = 0;
        lastRow = height - 1;
      }
      const pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
      context.putImageData(new ImageData(pixels, width, height), 0, 0, 0, firstRow, width,
                           lastRow - firstRow + 1);
      const now = performance.now();
      if (trace.firstFrame === null) {
        trace.firstFrame = now;
      }
      trace.presents.push(now);
    },

    // The screen's text, one line a row, into the live region that screen readers read: only
    // the rows that changed, so that a reader says what is new.
    showText(text) {
      const lines = text.split('\n');
      screenRows.forEach((row, index) => {
        const line = lines[index] || '';
        if (row.textContent !== line) {
          row.textContent = line;
        }
      });
    },

    takeKeys(out) {
      let taken = replayed('keys');
      if (taken === undefined) {
        taken = keys.splice(0, out.length / 2);
      } else if (taken === 0) {
        taken = [];
      }
      taken.forEach((press, index) => { out[index * 2] = press[0]; out[index * 2 + 1] = press[1]; });
      record(taken.length === 0 ? 0 : taken);
      return taken.length;
    },

    takeOpenedFile() {
      const kept = replayed('open');
      if (kept !== undefined) {
        if (kept === 0) {
          record(0);
          return null;
        }
        const file = session.files[kept.open];
        Module.FS.writeFile(`${FILES}/${file.name}`, file.bytes);
        const entry = handles.get(file.name);
        if (entry) {
          entry.lastModified = null;  // the disk is looked at again before the next key
        }
        record(kept);
        return file.name;
      }
      if (openedName === null) {
        record(0);
        return null;
      }
      const { name, index } = openedName;
      openedName = null;
      record({ open: index });
      return name;
    },

    // The program waits for the next key or file; meanwhile the browser shows the canvas.
    // A file opened returns one wait, so that a menu that takes files can; one that does not
    // (the welcome screen) waits on until a key.
    nextEvent() {
      if (replay !== null || keys.length > 0 || (openedName !== null && !openNoticed)) {
        openNoticed = openedName !== null;
        return Promise.resolve();
      }
      if (held.length > 0 && turns === 0) {
        release();  // keys kept over a reload, or typed during the playback
      }
      flushSession();
      waiting = true;
      const waiters = idleWaiters;
      idleWaiters = [];
      waiters.forEach((resolve) => resolve());
      return new Promise((resolve) => { wake = () => { waiting = false; resolve(); }; });
    },

    // Resolves once the program has taken every key and waits, its session kept.
    async whenIdle() {
      for (;;) {
        if (ended || (waiting && keys.length === 0 && held.length === 0 &&
                      (openedName === null || openNoticed))) {
          break;
        }
        await new Promise((resolve) => idleWaiters.push(resolve));
      }
      await gate;
      await new Promise((resolve) => queueMicrotask(resolve));
      return session.log.length;
    },

    // The program saved the file at `path`; resolves once it is handed back.
    fileSaved(path) {
      return replay === null ? handBack(path) : Promise.resolve();
    },

    setUnsaved(value) { unsaved = value; },
    get unsaved() { return unsaved; },

    beep() {
      if (replay !== null) {
        return;
      }
      audio = audio || new (window.AudioContext || window.webkitAudioContext)();
      audio.resume();  // a context made outside a key's handling starts suspended
      // 800 Hz for 150 ms, a square wave at an eighth of full scale, as the window's beep.
      const tone = audio.createOscillator();
      const level = audio.createGain();
      tone.type = 'square';
      tone.frequency.value = 800;
      level.gain.value = 0.125;
      tone.connect(level).connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.15);
    },

    programEnded(exitStatus) {
      const hadEdits = unsaved;
      ended = true;
      unsaved = false;
      held.length = 0;
      keys.length = 0;
      if (exitStatus === STOPPED || hadEdits) {
        keepBeforeTheEnd();
        note(`tarn has ${exitStatus === STOPPED ? 'stopped' : 'ended'}. Reload the page to go ` +
             'back to where you were, or "Start over" to drop it.');
      } else {
        forgetSession();
        note('tarn has ended. Reload the page to start again.');
      }
      idleWaiters.forEach((resolve) => resolve());
      idleWaiters = [];
    },

    get hasEnded() { return ended; },
  };
  return api;
})();

// The page's controls and events.
(() => {
  const openInput = document.getElementById('open');
  const openLabel = document.getElementById('open-label');
  const typed = document.getElementById('typed');
  const touchKeys = document.getElementById('touch-keys');
  const canvas = document.getElementById('screen');

  if (location.protocol === 'file:') {
    tarnPage.fail('tarn\'s page must be served over http: a browser does not run it from a file. ' +
                  'Serve this folder, for example with "python3 -m http.server" in it, and open ' +
                  'http://localhost:8000.');
  }

  // After a click on the page's controls the focus goes back to the picture, where the keys
  // belong.
  document.querySelector('header').addEventListener('click', (event) => {
    if (event.target.closest('button')) {
      canvas.focus();
    }
  });
  openInput.addEventListener('change', () => {
    if (openInput.files.length > 0) {
      tarnPage.open(openInput.files[0], null);
    }
    openInput.value = '';
    canvas.focus();
  });
  // Where the browser has the File System Access API, the file is opened through it, so that a
  // save writes it in place.
  if (window.showOpenFilePicker) {
    openLabel.addEventListener('click', async (event) => {
      event.preventDefault();
      try {
        const [handle] = await window.showOpenFilePicker();
        tarnPage.open(await handle.getFile(), handle);
      } catch (error) {
        // The user closed the picker.
      }
      canvas.focus();
    });
  }
  document.getElementById('demo').addEventListener('click', async () => {
    try {
      const response = await fetch('demo.st1');
      if (!response.ok) {
        throw new Error(`the server answered ${response.status}`);
      }
      tarnPage.open(new File([await response.arrayBuffer()], 'demo.st1'), null);
    } catch (error) {
      document.getElementById('status').textContent =
        `The demo could not be fetched (${error.message}); reload the page to try again.`;
    }
  });
  document.getElementById('start-over').addEventListener('click', () => tarnPage.startOver());

  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('drag');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('drag'));
  document.addEventListener('drop', async (event) => {
    event.preventDefault();
    document.body.classList.remove('drag');
    const item = [...event.dataTransfer.items].find((entry) => entry.kind === 'file');
    if (!item) {
      return;
    }
    const handle = item.getAsFileSystemHandle ? item.getAsFileSystemHandle() : null;
    const file = item.getAsFile();
    const fileHandle = handle ? await handle : null;
    tarnPage.open(file, fileHandle && fileHandle.kind === 'file' ? fileHandle : null);
  });

  // Keys from a physical keyboard go to the editor while the picture has the focus, or nothing
  // has; the page's controls keep theirs. In the picture Tab is the editor's, and Shift+Tab
  // leaves it for the page's controls. The field behind the system keyboard's key types
  // characters through its input events instead, which is how touch keyboards deliver them.
  document.addEventListener('keydown', (event) => {
    const target = event.target;
    const nowhere = target === document.body || target === document.documentElement;
    if (!(nowhere || target === canvas || target === typed)) {
      return;
    }
    if (event.key === 'Tab' && (nowhere || event.shiftKey)) {
      return;
    }
    if (target === typed && event.key.length === 1) {
      return;
    }
    if (event.isComposing || typeof Module._tarnWebKey !== 'function') {
      return;
    }
    const press = tarnPage.translate(event.key, event.ctrlKey, event.altKey);
    if (press === null) {
      return;
    }
    event.preventDefault();
    tarnPage.typeKey(press);
    if (target !== typed && !touchKeys.hidden) {
      touchKeys.hidden = true;  // a physical keyboard is there after all
    }
  });
  // A tap on the picture is Enter, as the hint says.
  canvas.addEventListener('pointerup', (event) => {
    if (event.pointerType === 'touch' && typeof Module._tarnWebKey === 'function') {
      tarnPage.typeKey(tarnPage.translate('Enter', false, false));
    }
  });
  // The field always holds one blank, so that a touch keyboard's Backspace, which many send as a
  // deletion of text rather than as a key, has something to delete.
  const typeText = (text) => {
    for (const character of text) {
      tarnPage.typeKey(tarnPage.translate(character, false, false));
    }
  };
  typed.value = ' ';
  typed.addEventListener('input', (event) => {
    if (event.isComposing) {
      return;  // the composed text comes whole at compositionend
    }
    if (event.inputType === 'deleteContentBackward') {
      tarnPage.typeKey(tarnPage.translate('Backspace', false, false));
    } else if (event.inputType === 'insertLineBreak') {
      tarnPage.typeKey(tarnPage.translate('Enter', false, false));
    } else {
      typeText(event.data || '');
    }
    typed.value = ' ';
  });
  typed.addEventListener('compositionend', (event) => {
    typeText(event.data || '');
    typed.value = ' ';
  });

  // A touch screen without a physical keyboard gets the strip of keys.
  if (window.matchMedia('(hover: none) and (pointer: coarse)').matches) {
    document.body.classList.add('touch');
    touchKeys.hidden = false;
  }
  touchKeys.addEventListener('pointerdown', (event) => {
    const button = event.target.closest('button');
    if (!button) {
      return;
    }
    event.preventDefault();  // the focus stays where it is: the system keyboard stays up
    if (button.id === 'system-keyboard') {
      typed.focus();
      return;
    }
    tarnPage.typeKey(tarnPage.translate(button.dataset.key, false, false));
  });

  window.addEventListener('beforeunload', (event) => {
    if (tarnPage.unsaved) {
      event.preventDefault();
      event.returnValue = '';
    }
  });

  // The page works offline once it has been opened: the service worker keeps its files.
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('tarn-sw.js').catch(() => {});
    });
  }
})();

// The program's module: the folder of opened files and the demo are made, and the kept session
// read, before the program starts; both are fetched while the program itself loads.
const demoFetched = fetch('demo.st1').then((response) => response.arrayBuffer()).catch(() => null);
const sessionRead = tarnPage.start();
var Module = {
  canvas: document.getElementById('screen'),
  preRun: [() => {
    Module.FS.mkdir(FILES);
    Module.FS.mkdir(`${FILES}/samples`);
    Module.addRunDependency('tarn-page');
    Promise.all([
      demoFetched.then((bytes) => {
        if (bytes !== null) {
          Module.FS.writeFile(`${FILES}/${DEMO_PATH}`, new Uint8Array(bytes));
        }
      }),
      sessionRead,
    ]).finally(() => Module.removeRunDependency('tarn-page'));
  }],
  onRuntimeInitialized: () => tarnPage.ready(),
  onAbort: (what) => {
    tarnPage.fail(`tarn could not start (${what}). Reload the page; if it stays so, the server ` +
                  'lacks some of the page\'s files (tarn.js, tarn.wasm).');
  },
  printErr: (text) => console.error(text),
};
