// The page in a real Chromium, against the native build: the same key scripts give the same
// pictures pixel for pixel and the same saved bytes, files opened through the page's file
// control, a reload keeps the file and the edits, and a touch screen does the README's example
// with taps alone. Around the editor the page is an app: two tabs keep apart, a save in place
// judges the file on disk first, nothing is lost to Ctrl+C, quick keys or an oversized file,
// the keyboard alone reaches everything, a screen reader reads the screen, and the page is
// installable, opens offline and says what keeps it from working.
//
//   node tests/web/page_test.mjs NATIVE_TARN PAGE_FOLDER [SCREENSHOT_FOLDER]
//
// NATIVE_TARN is the Linux build's tarn, PAGE_FOLDER the web build's page (build/web/page).
// With SCREENSHOT_FOLDER, each main screen is also written there as the page shows it at two
// window sizes. Chromium is found on PATH (chromium) or named by TARN_CHROMIUM.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium } from './chromium.mjs';
import { parseKeyScript, pressKeys } from './key_script.mjs';
import { decodePng } from './png.mjs';
import { servePage } from './serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const sourceDir = path.resolve(here, '../..');
const [nativeTarn, pageFolder, screenshotFolder] = process.argv.slice(2).map((p) => path.resolve(p));
if (!nativeTarn || !pageFolder) {
  console.error('usage: node tests/web/page_test.mjs NATIVE_TARN PAGE_FOLDER [SCREENSHOT_FOLDER]');
  process.exit(2);
}
// Bounds of every wait: a page that does not answer fails the check instead of hanging it.
const WAIT_MS = 20000;

let failures = 0;
function check(condition, what) {
  if (condition) {
    console.log(`ok    ${what}`);
  } else {
    failures += 1;
    console.log(`FAIL  ${what}`);
  }
}

function temporaryFolder() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'tarn-web-'));
}

// The native run of a key script in `folder`: its exit status, its last picture (RGB), and the
// folder's files afterwards.
function nativeRun(keys, folder, fileArgument) {
  const out = temporaryFolder();
  fs.writeFileSync(path.join(out, 'keys.txt'), keys);
  const args = ['--headless', '--keys', path.join(out, 'keys.txt'), '--screenshot',
                path.join(out, 'shot.png')];
  if (fileArgument) {
    args.push(fileArgument);
  }
  const run = spawnSync(nativeTarn, args, { cwd: folder, timeout: WAIT_MS });
  const picture = decodePng(fs.readFileSync(path.join(out, 'shot.png')));
  fs.rmSync(out, { recursive: true });
  return { status: run.status, picture };
}

// A page of its own (its own private file system and downloads), or a tab in `options.context`
// beside others, the program started and waiting for its first key.
async function openPage(browser, url, options = {}) {
  const context = options.context || await browser.createBrowserContext();
  const page = await context.newPage();
  page.setDefaultTimeout(WAIT_MS);
  if (options.mobile) {
    await page.emulate({ viewport: { width: 412, height: 915, isMobile: true, hasTouch: true,
                                     deviceScaleFactor: 2 },
                         userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
  } else {
    await page.setViewport(options.viewport || { width: 1024, height: 768 });
  }
  const downloads = temporaryFolder();
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads,
                                                  browserContextId: context.id,
                                                  eventsEnabled: true });
  const finished = [];
  let onFinished = null;
  cdp.on('Browser.downloadProgress', (event) => {
    if (event.state === 'completed') {
      finished.push(event.guid);
      onFinished?.();
    }
  });
  const suggested = new Map();
  cdp.on('Browser.downloadWillBegin', (event) => suggested.set(event.guid, event.suggestedFilename));
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  if (options.beforeLoad) {
    await options.beforeLoad(page);
  }
  await page.goto(url);
  await idle(page);
  return {
    page,
    context,
    // The next completed download: its name and bytes. CDP names the file by its guid.
    async download() {
      if (finished.length === 0) {
        await new Promise((resolve, reject) => {
          const bound = setTimeout(() => reject(new Error('no download')), WAIT_MS);
          onFinished = () => { clearTimeout(bound); resolve(); };
        });
      }
      const guid = finished.shift();
      const named = path.join(downloads, suggested.get(guid));
      const file = fs.existsSync(named) ? named : path.join(downloads, guid);
      return { name: suggested.get(guid), bytes: fs.readFileSync(file) };
    },
    async close() {
      await (options.context ? page.close() : context.close());
      fs.rmSync(downloads, { recursive: true, force: true });
    },
  };
}

