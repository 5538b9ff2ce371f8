/**
 * A person's actions on the page of a running program: elements are found through the
 * harness's WebDriver session, and clicked and typed into with real X events (WebKitWebDriver
 * refuses synthesized pointer and key input for this window), so the web view handles them as
 * it handles a person's.
 *
 * Every action waits until the page has seen its input (the pointer's arrival, the button's
 * release, each key's release, the wheel's turn) before it returns, so the next look at the
 * page finds the action handled, however busy the machine is.
 */
import { isDeepStrictEqual } from 'node:util';
import type { RunningProgram } from './runningProgram';
import { poll } from './poll';
import type { Display, WindowInfo } from './xDisplay';

interface InputSeen {
  keyReleases: number;
  buttonReleases: number;
  wheelTurns: number;
  pointer: [number, number] | null;
}

// Counts the input that reaches the document, in the capture phase so that nothing the page
// does with an event hides it. Installed once per document; a reload installs it afresh.
const inputSeenScript = `
  if (!window.__inputSeen) {
    const seen = { keyReleases: 0, buttonReleases: 0, wheelTurns: 0, pointer: null };
    const modifiers = ['Shift', 'Control', 'Alt', 'Meta'];
    addEventListener('keyup', (event) => { if (!modifiers.includes(event.key)) seen.keyReleases += 1; }, true);
    addEventListener('pointerup', () => { seen.buttonReleases += 1; }, true);
    addEventListener('wheel', () => { seen.wheelTurns += 1; }, { capture: true, passive: true });
    addEventListener('pointermove', (event) => { seen.pointer = [event.clientX, event.clientY]; }, true);
    window.__inputSeen = seen;
  }
  return window.__inputSeen;`;

