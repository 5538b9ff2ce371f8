import { useCallback, useLayoutEffect, useMemo, useRef, useState, type RefCallback, type UIEvent } from 'react';
import { flushSync } from 'react-dom';
import { RowHeights, anchorAt, rowOffsets, rowsInView, scrollTopFor, type Anchor } from './rowWindow';

export interface RowWindowOptions {
  /** The most the scroll box shows at once, in pixels. */
  viewHeight: number;
  /** Rows created beyond each edge of the view. */
  overscan: number;
  /** A row's height before any row has been measured. */
  guessedHeight: number;
}

export interface RowWindow {
  /** The rows to create: the positions from `first` up to but not including `end`. */
  first: number;
  end: number;
  /** The height of the rows left out above and below them. */
  spaceBefore: number;
  spaceAfter: number;
  /** For the scroll box around the list. */
  boxRef: RefCallback<HTMLElement>;
  onScroll: (event: UIEvent<HTMLElement>) => void;
  /** For the row at `position`, so that its height is measured. */
  rowRef: (position: number) => RefCallback<HTMLElement>;
}

/**
 * Windows a list of `items` shown in a scroll box: only the rows in and near the box's view are
 * created, however long the list. The rows' heights are measured after each change of the rows
 * created, and what the view shows stays in place when a row above it turns out to have another
 * height than it was counted with.
 */
export function useRowWindow<T extends object>(items: readonly T[], options: RowWindowOptions): RowWindow {
  const { viewHeight, overscan, guessedHeight } = options;
  const [heights] = useState(() => new RowHeights<T>(guessedHeight));
  // Changes whenever a measure changes the offsets, which are then computed afresh.
  const [measures, setMeasures] = useState(0);
  const [scrollTop, setScrollTop] = useState(0);
  const box = useRef<HTMLElement | null>(null);
  const rows = useRef(new Map<number, HTMLElement>());
  const rowRefs = useRef(new Map<number, RefCallback<HTMLElement>>());
  const heldAnchor = useRef<Anchor | null>(null);

  // `measures` stands for the changes inside `heights`.
  const offsets = useMemo(() => rowOffsets(items.length, (position) => heights.of(items[position])), [items, heights, measures]);
  const { first, end } = rowsInView(offsets, scrollTop, viewHeight, overscan);

  useLayoutEffect(() => {
    const element = box.current;
    if (element === null) return;
    if (heldAnchor.current !== null) {
      element.scrollTop = scrollTopFor(offsets, heldAnchor.current);
      heldAnchor.current = null;
    }
    let learnt = false;
    for (let position = first; position < end; position += 1) {
      const height = rows.current.get(position)?.getBoundingClientRect().height ?? 0;
      // Nothing laid out (no rendering at all) measures 0: the row keeps the height it is counted with.
      if (height > 0 && heights.record(items[position], height)) learnt = true;
    }
    if (learnt) {
      heldAnchor.current = anchorAt(offsets, element.scrollTop);
      setMeasures((count) => count + 1);
    }
    // The box keeps its position when the list changes, and the engine cuts it back to the
    // list's new end when the list got shorter, which it need not tell by a scroll event.
    setScrollTop(element.scrollTop);
  }, [items, first, end, offsets, heights]);

  const boxRef = useCallback((element: HTMLElement | null) => {
    box.current = element;
  }, []);

  // Rendered before the engine paints the scrolled box, so that a scroll never shows a gap.
  const onScroll = useCallback((event: UIEvent<HTMLElement>) => {
    const top = event.currentTarget.scrollTop;
    flushSync(() => setScrollTop(top));
  }, []);

  const rowRef = useCallback((position: number) => {
    let ref = rowRefs.current.get(position);
    if (ref === undefined) {
      ref = (element) => {
        if (element === null) rows.current.delete(position);
        else rows.current.set(position, element);
      };
      rowRefs.current.set(position, ref);
    }
    return ref;
  }, []);

  return {
    first,
    end,
    spaceBefore: offsets[first],
    spaceAfter: offsets[items.length] - offsets[end],
    boxRef,
    onScroll,
    rowRef,
  };
}
