// The studio page as a user meets it, in a real browser.
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { readRgbPng } from './png.mjs';
import { launchBrowser, run, startStudio, temporaryFolder, verdanta } from './studio_process.mjs';

const TIMEOUT = 60000;

// The canvas's pixels as RGB, once a full-size image newer than `after` shows.
async function refinedPixels(page, after = 0) {
  await page.waitForFunction((seen) => {
    const canvas = document.getElementById('preview');
    return canvas.dataset.refined === 'true' && Number(canvas.dataset.sequence) > seen;
  }, after, { timeout: TIMEOUT });
  const shown = await page.evaluate(() => {
    const canvas = document.getElementById('preview');
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let text = '';
    for (let i = 0; i < data.length; i += 4) text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
    return { width: canvas.width, height: canvas.height, rgb: btoa(text), sequence: Number(canvas.dataset.sequence) };
  });
  return { ...shown, rgb: Buffer.from(shown.rgb, 'base64') };
}

async function settledPixels(page) {
  for (;;) {
    const shown = await refinedPixels(page);
    await page.waitForTimeout(1500);
    const now = await page.evaluate(() => document.getElementById('preview').dataset);
    if (Number(now.sequence) === shown.sequence) return shown;
  }
}

async function setField(page, name, value) {
  const field = page.locator(`input[name="${name}"]`);
  await field.fill(String(value));
  await field.press('Enter');
}

async function colourValue(page, name, node = 'color') {
  return page.evaluate(async ([key, wanted]) => {
    const state = await fetch('/api/state').then((r) => r.json());
    const parameters = state.nodes.find((n) => n.key === key).groups.flatMap((g) => g.parameters);
    return parameters.find((p) => p.name === wanted).value;
  }, [node, name]);
}

async function waitForValue(page, name, check, node = 'color') {
  for (let i = 0; i < 200; i += 1) {
    const value = await colourValue(page, name, node);
    if (check(value)) return value;
    await page.waitForTimeout(50);
  }
  throw new Error(`${name} never took the expected value`);
}

