import { chmodSync, mkdirSync, readFileSync, existsSync, writeFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import {
  type Display,
  poll,
  rootOrigin,
  type RunningProgram,
  startDisplay,
  startProgram,
} from '../../testing/program/harness';

let display: Display;
let app: RunningProgram;
let outside: Server;
let outsideUrl: string;
const outsideRequests: string[] = [];

// A page of another origin that would answer if the web view ever asked for it.
beforeAll(async () => {
  display = await startDisplay();
  outside = createServer((request, response) => {
    outsideRequests.push(request.url ?? '');
    response.end('<!doctype html><title>outside</title>');
  });
  await new Promise<void>((done) => outside.listen(0, '127.0.0.1', done));
  outsideUrl = `http://127.0.0.1:${(outside.address() as AddressInfo).port}/`;
  app = await startProgram({ display });
});
afterAll(async () => {
  await app?.dispose();
  outside?.close();
  display?.stop();
});

const escaped = (text: string) => text.replace(/[.*+?^${}()|[\]\\/]/g, '\\$&');

describe('the web view shows only its own origin', () => {
  test('refuses a frame of another origin', async () => {
    await app.session.execute(
      `window.refusedFrames = [];
       document.addEventListener('securitypolicyviolation', (event) => window.refusedFrames.push(event.blockedURI));
       for (const source of arguments) {
         const frame = document.createElement('iframe');
         frame.className = 'foreign';
         frame.src = source;
         document.body.append(frame);
       }`,
      'https://example.com/',
      outsideUrl,
    );
    // The page's policy refuses each frame before it asks for anything, and says so.
    await poll('both frames to be refused', () => app.session.execute<boolean>('return window.refusedFrames.length === 2'));
    // A frame that had loaded the other origin could not be read from here.
    const frames = await app.session.execute<string[]>(
      "return [...document.querySelectorAll('iframe.foreign')].map((frame) => frame.contentWindow.location.href)",
    );
    expect(frames).toEqual(['about:blank', 'about:blank']);
    expect(outsideRequests).toEqual([]);
  });

  test.each(['https://example.com/', 'outside'])('refuses to navigate the window to %s', async (target) => {
    const url = target === 'outside' ? outsideUrl : target;
    const refusal = new RegExp(`refused navigation to ${escaped(url)}$`);
    const before = app.program.logLines(refusal).length;
    await app.session.execute('location.href = arguments[0]', url);
    await app.program.logged(refusal, before + 1);
    expect(await app.session.url()).toMatch(new RegExp(`^${rootOrigin}`));
    expect(await app.session.execute('return typeof window.HostBridge')).toBe('object');
    expect(outsideRequests).toEqual([]);
  });

  test('opens no new window for a script', async () => {
    // The refusal is immediate: window.open answers no window.
    expect(
      await app.session.execute('return [window.open(arguments[0]), window.open(arguments[1], "_blank")]', outsideUrl, rootOrigin),
    ).toEqual([null, null]);
    expect(await app.session.windowHandles()).toHaveLength(1);
    expect(display.windows('Fuelog')).toHaveLength(1);
    expect(outsideRequests).toEqual([]);
  });
});

describe('links that leave the page', () => {
  test('go to the system default application when clicked with target _blank or Control held', async () => {
    // A stand-in default browser for http: it only writes down the address it was given.
    const opened = join(app.home, 'opened.txt');
    const applications = join(app.home, 'data', 'applications');
    mkdirSync(applications, { recursive: true });
    const opener = join(app.home, 'record-url.sh');
    writeFileSync(opener, `#!/bin/sh\necho "$1" >> '${opened}'\n`);
    chmodSync(opener, 0o755);
    writeFileSync(
      join(applications, 'record-url.desktop'),
      `[Desktop Entry]\nType=Application\nName=Record URL\nExec=${opener} %u\nMimeType=x-scheme-handler/http;\n`,
    );
    mkdirSync(join(app.home, '.config'), { recursive: true });
    writeFileSync(join(app.home, '.config', 'mimeapps.list'), '[Default Applications]\nx-scheme-handler/http=record-url.desktop\n');

    const boxes = await app.session.execute<Array<{ x: number; y: number }>>(
      `document.body.innerHTML = '';
       const blank = Object.assign(document.createElement('a'), { href: arguments[0] + 'blank', target: '_blank', textContent: 'blank link' });
       const plain = Object.assign(document.createElement('a'), { href: arguments[0] + 'control', textContent: 'plain link' });
       for (const link of [blank, plain]) {
         link.style.cssText = 'display:block;position:fixed;left:20px;width:200px;height:40px;font-size:20px';
       }
       blank.style.top = '100px';
       plain.style.top = '200px';
       document.body.append(blank, plain);
       return [blank, plain].map((link) => { const box = link.getBoundingClientRect(); return { x: box.x + 10, y: box.y + 10 }; });`,
      outsideUrl,
    );
    const [window] = display.windows('Fuelog');
    const pageTop = window.y + window.height - 600;
    app.clickAt(window.x + boxes[0].x, pageTop + boxes[0].y);
    app.clickAt(window.x + boxes[1].x, pageTop + boxes[1].y, 'ctrl');

    const openedUrls = () => (existsSync(opened) ? readFileSync(opened, 'utf8').trim().split('\n').sort() : []);
    await poll('both links to reach the default application', () => openedUrls().length === 2);
    expect(openedUrls()).toEqual([`${outsideUrl}blank`, `${outsideUrl}control`]);
    expect(outsideRequests).toEqual([]);
    expect(await app.session.url()).toMatch(new RegExp(`^${rootOrigin}`));
  });
});
