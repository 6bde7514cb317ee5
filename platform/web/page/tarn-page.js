// The page around the editor: the canvas, the keys, the beep, the files the user opens and the
// saves handed back, and the session kept in the origin's private file system (OPFS) so that a
// reload loses nothing. The program (tarn.js) calls the methods of `tarnPage`.
'use strict';

// The folder of the in-memory file system where opened files go; the program works in it, so a
// file's path is its own name. The demo lies where the README's example types it.
const FILES = '/files';
const DEMO_PATH = 'samples/demo.st1';
// OPFS names of the kept session: the log of what the program was given, and each opened file.
const SESSION_LOG = 'tarn-session.json';
const sessionFile = (index) => `tarn-file-${index}`;
// The handles that write opened files in place outlive a reload in IndexedDB, which can hold
// them (OPFS holds bytes only), keyed by the opened file's index.
const HANDLES_DB = 'tarn-handles';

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
        resolve(request.result);
      };
      transaction.onerror = () => reject(transaction.error);
    };
  });
}

const tarnPage = (() => {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const status = document.getElementById('status');

  const keys = [];          // [length, code] pairs typed and not yet taken by the program
  let openedName = null;    // a file opened and not yet taken
  let openNoticed = false;  // a wait has returned for it: the program has had its chance
  let wake = null;          // resolves the program's wait
  let idleWaiters = [];     // tests and scripts waiting for the program to wait
  let waiting = false;
  let unsaved = false;
  let ended = false;
  let audio = null;
  const handles = new Map();  // file name -> FileSystemFileHandle, where the browser gave one

  // The session: every answer the program got, in order, so that a reload gives the same run.
  // An entry is a number n (n answers of "nothing"), an array of [length, code] pairs (keys), or
  // {open: k} (the k-th opened file). Files are kept beside the log.
  const session = { files: [], log: [] };
  let replay = null;        // {log, at, files}: the kept session being played back
  let kept = Promise.resolve();
  let keptLength = 0;

  const trace = { firstFrame: null, keys: [], presents: [] };

  function note(text) { status.textContent = text; }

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
      note('The kept session could not be played back whole.');
      break;
    }
    replay = null;
    return undefined;
  }

  function wakeProgram() {
    if (wake !== null) {
      const resolve = wake;
      wake = null;
      resolve();
    }
  }

  function typeKey(press) {
    if (ended) {
      return;
    }
    keys.push(press);
    trace.keys.push(performance.now());
    wakeProgram();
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

  function keepSession() {
    if (replay !== null || ended || !navigator.storage || !navigator.storage.getDirectory) {
      return;
    }
    const text = JSON.stringify({ files: session.files.map((f) => f.name), log: session.log });
    const length = session.log.length;
    kept = kept.then(async () => {
      const root = await navigator.storage.getDirectory();
      await writeOpfs(root, SESSION_LOG, text);
      keptLength = length;
    }).catch(() => {});
  }

  async function writeOpfs(root, name, data) {
    const handle = await root.getFileHandle(name, { create: true });
    const writable = await handle.createWritable();
    await writable.write(data);
    await writable.close();
  }

  async function forgetSession() {
    if (!navigator.storage || !navigator.storage.getDirectory) {
      return;
    }
    await kept;
    const root = await navigator.storage.getDirectory();
    for await (const name of root.keys()) {
      if (name === SESSION_LOG || name.startsWith('tarn-file-')) {
        await root.removeEntry(name);
      }
    }
    await withHandles('readwrite', (store) => store.clear()).catch(() => {});
  }

  async function loadSession() {
    if (!navigator.storage || !navigator.storage.getDirectory) {
      return;
    }
    try {
      const root = await navigator.storage.getDirectory();
      const log = JSON.parse(await (await (await root.getFileHandle(SESSION_LOG)).getFile()).text());
      const files = [];
      for (let index = 0; index < log.files.length; ++index) {
        const file = await (await root.getFileHandle(sessionFile(index))).getFile();
        files.push({ name: log.files[index], bytes: new Uint8Array(await file.arrayBuffer()) });
        const handle = await withHandles('readonly', (store) => store.get(index)).catch(() => null);
        if (handle) {
          handles.set(log.files[index], handle);
        } else {
          handles.delete(log.files[index]);
        }
      }
      session.files = files;
      replay = { log: log.log, at: 0 };
      keptLength = log.log.length;
      note('Your last file and edits are back.');
    } catch (error) {
      // Nothing kept, or what was kept is unreadable: a fresh start.
    }
  }

  // Puts an opened file into the in-memory file system; the program takes it at its next chance.
  async function open(file, handle) {
    if (ended) {
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const index = session.files.length;
    session.files.push({ name: file.name, bytes });
    if (handle) {
      handles.set(file.name, handle);
    } else {
      handles.delete(file.name);
    }
    Module.FS.writeFile(`${FILES}/${file.name}`, bytes);
    openedName = { name: file.name, index };
    openNoticed = false;
    note(`${file.name} opened`);
    if (navigator.storage && navigator.storage.getDirectory) {
      kept = kept.then(async () => {
        await writeOpfs(await navigator.storage.getDirectory(), sessionFile(index), bytes);
        if (handle) {
          await withHandles('readwrite', (store) => store.put(handle, index));
        }
      }).catch(() => {});
    }
    wakeProgram();
  }

  // Hands a saved file back: in place where the browser gave a handle, otherwise as a download
  // under the file's own name. The backup and the journal stay in the page's memory.
  async function handBack(path) {
    const bytes = Module.FS.readFile(`${FILES}/${path}`);
    const name = path.split('/').pop();
    const handle = handles.get(name);
    if (handle) {
      try {
        // A handle kept over a reload may need the user's leave again; the save's key gives it.
        if (handle.queryPermission && await handle.queryPermission({ mode: 'readwrite' }) !== 'granted') {
          await handle.requestPermission({ mode: 'readwrite' });
        }
        const writable = await handle.createWritable();
        await writable.write(bytes);
        await writable.close();
        note(`${name} saved`);
        return;
      } catch (error) {
        // Permission refused or the file gone: the download still gives it back.
      }
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    note(`${name} saved (downloaded)`);
  }

  return {
    trace,
    start: loadSession,
    open,
    typeKey,
    translate,
    forgetSession,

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
      keepSession();
      waiting = true;
      const waiters = idleWaiters;
      idleWaiters = [];
      waiters.forEach((resolve) => resolve());
      return new Promise((resolve) => { wake = () => { waiting = false; resolve(); }; });
    },

    // Resolves once the program has taken every key and waits, its session kept.
    async whenIdle() {
      if (!(waiting && keys.length === 0 && (openedName === null || openNoticed)) && !ended) {
        await new Promise((resolve) => idleWaiters.push(resolve));
      }
      await kept;
      return keptLength;
    },

    fileSaved(path) {
      if (replay === null) {
        handBack(path);
      }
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
      ended = true;
      unsaved = false;
      forgetSession();
      note(exitStatus === 0 ? 'tarn has ended. Reload the page to start again.'
                            : `tarn has stopped (status ${exitStatus}). Reload the page to start again.`);
      idleWaiters.forEach((resolve) => resolve());
      idleWaiters = [];
    },

    get hasEnded() { return ended; },
  };
})();

