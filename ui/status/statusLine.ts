/**
 * The program's short feedback, one line at a time, in the status area near the bottom of the
 * window: what a click did, where it leads, and for a removal the way back. A new line takes
 * the place of the one shown; each goes after a few seconds, and stays while the pointer is
 * on it or the focus is in it, so that it can be read and its button reached.
 *
 * A module of its own rather than a part of the shared state: lines come from the screens and
 * from the host (a finished import), and one that is being shown must outlive the screen that
 * made it.
 */
import { useSyncExternalStore } from 'react';

/** How long a line stays, and an offer to undo. */
export const LINE_SECONDS = 5;
export const UNDO_SECONDS = 10;

export interface StatusLine {
  /** Tells one line from the next with the same words. */
  id: number;
  text: string;
  /** A link to a screen of the page: the day that Reset Day kept, say. */
  link?: { text: string; path: string };
  /** The line's button ("Undo"); it answers a line to show in this one's place, or nothing. */
  action?: { text: string; run: () => void };
  seconds: number;
}

export type NewStatusLine = Omit<StatusLine, 'id' | 'seconds'> & { seconds?: number };

let shown: StatusLine | null = null;
let nextId = 1;
let timer: ReturnType<typeof setTimeout> | null = null;
let held = false;
const listeners = new Set<() => void>();

function tell(): void {
  for (const listener of listeners) listener();
}

function stopTimer(): void {
  if (timer !== null) clearTimeout(timer);
  timer = null;
}

function startTimer(): void {
  stopTimer();
  if (shown === null || held) return;
  const id = shown.id;
  timer = setTimeout(() => clearStatus(id), shown.seconds * 1000);
}

/** Shows `line` in place of the line shown; answers its id. */
export function showStatus(line: NewStatusLine): number {
  shown = { ...line, id: nextId++, seconds: line.seconds ?? (line.action ? UNDO_SECONDS : LINE_SECONDS) };
  startTimer();
  tell();
  return shown.id;
}

/** Takes the line away: the line `id` only, when given (a later one stays). */
export function clearStatus(id?: number): void {
  if (shown === null || (id !== undefined && shown.id !== id)) return;
  shown = null;
  stopTimer();
  tell();
}

/**
 * Another screen is shown: a line of what was done on the screen left goes, so that it covers
 * nothing of the new one; an offer to undo stays for its time, wherever the person is.
 */
export function leaveScreen(): void {
  if (shown !== null && shown.action === undefined) clearStatus(shown.id);
}

/** While held (the pointer on the line, the focus in it), the line does not go; let go, it starts its time anew. */
export function holdStatus(isHeld: boolean): void {
  if (held === isHeld) return;
  held = isHeld;
  if (held) stopTimer();
  else startTimer();
}

/** The line shown now, if any. */
export function currentStatus(): StatusLine | null {
  return shown;
}

/**
 * Runs the shown line's action, as its button does: the way Edit ▸ Undo takes an offer.
 * Answers whether there was one.
 */
export function runStatusAction(): boolean {
  const action = shown?.action;
  if (action === undefined) return false;
  const id = shown!.id;
  clearStatus(id);
  action.run();
  return true;
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function useStatusLine(): StatusLine | null {
  return useSyncExternalStore(subscribe, currentStatus);
}

/** For tests: no line, nothing held. */
export function resetStatus(): void {
  stopTimer();
  shown = null;
  held = false;
  tell();
}
