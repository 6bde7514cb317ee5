// Debian's Chromium, headless, as the page's checks and the cost script start it: found on PATH
// (or named by TARN_CHROMIUM), with a profile of its own and no traffic of its own.
import fs from 'node:fs';
import path from 'node:path';

import puppeteer from 'puppeteer-core';

function findChromium() {
  if (process.env.TARN_CHROMIUM) {
    return process.env.TARN_CHROMIUM;
  }
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(folder, name);
      if (fs.existsSync(candidate)) {
        return candidate;
      }
    }
  }
  throw new Error('no chromium on PATH; set TARN_CHROMIUM');
}

export function launchChromium(profile, timeoutMs) {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  // Chromium's sandbox refuses root; users are not root, and keep it.
  if (process.getuid?.() === 0) {
    args.push('--no-sandbox');
  }
  return puppeteer.launch({ executablePath: findChromium(), headless: true, userDataDir: profile,
                            args, protocolTimeout: timeoutMs });
}
