import { useEffectEvent, useLayoutEffect, type RefObject } from 'react';
import { cycledFocusTarget } from './focusCycle';
import { holdBackground, isTopLayer } from './inertBackground';

export interface ModalKeyboard {
  /** Called on Escape; absent where Escape must do nothing. */
  onEscape?: () => void;
  /** Where focus goes after closing when the control that opened the layer is gone. */
  fallbackFocus?: () => HTMLElement | null | undefined;
}

/**
 * Makes the mounted layer modal for the keyboard: everything behind `layer` is held out of
 * reach (inertBackground.ts), focus moves to `dialog` itself (never to one of its fields), Tab
 * and Shift-Tab cycle inside it, and once it is gone focus goes back to the control that
 * opened it.
 */
export function useModalLayer(
  layer: RefObject<HTMLElement | null>,
  dialog: RefObject<HTMLElement | null>,
  keyboard: ModalKeyboard,
): void {
  const escape = useEffectEvent((event: KeyboardEvent) => {
    if (keyboard.onEscape === undefined || event.isComposing) return;
    event.preventDefault();
    keyboard.onEscape();
  });
  const fallbackFocus = useEffectEvent(() => keyboard.fallbackFocus?.() ?? null);

  useLayoutEffect(() => {
    const layerElement = layer.current;
    const dialogElement = dialog.current;
    if (layerElement === null || dialogElement === null) return;
    const active = document.activeElement;
    const opener = active instanceof HTMLElement && active !== document.body ? active : null;
    const release = holdBackground(layerElement);
    dialogElement.focus();

    const onKeyDown = (event: KeyboardEvent) => {
      if (!isTopLayer(layerElement)) return;
      if (event.key === 'Escape') {
        escape(event);
      } else if (event.key === 'Tab' && !event.altKey && !event.ctrlKey && !event.metaKey) {
        const target = cycledFocusTarget(dialogElement, document.activeElement, event.shiftKey);
        if (target === null) return;
        event.preventDefault();
        target.focus();
      }
    };
    document.addEventListener('keydown', onKeyDown);

    return () => {
      document.removeEventListener('keydown', onKeyDown);
      release();
      // Deferred past the commit that closes the layer: that same commit may remove the opener
      // (the table row of a deleted food), which is only known once it has been applied.
      queueMicrotask(() => {
        const now = document.activeElement;
        // Focus that the user has already put somewhere else stays there.
        if (now !== null && now !== document.body && now.isConnected) return;
        const target = opener?.isConnected ? opener : fallbackFocus();
        target?.focus();
      });
    };
  }, [layer, dialog]);
}
