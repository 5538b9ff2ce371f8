import { useSyncExternalStore } from 'react';

// The page switches screens by rewriting its own history entry instead of loading a new
// document, so the current path lives in `location.pathname`. pushState and replaceState
// fire no event, so this module tells its own listeners; popstate covers back and forward.
const pathListeners = new Set<() => void>();
// Told of the paths that the page itself goes to, not of moves back and forward.
const navigationListeners = new Set<(path: string) => void>();

function notifyPathListeners(): void {
  for (const listener of pathListeners) listener();
}

function subscribeToPath(listener: () => void): () => void {
  pathListeners.add(listener);
  window.addEventListener('popstate', listener);
  return () => {
    pathListeners.delete(listener);
    window.removeEventListener('popstate', listener);
  };
}

function readCurrentPath(): string {
  return window.location.pathname;
}

/** Makes `path` current without reloading; a path that is already current does not grow the history. */
export function navigateTo(path: string): void {
  if (path === readCurrentPath()) {
    window.history.replaceState(null, '', path);
  } else {
    window.history.pushState(null, '', path);
  }
  notifyPathListeners();
  for (const listener of navigationListeners) listener(path);
}

/** Calls `listener` with each path that navigateTo makes current; answers the unsubscription. */
export function onNavigatedTo(listener: (path: string) => void): () => void {
  navigationListeners.add(listener);
  return () => navigationListeners.delete(listener);
}

/** The path of the page's current history entry, following navigateTo and back/forward moves. */
export function useCurrentPath(): string {
  return useSyncExternalStore(subscribeToPath, readCurrentPath);
}

/**
 * Only a plain primary-button click is taken over by the page; a click with a modifier (or
 * another button) keeps the web view's own meaning, such as opening the link elsewhere.
 */
export function isPlainPrimaryClick(event: {
  button: number;
  shiftKey: boolean;
  ctrlKey: boolean;
  altKey: boolean;
  metaKey: boolean;
}): boolean {
  return event.button === 0 && !event.shiftKey && !event.ctrlKey && !event.altKey && !event.metaKey;
}
