// The built `verdanta studio` in a child process, and Debian's Chromium driven headless by
// playwright-core: no browser is downloaded.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const repository = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
export const verdanta = join(repository, 'build/default/standin/verdanta');

export function temporaryFolder() {
  const folder = mkdtempSync(join(tmpdir(), 'verdanta-studio-test-'));
  return { path: folder, remove: () => rmSync(folder, { recursive: true, force: true }) };
}

// Resolves once the studio prints its address.
export function startStudio(args) {
  const child = spawn(verdanta, ['studio', '--port', '0', ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  let errors = '';
  child.stderr.on('data', (chunk) => { errors += chunk; });
  return new Promise((resolveStart, reject) => {
    child.on('exit', (code) => reject(new Error(`the studio ended (${code}): ${errors}`)));
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const address = /(http:\/\/\S+)/.exec(output);
      if (address) {
        resolveStart({
          url: address[1],
          port: Number(new URL(address[1]).port),
          output: () => output,
          stop: () => new Promise((done) => {
            child.removeAllListeners('exit');
            child.on('exit', (code, signal) => done({ code, signal }));
            child.kill('SIGINT');
          }),
        });
      }
    });
  });
}

export async function launchBrowser() {
  const profile = temporaryFolder();
  const context = await chromium.launchPersistentContext(profile.path, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    viewport: { width: 1280, height: 800 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  return {
    context,
    close: async () => {
      await context.close();
      profile.remove();
    },
  };
}

export function run(command, args) {
  return new Promise((resolveRun, reject) => {
    const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    let errors = '';
    child.stderr.on('data', (chunk) => { errors += chunk; });
    child.on('exit', (code) => (code === 0 ? resolveRun() : reject(new Error(`${command} failed: ${errors}`))));
  });
}
