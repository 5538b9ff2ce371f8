/**
 * A person's actions on the page of a running program: elements are found through the
 * harness's WebDriver session, and clicked and typed into with real X events (WebKitWebDriver
 * refuses synthesized pointer and key input for this window), so the web view handles them as
 * it handles a person's.
 */
import { spawnSync } from 'node:child_process';
import { isDeepStrictEqual } from 'node:util';
import type { Display, RunningProgram, WindowInfo } from './harness';

const sleep = (ms: number) => new Promise<void>((done) => setTimeout(done, ms));

export class PageDriver {
  constructor(
    readonly app: RunningProgram,
    private readonly display: Display,
  ) {}

  /** Runs `script` in the page (a function body; `arguments` holds `args`). */
  run<T = unknown>(script: string, ...args: unknown[]): Promise<T> {
    return this.app.session.execute<T>(script, ...args);
  }

  /** Polls `script` until it answers something truthy, and answers that. */
  async waitFor<T>(what: string, script: string, ...args: unknown[]): Promise<T> {
    const deadline = Date.now() + 20_000;
    for (;;) {
      const value = await this.run<T>(script, ...args);
      if (value) return value;
      if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
      await sleep(100);
    }
  }

  /** Waits until the start-up load has ended and the overlay is gone. */
  async loaded(): Promise<void> {
    await this.waitFor(
      'the start-up load',
      "return !document.querySelector('.loading-overlay') && !!document.querySelector('.app-header')",
    );
  }

  /** Scrolls the element matching `css` (with text `text`, when given) into view and answers its centre in the page. */
  private async centre(css: string, text?: string): Promise<{ x: number; y: number }> {
    const centre = await this.run<{ x: number; y: number } | null>(
      `const [css, text] = arguments;
       const element = [...document.querySelectorAll(css)].find((e) => text === null || e.textContent.trim() === text);
       if (!element) return null;
       element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
       // Scrolled only when out of view: under Xvfb a click soon after the web view scrolled
       // an inner box is at times lost. The web view hit-tests against its last rendering
       // update, so the centre is taken after the next one.
       return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => {
         const box = element.getBoundingClientRect();
         done({ x: box.x + box.width / 2, y: box.y + box.height / 2 });
       })));`,
      css,
      text ?? null,
    );
    if (!centre) throw new Error(`no element ${css}${text === undefined ? '' : ` with text ${text}`}`);
    return centre;
  }

  /** A real click on the centre of the element matching `css` (and showing `text`, when given). */
  async click(css: string, text?: string): Promise<void> {
    await this.pointAt(css, text);
    this.xdotool(['click', '1']);
    await this.settle();
  }

  /** Moves the pointer onto the centre of the element matching `css` (and showing `text`). */
  private async pointAt(css: string, text?: string): Promise<void> {
    const { x, y } = await this.centre(css, text);
    const window = this.window();
    const innerHeight = await this.run<number>('return innerHeight');
    // The page fills the window below the menubar.
    const pageTop = window.y + window.height - innerHeight;
    const screenX = Math.round(window.x + x);
    const screenY = Math.round(pageTop + y);
    // Under Xvfb the web view misses a pointer move that keeps the pointer's column, so the
    // pointer comes to the target from a point beside it.
    this.xdotool(['mousemove', '--sync', String(screenX + 3), String(screenY + 3)]);
    this.xdotool(['mousemove', '--sync', String(screenX), String(screenY)]);
    // The web view takes the move asynchronously; a press that comes before it has seen the
    // move lands where the pointer was.
    await sleep(200);
  }

  /** Turns the pointer's sideways wheel over the element matching `css`, `notches` steps to the right. */
  async wheelRight(css: string, notches: number): Promise<void> {
    await this.pointAt(css);
    this.xdotool(['click', '--repeat', String(notches), '--delay', '30', '7']);
    await this.settle();
  }

  /** Clicks into the field and types `text` as key presses. */
  async type(css: string, text: string): Promise<void> {
    await this.click(css);
    await this.typeKeys(text);
  }

  /** Types `text` as key presses into the focused element. */
  async typeKeys(text: string): Promise<void> {
    this.xdotool(['type', '--delay', '30', '--', text]);
    await this.settle();
  }

  /** Presses keys on the focused element (xdotool names: "ctrl+a", "BackSpace", "Return", "Home"). */
  async press(...keys: string[]): Promise<void> {
    this.xdotool(['key', '--delay', '30', ...keys]);
    await this.settle();
  }

  /** Selects the field's whole text and types `text` over it, as a person retyping a value. */
  async retype(css: string, text: string): Promise<void> {
    await this.click(css);
    // Typing over the selection replaces it at the first key: a goals field that is emptied
    // shows 0 at once, so deleting first would leave that 0 in front of the new text.
    await this.press('ctrl+a');
    if (text === '') await this.press('BackSpace');
    else await this.typeKeys(text);
  }

  /** A navigation link of the header, clicked. */
  async navigate(linkText: string): Promise<void> {
    await this.click('.app-nav .nav-link', linkText);
  }

  /** Resizes the window so that the page's viewport is `width` pixels wide. */
  async setViewportWidth(width: number): Promise<void> {
    const window = this.window();
    // The menubar sits above the page, so the window's width is the page's width.
    this.xdotool(['windowsize', '--sync', window.id, String(width), String(window.height)]);
    await this.waitFor(`a viewport ${width}px wide`, 'return innerWidth === arguments[0]', width);
    // Navigation links animate every property, so their new padding is there only once the
    // transitions have run; they start at the first rendering update after the resize.
    await this.run('return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true))))');
    await this.waitFor('the transitions to end', "return document.getAnimations().every((a) => a.playState !== 'running')");
  }

  private window(): WindowInfo {
    const [window] = this.display.windows('Fuelog');
    if (!window) throw new Error('the program has no window on the display');
    return window;
  }

  private xdotool(args: string[]): void {
    const env = { ...process.env, DISPLAY: this.display.name };
    if (args[0] === 'type' || args[0] === 'key') {
      const focus = spawnSync('xdotool', ['windowfocus', '--sync', this.window().id], { env, encoding: 'utf8' });
      if (focus.status !== 0) throw new Error(`xdotool windowfocus failed: ${focus.stderr}`);
    }
    const result = spawnSync('xdotool', args, { env, encoding: 'utf8' });
    if (result.status !== 0) throw new Error(`xdotool ${args.join(' ')} failed: ${result.stderr}`);
  }

  /** Lets the web view handle the events and React render before the next look at the page. */
  private async settle(): Promise<void> {
    await sleep(150);
    await this.run('return new Promise((done) => requestAnimationFrame(() => done(true)))');
  }

  /** The value last written under `key` to the store file `name`, or undefined. */
  stored(name: string, key: string): unknown {
    const bytes = this.app.readDataFile(name);
    return bytes === null ? undefined : (JSON.parse(bytes.toString('utf8')) as Record<string, unknown>)[key];
  }

  /** Waits until the store file `name` holds `expected` under `key`. */
  async storedToBe(name: string, key: string, expected: unknown): Promise<void> {
    const deadline = Date.now() + 10_000;
    while (!isDeepStrictEqual(this.stored(name, key), expected)) {
      if (Date.now() > deadline) {
        throw new Error(
          `${name} holds ${JSON.stringify(this.stored(name, key))} under ${key}, not ${JSON.stringify(expected)}`,
        );
      }
      await sleep(100);
    }
  }
}