// Waits until the program has taken every key and waits for the next, its session kept.
async function idle(page) {
  await page.waitForFunction(() => typeof tarnPage !== 'undefined' && tarnPage.trace.firstFrame !== null);
  await page.evaluate(() => tarnPage.whenIdle());
}

async function typeScript(page, keys) {
  await pressKeys(page.keyboard, parseKeyScript(keys));
  await idle(page);
}

// The canvas's pixels as RGB, as the native screenshot holds them.
async function canvasPicture(page) {
  const { width, height, data } = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let index = 0; index < rgba.length; index += 4) {
      text += String.fromCharCode(rgba[index], rgba[index + 1], rgba[index + 2]);
    }
    return { width: canvas.width, height: canvas.height, data: btoa(text) };
  });
  return { width, height, rgb: Buffer.from(data, 'base64') };
}

function samePicture(a, b) {
  return a.width === b.width && a.height === b.height && a.rgb.equals(b.rgb);
}

// Puts `bytes` into the origin's private file system as `name` and opens it with its handle, as
// Chromium's picker and drop give one that the page may write (the File System Access API).
async function openInPlace(page, name, bytes) {
  await page.evaluate(async (fileName, data) => {
    const root = await navigator.storage.getDirectory();
    const handle = await root.getFileHandle(fileName, { create: true });
    const writable = await handle.createWritable();
    await writable.write(Uint8Array.from(atob(data), (c) => c.charCodeAt(0)));
    await writable.close();
    await tarnPage.open(await handle.getFile(), handle);
  }, name, bytes.toString('base64'));
}

// Writes `bytes` over `name` in the origin's private file system, as another program would, or
// removes it when `bytes` is null.
async function changeOnDisk(page, name, bytes) {
  await page.evaluate(async (fileName, data) => {
    const root = await navigator.storage.getDirectory();
    if (data === null) {
      await root.removeEntry(fileName);
      return;
    }
    const writable = await (await root.getFileHandle(fileName)).createWritable();
    await writable.write(Uint8Array.from(atob(data), (c) => c.charCodeAt(0)));
    await writable.close();
  }, name, bytes === null ? null : bytes.toString('base64'));
}

async function readInPlace(page, name) {
  return Buffer.from(await page.evaluate(async (fileName) => {
    const root = await navigator.storage.getDirectory();
    const file = await (await root.getFileHandle(fileName)).getFile();
    return btoa(String.fromCharCode(...new Uint8Array(await file.arrayBuffer())));
  }, name), 'base64');
}

// The status line once it reads `text`.
async function statusReads(page, text) {
  await page.waitForFunction((expected) => document.getElementById('status').textContent.includes(expected),
                             {}, text);
}

// The editor's screen as the live region gives it to screen readers.
async function screenText(page) {
  return page.evaluate(() => [...document.querySelectorAll('#screen-text div')]
    .map((row) => row.textContent).join('\n'));
}

// Uploads `file` through the page's Open control.
async function openThroughControl(page, file) {
  const input = await page.$('#open');
  await input.uploadFile(file);
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('opened'));
}

const demoLoaded = 'x1samples/demo.st1{Enter} ';
const mainScreens = [
  { name: 'welcome', keys: '' },
  { name: 'main_menu', keys: 'x' },
  { name: 'file_prompt', keys: 'x1samples/demo' },
  { name: 'gold_editor', keys: `${demoLoaded}21` },
  { name: 'stats_editor', keys: `${demoLoaded}232{Down*2}` },
  // The last key opens the picker, which draws its list at the poll after that key: the page
  // shows it without a further key.
  { name: 'picker_opened', keys: `${demoLoaded}22{Down*3}{Right}{Enter}` },
  { name: 'inventory_with_picker', keys: `${demoLoaded}22{Down*3}{Right}{Enter}{Down*7}` },
  { name: 'magic_skills', keys: `${demoLoaded}2432{Down*3}{Right}` },
];
const readmeExample = '{Enter}1samples/demo.st1{Enter} 232{Down*2}{Enter}50{Enter}{Esc}53 4';
const editGoldAndSave = 'x 21777{Enter} 53 ';

