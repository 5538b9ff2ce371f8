/**
 * A User Timing mark, set once the screen that ends the start-up load has been painted, so that
 * a start's length can be read from the page's own timeline (the benchmarks read it).
 */
export const FIRST_SCREEN_PAINTED = 'fuelog:first-screen-painted';

export function markFirstScreenPainted(): void {
  // Asked for before the screen's first paint: the first frame callback comes before that
  // frame is painted, the second once it has been.
  requestAnimationFrame(() => requestAnimationFrame(() => performance.mark(FIRST_SCREEN_PAINTED)));
}
