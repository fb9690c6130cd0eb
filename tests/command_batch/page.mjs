// tests/command_batch/page.mjs
//
// Opens a batch report's index.html in Debian's Chromium, headless, through its DevTools protocol
// (puppeteer-core), and checks it as a person would look at it: every picture loads once scrolled to
// (natural width above 0), one entry per analysed and per failed file under the files' names as
// text, each entry's warning codes and the head's count of files per code as shown, the across-files
// part names the expected setting per lane, no script runs, and no request goes outside the allowed
// folders. Takes a screenshot. Exits 1 with the reasons when a check fails.
//
//   node page.mjs CHROMIUM PAGE EXPECTED_JSON SCREENSHOT PROFILE_DIR
//
// EXPECTED_JSON: {"analysed": N, "failed": N, "files": [names in order],
//                 "warnings": [[codes] per file in order], "counts": {"code": files},
//                 "most": {"lane": ["cm/c1/c2", files]}, "allowed": [folders]}
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';
import puppeteer from 'puppeteer-core';

const [chromium, pagePath, expectedText, screenshot, profile] = process.argv.slice(2);
const expected = JSON.parse(expectedText);
const problems = [];
const expect = (ok, message) => { if (!ok) problems.push(message); };

// Whether a file URL lies inside one of the allowed folders (compared by real path where it exists).
function allowed(url) {
  if (!url.startsWith('file:')) return false;
  let file = fileURLToPath(url);
  try { file = fs.realpathSync(file); } catch { /* a missing file: its path as it stands */ }
  return expected.allowed.some(folder => file === folder || file.startsWith(folder + path.sep));
}

const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
              '--disable-background-networking', '--disable-component-update', '--disable-sync',
              `--user-data-dir=${profile}`];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({executablePath: chromium, headless: true, pipe: true, args});
try {
  const page = await browser.newPage();
  await page.setViewport({width: 1280, height: 900});
  await page.setRequestInterception(true);
  const requests = [];
  page.on('request', request => {
    requests.push(request.url());
    if (allowed(request.url())) request.continue();
    else request.abort();
  });
  page.on('dialog', dialog => { problems.push('a dialog opened: ' + dialog.message()); dialog.dismiss(); });
  await page.goto(pathToFileURL(pagePath).href, {waitUntil: 'load'});

  const widths = await page.$$eval('img', async images => {
    const loaded = [];
    for (const img of images) {
      img.scrollIntoView();
      if (!img.complete) {
        await new Promise(done => {
          img.addEventListener('load', done, {once: true});
          img.addEventListener('error', done, {once: true});
          setTimeout(done, 10000);
        });
      }
      loaded.push([img.getAttribute('src'), img.naturalWidth]);
    }
    return loaded;
  });
  expect(widths.length > 0, 'the page shows no picture');
  for (const [src, width] of widths) expect(width > 0, `the picture ${src} did not load`);

  const entries = await page.evaluate(() => ({
    analysed: document.querySelectorAll('section.file').length,
    failed: document.querySelectorAll('section.failed').length,
    names: [...document.querySelectorAll('section.file > h3, section.failed > h3')]
               .map(h => h.textContent),
    warnings: [...document.querySelectorAll('section.file, section.failed')].map(section =>
        [...section.querySelectorAll('ul.warnings > li > code')].map(c => c.textContent)),
    counts: Object.fromEntries([...(document.querySelector('header p.warning-counts')?.textContent ?? '')
        .matchAll(/(\w+) in (\d+) files?/g)].map(m => [m[1], Number(m[2])])),
    scripts: document.scripts.length,
    pwned: typeof window.pwned,
    most: Object.fromEntries([...document.querySelectorAll('p.most')].map(p => [
      p.dataset.lane, [p.querySelector('b.setting')?.textContent ?? null,
                       Number((p.textContent.match(/, in (\d+) of/) || [])[1])]])),
  }));
  expect(entries.analysed === expected.analysed,
         `${entries.analysed} entries of analysed files, not ${expected.analysed}`);
  expect(entries.failed === expected.failed,
         `${entries.failed} entries of failed files, not ${expected.failed}`);
  expect(JSON.stringify(entries.names) === JSON.stringify(expected.files),
         `the entries' names ${JSON.stringify(entries.names)}, not ${JSON.stringify(expected.files)}`);
  expect(JSON.stringify(entries.warnings) === JSON.stringify(expected.warnings),
         `the entries' warnings ${JSON.stringify(entries.warnings)}, not ${JSON.stringify(expected.warnings)}`);
  expect(JSON.stringify(entries.counts) === JSON.stringify(expected.counts),
         `the head's warnings ${JSON.stringify(entries.counts)}, not ${JSON.stringify(expected.counts)}`);
  expect(entries.scripts === 0 && entries.pwned === 'undefined', 'the page runs a script');
  expect(JSON.stringify(entries.most) === JSON.stringify(expected.most),
         `across files: ${JSON.stringify(entries.most)}, not ${JSON.stringify(expected.most)}`);
  for (const url of requests) expect(allowed(url), `a request outside the allowed folders: ${url}`);

  await page.evaluate(() => window.scrollTo(0, 0));
  await page.screenshot({path: screenshot});
  console.log(`page: ${widths.length} pictures loaded, ${requests.length} requests, ` +
              `${entries.analysed} analysed and ${entries.failed} failed entries`);
} finally {
  await browser.close();
}
if (problems.length > 0) {
  console.error(problems.join('\n'));
  process.exit(1);
}
