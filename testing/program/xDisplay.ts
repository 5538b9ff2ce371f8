/**
 * A virtual X server (Xvfb) of a test file's own, with what the tests need of it: the windows on
 * it, screenshots, and real input through xdotool.
 */
import { spawn, spawnSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { xwdToPng } from './png';

export interface WindowInfo {
  id: string;
  width: number;
  height: number;
  x: number;
  y: number;
}

export interface Display {
  /** ":N", for DISPLAY. */
  readonly name: string;
  /** The whole screen as PNG (written to `path` when given). */
  screenshot(path?: string): Buffer;
  /**
   * One window as PNG, by its title. Needed for GTK's own dialogs and popovers: they use a
   * visual with alpha, which a shot of the whole screen shows as nothing without a compositor.
   */
  windowScreenshot(title: string, path?: string): Buffer;
  /** Top-level windows with this exact title: id and geometry. */
  windows(title: string): WindowInfo[];
  /**
   * The largest window titled `title`; throws when there is none. GTK's popups (a field's
   * validation message, for one) are windows of their own with the program's title.
   */
  window(title: string): WindowInfo;
  /** Whether the window is mapped and shown (a window can exist before it is, and after). */
  viewable(window: WindowInfo): boolean;
  /** Runs xdotool on this display with `args`; throws with its message when it fails. */
  xdotool(args: string[]): void;
  /** Gives the keyboard focus to `window`, once the window system has done so. */
  focus(window: WindowInfo): void;
  /** Gives the keyboard focus to `window`, then presses `keys` (xdotool key syntax). */
  pressKeysOn(window: WindowInfo, ...keys: string[]): void;
  /** The same for the window titled `title`. */
  pressKeys(title: string, ...keys: string[]): void;
  stop(): void;
}

export async function startDisplay(): Promise<Display> {
  // -displayfd lets Xvfb pick a free display number itself, so parallel runs never collide.
  // -noreset: by default the server resets when its last client leaves, and a program started
  // again on the data of one just stopped can then find no display to open.
  const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp', '-noreset'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  let serverError = '';
  server.stderr?.on('data', (chunk: Buffer) => (serverError += chunk.toString()));
  const numberStream = server.stdio[3] as NodeJS.ReadableStream;
  const displayNumber = await new Promise<string>((done, fail) => {
    let text = '';
    numberStream.on('data', (chunk: Buffer) => {
      text += chunk.toString();
      if (text.includes('\n')) done(text.trim());
    });
    server.once('exit', () => fail(new Error(`Xvfb did not start: ${serverError}`)));
  });
  const name = `:${displayNumber}`;
  const env = { ...process.env, DISPLAY: name };
  const capture = (target: string[], path?: string) => {
    const dump = spawnSync('xwd', [...target, '-silent'], { env, maxBuffer: 64 << 20 });
    if (dump.status !== 0) throw new Error(`xwd failed: ${dump.stderr.toString()}`);
    const png = xwdToPng(dump.stdout);
    if (path) writeFileSync(path, png);
    return png;
  };
  const windows = (title: string): WindowInfo[] => {
    const tree = spawnSync('xwininfo', ['-root', '-tree'], { env, encoding: 'utf8' });
    const found: WindowInfo[] = [];
    for (const line of tree.stdout.split('\n')) {
      const match = /^\s*(0x[0-9a-f]+) "(.*)": \(.*\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)/.exec(line);
      if (match && match[2] === title && Number(match[3]) > 1) {
        found.push({ id: match[1], width: Number(match[3]), height: Number(match[4]), x: Number(match[5]), y: Number(match[6]) });
      }
    }
    return found;
  };
  const window = (title: string): WindowInfo => {
    const [largest] = windows(title).sort((a, b) => b.width * b.height - a.width * a.height);
    if (!largest) throw new Error(`no window titled ${title} on the display`);
    return largest;
  };
  const viewable = (shown: WindowInfo) =>
    /Map State: IsViewable/.test(spawnSync('xwininfo', ['-id', shown.id], { env, encoding: 'utf8' }).stdout);
  const xdotool = (args: string[]) => {
    const result = spawnSync('xdotool', args, { env, encoding: 'utf8' });
    if (result.status !== 0) throw new Error(`xdotool ${args.join(' ')} failed: ${result.stderr}`);
  };
  const focus = (shown: WindowInfo) => xdotool(['windowfocus', '--sync', shown.id]);
  const pressKeysOn = (shown: WindowInfo, ...keys: string[]) => {
    focus(shown);
    xdotool(['key', '--clearmodifiers', '--delay', '30', ...keys]);
  };
  return {
    name,
    screenshot: (path?: string) => capture(['-root'], path),
    windowScreenshot: (title: string, path?: string) => capture(['-id', window(title).id], path),
    windows,
    window,
    viewable,
    xdotool,
    focus,
    pressKeysOn,
    pressKeys: (title: string, ...keys: string[]) => pressKeysOn(window(title), ...keys),
    stop() {
      server.kill('SIGTERM');
    },
  };
}