// Where an element is; the editors draw their parts anew as answers come, so ask again
// when the element was just replaced.
async function box(locator) {
  for (let i = 0; i < 100; i += 1) {
    const found = await locator.boundingBox();
    if (found) return found;
  }
  throw new Error('the element never settled');
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function get(port, host) {
  return new Promise((resolveGet, reject) => {
    const call = request({ host: '127.0.0.1', port, path: '/api/state', headers: { Host: host } }, (response) => {
      response.resume();
      response.on('end', () => resolveGet(response.statusCode));
    });
    call.on('error', reject);
    call.end();
  });
}

describe('verdanta studio in Chromium', { timeout: 5 * TIMEOUT }, () => {
  const folder = temporaryFolder();
  const saved = join(folder.path, 'saved.json');
  let studio;
  let browser;
  let page;
  const problems = [];

  before(async () => {
    studio = await startStudio(['-o', saved]);
    browser = await launchBrowser();
    page = await browser.context.newPage();
    page.on('pageerror', (error) => problems.push(error.message));
    // The refused value's answer (400) is expected; any other error is a problem.
    page.on('console', (message) => {
      if (message.type() === 'error' && !message.text().includes('status of 400')) problems.push(message.text());
    });
    await page.goto(studio.url);
  });

  after(async () => {
    await browser?.close();
    const ended = await studio?.stop();
    folder.remove();
    assert.deepEqual(ended, { code: 0, signal: null }, 'Ctrl-C ends the studio cleanly');
  });

  test('shows the panel the module answers for the colour shader', async () => {
    await page.waitForSelector('.group summary');
    const groups = await page.locator('.group summary').allTextContents();
    assert.deepEqual(groups, ['Terrain', 'Atmosphere', 'Clouds', 'Ice', 'Channels']);
    assert.equal(await page.locator('.gradient[data-name="VERDANTA_TERRAIN_GRADIENT"]').count(), 1);
    assert.equal(await page.locator('.spline').count(), 0, 'the height spline is hidden here');
    const scale = page.locator('input[name="VERDANTA_TERRAIN_SCALE"]');
    assert.equal(await scale.inputValue(), '0.50');
    assert.equal(await scale.getAttribute('max'), '100');
  });

  test('a new seed changes the preview, quickly', async () => {
    let before = await refinedPixels(page);
    const coarse = [];
    const refined = [];
    for (const seed of [7, 8, 9, 10, 11]) {
      await page.evaluate(() => { window.studioTimings.coarse.length = 0; window.studioTimings.refined.length = 0; });
      await setField(page, 'VERDANTA_SEED', seed);
      const now = await refinedPixels(page, before.sequence);
      assert.notDeepEqual(now.rgb, before.rgb, `seed ${seed} shows another planet`);
      const timings = await page.evaluate(() => window.studioTimings);
      coarse.push(timings.coarse[0]);
      refined.push(timings.refined[0]);
      before = now;
    }
    // Edits while the full-size render of the one before still runs: each stops it.
    const stopping = [];
    for (const seed of [20, 21, 22, 23, 24]) {
      await page.evaluate(() => { window.studioTimings.coarse.length = 0; });
      await setField(page, 'VERDANTA_SEED', seed);
      await page.waitForFunction(() => window.studioTimings.coarse.length > 0, null, { timeout: TIMEOUT });
      stopping.push(await page.evaluate(() => window.studioTimings.coarse[0]));
    }
    before = await refinedPixels(page, before.sequence);
    // Measured, not asserted: this machine's load varies.
    const report = (what, values) =>
      console.log(`${what}: median ${median(values).toFixed(0)} ms, max ${Math.max(...values).toFixed(0)} ms`);
    report('edit to coarse preview', coarse);
    report('edit to coarse preview, stopping a render under way', stopping);
    report('edit to refined 640x480', refined);
    await page.getByRole('button', { name: 'New seed' }).click();
    const picked = await refinedPixels(page, before.sequence);
    assert.notDeepEqual(picked.rgb, before.rgb);
  });

  test('Copy to Bump adds the copy, whose panel shows the spline in place of the colour', async () => {
    await page.getByRole('button', { name: 'Copy to Bump Channel' }).click();
    await page.locator('#nodes button[data-node="bump"]').click();
    await page.waitForSelector('.spline[data-name="VERDANTA_HEIGHT_SPLINE"] svg');
    assert.equal(await page.locator('.gradient').count(), 0);
    assert.equal(await page.locator('input[name="VERDANTA_CHILD_COLOR"]').count(), 0);
    assert.equal(await page.locator('.row.disabled button[name="VERDANTA_COPY_TO_BUMP"]').count(), 1);
    await page.locator('#nodes button[data-node="color"]').click();
    await page.waitForSelector('.gradient');
  });

  test('the colour, gradient and spline editors edit their values', async () => {
    await page.locator('input[name="VERDANTA_CHILD_COLOR"]').fill('#ff0000');
    await waitForValue(page, 'VERDANTA_CHILD_COLOR', (rgb) => rgb[0] === 1 && rgb[1] === 0 && rgb[2] === 0);

    const bar = await box(page.locator('.gradient-bar'));
    await page.mouse.click(bar.x + bar.width * 0.2, bar.y + bar.height / 2);
    const added = await waitForValue(page, 'VERDANTA_TERRAIN_GRADIENT', (g) => g.knots.length === 7);
    assert.ok(Math.abs(added.knots[6].position - 0.2) < 0.01, 'the knot lies where the bar was clicked');
    const knot = await box(page.locator('.knot.selected'));
    await page.mouse.move(knot.x + knot.width / 2, knot.y + knot.height / 2);
    await page.mouse.down();
    await page.mouse.move(bar.x + bar.width * 0.3, knot.y + knot.height / 2, { steps: 4 });
    await page.mouse.up();
    await waitForValue(page, 'VERDANTA_TERRAIN_GRADIENT', (g) => Math.abs(g.knots[6].position - 0.3) < 0.005);
    await page.getByRole('button', { name: 'Remove knot' }).click();
    await waitForValue(page, 'VERDANTA_TERRAIN_GRADIENT', (g) => g.knots.length === 6);

    await page.locator('#nodes button[data-node="bump"]').click();
    const svg = await box(page.locator('.spline svg'));
    const first = await box(page.locator('.spline .knot-point').first());
    await page.mouse.move(first.x + first.width / 2, first.y + first.height / 2);
    await page.mouse.down();
    await page.mouse.move(first.x + first.width / 2, first.y - svg.height * 0.25, { steps: 4 });
    await page.mouse.up();
    // A quarter of the editor's height is 0.3 of the curve's.
    const lifted = await waitForValue(page, 'VERDANTA_HEIGHT_SPLINE', (c) => c.knots[0].position[1] > 0.28, 'bump');
    assert.equal(lifted.knots.length, 2);
    const handle = await box(page.locator('.spline .tangent-point').first());
    await page.mouse.move(handle.x + handle.width / 2, handle.y + handle.height / 2);
    await page.mouse.down();
    await page.mouse.move(handle.x + handle.width / 2, handle.y - svg.height * 0.2, { steps: 4 });
    await page.mouse.up();
    await waitForValue(page, 'VERDANTA_HEIGHT_SPLINE', (c) => c.knots[0].rightTangent[1] > 0.22, 'bump');
    await page.locator('#nodes button[data-node="color"]').click();
    await page.waitForSelector('.gradient');
  });

  test('a malformed value shows the reason, and the studio goes on serving', async () => {
    await setField(page, 'VERDANTA_SEED', '1.5');
    await page.waitForSelector('#toast:not([hidden])');
    assert.match(await page.locator('#toast').textContent(), /Seed: expected an integer/);
    await page.waitForFunction(() => document.querySelector('input[name="VERDANTA_SEED"]').value !== '1.5');
    await setField(page, 'VERDANTA_TERRAIN_SCALE', 0.75);
    await page.waitForFunction(async () => {
      const state = await fetch('/api/state').then((r) => r.json());
      const scale = state.nodes[0].groups[0].parameters.find((p) => p.name === 'VERDANTA_TERRAIN_SCALE');
      return scale.value === 0.75;
    }, null, { timeout: TIMEOUT });
  });

  test('undo and redo step back and forth', async () => {
    await page.locator('#undo').click();
    await page.waitForFunction(() => document.querySelector('input[name="VERDANTA_TERRAIN_SCALE"]').value === '0.50');
    await page.locator('#redo').click();
    await page.waitForFunction(() => document.querySelector('input[name="VERDANTA_TERRAIN_SCALE"]').value === '0.75');
  });

  test('a saved scene renders with verdanta render to the image the preview shows', async () => {
    const before = await settledPixels(page);
    const box = await page.locator('#preview').boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2 + 80, box.y + box.height / 2 + 30, { steps: 5 });
    await page.mouse.up();
    const shown = await settledPixels(page);
    await page.locator('#save').click();
    await page.waitForSelector('#toast.info:not([hidden])');
    assert.notDeepEqual(shown.rgb, before.rgb, 'dragging turned the planet');
    const image = join(folder.path, 'render.png');
    await run(verdanta, ['render', saved, '--width', String(shown.width), '--height', String(shown.height), '-o', image]);
    const rendered = readRgbPng(image);
    assert.equal(rendered.width, shown.width);
    assert.equal(rendered.height, shown.height);
    assert.ok(Buffer.from(rendered.rgb).equals(shown.rgb), 'the same pixels');
  });

  test('downloads the preview image and a baked map', async () => {
    await page.locator('#downloads summary').click();
    const [image] = await Promise.all([page.waitForEvent('download'), page.locator('#download-image').click()]);
    assert.equal(image.suggestedFilename(), 'planet.png');
    await page.locator('#downloads summary').click();
    await page.locator('#bake-width').selectOption('512');
    const [map] = await Promise.all([page.waitForEvent('download', { timeout: TIMEOUT }), page.locator('#bake-colour').click()]);
    assert.equal(map.suggestedFilename(), 'planet-colour-512x256.png');
    const png = readRgbPng(await map.path());
    assert.deepEqual([png.width, png.height], [512, 256]);
  });

  test('refuses a request whose Host is not the studio\'s own', async () => {
    assert.equal(await get(studio.port, `evil.example:${studio.port}`), 403);
    assert.equal(await get(studio.port, `127.0.0.1:${studio.port}`), 200);
    const status = await page.evaluate(() => fetch('/api/state').then((r) => r.status));
    assert.equal(status, 200);
    assert.deepEqual(problems, [], 'no script errors on the page');
  });
});
