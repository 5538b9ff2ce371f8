/**
 * The page's side of the command channel. The host places `window.HostBridge` into the page
 * before any of the page's scripts run; each `invoke` sends one command and settles with its
 * JSON answer, or rejects with the command's failure text (a string).
 */

export interface HostBridge {
  invoke(cmd: string, payload?: object): Promise<unknown>;
}

declare global {
  interface Window {
    /** Absent only when the page is opened outside the program (a plain browser, a test). */
    HostBridge?: HostBridge;
  }
}

/**
 * Sends one command through the host's bridge. Without a bridge the command fails like any
 * other, so the storage routines log it and carry on with their defaults.
 */
export function invoke(cmd: string, payload: object = {}): Promise<unknown> {
  const bridge = window.HostBridge;
  if (!bridge) return Promise.reject(new Error(`no host bridge to send ${cmd}`));
  return bridge.invoke(cmd, payload);
}