// The page's controls and events.
(() => {
  const openInput = document.getElementById('open');
  const openLabel = document.getElementById('open-label');
  const typed = document.getElementById('typed');
  const touchKeys = document.getElementById('touch-keys');

  // After a click on the page's controls the focus goes back to the picture, where the keys
  // belong.
  const canvas = document.getElementById('screen');
  document.querySelector('header').addEventListener('click', () => canvas.focus());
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
    });
  }
  document.getElementById('demo').addEventListener('click', async () => {
    const response = await fetch('demo.st1');
    tarnPage.open(new File([await response.arrayBuffer()], 'demo.st1'), null);
  });
  document.getElementById('start-over').addEventListener('click', async () => {
    await tarnPage.forgetSession();
    location.reload();
  });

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

  // Keys from a physical keyboard. The field behind the system keyboard's key types characters
  // through its input events instead, which is how touch keyboards deliver them.
  document.addEventListener('keydown', (event) => {
    if (event.target === typed && event.key.length === 1) {
      return;
    }
    if (event.target instanceof HTMLInputElement && event.target !== typed) {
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
    if (event.target !== typed && !touchKeys.hidden) {
      touchKeys.hidden = true;  // a physical keyboard is there after all
    }
  });
  // The field always holds one blank, so that a touch keyboard's Backspace, which many send as a
  // deletion of text rather than as a key, has something to delete.
  const typeText = (text) => {
    for (const character of text) {
      const press = tarnPage.translate(character, false, false);
      if (press !== null) {
        tarnPage.typeKey(press);
      }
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
    const press = tarnPage.translate(button.dataset.key, false, false);
    if (press !== null) {
      tarnPage.typeKey(press);
    }
  });

  window.addEventListener('beforeunload', (event) => {
    if (tarnPage.unsaved) {
      event.preventDefault();
      event.returnValue = '';
    }
  });
})();

// The program's module: the folder of opened files and the demo are made, and the kept session
// read, before the program starts.
var Module = {
  canvas: document.getElementById('screen'),
  preRun: [() => {
    Module.FS.mkdir(FILES);
    Module.FS.mkdir(`${FILES}/samples`);
    Module.addRunDependency('tarn-page');
    Promise.all([
      fetch('demo.st1').then((response) => response.arrayBuffer()).then((bytes) => {
        Module.FS.writeFile(`${FILES}/${DEMO_PATH}`, new Uint8Array(bytes));
      }),
      tarnPage.start(),
    ]).finally(() => Module.removeRunDependency('tarn-page'));
  }],
  printErr: (text) => console.error(text),
};
