// Takes a picture of the studio, docs/studio.png (not kept in git), from the built `verdanta studio`
// in Debian's Chromium. Run with `node scripts/studio_screenshot.mjs` after `make build`.
import { join } from 'node:path';
import { launchBrowser, repository, startStudio } from '../standin/studio/browser_test/studio_process.mjs';

const studio = await startStudio([]);
const browser = await launchBrowser();
try {
  const page = await browser.context.newPage();
  await page.setViewportSize({ width: 780, height: 450 });
  await page.goto(studio.url);
  await page.waitForSelector('.group');
  await page.getByRole('button', { name: 'Copy to Bump Channel' }).click();
  await page.waitForSelector('#nodes button[data-node="bump"]');
  await page.waitForTimeout(3000);
  await page.waitForFunction(() => document.getElementById('render-status').textContent.startsWith('Rendered'), null, { timeout: 60000 });
  await page.locator('#panel').evaluate((panel) => { panel.scrollTop = 0; });
  await page.screenshot({ path: join(repository, 'docs/studio.png') });
} finally {
  await browser.close();
  await studio.stop();
}
