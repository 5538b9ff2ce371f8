/**
 * What the host asks of the page (see the host's page_calls.hpp): Edit ▸ Undo, taken here while
 * the status area offers to undo a removal and no text field has the focus (a text field keeps
 * its own undo of typing), and a line of what the host did (an export, an import). Each answers
 * whether the page took it; the host stands in when it did not.
 */
import { LINE_SECONDS, currentStatus, runStatusAction, showStatus } from './statusLine';
import { UNDO_TEXT } from './undoableRemovals';

export interface PageCalls {
  undo(): boolean;
  tell(text: unknown): boolean;
}

declare global {
  interface Window {
    FuelogPage?: PageCalls;
  }
}

function isTextField(element: Element | null): boolean {
  if (element === null) return false;
  if (element instanceof HTMLTextAreaElement || (element instanceof HTMLElement && element.isContentEditable)) return true;
  if (!(element instanceof HTMLInputElement)) return false;
  return !['button', 'checkbox', 'radio', 'range', 'color', 'file', 'image', 'reset', 'submit'].includes(element.type);
}

export const pageCalls: PageCalls = {
  undo() {
    if (currentStatus()?.action?.text !== UNDO_TEXT) return false;
    if (isTextField(document.activeElement)) return false;
    // While a dialog holds the page, what lies behind it (the status area too) is out of reach.
    if (document.querySelector('.status-area')?.closest('[aria-hidden="true"]')) return false;
    return runStatusAction();
  },
  tell(text) {
    if (typeof text !== 'string' || text === '') return false;
    // A long line (one naming folders) stays long enough to be read.
    showStatus({ text, seconds: Math.max(LINE_SECONDS, Math.ceil(text.length / 15)) });
    return true;
  },
};

export function offerPageCalls(): void {
  window.FuelogPage = pageCalls;
}
