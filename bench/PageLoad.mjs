// bench/PageLoad.mjs
//
// The benchmark's look at a large report page: opens PAGE in Debian's Chromium, headless, through
// puppeteer-core, and prints the seconds from the start of its navigation to the end of its load
// event (the navigation timing's loadEventEnd), with pictures loading as they scroll into view.
//
//   node PageLoad.mjs MODULES CHROMIUM PAGE PROFILE_DIR   prints "<seconds>"; exits 1 when it fails
//
// MODULES is the folder of npm packages that holds puppeteer-core (the browser test's).
import {createRequire} from 'node:module';
import {pathToFileURL} from 'node:url';

const [modules, chromium, page, profile] = process.argv.slice(2);
const resolved = createRequire(modules + '/').resolve('puppeteer-core');
const {default: puppeteer} = await import(pathToFileURL(resolved).href);
const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({executablePath: chromium, args, headless: true});
try {
  const tab = await browser.newPage();
  await tab.setViewport({width: 1280, height: 900});
  await tab.goto(pathToFileURL(page).href, {waitUntil: 'load', timeout: 60000});
  const ms = await tab.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd);
  console.log((ms / 1000).toFixed(3));
} finally {
  await browser.close();
}
