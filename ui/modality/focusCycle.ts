const FOCUSABLE = 'a[href], button, input, select, textarea, [tabindex]';

/** The elements inside `container` that Tab stops at, in document order. */
export function tabStops(container: Element): HTMLElement[] {
  return [...container.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(
    (element) =>
      element.tabIndex >= 0 &&
      !element.matches(':disabled, input[type="hidden"]') &&
      element.closest('[hidden], [inert]') === null,
  );
}

/**
 * Where Tab (or Shift-Tab, `backwards`) must take focus so that it cycles inside `container`,
 * or null where the web view's own move already stays inside. Past either end the web view
 * would leave the page, so the move wraps to the other end; from outside the stops (the
 * container itself, or nothing) it enters at the first or the last stop.
 */
export function cycledFocusTarget(container: HTMLElement, active: Element | null, backwards: boolean): HTMLElement | null {
  const stops = tabStops(container);
  if (stops.length === 0) return container;
  const first = stops[0]!;
  const last = stops[stops.length - 1]!;
  const position = active === null ? -1 : stops.indexOf(active as HTMLElement);
  if (position === -1) return backwards ? last : first;
  if (backwards && position === 0) return last;
  if (!backwards && position === stops.length - 1) return first;
  return null;
}
