import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type RefCallback } from 'react';
import { flushSync } from 'react-dom';
import {
  anchorAt,
  createdPositions,
  isWindowed,
  rowPieces,
  rowsInView,
  scrollTopFor,
  type Anchor,
  type RowHeights,
  type RowPiece,
} from './rowWindow';

/** Where a list scrolls: inside a box of its own at most `height` pixels high, or with the page. */
export type ListView = { kind: 'box'; height: number } | { kind: 'page' };

export interface RowWindowOptions<T extends object> {
  /** A constant: the hook follows the scrolling it names from the first render on. */
  view: ListView;
  /** Rows created beyond each edge of the view. */
  overscan: number;
  /** The list's rows' heights, kept beyond this showing of the list. */
  heights: RowHeights<T>;
  /**
   * The row that the keyboard is on without holding focus (a list's active option): it stays
   * created wherever the view is, as a focused row does, so that it can be named and shown.
   */
  activePosition?: number | null;
}

export interface RowWindow {
  /** Whether the list is long enough to be windowed; a shorter one creates every row. */
  windowed: boolean;
  /** The rows to create, in order, with the space that stands in for those left out. */
  pieces: RowPiece[];
  /**
   * For a list in a box, the scroll box; for a list in the page, the element that holds the
   * rows, whose place in the page tells how far the page has scrolled past the list's top.
   * Either is rendered whenever the list is, from the first render on.
   */
  viewRef: RefCallback<HTMLElement>;
  /** For the row at `position`, so that its height is measured. */
  rowRef: (position: number) => RefCallback<HTMLElement>;
}

interface Scroller {
  /** How far the view's top lies below the list's top. */
  top(): number;
  height(): number;
  scrollBy(delta: number): void;
  /** Calls `handler` whenever what the view shows may have moved; answers how to stop. */
  listen(handler: () => void): () => void;
}

function scrollerOf(view: ListView, element: HTMLElement): Scroller {
  if (view.kind === 'box') {
    return {
      top: () => element.scrollTop,
      height: () => view.height,
      scrollBy: (delta) => {
        element.scrollTop += delta;
      },
      listen: (handler) => {
        element.addEventListener('scroll', handler, { passive: true });
        return () => element.removeEventListener('scroll', handler);
      },
    };
  }
  return {
    top: () => -element.getBoundingClientRect().top,
    height: () => window.innerHeight,
    scrollBy: (delta) => window.scrollBy(0, delta),
    listen: (handler) => {
      window.addEventListener('scroll', handler, { passive: true });
      window.addEventListener('resize', handler);
      return () => {
        window.removeEventListener('scroll', handler);
        window.removeEventListener('resize', handler);
      };
    },
  };
}

interface Shown {
  top: number;
  height: number;
}

const allRows = (count: number): RowPiece[] => Array.from({ length: count }, (_, position) => ({ kind: 'row', position }));

/**
 * Windows a long list of `items`: above the length that lists create in full, only the rows in
 * and near the view exist, however long the list. The rows' heights are measured after each
 * change of the rows created, and what the view shows stays in place when a row above it turns
 * out to have another height than it was counted with. The row that holds the keyboard's focus
 * stays created wherever the view goes, so that focus is never dropped by a scroll.
 */
export function useRowWindow<T extends object>(items: readonly T[], options: RowWindowOptions<T>): RowWindow {
  const { view, overscan, heights, activePosition = null } = options;
  const windowed = isWindowed(items.length);
  // Changes whenever a measure changes the offsets, so that the list is rendered with them.
  const [, setMeasures] = useState(0);
  const [shown, setShown] = useState<Shown>(() => ({
    top: 0,
    height: view.kind === 'box' ? view.height : window.innerHeight,
  }));
  const [kept, setKept] = useState<number | null>(null);
  const viewElement = useRef<HTMLElement | null>(null);
  const rows = useRef(new Map<number, HTMLElement>());
  const rowRefs = useRef(new Map<number, RefCallback<HTMLElement>>());
  const heldAnchor = useRef<Anchor | null>(null);

  const offsets = windowed ? heights.offsetsOf(items) : null;
  const range = offsets === null ? null : rowsInView(offsets, shown.top, shown.height, overscan);
  const first = range?.first ?? 0;
  const end = range?.end ?? items.length;
  const pieces = useMemo(() => {
    if (offsets === null) return allRows(items.length);
    return rowPieces(createdPositions({ first, end }, activePosition ?? kept, items.length), offsets);
  }, [offsets, items.length, first, end, kept, activePosition]);

  useEffect(() => {
    const element = viewElement.current;
    if (!windowed || element === null) return;
    const scroller = scrollerOf(view, element);
    const stopListening = scroller.listen(() => {
      const next = { top: scroller.top(), height: scroller.height() };
      // Rendered before the engine paints the scrolled view, so that a scroll never shows a gap.
      flushSync(() => setShown((now) => (now.top === next.top && now.height === next.height ? now : next)));
    });
    const onFocusIn = (event: FocusEvent) => {
      for (const [position, row] of rows.current) {
        if (row.contains(event.target as Node)) setKept(position);
      }
    };
    element.addEventListener('focusin', onFocusIn);
    return () => {
      stopListening();
      element.removeEventListener('focusin', onFocusIn);
    };
  }, [windowed, view]);

  // After every commit: the rows just created are measured, and the view is read again, since
  // the list may have moved or shrunk under it without a scroll event.
  useLayoutEffect(() => {
    const element = viewElement.current;
    if (element === null || offsets === null) return;
    const scroller = scrollerOf(view, element);
    if (heldAnchor.current !== null) {
      const delta = scrollTopFor(offsets, heldAnchor.current) - scroller.top();
      // Only where it moves: a scroll, even one of no distance, stops a scroll under way (the
      // End key's is animated), which would then end short of where it was going.
      if (delta !== 0) scroller.scrollBy(delta);
      heldAnchor.current = null;
    }
    let learnt = false;
    for (const [position, row] of rows.current) {
      const height = row.getBoundingClientRect().height;
      // Nothing laid out (no rendering at all) measures 0: the row keeps the height it is counted with.
      if (height > 0 && heights.record(items[position], height)) learnt = true;
    }
    const top = scroller.top();
    if (learnt) {
      // Rows above the view move what it shows only once the view has scrolled into the list.
      if (top > 0) heldAnchor.current = anchorAt(offsets, top);
      setMeasures((count) => count + 1);
    }
    const height = scroller.height();
    if (top === shown.top && height === shown.height) return;
    // A view that lies elsewhere than rendered for, but over the same rows (a list below the
    // page's top, first shown), needs no render of its own: the rows created are already right.
    const inView = rowsInView(offsets, top, height, overscan);
    if (learnt || inView.first !== first || inView.end !== end) setShown({ top, height });
  });

  const viewRef = useCallback((element: HTMLElement | null) => {
    viewElement.current = element;
  }, []);

  const rowRef = useCallback((position: number) => {
    let ref = rowRefs.current.get(position);
    if (ref === undefined) {
      ref = (row) => {
        if (row === null) rows.current.delete(position);
        else rows.current.set(position, row);
      };
      rowRefs.current.set(position, ref);
    }
    return ref;
  }, []);

  return { windowed, pieces, viewRef, rowRef };
}
