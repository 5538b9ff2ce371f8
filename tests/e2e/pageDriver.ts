/**
 * A person's actions on the page of a running program, over the harness's WebDriver session:
 * finding elements by CSS and text, real clicks and key presses, and waiting for what the
 * page shows or the store writes.
 */
import { spawnSync } from 'node:child_process';
import { isDeepStrictEqual } from 'node:util';
import type { Display, RunningProgram } from './harness';

const ELEMENT_KEY = 'element-6066-11e4-a52f-4a2c6cc0b2d5';
type ElementReference = Record<typeof ELEMENT_KEY, string>;

/** WebDriver's key codes, for send-keys text. */
export const Keys = {
  control: '\uE009',
  release: '\uE000',
  backspace: '\uE003',
  enter: '\uE007',
  home: '\uE011',
} as const;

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

  /** The element matching `css` whose text is `text` (the first match when `text` is left out). */
  async element(css: string, text?: string): Promise<ElementReference> {
    const found = await this.run<ElementReference | null>(
      `const [css, text] = arguments;
       return [...document.querySelectorAll(css)].find((e) => text === null || e.textContent.trim() === text) ?? null;`,
      css,
      text ?? null,
    );
    if (!found) throw new Error(`no element ${css}${text === undefined ? '' : ` with text ${text}`}`);
    return found;
  }

  async click(css: string, text?: string): Promise<void> {
    const element = await this.element(css, text);
    await this.app.session.command('POST', `/element/${element[ELEMENT_KEY]}/click`);
  }

  /** Types `keys` into the element as key presses (WebDriver key codes allowed). */
  async type(css: string, keys: string): Promise<void> {
    const element = await this.element(css);
    await this.app.session.command('POST', `/element/${element[ELEMENT_KEY]}/value`, { text: keys });
  }

  /** Selects the field's whole text and types `keys` over it, as a person retyping a value. */
  async retype(css: string, keys: string): Promise<void> {
    await this.type(css, `${Keys.control}a${Keys.release}${keys === '' ? Keys.backspace : keys}`);
  }

  /** A navigation link of the header, clicked. */
  async navigate(linkText: string): Promise<void> {
    await this.click('.app-nav .nav-link', linkText);
  }

  /** Resizes the window so that the page's viewport is `width` pixels wide. */
  async setViewportWidth(width: number): Promise<void> {
    const [window] = this.display.windows('Fuelog');
    if (!window) throw new Error('the program has no window on the display');
    const env = { ...process.env, DISPLAY: this.display.name };
    // The menubar sits above the page, so the window's width is the page's width.
    const resize = spawnSync('xdotool', ['windowsize', '--sync', window.id, String(width), String(window.height)], {
      env,
      encoding: 'utf8',
    });
    if (resize.status !== 0) throw new Error(`xdotool windowsize failed: ${resize.stderr}`);
    await this.waitFor(`a viewport ${width}px wide`, 'return innerWidth === arguments[0]', width);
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
