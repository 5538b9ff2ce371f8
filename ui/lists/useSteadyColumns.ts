import { useEffect, useLayoutEffect, useRef, type RefObject } from 'react';

/**
 * Keeps a windowed table's columns where they are while it scrolls. A table sizes its columns
 * to the rows it holds, so a table that holds only the rows in view would move its columns with
 * every scroll: while `active`, the widths that the first rows created are laid out with are
 * fixed on the header cells, and taken afresh when the window's width changes. They are set on
 * the elements rather than rendered, so that fixing them costs the table no second render.
 */
export function useSteadyColumns(table: RefObject<HTMLTableElement | null>, active: boolean): void {
  // The window's width when the widths were fixed; null while the table sizes its columns itself.
  const fixedAt = useRef<number | null>(null);

  useLayoutEffect(() => {
    const element = table.current;
    if (element === null) return;
    if (active && fixedAt.current === null) {
      fixedAt.current = fixColumns(element);
    } else if (!active && fixedAt.current !== null) {
      releaseColumns(element);
      fixedAt.current = null;
    }
  });

  useEffect(() => {
    if (!active) return;
    const onResize = () => {
      const element = table.current;
      if (element === null || fixedAt.current === null || fixedAt.current === window.innerWidth) return;
      releaseColumns(element);
      fixedAt.current = fixColumns(element);
    };
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, [table, active]);
}

const headerCells = (table: HTMLTableElement) => [...(table.tHead?.rows[0]?.cells ?? [])];

/** Fixes the widths the columns have now; answers the window's width, or null when nothing is laid out. */
function fixColumns(table: HTMLTableElement): number | null {
  const cells = headerCells(table);
  const widths = cells.map((cell) => cell.getBoundingClientRect().width);
  if (widths.length === 0 || widths.some((width) => width <= 0)) return null;
  cells.forEach((cell, column) => {
    cell.style.width = `${widths[column]}px`;
  });
  table.style.tableLayout = 'fixed';
  return window.innerWidth;
}

/** Gives the columns back to the table, leaving its elements as they were before. */
function releaseColumns(table: HTMLTableElement): void {
  for (const element of [table, ...headerCells(table)]) element.removeAttribute('style');
}