// A folder holding the demo where the README's example types it.
function demoFolder() {
  const folder = temporaryFolder();
  fs.mkdirSync(path.join(folder, 'samples'));
  fs.copyFileSync(path.join(pageFolder, 'demo.st1'), path.join(folder, 'samples/demo.st1'));
  return folder;
}

async function main() {
  const server = await servePage(pageFolder);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = temporaryFolder();
  const browser = await launchChromium(profile, WAIT_MS);
  try {
    const demo = demoFolder();
    for (const screen of mainScreens) {
      const session = await openPage(browser, url);
      await typeScript(session.page, screen.keys);
      const native = nativeRun(screen.keys, demo);
      check(native.status === 3 && samePicture(await canvasPicture(session.page), native.picture),
            `${screen.name}: the page shows the native picture pixel for pixel`);
      if (screenshotFolder) {
        fs.mkdirSync(screenshotFolder, { recursive: true });
        for (const [width, height] of [[1280, 800], [800, 1000]]) {
          await session.page.setViewport({ width, height });
          await session.page.screenshot({ path: path.join(screenshotFolder,
                                                          `${screen.name}-${width}x${height}.png`) });
        }
      }
      await session.close();
    }

    // What the system keyboard types arrives as the hidden field's input, not as keydowns: the
    // file prompt typed there, a character too many taken back with a deletion.
    {
      const session = await openPage(browser, url);
      const page = session.page;
      await typeScript(page, 'x1');
      await page.focus('#typed');
      for (const character of 'samples/demoo') {
        await page.keyboard.sendCharacter(character);
      }
      await page.evaluate(() => {
        const field = document.getElementById('typed');
        field.value = '';
        field.dispatchEvent(new InputEvent('input', { inputType: 'deleteContentBackward' }));
      });
      await idle(page);
      check(samePicture(await canvasPicture(page), nativeRun('x1samples/demo', demo).picture),
            'the system keyboard\'s typing and deletion reach the editor');
      await session.close();
    }

    // The README's whole session: the saved file handed back is the native save.
    {
      const session = await openPage(browser, url);
      await typeScript(session.page, readmeExample);
      const saved = await session.download();
      const folder = demoFolder();
      nativeRun(readmeExample, folder);
      check(saved.name === 'demo.st1' &&
            saved.bytes.equals(fs.readFileSync(path.join(folder, 'samples/demo.st1'))),
            'the README example saves the native bytes, handed back as demo.st1');
      check(await session.page.evaluate(() => tarnPage.hasEnded), 'the page ends with (4) Quit');
      await session.close();
    }

    // Each kind of file, opened through the file control before the first key, as `tarn FILE`.
    const kinds = [
      ['FCEUX', path.join(sourceDir, 'tests/fixtures/states/fceux_slot.fc0')],
      ['Mednafen', path.join(sourceDir, 'tests/fixtures/states/mednafen_slot.mc0')],
      ['Nestopia', path.join(sourceDir, 'tests/fixtures/states/nestopia_quick.nst')],
      ['raw', path.join(pageFolder, 'demo.st1')],
    ];
    for (const [kind, file] of kinds) {
      const session = await openPage(browser, url);
      await openThroughControl(session.page, file);
      await typeScript(session.page, editGoldAndSave);
      const saved = await session.download();
      const folder = temporaryFolder();
      const name = path.basename(file);
      fs.copyFileSync(file, path.join(folder, name));
      const native = nativeRun(editGoldAndSave, folder, name);
      check(saved.name === name && saved.bytes.equals(fs.readFileSync(path.join(folder, name))) &&
            !saved.bytes.equals(fs.readFileSync(file)) &&
            samePicture(await canvasPicture(session.page), native.picture),
            `${kind}: opened through the file control, edited and saved, the native bytes`);
      await session.close();
    }

    // A file opened with a handle the page may write (the File System Access API, as
    // Chromium's picker and drop give it; here a file of the origin's private file system) is
    // saved in place through it, not downloaded, also after a reload between edit and save.
    {
      const session = await openPage(browser, url);
      const page = session.page;
      const fixture = path.join(sourceDir, 'tests/fixtures/states/mednafen_slot.mc0');
      await openInPlace(page, 'in_place.mc0', fs.readFileSync(fixture));
      await typeScript(page, 'x 21777{Enter} 5');
      page.once('dialog', (dialog) => dialog.accept());
      await page.reload();
      await idle(page);
      await typeScript(page, '3 ');
      await page.waitForFunction(() => document.getElementById('status').textContent === 'in_place.mc0 saved');
      const written = await readInPlace(page, 'in_place.mc0');
      const folder = temporaryFolder();
      fs.copyFileSync(fixture, path.join(folder, 'in_place.mc0'));
      nativeRun(editGoldAndSave, folder, 'in_place.mc0');
      check(written.equals(fs.readFileSync(path.join(folder, 'in_place.mc0'))),
            'a file opened with a writable handle is saved in place after a reload, the native bytes');
      await session.close();
    }

    // A file opened while another is loaded goes through the main menu's load: its question
    // first (the picture of "1" typed there), then the load of the new file; and a file dropped
    // on the page is opened as one from the control.
    {
      const session = await openPage(browser, url);
      const page = session.page;
      await typeScript(page, demoLoaded);
      const fceux = path.join(sourceDir, 'tests/fixtures/states/fceux_slot.fc0');
      await openThroughControl(page, fceux);
      await idle(page);
      check(samePicture(await canvasPicture(page), nativeRun(`${demoLoaded}1`, demoFolder()).picture),
            'a file opened at the main menu with a file loaded asks the close-file question');
      await typeScript(page, 'y ');
      await typeScript(page, ' 21777{Enter} 53 ');
      const saved = await session.download();
      const folder = temporaryFolder();
      fs.copyFileSync(fceux, path.join(folder, 'fceux_slot.fc0'));
      nativeRun(editGoldAndSave, folder, 'fceux_slot.fc0');
      check(saved.name === 'fceux_slot.fc0' &&
            saved.bytes.equals(fs.readFileSync(path.join(folder, 'fceux_slot.fc0'))),
            'after "y" the opened file is loaded and saves the native bytes');

      const nestopia = path.join(sourceDir, 'tests/fixtures/states/nestopia_quick.nst');
      await page.evaluate((name, bytes) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0))], name));
        document.getElementById('screen').dispatchEvent(
          new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }, 'nestopia_quick.nst', fs.readFileSync(nestopia).toString('base64'));
      await page.waitForFunction(() => document.getElementById('status').textContent.includes('nestopia_quick.nst opened'));
      await typeScript(page, 'y ');
      await typeScript(page, ' 21777{Enter} 53 ');
      const dropped = await session.download();
      fs.copyFileSync(nestopia, path.join(folder, 'nestopia_quick.nst'));
      nativeRun(editGoldAndSave, folder, 'nestopia_quick.nst');
      check(dropped.name === 'nestopia_quick.nst' &&
            dropped.bytes.equals(fs.readFileSync(path.join(folder, 'nestopia_quick.nst'))),
            'a file dropped on the page is loaded the same way and saves the native bytes');
      await session.close();
    }

    // A reload after an edit that is not saved: the same picture, and the edit is still there
    // when the session goes on to save.
    {
      const edited = `${demoLoaded}21777{Enter} 5`;
      const session = await openPage(browser, url);
      await typeScript(session.page, edited);
      const before = await canvasPicture(session.page);
      // "Start over" with unsaved edits asks first; told no, it keeps them.
      const startOverAsked = new Promise((resolve) => session.page.once('dialog', async (dialog) => {
        await dialog.dismiss();
        resolve(dialog.type());
      }));
      await session.page.click('#start-over');
      check(await startOverAsked === 'confirm' &&
            await session.page.evaluate(() => tarnPage.unsaved && !tarnPage.hasEnded),
            '"Start over" with unsaved edits asks first, and keeps them when told no');
      // The browser asks before it leaves a page with unsaved edits, as the window does.
      let asked = false;
      session.page.once('dialog', (dialog) => {
        asked = dialog.type() === 'beforeunload';
        dialog.accept();
      });
      await session.page.reload();
      check(asked, 'leaving the page with unsaved edits asks first');
      await idle(session.page);
      check(samePicture(await canvasPicture(session.page), before),
            'a reload shows the same screen, the file and its edits kept');
      await typeScript(session.page, '3 ');
      const saved = await session.download();
      const folder = demoFolder();
      nativeRun(`${edited}3 `, folder);
      check(saved.bytes.equals(fs.readFileSync(path.join(folder, 'samples/demo.st1'))),
            'after the reload the save holds the edit made before it');
      await session.close();
    }

    // Two tabs, each on a file of its own opened in place, both reloaded between edit and save:
    // each tab comes back to its own session and saves its own file with its own edit; and
    // the second tab may not open the file the first one has.
    {
      const context = await browser.createBrowserContext();
      const tabs = [
        { name: 'tab_a.mc0', fixture: 'tests/fixtures/states/mednafen_slot.mc0', gold: '777' },
        { name: 'tab_b.fc0', fixture: 'tests/fixtures/states/fceux_slot.fc0', gold: '555' },
      ];
      for (const tab of tabs) {
        tab.session = await openPage(browser, url, { context });
        await openInPlace(tab.session.page, tab.name, fs.readFileSync(path.join(sourceDir, tab.fixture)));
      }
      const [first, second] = tabs.map((tab) => tab.session.page);
      await second.evaluate(async () => {
        const handle = await (await navigator.storage.getDirectory()).getFileHandle('tab_a.mc0');
        await tarnPage.open(await handle.getFile(), handle);
      });
      check((await second.$eval('#status', (status) => status.textContent)).includes('open in another tab'),
            'a second tab may not open the file that the first tab has open');
      for (const tab of tabs) {
        await tab.session.page.bringToFront();
        await typeScript(tab.session.page, `x 21${tab.gold}{Enter} 5`);
      }
      for (const tab of tabs) {
        tab.session.page.once('dialog', (dialog) => dialog.accept());
        await tab.session.page.reload();
        await idle(tab.session.page);
      }
      for (const tab of tabs) {
        await tab.session.page.bringToFront();
        await typeScript(tab.session.page, '3 ');
        await statusReads(tab.session.page, `${tab.name} saved`);
      }
      let ownFiles = true;
      for (const tab of tabs) {
        const folder = temporaryFolder();
        fs.copyFileSync(path.join(sourceDir, tab.fixture), path.join(folder, tab.name));
        nativeRun(`x 21${tab.gold}{Enter} 53 `, folder, tab.name);
        ownFiles = ownFiles && (await readInPlace(first, tab.name)).equals(fs.readFileSync(path.join(folder, tab.name)));
      }
      check(ownFiles, 'two tabs reloaded: each saves its own file with its own edit, the native bytes');
      await context.close();
    }

    // The file changed on disk between the load and the save (another program wrote it): the
    // save asks first, as the native one does, and "y" writes the edit merged over the file as
    // it is now; then the file removed: the save asks again and says where the file went.
    {
      const session = await openPage(browser, url);
      const page = session.page;
      const demoBytes = fs.readFileSync(path.join(pageFolder, 'demo.st1'));
      await openInPlace(page, 'race.st1', demoBytes);
      await typeScript(page, 'x 21777{Enter} 5');
      const changed = Buffer.from(demoBytes);
      changed[0x150] = changed[0x160] = 40;  // Maria's strength and its mirror, not the gold
      await changeOnDisk(page, 'race.st1', changed);
      await typeScript(page, '3');
      check((await screenText(page)).includes('File changed on disk.'),
            'a save of a file changed on disk asks first');
      await typeScript(page, 'y ');
      await statusReads(page, 'race.st1 saved');
      const folder = temporaryFolder();
      fs.writeFileSync(path.join(folder, 'race.st1'), changed);
      nativeRun(editGoldAndSave, folder, 'race.st1');
      check((await readInPlace(page, 'race.st1')).equals(fs.readFileSync(path.join(folder, 'race.st1'))),
            '"y" saves the edit merged over the file as it is on disk now, the native bytes');
      await changeOnDisk(page, 'race.st1', null);
      await typeScript(page, '21778{Enter} 53');
      const askedAgain = (await screenText(page)).includes('File changed on disk.');
      await typeScript(page, 'y ');
      const saved = await session.download();
      check(askedAgain && saved.name === 'race.st1' &&
            (await page.$eval('#status', (status) => status.textContent)).includes('no longer where it was opened from'),
            'a save of a file gone from disk asks, then says so and downloads it');
      await session.close();
    }

    // Ctrl+C (the copy reflex) in a line entry stops the program, as natively; the session is
    // kept as it was before that key, so that a reload offers the edit back.
    {
      const before = `${demoLoaded}21777{Enter} 112`;
      const session = await openPage(browser, url);
      const page = session.page;
      await typeScript(page, `${before}{Ctrl+C} `);
      check(await page.evaluate(() => tarnPage.hasEnded), 'Ctrl+C and a key end the program');
      await page.reload();
      await idle(page);
      check(samePicture(await canvasPicture(page), nativeRun(before, demoFolder()).picture) &&
            await page.evaluate(() => tarnPage.unsaved),
            'after Ctrl+C a reload offers the edit back, where it was before Ctrl+C');
      await typeScript(page, '{Enter} 53 ');
      const saved = await session.download();
      const folder = demoFolder();
      nativeRun(`${before}{Enter} 53 `, folder);
      check(saved.bytes.equals(fs.readFileSync(path.join(folder, 'samples/demo.st1'))),
            'the edit offered back saves the native bytes');
      await session.close();
    }

    // A file opened, eleven keys typed at once and the page reloaded at once, waiting for
    // nothing: the file and every key are back.
    {
      const quickKeys = 'x 217777{Enter} 5';
      const session = await openPage(browser, url);
      const page = session.page;
      const demoFile = path.join(pageFolder, 'demo.st1');
      await openThroughControl(page, demoFile);
      await pressKeys(page.keyboard, parseKeyScript(quickKeys));
      page.on('dialog', (dialog) => dialog.accept());
      await page.reload();
      await idle(page);
      const folder = temporaryFolder();
      fs.copyFileSync(demoFile, path.join(folder, 'demo.st1'));
      check(samePicture(await canvasPicture(page), nativeRun(quickKeys, folder, 'demo.st1').picture),
            'eleven quick keys and an immediate reload: the file and the keys are back');
      await typeScript(page, '3 ');
      const saved = await session.download();
      nativeRun(`${quickKeys}3 `, folder, 'demo.st1');
      check(saved.bytes.equals(fs.readFileSync(path.join(folder, 'demo.st1'))),
            'and their edit saves the native bytes');
      await session.close();
    }

    // A file far larger than any save state is refused from its size: none of it is read.
    {
      const session = await openPage(browser, url);
      const page = session.page;
      const folder = temporaryFolder();
      const huge = path.join(folder, 'huge.st1');
      fs.closeSync(fs.openSync(huge, 'w'));
      fs.truncateSync(huge, 256 * 1024 * 1024);
      const heapBefore = (await page.metrics()).JSHeapUsedSize;
      const wasmBefore = await page.evaluate(() => Module.HEAPU8.length);
      await (await page.$('#open')).uploadFile(huge);
      await statusReads(page, 'huge.st1 was not opened');
      const heapGrowth = (await page.metrics()).JSHeapUsedSize - heapBefore;
      const wasmAfter = await page.evaluate(() => Module.HEAPU8.length);
      check(heapGrowth < 16 * 1024 * 1024 && wasmAfter === wasmBefore &&
            samePicture(await canvasPicture(page), nativeRun('', demoFolder()).picture),
            `a 256 MiB file is refused from its size, memory bounded (heap grew ${(heapGrowth / 1024).toFixed(0)} KiB)`);
      fs.rmSync(folder, { recursive: true });
      await session.close();
    }

    // The README's example by keyboard alone, in a browser without the File System Access API:
    // Tab walks the page's controls in order to the picture, Shift+Tab leaves the picture, Enter
    // opens the file control's chooser and, on a button, presses it.
    {
      const session = await openPage(browser, url, {
        beforeLoad: (page) => page.evaluateOnNewDocument(() => { delete window.showOpenFilePicker; }),
      });
      const page = session.page;
      const focused = () => page.evaluate(() => document.activeElement.id);
      const order = [];
      for (let step = 0; step < 4; ++step) {
        await page.keyboard.press('Tab');
        order.push(await focused());
      }
      check(order.join(' ') === 'open demo start-over screen', `Tab walks the controls to the picture (${order})`);
      const back = [];
      for (let step = 0; step < 3; ++step) {
        await pressKeys(page.keyboard, parseKeyScript('{Shift+Tab}'));
        back.push(await focused());
      }
      check(back.join(' ') === 'start-over demo open', `Shift+Tab leaves the picture and walks back (${back})`);
      // The chooser is answered through a session whose interception is on before the key.
      const cdp = await page.createCDPSession();
      await cdp.send('Page.enable');
      await cdp.send('Page.setInterceptFileChooserDialog', { enabled: true });
      const chooser = new Promise((resolve, reject) => {
        const bound = setTimeout(() => reject(new Error('no file chooser')), WAIT_MS);
        cdp.once('Page.fileChooserOpened', (event) => { clearTimeout(bound); resolve(event); });
      });
      await page.keyboard.press('Enter');
      await cdp.send('DOM.setFileInputFiles', { files: [path.join(pageFolder, 'demo.st1')],
                                                backendNodeId: (await chooser).backendNodeId });
      await statusReads(page, 'demo.st1 opened');
      const keys = '{Enter}{Enter}232{Down*2}{Enter}50{Enter}{Esc}53';
      await typeScript(page, keys);
      const saved = await session.download();
      const folder = temporaryFolder();
      fs.copyFileSync(path.join(pageFolder, 'demo.st1'), path.join(folder, 'demo.st1'));
      nativeRun(keys, folder, 'demo.st1');
      check(saved.bytes.equals(fs.readFileSync(path.join(folder, 'demo.st1'))),
            'the README example by keyboard alone, the file control included, saves the native bytes');
      await typeScript(page, '{Tab}');
      const tabInPicture = await focused();
      await pressKeys(page.keyboard, parseKeyScript('{Shift+Tab}'));
      const reloaded = page.waitForNavigation();
      await page.keyboard.press('Enter');
      await reloaded;
      check(tabInPicture === 'screen', 'in the picture Tab is the editor\'s, and Enter presses "Start over"');
      await session.close();
    }

    // A screen reader reads what the screen shows: the gold editor's text is in the page's
    // accessibility tree.
    {
      const session = await openPage(browser, url);
      await typeScript(session.page, `${demoLoaded}21`);
      const names = [];
      const walk = (node) => {
        names.push(node.name || '');
        (node.children || []).forEach(walk);
      };
      walk(await session.page.accessibility.snapshot({ interestingOnly: false }));
      check(names.some((name) => name.includes('You have this much $ 12345')),
            'the gold editor\'s text is in the accessibility tree');
      await session.close();
    }

    // Installable (the browser finds no fault with its manifest), and once opened it opens
    // again without a network.
    {
      // Not in a context of its own: a private window's page is never installable.
      const session = await openPage(browser, url, { context: browser.defaultBrowserContext() });
      const page = session.page;
      const cdp = await page.createCDPSession();
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      check(installabilityErrors.length === 0,
            `the page is installable (${installabilityErrors.map((error) => error.errorId).join(', ') || 'no errors'})`);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.setOfflineMode(true);
      await page.reload();
      await idle(page);
      check(samePicture(await canvasPicture(page), nativeRun('', demoFolder()).picture),
            'offline, the page opens again after one visit');
      await session.close();
    }

    // What keeps the page from working is said on the page in words: opened from a file, or
    // served without its program.
    {
      const lacking = temporaryFolder();
      for (const file of fs.readdirSync(pageFolder)) {
        if (file !== 'tarn.wasm') {
          fs.copyFileSync(path.join(pageFolder, file), path.join(lacking, file));
        }
      }
      const lackingServer = await servePage(lacking);
      const cases = [
        [`http://127.0.0.1:${lackingServer.address().port}/`, 'tarn.wasm', 'served without tarn.wasm'],
        [`file://${pageFolder}/index.html`, 'served over http', 'opened from a file'],
      ];
      for (const [address, words, what] of cases) {
        const context = await browser.createBrowserContext();
        const page = await context.newPage();
        await page.goto(address);
        await page.waitForFunction((expected) => {
          const problem = document.getElementById('problem');
          return !problem.hidden && problem.textContent.includes(expected);
        }, { timeout: WAIT_MS }, words).then(() => check(true, `${what}: the page says so in words`),
                                              () => check(false, `${what}: the page says so in words`));
        await context.close();
      }
      lackingServer.close();
      fs.rmSync(lacking, { recursive: true });
    }

    // A phone, touch only: the strip of keys, the canvas across the width, the README's example
    // with taps alone (the demo opened with its button before the first key, the first Enter a tap
