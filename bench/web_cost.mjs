// The page's cost beside the native build's, in one run (scripts/web_cost.sh starts it):
//
//   size          the .wasm and the .js, raw and gzip -9; the native executable, stripped
//   first frame   from the navigation's start to the first picture on the canvas (median of
//                 --launches loads)
//   key latency   from a keydown to the picture it changed on the canvas, for --keys keys typed
//                 through Chromium's input in the item picker (Down and Up move the marker)
//   keys/second   the program's own pace: --burst keys handed to the page at once, until it
//                 waits again; natively, the same keys in a --headless run's key script
//
// node bench/web_cost.mjs --page build/web/page --native build/bench/tarn
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import zlib from 'node:zlib';

import { launchChromium } from '../tests/web/chromium.mjs';
import { parseKeyScript, pressKeys } from '../tests/web/key_script.mjs';
import { servePage } from '../tests/web/serve.mjs';

const { values: options } = parseArgs({ options: {
  page: { type: 'string', default: 'build/web/page' },
  native: { type: 'string', default: 'build/bench/tarn' },
  launches: { type: 'string', default: '7' },
  keys: { type: 'string', default: '100' },
  burst: { type: 'string', default: '2000' },
} });
const pageFolder = path.resolve(options.page);
const nativeTarn = path.resolve(options.native);
const inPicker = 'x1samples/demo.st1{Enter} 22{Down*3}{Right}{Enter}';
const WAIT_MS = 60000;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, share) =>
  [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * share))];
const kib = (bytes) => `${(bytes / 1024).toFixed(0)} KiB`;

function sizes() {
  const measured = (file) => {
    const bytes = fs.readFileSync(file);
    return [bytes.length, zlib.gzipSync(bytes, { level: 9 }).length];
  };
  const stripped = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'tarn-cost-')), 'tarn');
  execFileSync('strip', ['-o', stripped, nativeTarn]);
  return { wasm: measured(path.join(pageFolder, 'tarn.wasm')),
           js: measured(path.join(pageFolder, 'tarn.js')), native: measured(stripped) };
}

// The native program's pace: a run with the burst after the prefix, less a run of the prefix.
function nativeKeysPerSecond(burst) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tarn-cost-'));
  fs.mkdirSync(path.join(folder, 'samples'));
  fs.copyFileSync(path.join(pageFolder, 'demo.st1'), path.join(folder, 'samples/demo.st1'));
  const seconds = (keys) => {
    fs.writeFileSync(path.join(folder, 'keys.txt'), keys);
    const runs = [];
    for (let run = 0; run < 5; ++run) {
      const start = process.hrtime.bigint();
      spawnSync(nativeTarn, ['--headless', '--keys', 'keys.txt'], { cwd: folder });
      runs.push(Number(process.hrtime.bigint() - start) / 1e9);
    }
    return median(runs);
  };
  const moves = '{Down}{Up}'.repeat(burst / 2);
  return burst / (seconds(inPicker + moves) - seconds(inPicker));
}

async function main() {
  const server = await servePage(pageFolder);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tarn-cost-'));
  const browser = await launchChromium(profile, WAIT_MS);
  const fresh = async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    page.setDefaultTimeout(WAIT_MS);
    await page.setViewport({ width: 1024, height: 768 });
    await page.goto(url);
    await page.waitForFunction(() => tarnPage.trace.firstFrame !== null);
    await page.evaluate(() => tarnPage.whenIdle());
    return { page, context };
  };
  try {
    const firstFrames = [];
    for (let launch = 0; launch < Number(options.launches); ++launch) {
      const { page, context } = await fresh();
      firstFrames.push(await page.evaluate(() => tarnPage.trace.firstFrame));
      await context.close();
    }

    const { page, context } = await fresh();
    await pressKeys(page.keyboard, parseKeyScript(inPicker));
    await page.evaluate(() => tarnPage.whenIdle());
    const latencies = [];
    for (let key = 0; key < Number(options.keys); ++key) {
      await page.keyboard.press(key % 2 === 0 ? 'ArrowDown' : 'ArrowUp');
      latencies.push(await page.evaluate(async () => {
        await tarnPage.whenIdle();
        const typed = tarnPage.trace.keys[tarnPage.trace.keys.length - 1];
        return tarnPage.trace.presents.find((time) => time >= typed) - typed;
      }));
    }
    const burst = Number(options.burst);
    const pageKeysPerSecond = await page.evaluate(async (count) => {
      const down = tarnPage.translate('ArrowDown', false, false);
      const up = tarnPage.translate('ArrowUp', false, false);
      const start = performance.now();
      for (let key = 0; key < count; ++key) {
        tarnPage.typeKey(key % 2 === 0 ? down : up);
      }
      await tarnPage.whenIdle();
      return count / ((performance.now() - start) / 1000);
    }, burst);
    await context.close();

    const size = sizes();
    const nativeRate = nativeKeysPerSecond(burst);
    console.log(`${''.padEnd(34)}${'page'.padStart(22)}${'native'.padStart(22)}`);
    console.log(`${'size (raw / gzip -9)'.padEnd(34)}${`${kib(size.wasm[0])} / ${kib(size.wasm[1])} wasm`.padStart(22)}${`${kib(size.native[0])} / ${kib(size.native[1])}`.padStart(22)}`);
    console.log(`${''.padEnd(34)}${`${kib(size.js[0])} / ${kib(size.js[1])} js`.padStart(22)}`);
    console.log(`${'navigation to first frame'.padEnd(34)}${`${median(firstFrames).toFixed(0)} ms`.padStart(22)}${'(window_cost.sh)'.padStart(22)}`);
    console.log(`${'keydown to picture, median / p95'.padEnd(34)}${`${median(latencies).toFixed(2)} / ${percentile(latencies, 0.95).toFixed(2)} ms`.padStart(22)}${'(window_cost.sh)'.padStart(22)}`);
    console.log(`${'keys per second (the program)'.padEnd(34)}${pageKeysPerSecond.toFixed(0).padStart(22)}${nativeRate.toFixed(0).padStart(22)}`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
