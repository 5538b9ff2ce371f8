/**
 * Latencies read inside the page of the real program, driven through WebDriver with real X
 * input, on prepared data (largeDay.ts). Each measure starts at an event in the page and reads:
 *
 * - script: from the event to the end of its task: the event's listeners and the microtasks
 *   queued by them, which is where React renders and commits a typed or clicked change (with
 *   its effects). Work that the page would schedule as a later task is not counted; should the
 *   page start doing that, measure it separately.
 * - first / second frame: from the event to the first and second animation frame callbacks.
 *   The first comes when the engine next renders, after the script and whatever style and
 *   layout the engine did in between (the editing code lays the page out at once after a
 *   typed key); the second once that frame has been drawn, so it is "input to painted".
 *
 * Each interaction is compared with the same interaction on a handful of records, measured in
 * a second program run beside the first and interleaved with it (scaleTwins.ts).
 */
import { performance } from 'node:perf_hooks';
import { type Display, makeHome, PageDriver, type RunningProgram, startProgram } from '../../testing/program/harness';
import { storeFiles, type LargeDay } from './largeDay';

export interface FrameTimes {
  first: number;
  second: number;
}

export interface EventTimes extends FrameTimes {
  script: number;
}

// Installed once per document. `arm(startType, endType)` measures the next event of the first
// type: a capture listener on the window runs before any of the page's own listeners and takes
// the start; a listener on the window's bubbling phase of the second type (the same event, or
// one it brings about in the same task, as a click brings about a form's submit) runs after the
// page's own listeners (React listens at its root, below the window) and queues a microtask
// behind the ones they queued, which takes the end of the script. Should that event not reach
// the window, the first frame's start stands for it.
const probes = `
  if (!window.__bench) {
    const frames = (start) => new Promise((done) => requestAnimationFrame(() => {
      const first = performance.now() - start;
      requestAnimationFrame(() => done({ first, second: performance.now() - start }));
    }));
    window.__bench = {
      pending: null,
      arm(startType, endType) {
        this.pending = new Promise((finish) => {
          let scriptEnd;
          const atEnd = () => queueMicrotask(() => { scriptEnd = performance.now(); });
          addEventListener(startType, () => {
            const start = performance.now();
            frames(start).then((times) => {
              removeEventListener(endType, atEnd);
              finish({ script: scriptEnd === undefined ? times.first : scriptEnd - start, ...times });
            });
          }, { capture: true, once: true });
          addEventListener(endType, atEnd, { once: true });
        });
      },
      idle() {
        return frames(performance.now());
      },
    };
  }`;

// Below the session's own script timeout (30 s), so that a measure that never ends says which
// event never came.
const WAIT_MS = 25_000;

export class PageProbe {
  constructor(
    readonly app: RunningProgram,
    readonly page: PageDriver,
    private readonly display: Display,
  ) {}

  async install(): Promise<void> {
    await this.page.run(probes);
  }

  /** Two animation frames with nothing changed: what a page that did nothing takes to paint. */
  idle(): Promise<FrameTimes> {
    return this.app.session.executeAsync<FrameTimes>(
      'const done = arguments[arguments.length - 1]; window.__bench.idle().then(done)',
    );
  }

  /**
   * Arms the probe for the next `type` event (its script ending with that of `endType`), runs
   * `send` (real input, or a script), and answers the times.
   */
  async measure(type: string, send: () => unknown, endType = type): Promise<EventTimes> {
    await this.page.run('window.__bench.arm(arguments[0], arguments[1])', type, endType);
    await send();
    const times = await this.app.session.executeAsync<EventTimes | string>(
      `const [limit, done] = arguments;
       const timer = setTimeout(() => done('no ' + ${JSON.stringify(type)} + ' event reached the page'), limit);
       window.__bench.pending.then((times) => { clearTimeout(timer); done(times); });`,
      WAIT_MS,
    );
    if (typeof times === 'string') throw new Error(times);
    return times;
  }

  /** One key press on the focused element (xdotool key name), measured from its input event. */
  key(name: string): Promise<EventTimes> {
    return this.measure('input', () => this.display.xdotool(['key', name]));
  }

  /**
   * A click on the element matching `css` (and showing `text`), measured from its click event;
   * `endType` names the event whose script ends the measure when the click brings one about.
   */
  async click(css: string, text?: string, endType = 'click'): Promise<EventTimes> {
    await this.page.pointAt(css, text);
    return this.measure('click', () => this.display.xdotool(['click', '1']), endType);
  }

  /**
   * Scrolls the page down by the height of its view at once, measured from the scroll event
   * (whose listeners create the rows that come into view) to the frame that shows it painted.
   */
  scrollPage(): Promise<EventTimes> {
    return this.measure('scroll', () => this.page.run("scrollBy({ top: innerHeight, behavior: 'instant' })"));
  }

  /** Back to the top of the page, and a frame drawn there, so that the next scroll starts alike. */
  async scrollToTop(): Promise<void> {
    await this.page.run("scrollTo({ top: 0, behavior: 'instant' })");
    await this.idle();
  }

  /** A navigation link clicked, measured; answers once the screen at `shown` is there. */
  async navigate(linkText: string, shown: string): Promise<EventTimes> {
    const times = await this.click('.app-nav .nav-link', linkText);
    await this.page.waitFor(`the screen ${shown}`, 'return !!document.querySelector(arguments[0])', shown);
    return times;
  }

  /** Clicks what opens a dialog and waits until the dialog is there. */
  async openDialog(css: string): Promise<void> {
    // Scrolled into view from above, the target ends at the bottom edge of the viewport; from
    // below it would end under the sticky header, which would take the click.
    await this.page.run('scrollTo(0, 0)');
    await this.page.click(css);
    await this.page.waitFor(`a dialog opened by ${css}`, "return !!document.querySelector('.modal-overlay')");
  }

  /** Clicks what closes the dialog and waits until it has gone. */
  async closeDialog(css: string, text?: string): Promise<void> {
    await this.page.click(css, text);
    await this.page.waitFor(`the dialog closed by ${css}`, "return !document.querySelector('.modal-overlay')");
  }

  focusWindow(): void {
    this.display.focus(this.display.window('Fuelog'));
  }
}

/**
 * Starts the program (or `program`, another build of it) with WebDriver on a fresh home holding
 * `day`, and waits for its first screen.
 */
export async function startOnDay(display: Display, day: LargeDay, program?: string): Promise<PageProbe> {
  const app = await startProgram({ display, home: makeHome(storeFiles(day)), program });
  const page = new PageDriver(app, display);
  try {
    await page.loaded();
    const probe = new PageProbe(app, page, display);
    await probe.install();
    return probe;
  } catch (error) {
    await app.dispose();
    throw error;
  }
}

export const mealAddButton = (mealIndex: number) => `.meal-card:nth-of-type(${mealIndex + 1}) .add-food-button`;

/** Milliseconds since `since`, for progress lines. */
export function elapsed(since: number): string {
  return `${((performance.now() - since) / 1000).toFixed(0)} s`;
}