// X reports a wheel's turns as presses of these pointer buttons.
const X_WHEEL_DOWN = '5';
const X_WHEEL_RIGHT = '7';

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
    return poll(what, () => this.run<T>(script, ...args).then((value) => value || undefined)) as Promise<T>;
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
    await this.inputSeen(
      'the click',
      () => this.display.xdotool(['click', '1']),
      (before, now) => now.buttonReleases > before.buttonReleases,
    );
  }

  /**
   * Moves the pointer onto the centre of the element matching `css` (and showing `text`), and
   * waits until the page has seen it there; a click through X then lands on it.
   */
  async pointAt(css: string, text?: string): Promise<void> {
    const { x, y } = await this.centre(css, text);
    const window = this.window();
    const innerHeight = await this.run<number>('return innerHeight');
    // The page fills the window below the menubar.
    const pageTop = window.y + window.height - innerHeight;
    const screenX = Math.round(window.x + x);
    const screenY = Math.round(pageTop + y);
    // Under Xvfb the web view misses a pointer move that keeps the pointer's column, so the
    // pointer comes to the target from a point beside it. A press that comes before the web
    // view has seen the move lands where the pointer was, so wait until the page has seen it.
    await this.inputSeen(
      `the pointer at ${css}${text === undefined ? '' : ` "${text}"`} (${screenX - window.x}, ${screenY - pageTop})`,
      () => {
        this.display.xdotool(['mousemove', '--sync', String(screenX + 3), String(screenY + 3)]);
        this.display.xdotool(['mousemove', '--sync', String(screenX), String(screenY)]);
      },
      (_, now) =>
        now.pointer !== null &&
        Math.abs(now.pointer[0] - (screenX - window.x)) <= 1 &&
        Math.abs(now.pointer[1] - (screenY - pageTop)) <= 1,
    );
  }

  /** Turns the pointer's wheel over the element matching `css`, `notches` steps down. */
  async wheelDown(css: string, notches: number): Promise<void> {
    await this.turnWheel(css, X_WHEEL_DOWN, notches);
  }

  /** Turns the pointer's sideways wheel over the element matching `css`, `notches` steps to the right. */
  async wheelRight(css: string, notches: number): Promise<void> {
    await this.turnWheel(css, X_WHEEL_RIGHT, notches);
  }

  private async turnWheel(css: string, button: string, notches: number): Promise<void> {
    await this.pointAt(css);
    await this.inputSeen(
      'the wheel',
      () => this.display.xdotool(['click', '--repeat', String(notches), '--delay', '30', button]),
      (before, now) => now.wheelTurns >= before.wheelTurns + notches,
    );
  }

  /** Clicks into the field and types `text` as key presses. */
  async type(css: string, text: string): Promise<void> {
    await this.click(css);
    await this.typeKeys(text);
  }

  /** Types `text` as key presses into the focused element. */
  async typeKeys(text: string): Promise<void> {
    const keys = [...text].length;
    await this.inputSeen(
      `${keys} typed key(s) of "${text}"`,
      () => {
        this.focusWindow();
        this.display.xdotool(['type', '--delay', '30', '--', text]);
      },
      (before, now) => now.keyReleases >= before.keyReleases + keys,
    );
  }

  /** Presses keys on the focused element (xdotool names: "ctrl+a", "BackSpace", "Return", "Home"). */
  async press(...keys: string[]): Promise<void> {
    await this.inputSeen(
      `the key(s) ${keys.join(' ')}`,
      () => {
        this.focusWindow();
        this.display.xdotool(['key', '--delay', '30', ...keys]);
      },
      (before, now) => now.keyReleases >= before.keyReleases + keys.length,
    );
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
    // Navigation links animate every property, so their new padding is there only once the
    // transitions that the resize starts have run. They start at a rendering update after the
    // resize, which on a busy machine may come a frame or more later, so count them as they
    // start and end rather than looking for running ones at one moment.
    await this.run(
      `window.__transitions = { started: 0, ended: 0 };
       for (const [type, field] of [['transitionrun', 'started'], ['transitionend', 'ended'], ['transitioncancel', 'ended']]) {
         document.addEventListener(type, () => { window.__transitions[field] += 1; }, true);
       }`,
    );
    // The menubar sits above the page, so the window's width is the page's width.
    this.display.xdotool(['windowsize', '--sync', window.id, String(width), String(window.height)]);
    await this.waitFor(`a viewport ${width}px wide`, 'return innerWidth === arguments[0]', width);
    const transitions = () =>
      this.run<string>(
        "return JSON.stringify([window.__transitions, document.getAnimations().filter((a) => a.playState === 'running').length])",
      );
    await poll('the transitions of the resize to end, with none starting for a frame', async () => {
      const before = await transitions();
      await this.nextFrame();
      const after = await transitions();
      const [{ started, ended }, running] = JSON.parse(after) as [{ started: number; ended: number }, number];
      // Transitions under way before the counting began may end during it, so more can end than start.
      return before === after && ended >= started && running === 0;
    });
  }

  private window(): WindowInfo {
    return this.display.window('Fuelog');
  }

  private focusWindow(): void {
    this.display.focus(this.window());
  }

  private nextFrame(): Promise<unknown> {
    return this.run('return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true))))');
  }

  /**
   * Sends input with `send`, then waits until the page's count of seen input shows it arrived
   * (`arrived`) and the page has drawn once more, so that what the input changed is on screen.
   */
  private async inputSeen(
    what: string,
    send: () => void,
    arrived: (before: InputSeen, now: InputSeen) => boolean,
  ): Promise<void> {
    // Reading the count changes nothing, so a read that the driver fails to answer is retried.
    const before = await poll('the page to answer its count of seen input', () => this.run<InputSeen>(inputSeenScript));
    send();
    let now = before;
    await poll(`the page to see ${what}`, async () => arrived(before, (now = await this.run<InputSeen>(inputSeenScript)))).catch(
      (error: Error) => {
        throw new Error(`${error.message}; the page saw ${JSON.stringify(now)}, and before ${JSON.stringify(before)}`);
      },
    );
    await this.nextFrame();
  }

  /** The value last written under `key` to the store file `name`, or undefined. */
  stored(name: string, key: string): unknown {
    const bytes = this.app.readDataFile(name);
    return bytes === null ? undefined : (JSON.parse(bytes.toString('utf8')) as Record<string, unknown>)[key];
  }

  /** Waits until the store file `name` holds `expected` under `key`. */
  async storedToBe(name: string, key: string, expected: unknown): Promise<void> {
    await poll(
      `${name} to hold ${JSON.stringify(expected)} under ${key}`,
      () => isDeepStrictEqual(this.stored(name, key), expected),
      { timeoutMs: 10_000 },
    ).catch((error: Error) => {
      throw new Error(`${error.message}; it holds ${JSON.stringify(this.stored(name, key))}`);
    });
  }
}
