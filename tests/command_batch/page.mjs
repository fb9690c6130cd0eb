// tests/command_batch/page.mjs
//
// Opens a batch report's index.html in Debian's Chromium, headless, through its DevTools protocol
// (puppeteer-core), and checks it as a person would look at it: every picture loads once scrolled to
// (natural width above 0), one entry per analysed and per failed file under the files' names as
// text, each entry's warning codes and the head's count of files per code as shown, the across-files
// part names the expected setting per lane, the group tables count each value's files, the one
// setting for every lane is the expected one, the lanes turned to failing are listed before the
// units over time, no script runs, and no request goes outside the allowed
// folders. Every picture is shown at its own pixels (1:1), at a desktop's width and at a phone's
// (390 CSS pixels), where the page itself never scrolls sideways; every link of the table of
// contents leads to a part of the page; in print every table and chart the page draws is shown, with
// its colours, and no picture box is left empty. Takes a screenshot at each width (the phone's
// beside SCREENSHOT, with "-phone" before ".png"). Exits 1 with the reasons when a check fails.
//
//   node page.mjs CHROMIUM PAGE EXPECTED_JSON SCREENSHOT PROFILE_DIR
//
// EXPECTED_JSON: {"analysed": N, "failed": N, "files": [names in order],
//                 "warnings": [[codes] per file in order], "counts": {"code": files},
//                 "most": {"lane": ["cm/c1/c2", files]}, "charts": N, "allowed": [folders],
//                 "groups": {field: {value: [files, analysed, failed, skipped]}},
//                 "oneSetting": ["cm/c1/c2", files] or null,
//                 "turned": [[unit, lane]] (optional: the lanes listed as turned to failing)}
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

  // Scrolls to each picture in turn and waits for it to load: [src, natural width] of each.
  const loadPictures = () => page.$$eval('img', async images => {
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
  const widths = await loadPictures();
  expect(widths.length > 0, 'the page shows no picture');
  for (const [src, width] of widths) expect(width > 0, `the picture ${src} did not load`);

  const entries = await page.evaluate(() => ({
    analysed: document.querySelectorAll('section.file').length,
    failed: document.querySelectorAll('section.failed').length,
    names: [...document.querySelectorAll('section.file > h3, section.failed > h3')]
               .map(h => h.textContent),
    warnings: [...document.querySelectorAll('section.file, section.failed')].map(section =>
        [...section.querySelectorAll('ul.warnings > li > code')].map(c => c.textContent)),
    counts: Object.fromEntries([...(document.querySelector('p.warning-counts')?.textContent ?? '')
        .matchAll(/(\w+) in (\d+) files?/g)].map(m => [m[1], Number(m[2])])),
    scripts: document.scripts.length,
    pwned: typeof window.pwned,
    groups: Object.fromEntries([...document.querySelectorAll('table.groups')].map(table => [
      table.dataset.field, Object.fromEntries([...table.querySelectorAll('tr[data-value]')].map(
          row => [row.dataset.value, ['files', 'analysed', 'failed', 'skipped'].map(
              name => Number(row.querySelector('td.' + name)?.textContent))]))])),
    turned: [...document.querySelectorAll('#turned-failing li[data-unit]')].map(
        li => [li.dataset.unit, Number(li.dataset.lane)]),
    turnedFirst: (t => !!t && [...document.querySelectorAll('section.unit')].every(
        unit => t.compareDocumentPosition(unit) & Node.DOCUMENT_POSITION_FOLLOWING))(
        document.getElementById('turned-failing')),
    oneSetting: (p => p && p.querySelector('b.setting')
        ? [p.querySelector('b.setting').textContent, Number(p.querySelector('.count').textContent)]
        : null)(document.querySelector('p.one-setting')),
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
  expect(JSON.stringify(entries.groups) === JSON.stringify(expected.groups),
         `the group tables ${JSON.stringify(entries.groups)}, not ${JSON.stringify(expected.groups)}`);
  if (expected.turned !== undefined) {
    expect(JSON.stringify(entries.turned) === JSON.stringify(expected.turned),
           `the lanes turned to failing ${JSON.stringify(entries.turned)}, not ` +
           `${JSON.stringify(expected.turned)}`);
    expect(entries.turnedFirst, 'the lanes turned to failing do not stand before the units');
  }
  expect(JSON.stringify(entries.oneSetting) === JSON.stringify(expected.oneSetting),
         `one setting for every lane ${JSON.stringify(entries.oneSetting)}, not ` +
         `${JSON.stringify(expected.oneSetting)}`);
  for (const url of requests) expect(allowed(url), `a request outside the allowed folders: ${url}`);

  // Each picture at its own pixels, in CSS pixels, whatever the width of the page.
  const unscaled = () => page.$$eval('img', images => images
      .filter(img => img.width !== img.naturalWidth || img.height !== img.naturalHeight)
      .map(img => `${img.getAttribute('src')}: shown ${img.width}x${img.height}, ` +
                  `its own ${img.naturalWidth}x${img.naturalHeight}`));
  for (const wrong of await unscaled()) problems.push('desktop: a picture not at 1:1: ' + wrong);
  const toc = await page.$$eval('nav.toc a', links => links.map(a => [
      a.getAttribute('href'), !!document.getElementById(a.getAttribute('href').slice(1))]));
  expect(toc.length >= 2, `the table of contents has ${toc.length} links`);
  for (const [href, found] of toc) expect(found, `the table of contents links to nothing: ${href}`);

  await page.evaluate(() => window.scrollTo(0, 0));
  await page.screenshot({path: screenshot});

  // A phone's width: the page never scrolls sideways, the pictures stay at 1:1 in their boxes.
  await page.setViewport({width: 390, height: 844, deviceScaleFactor: 2, isMobile: true,
                          hasTouch: true});
  await loadPictures();  // a change to a phone's screen loads the page again
  const sideways = await page.evaluate(() => ({
    page: document.documentElement.scrollWidth, view: document.documentElement.clientWidth,
    widest: [...document.querySelectorAll('body *')]
        .filter(e => !e.closest('.picture') && e.getBoundingClientRect().right >
                     document.documentElement.clientWidth + 0.5)
        .slice(0, 5).map(e => e.tagName + '.' + e.className)}));
  expect(sideways.page <= sideways.view,
         `at 390 pixels the page is ${sideways.page} wide in a view of ${sideways.view}: ` +
         sideways.widest.join(', '));
  for (const wrong of await unscaled()) problems.push('phone: a picture not at 1:1: ' + wrong);
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.screenshot({path: screenshot.replace(/\.png$/, '-phone.png')});

  // Print: what the page draws itself is shown with its colours, and no picture box is left empty.
  await page.setViewport({width: 1280, height: 900});
  await page.emulateMediaType('print');
  await page.reload({waitUntil: 'load'});  // as printed at once: no picture was scrolled to
  const printed = await page.evaluate(() => ({
    drawn: [...document.querySelectorAll('table, svg')].filter(e => !e.checkVisibility()).length,
    all: document.querySelectorAll('table, svg').length,
    charts: [...document.querySelectorAll('figure.trend svg')].filter(e => e.checkVisibility()).length,
    colourless: [...document.querySelectorAll('table.grid td, svg')]
        .filter(e => getComputedStyle(e).printColorAdjust !== 'exact').length,
    pictures: [...document.querySelectorAll('img')]
        .filter(img => img.checkVisibility() && !img.complete).length}));
  expect(printed.charts === expected.charts,
         `in print ${printed.charts} charts over time are shown, not ${expected.charts}`);
  expect(printed.all > 0 && printed.drawn === 0,
         `in print ${printed.drawn} of ${printed.all} tables and charts are not shown`);
  expect(printed.colourless === 0, `in print ${printed.colourless} cells or charts lose their colours`);
  expect(printed.pictures === 0, `in print ${printed.pictures} picture boxes are empty`);
  const pdf = await page.pdf({format: 'A4'});
  expect(pdf.length > 1000, `the print is ${pdf.length} bytes`);
  console.log(`page: ${widths.length} pictures loaded, ${requests.length} requests, ` +
              `${entries.analysed} analysed and ${entries.failed} failed entries`);
} finally {
  await browser.close();
}
if (problems.length > 0) {
  console.error(problems.join('\n'));
  process.exit(1);
}
