/**
 * Start-up to the first screen: exec → the first screen painted after the start-up load, read
 * from the page's own timeline (the mark the shell sets once that screen has been painted)
 * against the wall clock at the start. Unlike the start-up against the floor (startUp.ts), this
 * needs the page read, so the program runs with WebDriver; the driver attaches beside the start
 * and weighs on every contender alike.
 */
import { performance } from 'node:perf_hooks';
import { type Display, makeHome, poll, startProgram } from '../../testing/program/harness';
import { FIRST_SCREEN_PAINTED } from '../../ui/shell/firstScreenMark';

export async function startToFirstScreen(display: Display, files: Record<string, string>): Promise<number> {
  const home = makeHome(files);
  const started = performance.timeOrigin + performance.now();
  const app = await startProgram({ display, home });
  try {
    // The page's clock and this one both count from the same wall clock.
    return await poll('the first screen painted', async () => {
      const painted = await app.session.execute<number | null>(
        `const [mark] = performance.getEntriesByName(arguments[0]);
         return mark === undefined ? null : performance.timeOrigin + mark.startTime;`,
        FIRST_SCREEN_PAINTED,
      );
      return painted === null ? undefined : painted - started;
    }, { timeoutMs: 60_000 });
  } finally {
    await app.dispose();
  }
}