// on the picture); turned sideways, the picture and the strip in view together.
    {
      const session = await openPage(browser, url, { mobile: true });
      const page = session.page;
      const layout = await page.evaluate(() => ({
        strip: !document.getElementById('touch-keys').hidden,
        width: document.getElementById('screen').getBoundingClientRect().width,
      }));
      check(layout.strip && Math.abs(layout.width - 412) < 1,
            'a touch screen gets the strip of keys and a canvas as wide as the screen');
      // Turned sideways (a phone of 844 x 390), the whole picture and the whole strip are in
      // view together, the picture as high as the strip leaves room for, also with a status.
      await page.setViewport({ width: 844, height: 390, isMobile: true, hasTouch: true,
                               deviceScaleFactor: 3 });
      await page.evaluate(() => { document.getElementById('status').textContent = 'a status'; });
      const sideways = await page.evaluate(() => {
        const picture = document.getElementById('screen').getBoundingClientRect();
        const strip = document.getElementById('touch-keys').getBoundingClientRect();
        return { picture: picture.toJSON(), strip: strip.toJSON(), height: innerHeight, width: innerWidth };
      });
      check(sideways.picture.top >= 0 && sideways.picture.bottom <= sideways.strip.top + 0.5 &&
            sideways.strip.bottom <= sideways.height + 0.5 && sideways.picture.right <= sideways.width + 0.5 &&
            sideways.picture.height > sideways.height / 2,
            `turned sideways, the picture and the strip fit the screen together (${JSON.stringify(sideways)})`);
      await page.setViewport({ width: 412, height: 915, isMobile: true, hasTouch: true,
                               deviceScaleFactor: 2 });
      await page.tap('#demo');
      await page.waitForFunction(() => document.getElementById('status').textContent.includes('opened'));
      // A tap on the picture is Enter: the first of the example's.
      await page.tap('#screen');
      const taps = ['Enter', '2', '3', '2', 'ArrowDown', 'ArrowDown', 'Enter', '5', '0',
                    'Enter', 'Escape', '5', '3'];
      for (const key of taps) {
        await page.tap(`#touch-keys [data-key="${key}"]`);
      }
      const saved = await session.download();
      const folder = temporaryFolder();
      fs.copyFileSync(path.join(pageFolder, 'demo.st1'), path.join(folder, 'demo.st1'));
      nativeRun('{Enter}{Enter}232{Down*2}{Enter}50{Enter}{Esc}53', folder, 'demo.st1');
      check(saved.bytes.equals(fs.readFileSync(path.join(folder, 'demo.st1'))),
            'taps alone: Maria\'s strength set to 50 and saved, the native bytes');
      if (screenshotFolder) {
        await page.screenshot({ path: path.join(screenshotFolder, 'touch-412x915.png') });
      }
      await session.close();
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(failures === 0 ? 'all passed' : `${failures} failed`);
  process.exit(failures === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
