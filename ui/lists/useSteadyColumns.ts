import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties, type RefObject } from 'react';

export interface SteadyColumns {
  tableRef: RefObject<HTMLTableElement | null>;
  tableStyle: CSSProperties | undefined;
  /** For the header cell of column `column`. */
  columnStyle: (column: number) => CSSProperties | undefined;
}

/**
 * Keeps a windowed table's columns where they are while it scrolls. A table sizes its columns
 * to the rows it holds, so a table that holds only the rows in view would move its columns with
 * every scroll: while `active`, the widths that the first rows are laid out with are taken as
 * they are and fixed, and taken afresh when the window's width changes.
 */
export function useSteadyColumns(active: boolean): SteadyColumns {
  const tableRef = useRef<HTMLTableElement>(null);
  const [widths, setWidths] = useState<number[] | null>(null);

  useLayoutEffect(() => {
    if (!active) {
      // Taken afresh should the table be windowed again.
      if (widths !== null) setWidths(null);
      return;
    }
    if (widths !== null) return;
    const cells = tableRef.current?.tHead?.rows[0]?.cells;
    if (cells === undefined) return;
    const measured = [...cells].map((cell) => cell.getBoundingClientRect().width);
    // Nothing laid out (no rendering at all) measures 0: the table stays as the engine sizes it.
    if (measured.length > 0 && measured.every((width) => width > 0)) setWidths(measured);
  });

  useEffect(() => {
    if (!active) return;
    let width = window.innerWidth;
    const onResize = () => {
      if (window.innerWidth === width) return;
      width = window.innerWidth;
      setWidths(null);
    };
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, [active]);

  const fixed = active && widths !== null;
  return {
    tableRef,
    tableStyle: fixed ? { tableLayout: 'fixed' } : undefined,
    columnStyle: (column) => (fixed ? { width: widths[column] } : undefined),
  };
}
